#pragma once

// UI::PixmapButton: a push button drawn only from archive images: a normal image, a pressed image while
// the button is on (held down) and an optional disabled image, each named by a property, with an
// optional overlay image per state centred on the button. Loading an image sizes the button to it. The
// press handling is the button base's, in its default mode. UI thread.

#include "ui/controls/Button.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/Image.h"

#include <cstdint>
#include <memory>

namespace UI {

class PixmapButton : public Button
{
public:
    static constexpr const char* kClassName = "PixmapButton";
    static constexpr std::uint8_t kDisabledAlpha = 135;

    PixmapButton(Frame* frame, Window* parent, const String& name);
    ~PixmapButton() override;

    // --- Virtual operations ------------------------------------------------------------------------
    // Null bits mean no overlay in that state.
    virtual void SetOverlayBits(const std::shared_ptr<DIBits>& up, const std::shared_ptr<DIBits>& down, Point upOffset,
                                Point downOffset);
    virtual void SetOverlayImages(const std::shared_ptr<Image>& up, const std::shared_ptr<Image>& down, Point upOffset,
                                  Point downOffset);
    virtual std::shared_ptr<Image> GetCurrentImage();
    virtual std::shared_ptr<Image> GetOverlay(Point& point) const;
    virtual std::uint8_t GetImageAlpha() const { return GetEffectiveOpacity(); }
    virtual std::uint8_t GetOverlayAlpha() const { return GetImageAlpha(); }

    // Images made in code, in place of the ones the image properties name.
    void SetStateImages(const std::shared_ptr<Image>& normal, const std::shared_ptr<Image>& pressed);
    bool GetAutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool GetDownNudge() const { return m_downNudge; }
    void SetDownNudge(bool nudge) { m_downNudge = nudge; }

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    void Refresh() override { Invalidate(); }
    std::uint8_t GetDisabledOpacity() const override { return kDisabledAlpha; }

protected:
    // The overlay image and offset of the first (up) or second (down) slot.
    const std::shared_ptr<Image>& GetOverlaySlot(bool second) const { return second ? m_downOverlay : m_upOverlay; }
    Point GetOverlaySlotOffset(bool second) const { return second ? m_downOverlayOffset : m_upOverlayOffset; }
    // The point that centres an image of that size on the button, plus the offset, one lower while on
    // with the down nudge.
    Point CentredPoint(Size imageSize, Point offset) const;
    // The image the String property names, or null.
    std::shared_ptr<Image> LoadImageProperty(const char* name) const;

private:
    void RegisterProperties();
    void OnImagePropertyChanged(const char* name, std::shared_ptr<Image>& image);
    // Sizes the button to the image when it sizes itself, then repaints.
    void FitToImage(const std::shared_ptr<Image>& image);

    std::shared_ptr<Image> m_normalImage, m_pressedImage, m_disabledImage;
    std::shared_ptr<Image> m_upOverlay, m_downOverlay;
    Point m_upOverlayOffset, m_downOverlayOffset;
    bool m_autoSize = true;
    bool m_downNudge = true;
};

} // namespace UI
