#pragma once

// UI::MouseOverPixmapButton: an image button with four images, pressed or not pressed, each with and
// without the pointer over it, optionally tinted per state. Bound to a bool parameter: in the latching
// button modes a click sets the parameter from the on state and records "<prefix>: On" or "...: Off";
// by default the pressed images follow the parameter (optionally inverted), pushbuttons show them while
// held. Every change of its four state flags is published on stateChanged. A child window draws the
// image; the button itself draws nothing. UI thread.

#include "ui/controls/Button.h"
#include "ui/controls/ParamView.h"
#include "ui/draw/Image.h"

#include "qvbase/util/Signal.h"

#include <cstdint>
#include <memory>

namespace UI {

class MouseOverPixmapButton : public Button, public ParamView<bool>
{
public:
    static constexpr const char* kClassName = "MouseOverPixmapButton";
    static constexpr const char* kInternalPixmapSuffix = " Internal Pixmap";
    static constexpr const char* kPressedImageProperty = "Image Button Pressed Without Mouse Over";
    static constexpr const char* kPressedHoverImageProperty = "Image Button Pressed With Mouse Over";
    static constexpr const char* kNormalImageProperty = "Image Button Not Pressed Without Mouse Over";
    static constexpr const char* kNormalHoverImageProperty = "Image Button Not Pressed With Mouse Over";
    static constexpr const char* kButtonModeProperty = "Button Mode";
    static constexpr const char* kUseOverlaysProperty = "Use Color Overlays For Button States";
    static constexpr const char* kPressedOverlayProperty = "Color Overlay For Button Pressed Without Mouse Over";
    static constexpr const char* kPressedHoverOverlayProperty = "Color Overlay For Button Pressed With Mouse Over";
    static constexpr const char* kNormalOverlayProperty = "Color Overlay For Button Not Pressed Without Mouse Over";
    static constexpr const char* kNormalHoverOverlayProperty = "Color Overlay For Button Not Pressed With Mouse Over";
    static constexpr const char* kDisabledAlphaProperty = "Disabled Alpha Value (0->255)";
    static constexpr const char* kInvertProperty =
        "Invert UI State (off when controller is on, on when controller is off)";
    static constexpr const char* kAutoResizeProperty =
        "Auto-resize when \"Not Pressed Without Mouse Over\" image is changed.";
    static constexpr const char* kUsePressedStateProperty =
        "Use \"Pressed\" State Instead Of \"On\" (used for pushbuttons)";
    static constexpr std::uint32_t kDefaultDisabledAlpha = 135;

    struct State
    {
        bool enabled = false;
        // The button's on state: held while pressed in MODE_DEFAULT, latched in the other modes.
        bool pressed = false;
        bool mouseOver = false;
        // The parameter's value after the invert option.
        bool on = false;
        friend bool operator==(const State&, const State&) = default;
    };

    // The child that draws the current image at its origin; mouse events pass on to the button.
    class InternalPixmap : public Window
    {
    public:
        InternalPixmap(Frame* frame, Window* parent, const String& name);
        ~InternalPixmap() override;

        void SetImage(std::shared_ptr<Image> image);
        const std::shared_ptr<Image>& GetImage() const { return m_image; }
        void Draw(DrawContext& context) override;

    private:
        std::shared_ptr<Image> m_image;
    };

    MouseOverPixmapButton(Frame* frame, Window* parent, const String& name);
    ~MouseOverPixmapButton() override;

    Signal<State> stateChanged;

    // The UI state: the parameter's value after the invert option.
    bool IsOn() const { return ApplyInvert(GetParam()->LoadValue()); }
    // Takes a UI state: latching modes move the on state to it; a new state goes to the parameter.
    void SetIsOn(bool state);
    // Maps parameter values to UI states and back.
    bool ApplyInvert(bool value) const;
    void EmitState();
    State GetState() const;

    void UpdateImages();
    void UpdateSize();
    void UpdateOpacity();
    std::shared_ptr<Image> GetCurrentImage() const;
    InternalPixmap* GetInternalPixmap() const { return m_pixmap; }
    bool IsMouseOver() const { return m_mouseOver; }

    virtual void OnClicked();

    void Draw(DrawContext& context) override { Window::Draw(context); }
    String GetClassName() const override { return String(kClassName); }
    void OnEnabledChanged(bool enabled) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnStateChanged() override { EmitState(); }
    void OnParamValueChanged(bool value) override;

private:
    void RegisterProperties();
    // Every mode but MODE_DEFAULT and MODE_EMITONMOUSEPRESS latches the on state.
    bool IsLatching() const { return mode != MODE_DEFAULT && mode != MODE_EMITONMOUSEPRESS; }
    bool GetBool(const char* name) const;
    void LoadStateImage(const char* imageProperty, const char* overlayProperty, bool overlays,
                        std::shared_ptr<Image>& image);
    void OnButtonModeChanged();
    void OnInvertChanged();
    void OnUsePressedStateChanged();
    void RecordUndo();

    bool m_mouseOver = false;
    InternalPixmap* m_pixmap = nullptr;
    std::shared_ptr<Image> m_pressedImage;
    std::shared_ptr<Image> m_pressedHoverImage;
    std::shared_ptr<Image> m_normalImage;
    std::shared_ptr<Image> m_normalHoverImage;
    bool m_usePressedState = false;
};

} // namespace UI
