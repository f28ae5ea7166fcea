#include "ui/rodudod/SnapSlider.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/MapRange.h"
#include "ui/controls/Text.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"

#include <cmath>
#include <cstdlib>

namespace UI::Rodudod {

SnapSlider::SnapSlider(Frame* frame, Window* parent, const String& name, int orientation, std::vector<String> labels,
                       ParamType* param)
    : Slider(frame, parent, name, orientation, kStandard, true),
      ParamView<unsigned int>(this, param),
      m_name(name),
      m_paramBound(param != nullptr)
{
    if (Text* readout = GetReadoutTextWindow())
        readout->Hide();
    if (param)
        m_default = param->GetDefault() - param->GetRange().min;
    SetLayoutRole(LayoutRole::Placed);
    SetSnapLabels(labels);
    for (unsigned int i = 0; i < labels.size(); ++i)
        m_labels.push_back(MakeLabel(i, labels[i]));
    Util::ConnectTrackedSlot(
        positionChanged, [this](unsigned int) { SnapToNearest(); }, *this);
    Util::ConnectTrackedSlot(
        dragEnded, [this] { RecordUndo(); }, *this);
    Util::ConnectTrackedSlot(
        doubleClicked, [this] { ResetToDefaultIndex(); }, *this);
    LayoutSnapLabels();
    // Only the value: the labels given stay until a parameter is bound.
    OnParamValueChanged(GetParam()->LoadValue());
}

SnapSlider::~SnapSlider() = default;

Text* SnapSlider::MakeLabel(unsigned int index, const String& text)
{
    const String name = String(kLabelNameFormat).Arg(m_name).Arg(String(std::to_string(index).c_str()));
    // Sized to its text: a label without a size would show nothing.
    auto* label =
        new Text(GetFrame(), GetParent(), name, text, {}, static_cast<int>(LayoutRole::Container), {}, {}, {}, true);
    label->SetAlignment(HAlignment::Center);
    return label;
}

// --- Index ---------------------------------------------------------------------------------------------

void SnapSlider::SelectSnapIndex(unsigned int index, bool write)
{
    if (index == m_current)
        return;
    m_previous = m_current;
    if (index >= GetSnapPositions().size())
        return;
    m_current = index;
    if (m_paramBound && write)
        GetParam()->SetValue(GetParam()->GetRange().min + index);
    indexChanged(index);
    MoveToSnapPosition();
}

void SnapSlider::MoveToSnapPosition()
{
    const std::vector<std::int32_t>& positions = GetSnapPositions();
    if (m_current < positions.size())
        SetPosition(static_cast<unsigned int>(std::max(0, positions[m_current])));
}

void SnapSlider::SnapToNearest()
{
    const std::vector<std::int32_t>& positions = GetSnapPositions();
    if (positions.empty()) {
        m_previous = m_current;
        return;
    }
    const auto p = static_cast<std::int32_t>(GetPosition());
    unsigned int best = 0;
    for (unsigned int i = 1; i < positions.size(); ++i)
        if (std::abs(positions[i] - p) < std::abs(positions[best] - p))
            best = i;
    SelectSnapIndex(best, true);
}

void SnapSlider::ResetToDefaultIndex()
{
    SelectSnapIndex(m_default, true);
    RecordUndo();
}

void SnapSlider::RecordUndo()
{
    const String prefix = GetUndoPrefix(*this);
    if (prefix.IsEmpty())
        return;
    const std::vector<String>& labels = GetSnapLabels();
    String text = FillPattern(kSwitchUndoPattern, {prefix, m_current < labels.size() ? labels[m_current] : String("")});
    UndoText()(text);
}

// --- Layout ----------------------------------------------------------------------------------------------

void SnapSlider::LayoutSnapLabels()
{
    const auto n = static_cast<std::int32_t>(GetSnapLabels().size());
    const std::int32_t M = GetMaximumPosition();
    std::vector<std::int32_t> positions;
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == n - 1)
            positions.push_back(M);
        else
            positions.push_back(
                RoundHalfAwayFromZero(static_cast<float>(i) * (static_cast<float>(M) / static_cast<float>(n - 1))));
    }
    const std::int32_t L = GetRect().left;
    const bool enabled = IsEnabled();
    const std::uint32_t colour = GetPaletteColor(String(enabled ? "LabelTextColor" : "FadedTextColor")).ValueOr(0);
    const std::uint8_t alpha =
        GetCanvas()->GetPaletteAlpha(String(enabled ? "LabelTextEnabledAlpha" : "LabelTextDisabledAlpha")).ValueOr(0);
    for (std::size_t i = 0; i < positions.size() && i < m_labels.size(); ++i) {
        const checked_value<Point> c = GetHandleCenter(positions[i]);
        if (!c)
            continue;
        Text* label = m_labels[i];
        label->MoveTo(L + c->x - label->GetWidth() / 2, GetRect().bottom - 1);
        const iterator found = label->FindProperty("Color");
        if (found != label->End()) {
            found->isDefault = false;
            found->value = Util::ValueHolder::Of(colour);
        }
        label->SetAlpha(alpha);
    }
    SetSnapPositions(positions);
    MoveToSnapPosition();
    FindCurrentSnapIndex();
}

