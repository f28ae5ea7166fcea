#pragma once

// UI::Dialog::BackgroundPopover: a popover drawn on a styled popover background of its own, as every
// popover of the editor is. The base's frame windows only time the stages; the background lies
// under everything, fades with the contents and covers the whole popover; the caption sits at the
// top left. UI thread.

#include "restoration/ui/dialog/DialogBase.h"
#include "ui/rodudod/PopoverBackground.h"

#include <cstdint>

namespace UI::Dialog {

class BackgroundPopover : public Base
{
public:
    static constexpr std::int32_t kCaptionLeft = 10;
    static constexpr std::int32_t kCaptionTop = 7;

    Rodudod::PopoverBackground* GetBackground() const { return m_background; }

protected:
    BackgroundPopover(Frame* frame, Window* parent, const String& name, const String& caption,
                      std::int32_t placementMode, const String& backgroundName,
                      Rodudod::PopoverBackground::ArrowStyle arrow, std::int32_t arrowOffset);

    // Subclasses place their own windows first, then call this: the base layout, the background over
    // the whole popover and the caption at its corner.
    void OnResize() override;
    void FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;
    void FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;

private:
    Rodudod::PopoverBackground* m_background;
};

} // namespace UI::Dialog
