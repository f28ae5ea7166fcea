#pragma once

// UI::RadioButton: one choice of several, bound to an unsigned parameter: it is selected while the
// parameter holds its button number, and a click sets the parameter to that number. It draws its two
// images (optionally tinted, with hover colours) or, without both, a square that is filled inside while
// selected, and shows its text in a label window beside it, a sibling it places and sizes itself to.
// Unbound, it keeps a private parameter and its own selected state. UI::ButtonGroup ties several
// together. UI thread.

#include "ui/controls/Button.h"
#include "ui/controls/ParamView.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Image;
class Text;

class RadioButton : public Button, public ParamView<unsigned int>
{
public:
    static constexpr const char* kClassName = "RadioButton";
    static constexpr const char* kLabelNameFormat = "RadioButton %1 Label Text";
    static constexpr const char* kButtonNumberProperty = "ButtonNumber";
    static constexpr const char* kButtonTextProperty = "ButtonText";
    static constexpr const char* kIgnoreShiftClickProperty = "Ignore Shift Click";
    static constexpr const char* kOnBitsProperty = "On Bits";
    static constexpr const char* kOffBitsProperty = "Off Bits";
    static constexpr const char* kCheckedOverlayProperty = "Color Overlay Checked";
    static constexpr const char* kUncheckedOverlayProperty = "Color Overlay Unchecked";
    static constexpr const char* kOverlaysToLabelProperty = "Apply Color Overlays To Label";
    static constexpr const char* kAutoLabelGeometryProperty = "Auto Set Label Geometry";
    static constexpr const char* kAutoSizeProperty = "Auto-size Ourselves Based On Text";
    static constexpr const char* kOffHoverColorProperty = "Off State Hover Color";
    static constexpr const char* kOnHoverColorProperty = "On State Hover Color";
    static constexpr const char* kBitsOffsetProperty = "Bits Offset";
    static constexpr const char* kFillPaletteColor = "RadioButtonFillColor";
    static constexpr const char* kOutlinePaletteColor = "RadioButtonOutlineColor";
    static constexpr const char* kSelectedPaletteColor = "RadioButtonSelectedColor";
    static constexpr std::uint32_t kFillFallback = 0xFF000000u;
    static constexpr std::uint32_t kOutlineFallback = 0xFFEEEEEEu;
    static constexpr std::uint32_t kSelectedFallback = 0xFFEEEEEEu;
    static constexpr std::int32_t kSelectedInset = 2;

    // Bound: selected while the parameter holds the number. Null keeps a private parameter, unbound.
    RadioButton(Frame* frame, Window* parent, const String& name, ParamType* param, unsigned int buttonNumber);
    // Unbound, number 0, with the text as its label.
    RadioButton(Frame* frame, Window* parent, const String& name, const String& buttonText);
    ~RadioButton() override;

    // The user selected the button.
    Signal<> selectedByUser;
    // The bound value changed, whether it selects the button or not.
    Signal<> stateChanged;

    bool IsSelected() const { return m_selected; }
    bool IsBound() const { return m_bound; }
    unsigned int GetButtonNumber() const { return m_buttonNumber; }
    // Unbound: the own state. Bound: true sets the parameter to the number; false leaves it to the parameter.
    void SetSelected(bool selected);
    String GetLabelText() const;
    // Does not write "ButtonText".
    void SetLabelText(const String& text);
    void SetLabelYOffset(std::int32_t offset);
    Text* GetLabel() const { return m_label.get(); }

    // Places the label, then sizes the button to the square, the gap and the label.
    virtual void AutoSize();
    virtual void RecordUndo();

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    String GetValueText() const override;
    void OnEnabledChanged(bool enabled) override;
    void OnShow() override;
    void OnHide() override;
    void OnResize() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    void OnParamChanged() override;
    void OnParamValueChanged(unsigned int value) override;

private:
    void RegisterProperties();
    void ConnectProperty(Property* property, void (RadioButton::*handler)());
    void OnClicked();
    void ApplyColorOverlay();
    bool ReadBool(const char* name, bool fallback) const;
    checked_value<std::uint32_t> ReadCheckedColor(const char* name) const;
    void ReadImage(const char* name, std::shared_ptr<Image>& target);
    std::uint32_t PaletteColor(const char* name, std::uint32_t fallback) const;
    void OnButtonNumberChanged();
    void OnButtonTextChanged();
    void OnOnBitsChanged() { ReadImage(kOnBitsProperty, m_onImage); }
    void OnOffBitsChanged() { ReadImage(kOffBitsProperty, m_offImage); }
    void OnColorsChanged();
    void OnAutoLabelGeometryChanged();
    void OnAutoSizeChanged();
    void OnBitsOffsetChanged();

    std::unique_ptr<Text> m_label;
    unsigned int m_buttonNumber = 0;
    std::int32_t m_labelYOffset = 0;
    std::int32_t m_labelGap = 4;
    bool m_bound = false;
    bool m_selected = false;
    std::shared_ptr<Image> m_onImage;
    std::shared_ptr<Image> m_offImage;
    checked_value<std::uint32_t> m_checkedOverlay;
    checked_value<std::uint32_t> m_uncheckedOverlay;
    checked_value<std::uint32_t> m_onHoverColor;
    checked_value<std::uint32_t> m_offHoverColor;
    bool m_hovered = false;
    bool m_overlaysToLabel = false;
    Point m_bitsOffset;
    bool m_autoLabelGeometry = true;
    bool m_autoSize = true;
};

} // namespace UI
