#include "ui/controls/InlineTextEdit.h"

#include "Canvas/UI/Frame.h"
#include "ui/native/menus/MenuTextEntrySupport.h"

#include <optional>

namespace UI {

namespace {

InlineTextEditHook& InstalledHook()
{
    static InlineTextEditHook hook;
    return hook;
}

} // namespace

void SetInlineTextEditHook(InlineTextEditHook hook)
{
    InstalledHook() = std::move(hook);
}

bool RunInlineTextEdit(const InlineTextEditRequest& request, String& text)
{
    if (request.frame)
        request.frame->ReleaseCapture();
    const InlineTextEditHook& hook = InstalledHook();
    String edited = text;
    if (hook) {
        if (!hook(request, edited))
            return false;
    } else {
        if (!request.frame)
            return false;
        const std::optional<int> width = request.width ? std::optional<int>(*request.width) : std::nullopt;
        if (!Native::RunTextEdit(*request.frame, request.anchor, edited, width, request.alignment))
            return false;
    }
    text = edited;
    return true;
}

} // namespace UI
