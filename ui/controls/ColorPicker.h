#pragma once

// UI::ColorPicker: the toolkit's colour chooser. The user picks a colour with an HSV gradient pair or with
// four RGBA slider groups, types it as hexadecimal text with a separate alpha, or chooses one of the
// caller's swatches; a checkered swatch shows the result with its transparency, and Accept and Cancel end
// the dialog (the owner decides what they mean). The colour lives in four channel parameters from 0 to
// 255; every path keeps the gradients, sliders, swatch, edits and component labels in step with them.
// CreateHostWindow opens one in a native tool window of its own. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Controller {
class FloatParamMemory;
}

namespace UI {

namespace Native {
class HostWindow;
}

class Box;
class ButtonGroup;
class ColorPickerGradient1D;
class ColorPickerGradient2D;
class ComboBox;
class Edit;
class MultiText;
class RadioButton;
class RGBASliderGroup;
class SimplePushButton;
class Text;

class ColorPicker : public Window
{
public:
    // Colour 0xAARRGGBB and a count the picker does not use.
    using SwatchList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    static constexpr const char* kName = "ColorPicker";
    static constexpr const char* kFrameName = "ColorPicker Frame";
    static constexpr const char* kHostWindowName = "ColorPicker Host Window";
    static constexpr const char* kGeometryName = "Color Picker";
    static constexpr const char* kTitle = "Choose Color";
    static constexpr const char* kInaccurateHSVText = "HSV values may be inaccurate.";
    static constexpr const char* kInaccurateHSVToolTip =
        "Not all RGB colors are representable in HSV color space. The RGB edit and color swatch are the only "
        "elements of this color picker that are guaranteed to be correct.";
    static constexpr const char* kAcceptCaption = "Accept";
    static constexpr const char* kCancelCaption = "Cancel";
    static constexpr const char* kAlphaLabelText = "Alpha:";
    static constexpr const char* kSwatchesLabel = "Swatches";
    static constexpr const char* kGradientMode = "Gradient";
    static constexpr const char* kSlidersMode = "Sliders";
    static constexpr std::int32_t kCheckerCount = 100;
    static constexpr std::int32_t kCheckerColumns = 10;
    static constexpr std::int32_t kCheckerCellSize = 6;
    // The HSV note shows only in a picker higher than this.
    static constexpr std::int32_t kNoteMinHeight = 325;
    static constexpr std::int32_t kMinClientSize = 300;

    ColorPicker(Frame* frame, Window* parent, const String& name, const SwatchList& swatches);
    ~ColorPicker() override;

    Signal<> accepted;
    Signal<> cancelled;
    // The colour changed, for any reason.
    Signal<unsigned int> colorChanged;
    // The colour changed through the picker's own controls (channel changes count, whoever made them).
    Signal<unsigned int> colorEdited;

    void OnResize() override;
    using Window::Refresh;

    virtual std::uint32_t GetColor() const;
    virtual void SetColor(std::uint32_t colour);

    void ApplyColor(std::uint32_t colour, bool byUser);
    // The component buttons' handler: the 1D gradient shows that component.
    void SelectComponent(unsigned int id);

    // Opens a picker in a host window of its own, owned by the canvas's main frame's host window, at the
    // geometry saved under "Color Picker". Accept, Cancel and the title-bar close only hide the window.
    // Both results are null without a platform.
    static void CreateHostWindow(Canvas& canvas, const SwatchList& swatches, std::unique_ptr<Native::HostWindow>& host,
                                 ColorPicker*& picker);

    // The parts, for owners and tests.
    ColorPickerGradient1D* GetGradient1D() const { return m_gradient1D; }
    ColorPickerGradient2D* GetGradient2D() const { return m_gradient2D; }
    RGBASliderGroup* GetSliderGroup(int channel) const { return m_sliderGroups[static_cast<std::size_t>(channel)]; }
    Box* GetSwatch() const { return m_swatch; }
    Box* GetCheckerBox(int index) const { return m_checkerBoxes[static_cast<std::size_t>(index)]; }
    Edit* GetColorEdit() const { return m_colorEdit; }
    Edit* GetAlphaEdit() const { return m_alphaEdit; }
    Text* GetAlphaLabel() const { return m_alphaLabel; }
    ButtonGroup* GetComponentGroup() const { return m_componentGroup; }
    RadioButton* GetComponentButton(int component) const
    {
        return m_componentButtons[static_cast<std::size_t>(component)];
    }
    MultiText* GetHSVNote() const { return m_hsvNote; }
    ComboBox* GetSwatchList() const { return m_swatchList; }
    ComboBox* GetModeList() const { return m_modeList; }
    SimplePushButton* GetAcceptButton() const { return m_acceptButton; }
    SimplePushButton* GetCancelButton() const { return m_cancelButton; }
    std::int32_t GetComponent() const { return m_component; }
    const std::array<double, 3>& GetHSV() const { return m_hsv; }
    Controller::FloatParamMemory* GetChannelParam(int channel) const
    {
        return m_channelParams[static_cast<std::size_t>(channel)].get();
    }

private:
    void BuildControls(const SwatchList& swatches);
    void BuildGradients();
    void BuildChannels();
    void BuildSwatch();
    void BuildTextEntry();
    void BuildButtons();
    void BuildComponentButtons();
    void BuildLists(const SwatchList& swatches);
    ComboBox* MakeList(const char* name, const char* label);
    void LinkGradients();

    // The 2D gradient's x and y components for the current component.
    int XComponent() const { return m_component == 0 ? 1 : 0; }
    int YComponent() const { return m_component == 2 ? 1 : 2; }
    void Refresh(bool applyHSV);
    void RefreshComponentLabels();
    void OnChannelChanged();
    void OnGradient1DChanged(double value, bool byUser);
    void OnGradient2DChanged(double x, double y, bool byUser);
    void OnColorTextEdited();
    void OnSwatchSelected();
    void OnControlModeChanged();
    void EmitChanged(bool edited);
    void ClearSwatchSelectionUnless(std::uint32_t colour);

    ColorPickerGradient1D* m_gradient1D = nullptr;
    ColorPickerGradient2D* m_gradient2D = nullptr;
    std::vector<RGBASliderGroup*> m_sliderGroups;
    Box* m_swatch = nullptr;
    std::vector<Box*> m_checkerBoxes;
    Edit* m_colorEdit = nullptr;
    Edit* m_alphaEdit = nullptr;
    Text* m_alphaLabel = nullptr;
    ButtonGroup* m_componentGroup = nullptr;
    std::vector<RadioButton*> m_componentButtons;
    MultiText* m_hsvNote = nullptr;
    ComboBox* m_swatchList = nullptr;
    ComboBox* m_modeList = nullptr;
    SimplePushButton* m_acceptButton = nullptr;
    SimplePushButton* m_cancelButton = nullptr;
    std::int32_t m_component = 0;
    std::array<double, 3> m_hsv{0.0, 0.0, 0.0};
    std::vector<std::shared_ptr<Controller::FloatParamMemory>> m_channelParams;
    std::vector<std::uint32_t> m_swatchColors;
    bool m_applyingColor = false;
};

} // namespace UI
