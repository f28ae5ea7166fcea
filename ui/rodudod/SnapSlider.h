#pragma once

// UI::Rodudod::SnapSlider: a styled slider for a choice among a few values (an unsigned parameter or a
// list of labels). The handle rests only on evenly spread snap positions, a label stands under each and a
// tick marks each on the groove; keys, the wheel and Alt/Shift clicks step through the choices. Index i
// stands for the parameter's minimum + i. UI thread.

#include "ui/controls/ParamView.h"
#include "ui/rodudod/Slider.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {
class Text;
}

namespace UI::Rodudod {

class SnapSlider : public Slider, public ParamView<unsigned int>
{
public:
    static constexpr const char* kTypeName = "Rodudod SnapSlider";
    static constexpr const char* kLabelNameFormat = "%1 SnapLabel %2";
    static constexpr std::int32_t kWheelStep = 61;

    SnapSlider(Frame* frame, Window* parent, const String& name, int orientation, std::vector<String> labels,
               ParamType* param);
    ~SnapSlider() override;

    Signal<unsigned int> indexChanged;

    void SelectSnapIndex(unsigned int index, bool write);
    unsigned int GetCurrentIndex() const { return m_current; }
    unsigned int GetPreviousIndex() const { return m_previous; }
    unsigned int GetDefaultIndex() const { return m_default; }
    const std::vector<Text*>& GetLabelWindows() const { return m_labels; }
    void LayoutSnapLabels();
    void SnapToNearest();
    void ResetToDefaultIndex();
    void RecordUndo();

    void OnShow() override;
    void OnHide() override;
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;
    void DrawTrackOverlay(DrawContext& context) override;

    void SetParamClearingKeyPath(ParamType* param) override;
    void OnParamChanged() override;
    void OnParamValueChanged(unsigned int value) override;

private:
    Text* MakeLabel(unsigned int index, const String& text);
    void MoveToSnapPosition();
    void FindCurrentSnapIndex();

    bool m_gestureOpen = false;
    std::vector<Text*> m_labels;
    unsigned int m_current = 0;
    unsigned int m_default = 0;
    unsigned int m_previous = 0;
    String m_name;
    bool m_paramBound;
    std::int32_t m_wheel = 0;
};

} // namespace UI::Rodudod
