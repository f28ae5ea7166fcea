#pragma once

// UI::Bitmap: a window that shows one image centred in its rectangle, optionally recoloured with an
// overlay colour, and reports left, double and right presses. It is created disabled, so clicks fall
// through to the windows beneath until an owner enables it. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/Image.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Bitmap : public Window
{
public:
    static constexpr const char* kImageProperty = "Image";
    static constexpr const char* kColorOverlayProperty = "Color Overlay";
    static constexpr const char* kUseColorOverlayProperty = "Use Color Overlay";
    static constexpr std::uint32_t kDefaultColorOverlay = 0xFFFFFFu;

    Bitmap(Frame* frame, Window* parent, const String& name, const String& imageName, Point position, int designRole);
    Bitmap(Frame* frame, Window* parent, const String& name, int designRole);
    ~Bitmap() override;

    // A left press; also emitted first on a left double click.
    Signal<> clicked;
    Signal<> doubleClicked;
    Signal<> rightClicked;

    // The click handlers report the event as handled.
    bool blockMouseClicks = true;
    // SetImage sizes the window to the image.
    bool autoSize = true;

    // Replaces the image (the "Image" property stays as it is).
    void SetImage(const String& name);
    // Recolours the current image: each pixel takes the colour's red, green and blue and keeps its alpha.
    void SetColorOverlay(checked_value<std::uint32_t> colour);
    const std::shared_ptr<Image>& GetImage() const { return m_image; }

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;

private:
    void Init(Point position, int designRole);
    void OnImageChanged();
    void OnColorOverlayChanged();
    void FitToImage();

    std::shared_ptr<Image> m_image;
};

} // namespace UI
