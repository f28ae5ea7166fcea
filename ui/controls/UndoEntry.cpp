#include "ui/controls/UndoEntry.h"

#include "Canvas/UI/Window.h"

#include <vector>

namespace UI {

String FillPattern(const char* pattern, std::initializer_list<String> values)
{
    const std::vector<String> args(values);
    String result("");
    for (const char* c = pattern; *c; ++c) {
        const bool placeholder = c[0] == '%' && c[1] >= '1' && c[1] <= '9';
        const std::size_t index = placeholder ? static_cast<std::size_t>(c[1] - '1') : 0;
        if (placeholder && index < args.size()) {
            result += args[index];
            ++c;
        } else {
            result += String(*c);
        }
    }
    return result;
}

String GetUndoPrefix(const Window& window)
{
    return window.GetStringProperty("UndoPrefix").ValueOr(String(""));
}

void EmitValueUndoText(Window& window, const String& prefix, const String& valueText)
{
    const String units = window.GetStringProperty("UndoUnits").ValueOr(String(""));
    String entry = FillPattern(kValueUndoPattern, {prefix, valueText, units});
    window.UndoText()(entry);
}

bool EmitSwitchUndoEntry(Window& window, bool on)
{
    const String prefix = GetUndoPrefix(window);
    if (prefix.IsEmpty())
        return false;
    String entry = FillPattern(kSwitchUndoPattern, {prefix, String(on ? kSwitchOnText : kSwitchOffText)});
    window.UndoText()(entry);
    return true;
}

} // namespace UI