void SnapSlider::FindCurrentSnapIndex()
{
    const std::vector<std::int32_t>& positions = GetSnapPositions();
    const std::vector<String>& labels = GetSnapLabels();
    if (positions.empty() || labels.empty())
        return;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] != static_cast<std::int32_t>(GetPosition()))
            continue;
        if (i < labels.size()) {
            SetReadoutText(labels[i]);
            PlaceReadout();
        }
        return;
    }
}

void SnapSlider::OnShow()
{
    for (Text* label : m_labels)
        label->Show();
}

void SnapSlider::OnHide()
{
    for (Text* label : m_labels)
        label->Hide();
}

void SnapSlider::OnResize()
{
    Slider::OnResize();
    LayoutSnapLabels();
}

// --- Input -------------------------------------------------------------------------------------------------

bool SnapSlider::OnLeftButtonDown(Point point, std::uint32_t flags)
{
    const bool handled = Slider::OnLeftButtonDown(point, flags);
    m_gestureOpen = true;
    GrabParam();
    if (IsAltHeld()) {
        SelectSnapIndex(m_default, true);
        RecordUndo();
    } else if (IsShiftHeld()) {
        SelectSnapIndex(m_previous, true);
    }
    return handled;
}

bool SnapSlider::OnLeftButtonUp(Point point, std::uint32_t flags)
{
    const bool handled = Slider::OnLeftButtonUp(point, flags);
    if (m_gestureOpen) {
        ReleaseParam();
        m_gestureOpen = false;
    }
    return handled;
}

bool SnapSlider::OnKeyDown(std::uint32_t key, std::uint32_t, bool)
{
    const auto count = static_cast<unsigned int>(GetSnapPositions().size());
    if ((key == kKeyUp || key == kKeyRight) && m_current + 1 < count) {
        SelectSnapIndex(m_current + 1, true);
        return true;
    }
    if ((key == kKeyDown || key == kKeyLeft) && m_current > 0) {
        SelectSnapIndex(m_current - 1, true);
        return true;
    }
    return false;
}

bool SnapSlider::OnMouseWheel(Point, std::int32_t delta, std::uint32_t)
{
    if ((delta < 0) != (m_wheel < 0))
        m_wheel = 0;
    m_wheel += delta;
    const auto count = static_cast<unsigned int>(GetSnapPositions().size());
    if (m_wheel >= kWheelStep && m_current + 1 < count) {
        SelectSnapIndex(m_current + 1, true);
        m_wheel = 0;
    } else if (m_wheel <= -kWheelStep && m_current > 0) {
        SelectSnapIndex(m_current - 1, true);
        m_wheel = 0;
    }
    return true;
}

// --- Ticks ---------------------------------------------------------------------------------------------------

void SnapSlider::DrawTrackOverlay(DrawContext& context)
{
    const std::vector<std::int32_t>& positions = GetSnapPositions();
    const std::uint32_t active = GetPaletteColor(String("SliderGrooveActiveColor")).ValueOr(0);
    const std::uint32_t offset = GetPaletteColor(String("SliderGrooveOffsetColor")).ValueOr(0);
    const std::int32_t mark = GetMarkPosition().ValueOr(0);
    const auto current = static_cast<std::int32_t>(GetPosition());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const checked_value<Point> c = GetHandleCenter(positions[i]);
        if (!c)
            continue;
        const std::int32_t e = i == 0 || i + 1 == positions.size() ? 1 : 0;
        const std::int32_t p = positions[i];
        const bool between = std::min(mark, current) < p && p < std::max(mark, current);
        context.DrawLine({c->x, 8 - e}, {c->x, 12 + e}, IsGrooveOffsetSegmentOn() && between ? offset : active, false,
                         255);
    }
}

// --- Parameter ---------------------------------------------------------------------------------------------

void SnapSlider::SetParamClearingKeyPath(ParamType* param)
{
    m_paramBound = param != nullptr;
    ParamView<unsigned int>::SetParamClearingKeyPath(param);
}

void SnapSlider::OnParamChanged()
{
    ParamType* param = GetParam();
    const value_range<unsigned int> range = param->GetRange();
    if (!GetKeyPathPropertyName().IsEmpty() &&
        !GetStringProperty(GetKeyPathPropertyName()).ValueOr(String("")).IsEmpty())
        m_paramBound = true;
    m_default = param->GetDefault() - range.min;
    auto valueText = [&](unsigned int value) {
        if (range.min <= value && value <= range.max)
            return param->GetValueText(value);
        return String(std::to_string(value).c_str());
    };
    for (unsigned int i = 0; i < m_labels.size(); ++i)
        m_labels[i]->SetText(valueText(range.min + i));
    const std::uint64_t count = range.max >= range.min ? std::uint64_t{range.max} - range.min + 1 : 0;
    for (auto i = static_cast<unsigned int>(m_labels.size()); i < count; ++i)
        m_labels.push_back(MakeLabel(i, valueText(range.min + i)));
    std::vector<String> texts;
    for (Text* label : m_labels)
        texts.push_back(label->GetText());
    SetSnapLabels(texts);
    LayoutSnapLabels();
}

void SnapSlider::OnParamValueChanged(unsigned int value)
{
    const value_range<unsigned int> range = GetParam()->GetRange();
    if (!m_paramBound || range.min > range.max)
        return;
    const unsigned int index = value - range.min;
    if (index == m_current)
        return;
    m_previous = m_current;
    if (index >= GetSnapPositions().size())
        return;
    m_current = index;
    indexChanged(index);
    MoveToSnapPosition();
}

} // namespace UI::Rodudod
