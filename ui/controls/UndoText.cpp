#include "ui/controls/UndoText.h"

#include "Canvas/UI/Window.h"

namespace UI {

void EmitUndoTextWithUnits(Window& window, const String& valueText)
{
    const checked_value<String> prefix = window.GetStringProperty("UndoPrefix");
    if (!prefix || prefix->IsEmpty())
        return;
    const checked_value<String> units = window.GetStringProperty("UndoUnits");
    String text = String(kUndoWithUnitsFormat).Arg(*prefix).Arg(valueText).Arg(units ? *units : String(""));
    window.UndoText()(text);
}

} // namespace UI
