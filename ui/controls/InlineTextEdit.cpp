#include "ui/controls/InlineTextEdit.h"

#include "Canvas/UI/Frame.h"

namespace UI {

namespace {

InlineTextEditHook& InstalledHook()
{
    static InlineTextEditHook hook;
    return hook;
}

} // namespace

void SetInlineTextEditHook(InlineTextEditHook hook) { InstalledHook() = std::move(hook); }

bool RunInlineTextEdit(const InlineTextEditRequest& request, String& text)
{
    if (request.frame)
        request.frame->ReleaseCapture();
    const InlineTextEditHook& hook = InstalledHook();
    if (!hook)
        return false;
    String edited = text;
    if (!hook(request, edited))
        return false;
    text = edited;
    return true;
}

} // namespace UI
