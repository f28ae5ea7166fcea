#include "ui/controls/SliderGroup.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "plugincore/controller/EnumParam.h"
#include "ui/controls/ClipboardValue.h"
#include "ui/controls/Slider.h"
#include "ui/controls/SliderScale.h"
#include "ui/controls/Text.h"
#include "ui/controls/UndoEntry.h"
#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/properties/PropertyTypeRegistry.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <vector>

namespace UI {

namespace {

constexpr const char* kMenuCopy = "Copy";
constexpr const char* kMenuPaste = "Paste";
constexpr const char* kMenuEdit = "Edit";
// The properties that layout metrics 0 to 5 set.
constexpr const char* kMetricProperties[] = {"Label X Offset",   "Label Y Offset",      "Readout X Offset",
                                             "Readout Y Offset", "Unit Label X Offset", "Unit Label Y Offset"};

// Halves away from zero, truncated to a signed 32-bit integer; values outside it saturate, NaN gives 0.
std::int32_t RoundHalfAway(double value)
{
    if (!(value == value))
        return 0;
    const double shifted = value < 0 ? value - 0.5 : value + 0.5;
    if (shifted <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (shifted >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(shifted);
}

String FormatNumber(const char* pattern, float value, int decimals)
{
    return String(pattern).Arg(value, std::max(0, decimals));
}

template <typename E>
void RegisterEnumType(PropertyTypeRegistry& registry, const EnumTypeNames& type)
{
    if (!registry.HasType(type.typeName))
        registry.RegisterEnum<E>(type.typeName, type.valueNames);
}

} // namespace

// --- Construction -----------------------------------------------------------------------------------

SliderGroup::SliderGroup(Frame* frame, Window* parent, const String& name, Orientation orientation,
                         Controller::FloatParam* param)
    : SliderGroupBase(frame, parent, name, param)
{
    m_clipboardFormat = Util::Clipboard::RegisterFormat(Util::Clipboard::kSliderValueFormatName);
    RegisterProperties(orientation);
}

SliderGroup::~SliderGroup()
{
    m_sliderSlots.reset();
    m_unitLabel.reset();
    m_secondLabel.reset();
    m_label.reset();
    m_readoutEnumDestroyed.Disconnect();
    m_sliderPositionConnection.Disconnect();
}

void SliderGroup::RegisterProperties(Orientation orientation)
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    RegisterEnumType<DefaultFont>(registry, PropertyEnums::Font());
    RegisterEnumType<Orientation>(registry, PropertyEnums::Orientation());
    RegisterEnumType<SliderScaleType>(registry, PropertyEnums::ScaleType());

    const Rect layout = GetLayoutRect();
    SetLayoutRect({layout.left, layout.left + kLayoutSize - 1, layout.top, layout.top + kLayoutSize - 1});
    SetLayoutRole(LayoutRole::Placed);

    auto connect = [this](Property* property, auto reaction) {
        if (property)
            Util::ConnectTrackedSlot(property->Changed(), std::move(reaction), *this);
    };
    connect(AddProperty<DefaultFont>("Label Font", "Font", DEFAULTFONT_NORMAL), [this] {
        const checked_value<DefaultFont> font = GetPropertyValue<DefaultFont>("Label Font");
        for (Text* label : {m_label.get(), m_secondLabel.get()})
            if (label)
                label->SetFont(font);
        Invalidate();
    });
    connect(AddProperty<DefaultFont>("Unit Label Font", "Font", DEFAULTFONT_NORMAL), [this] {
        if (m_unitLabel)
            m_unitLabel->SetFont(GetPropertyValue<DefaultFont>("Unit Label Font"));
        Invalidate();
    });
    // An offset that is stored and applied by laying the group out again.
    auto connectOffset = [&](const char* name, std::int32_t& stored) {
        connect(AddIntProperty(name, "Int", 0), [this, name, &stored] {
            stored = ReadIntProperty(name);
            OnResize();
        });
    };
    connectOffset("Label X Offset", m_labelOffsetX);
    connectOffset("Label Y Offset", m_labelOffsetY);
    connect(AddIntProperty("Readout X Offset", "Int", 0), [this] {
        if (m_slider)
            m_slider->SetReadoutXOffset(ReadIntProperty("Readout X Offset"));
    });
    connect(AddIntProperty("Readout Y Offset", "Int", 0), [this] {
        if (m_slider)
            m_slider->SetReadoutYOffset(ReadIntProperty("Readout Y Offset"));
    });
    connectOffset("Unit Label X Offset", m_unitLabelOffsetX);
    connectOffset("Unit Label Y Offset", m_unitLabelOffsetY);
    connect(AddProperty<Orientation>("Orientation", "Orientation", orientation),
            [this] { OnOrientationPropertyChanged(); });
    connect(AddProperty<SliderScaleType>("Scale Type", "Scale Type", SliderScaleType::Linear),
            [this] { OnScaleOrRatioPropertyChanged(true); });
    connect(AddFloatProperty("Inverse Ratio Percent", "Float", 50.0f),
            [this] { OnScaleOrRatioPropertyChanged(false); });
    connect(AddUIntProperty("Inline Edit Decimal Precision", "UInt", 0), [this] {
        m_inlineEditPrecision = GetPropertyValue<std::uint32_t>("Inline Edit Decimal Precision").ValueOr(0);
    });
    AddProperty<checked_value<float>>("Fixed Key Adjust Delta", "Checked Float", checked_value<float>());
    connect(AddBoolProperty("Snap To Integer", "Bool", false), [this] {
        if (const checked_value<bool> snap = GetPropertyValue<bool>("Snap To Integer"))
            m_snapToInteger = *snap;
    });
    connect(AddStringProperty("Readout Enum Controller", "KeyPath", ""), [this] {
        ResolveReadoutEnum();
        UpdateReadout();
    });
    connect(AddColorProperty("Label Color", 0xFFFFFFFFu), [this] { OnLabelColorChanged(); });
    connect(AddColorProperty("Unit Label Color", 0x00000000u), [this] {
        if (m_unitLabel)
            m_unitLabel->SetColor(GetPropertyValue<std::uint32_t>("Unit Label Color").ValueOr(0));
        Invalidate();
    });
    connect(AddBoolProperty("Auto-adjust Readout Decimals", "Bool", false), [this] {
        m_autoAdjustDecimals = GetPropertyValue<bool>("Auto-adjust Readout Decimals").ValueOr(false);
        Invalidate();
    });
    connect(AddUIntProperty("Num Readout Decimals", "UInt", 1), [this] {
        m_readoutDecimals = static_cast<int>(GetPropertyValue<std::uint32_t>("Num Readout Decimals").ValueOr(0));
        UpdateReadout();
        Invalidate();
    });
    SyncFromParam();
}

std::int32_t SliderGroup::ReadIntProperty(const char* name) const
{
    return GetPropertyValue<std::int32_t>(name).ValueOr(0);
}

void SliderGroup::OnOrientationPropertyChanged()
{
    if (!m_slider)
        return;
    const Orientation orientation = GetPropertyValue<Orientation>("Orientation").ValueOr(Orientation::Horizontal);
    m_slider->SetOrientation(static_cast<int>(orientation));
    FitToSlider();
    ReapplyRect();
    OnResize();
}

void SliderGroup::OnScaleOrRatioPropertyChanged(bool scaleType)
{
    if (scaleType)
        OnScaleTypeChanged();
    UpdateSliderFromParam();
    UpdateSliderMark();
}

void SliderGroup::ResolveReadoutEnum()
{
    m_readoutEnumDestroyed.Disconnect();
    m_readoutEnum = nullptr;
    const String path = GetStringProperty("Readout Enum Controller").ValueOr(String());
    if (path.IsEmpty())
        return;
    const std::any value = GetFrame()->ValueForKeyPath(path);
    Controller::EnumParam* const* found = std::any_cast<Controller::EnumParam*>(&value);
    if (!found || !*found)
        return;
    m_readoutEnum = *found;
    // Not owned: a destroyed enumeration is dropped rather than left dangling.
    m_readoutEnumDestroyed = Util::ConnectTrackedSlot(
        m_readoutEnum->GetDestroyedSignal(), [this] { m_readoutEnum = nullptr; }, *this);
}

// --- Parts --------------------------------------------------------------------------------------------

void SliderGroup::SetLabel(std::unique_ptr<Text> label)
{
    m_label = std::move(label);
}
void SliderGroup::SetSecondLabel(std::unique_ptr<Text> label)
{
    m_secondLabel = std::move(label);
}
void SliderGroup::SetUnitLabel(std::unique_ptr<Text> label)
{
    m_unitLabel = std::move(label);
}

void SliderGroup::ConnectParts()
{
    if (!m_slider)
        return;
    Slider& s = *m_slider;
    const Trackable& slots = *m_sliderSlots;
    Util::ConnectTrackedSlot(
        s.focusGained, [this] { SliderFocusGained(); }, slots);
    Util::ConnectTrackedSlot(
        s.focusLost, [this] { SliderFocusLost(); }, slots);
    Util::ConnectTrackedSlot(
        s.pressed, [this] { StoreValueBeforeEdit(); }, slots);
    m_sliderPositionConnection = Util::ConnectTrackedSlot(
        s.positionChanged, [this](unsigned int p) { OnSliderMoved(p); }, slots);
    Util::ConnectTrackedSlot(
        s.fineDragMoved, [this](unsigned int start, int d) { OnFineDrag(start, d); }, slots);
    Util::ConnectTrackedSlot(
        s.userPositionChanged, [this](unsigned int p) { OnSliderDragged(p); }, slots);
    Util::ConnectTrackedSlot(
        s.dragEnded, [this] { FinishEdit(); }, slots);
    Util::ConnectTrackedSlot(
        s.textEntered, [this](const String& text) { CommitEnteredText(text); }, slots);
    Util::ConnectTrackedSlot(
        InlineEditRequested,
        [this] {
            if (m_slider)
                m_slider->BeginReadoutEdit();
        },
        slots);
    Util::ConnectTrackedSlot(
        s.doubleClicked, [this] { ResetToDefault(); }, slots);
    Util::ConnectTrackedSlot(
        s.altClicked, [this] { ResetToDefault(); }, slots);
    Util::ConnectTrackedSlot(
        s.dragStarted, [this] { BeginGesture(); }, slots);
    Util::ConnectTrackedSlot(
        s.dragFinished, [this] { EndGesture(); }, slots);
    Util::ConnectTrackedSlot(
        s.keyStep,
        [this](bool up, const checked_value<int>& level, bool) {
            StepValue(up, level ? checked_value<unsigned int>(static_cast<unsigned int>(std::max(0, *level)))
                                : checked_value<unsigned int>());
        },
        slots);
    Util::ConnectTrackedSlot(
        s.keyReleased, [this] { CommitUndo(); }, slots);
    Util::ConnectTrackedSlot(
        s.mouseActivity, [this] { UserInteraction(); }, slots);
    // A slider deleted before the group is forgotten.
    Util::ConnectTrackedSlot(
        s.Destroyed(), [this] { m_slider = nullptr; }, slots);
    FitToSlider();
}

void SliderGroup::FitToSlider()
{
    if (!m_slider)
        return;
    if (m_slider->IsHeightLocked())
        SetHeight(m_slider->GetHeight());
    else
        UnlockHeight();
    if (m_slider->IsWidthLocked())
        SetWidth(m_slider->GetWidth());
    else
        UnlockWidth();
}

Window* SliderGroup::GetFocusProxy() const
{
    return m_slider;
}

void SliderGroup::SyncPartsVisibility()
{
    for (Text* label : {m_label.get(), m_secondLabel.get(), m_unitLabel.get()}) {
        if (!label)
            continue;
        if (IsVisible())
            label->Show();
        else
            label->Hide();
    }
}

void SliderGroup::OnShow()
{
    SyncPartsVisibility();
    if (m_slider)
        m_slider->Show();
}

void SliderGroup::OnHide()
{
    SyncPartsVisibility();
    if (m_slider)
        m_slider->Hide();
}

void SliderGroup::OnEnabledChanged(bool enabled)
{
    for (Text* label : {m_label.get(), m_secondLabel.get(), m_unitLabel.get()}) {
        if (!label)
            continue;
        label->SetEnabled(enabled);
        label->SetOpacity(enabled ? 255 : kDisabledLabelOpacity);
    }
    SetOpacity(enabled ? 255 : (m_slider ? m_slider->GetDisabledOpacity() : Slider::kDisabledOpacity));
    if (m_slider)
        m_slider->SetEnabled(enabled);
}

void SliderGroup::OnResize()
{
    if (!m_unitLabel)
        return;
    Text& unit = *m_unitLabel;
    unit.SetRect(GetRect().right + 1 + m_unitLabelOffsetX, unit.GetRect().top, unit.GetWidth(), unit.GetHeight());
    unit.SetRect(unit.GetRect().left, GetRect().bottom + 1 + m_unitLabelOffsetY, unit.GetWidth(), unit.GetHeight());
}

std::unique_ptr<Text> SliderGroup::MakeSiblingText(const char* suffix) const
{
    auto text =
        std::make_unique<Text>(GetFrame(), GetParent(), GetName() + String(suffix), String(""),
                               checked_value<DefaultFont>(), static_cast<int>(LayoutRole::Unplaced),
                               checked_value<Point>(), checked_value<std::uint32_t>(), checked_value<String>(), true);
    text->SetDeletedWithParent(false);
    return text;
}

void SliderGroup::ApplyLabelText(const String& text, const std::function<std::unique_ptr<Text>()>& makeSecond)
{
    const std::string bytes = text.Bytes();
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string::npos) {
        if (m_label)
            m_label->SetText(String::FromStd(bytes));
        SetSecondLabel(nullptr);
    } else {
        if (m_label)
            m_label->SetText(String::FromStd(bytes.substr(0, newline)));
        if (!m_secondLabel)
            SetSecondLabel(makeSecond());
        m_secondLabel->SetText(String::FromStd(bytes.substr(newline + 1)));
    }
    OnResize();
}

void SliderGroup::PlaceSliderAndLabels(Point labelShift)
{
    if (!m_slider || !m_label || !m_unitLabel)
        return;
    m_slider->SetRect(0, 0, GetWidth(), GetHeight());
    const Rect r = GetRect();
    const Point l = GetLabelOffset();
    const Point u = GetUnitLabelOffset();
    Text& label = *m_label;
    Text* second = m_secondLabel.get();
    Text& unit = *m_unitLabel;
    if (GetOrientation() != Orientation::Horizontal) {
        const std::int32_t centre = r.left + GetWidth() / 2;
        label.MoveTo(centre + l.x + labelShift.x - label.GetWidth() / 2, r.top + l.y + labelShift.y);
        if (second)
            second->MoveTo(centre + l.x - second->GetWidth() / 2, label.GetRect().bottom - 2);
        unit.MoveTo(centre + u.x - unit.GetWidth() / 2, r.bottom + u.y + 1);
        return;
    }
    const std::int32_t middle = r.top + GetHeight() / 2;
    const std::int32_t d = second ? label.GetHeight() / 2 - 2 : 0;
    label.MoveTo(r.left + l.x + labelShift.x, middle + l.y + labelShift.y - d - label.GetHeight() / 2);
    if (second) {
        const Rect lr = label.GetRect();
        second->MoveTo((lr.left + lr.right) / 2 - second->GetWidth() / 2,
                       middle + l.y + second->GetHeight() / 2 - second->GetHeight() / 2);
    }
    unit.MoveTo(r.right + u.x + 1, middle + u.y - unit.GetHeight() / 2);
}

void SliderGroup::OnColorChanged()
{
    const std::uint32_t colour = GetColor();
    for (Window* part : {static_cast<Window*>(m_label.get()), static_cast<Window*>(m_secondLabel.get()),
                         static_cast<Window*>(m_slider)})
        if (part)
            part->SetColor(colour);
}

void SliderGroup::OnAlphaChanged()
{
    for (Window* part : {static_cast<Window*>(m_label.get()), static_cast<Window*>(m_secondLabel.get()),
                         static_cast<Window*>(m_slider)})
        if (part)
            part->SetAlpha(GetAlpha());
}

void SliderGroup::ApplyMetric(std::uint32_t number, std::int32_t value)
{
    if (number >= std::size(kMetricProperties))
        return;
    SetIntProperty(kMetricProperties[number], value);
    SetPropertySaved(kMetricProperties[number], true);
}

void SliderGroup::OnLabelColorChanged()
{
    const std::uint32_t colour = GetPropertyValue<std::uint32_t>("Label Color").ValueOr(0);
    if (colour == m_labelColor)
        return;
    m_labelColor = colour;
    for (Text* label : {m_label.get(), m_secondLabel.get()})
        if (label)
            label->SetColor(colour);
}

void SliderGroup::SetReadoutVisible(bool visible)
{
    if (m_slider)
        m_slider->SetReadoutVisible(visible);
}

void SliderGroup::FocusSlider()
{
    GetFrame()->SetFocus(m_slider);
}

// --- Settings -------------------------------------------------------------------------------------------

Orientation SliderGroup::GetOrientation() const
{
    return m_slider ? static_cast<Orientation>(m_slider->GetOrientation()) : Orientation::Horizontal;
}

SliderScaleType SliderGroup::GetScaleType() const
{
    return GetPropertyValue<SliderScaleType>("Scale Type").ValueOr(SliderScaleType::Linear);
}

float SliderGroup::GetInverseRatioPercent() const
{
    return GetPropertyValue<float>("Inverse Ratio Percent").ValueOr(0);
}

bool SliderGroup::IsRatioScale() const
{
    const SliderScaleType type = GetScaleType();
    return type == SliderScaleType::RatioLinear || type == SliderScaleType::RatioLog;
}

void SliderGroup::SetOffsetProperties(const char* nameX, const char* nameY, std::int32_t x, std::int32_t y,
                                      std::int32_t storedX, std::int32_t storedY)
{
    if (x == storedX && y == storedY)
        return;
    for (const char* name : {nameX, nameY}) {
        const iterator property = FindProperty(name);
        if (property != End())
            property->isDefault = false;
    }
    SetIntProperty(nameX, x);
    SetIntProperty(nameY, y);
}

void SliderGroup::SetLabelOffset(std::int32_t x, std::int32_t y)
{
    SetOffsetProperties("Label X Offset", "Label Y Offset", x, y, m_labelOffsetX, m_labelOffsetY);
}

void SliderGroup::SetUnitLabelOffset(std::int32_t x, std::int32_t y)
{
    SetOffsetProperties("Unit Label X Offset", "Unit Label Y Offset", x, y, m_unitLabelOffsetX, m_unitLabelOffsetY);
}

void SliderGroup::SetUnitLabelText(const String& text)
{
    if (!m_unitLabel)
        return;
    m_unitLabel->SetText(text);
    Invalidate();
}

void SliderGroup::SetMinimumText(checked_value<float> bottomValue, const String& bottomText)
{
    m_bottomValue = bottomValue;
    m_bottomText = bottomText;
}

void SliderGroup::SetMaxReadoutDecimals(int decimals)
{
    if (decimals == m_maxReadoutDecimals)
        return;
    m_maxReadoutDecimals = decimals;
    UpdateReadout();
}

void SliderGroup::SetNumReadoutDecimals(int decimals)
{
    m_readoutDecimals = decimals;
    UpdateReadout();
}

void SliderGroup::SetSliderMark(checked_value<float> mark)
{
    if (mark == m_sliderMark)
        return;
    m_sliderMark = mark;
    UpdateSliderMark();
}

// --- Values and positions -------------------------------------------------------------------------------

value_range<float> SliderGroup::GetValueRange() const
{
    return GetParam()->GetRange();
}

float SliderGroup::ClampToRange(float value) const
{
    const value_range<float> range = GetValueRange();
    if (value < range.min)
        return range.min;
    return range.max < value ? range.max : value;
}

float SliderGroup::Quantize(float value) const
{
    if (m_snapToInteger)
        value = static_cast<float>(RoundHalfAway(value));
    if (m_valueQuantum && *m_valueQuantum != 0) {
        const double q = *m_valueQuantum;
        value = static_cast<float>(RoundHalfAway(static_cast<double>(value) / q) * q);
    }
    return value;
}

float SliderGroup::PositionToValue(unsigned int position) const
{
    const value_range<float> range = GetValueRange();
    if (!m_slider)
        return range.min;
    if (m_bottomValue && position == 0)
        return *m_bottomValue;
    if (!(range.max >= range.min))
        return range.min;
    const float v = SliderScale::PositionToValue(static_cast<int>(GetScaleType()), static_cast<int>(position),
                                                 GetInverseRatioPercent(), {0, m_slider->GetMaximumPosition()}, range);
    return Quantize(v < range.min ? range.min : std::min(v, range.max));
}

unsigned int SliderGroup::ValueToPosition(float value) const
{
    if (!m_slider)
        return static_cast<unsigned int>(RoundHalfAway(std::trunc(GetValueRange().min)));
    if (m_bottomValue && value == *m_bottomValue)
        return 0;
    const auto last = static_cast<unsigned int>(std::max(0, m_slider->GetMaximumPosition()));
    const unsigned int p =
        SliderScale::ValueToPosition(static_cast<int>(GetScaleType()), value, GetInverseRatioPercent(),
                                     {0, m_slider->GetMaximumPosition()}, GetValueRange());
    return std::min(p, last);
}

void SliderGroup::OnParamValueChanged(float)
{
    if (!m_slider)
        return;
    UpdateSliderFromParam();
    UpdateSliderMark();
    UpdateReadout();
}

void SliderGroup::UpdateSliderFromParam()
{
    if (!m_slider)
        return;
    const unsigned int p = ValueToPosition(GetValue());
    const unsigned int current = m_slider->GetPosition();
    if (PositionToValue(current) == PositionToValue(p) && (m_snapTypedValues || current == p))
        return;
    // A move that follows the parameter must not come back as a user edit.
    const bool block = m_sliderPositionConnection.IsConnected() && !m_sliderPositionConnection.IsBlocked();
    if (block)
        m_sliderPositionConnection.SetBlocked(true);
    m_slider->SetPosition(p);
    if (block)
        m_sliderPositionConnection.SetBlocked(false);
}

void SliderGroup::UpdateSliderMark()
{
    if (!m_slider)
        return;
    if (m_sliderMark)
        m_slider->SetMarkPosition(static_cast<int>(ValueToPosition(*m_sliderMark)));
    else
        m_slider->SetMarkPosition({});
}

void SliderGroup::SetValueFromUser(float value)
{
    if (value == GetValue())
        return;
    GetParam()->SetValue(value);
    UserValueChanged();
}

// --- Input ------------------------------------------------------------------------------------------------

void SliderGroup::StoreValueBeforeEdit()
{
    m_valueBeforeEdit = GetValue();
}

void SliderGroup::OnSliderMoved(unsigned int position)
{
    SetValueFromUser(PositionToValue(position));
    if (m_snapToInteger || (m_valueQuantum && *m_valueQuantum != 0))
        UpdateSliderFromParam();
}

void SliderGroup::OnFineDrag(unsigned int startPosition, int pixelOffset)
{
    if (!m_slider)
        return;
    const unsigned int middle = static_cast<unsigned int>(std::max(0, m_slider->GetMaximumPosition())) >> 1;
    const float dv = PositionToValue(middle + 1) - PositionToValue(middle);
    const double decade = (-1e-36f < dv && dv < 1e-36f) ? -1e35 : std::floor(std::log10(static_cast<double>(dv)));
    double step = std::pow(10.0, std::round(decade) - 1.0);
    // A falling or broken taper gives no step rather than a NaN value.
    if (!std::isfinite(step))
        step = 0;
    const float v = PositionToValue(startPosition) + static_cast<float>(step * pixelOffset);
    SetValueFromUser(ClampToRange(v));
}

bool SliderGroup::OnLeftButtonDown(Point, std::uint32_t flags)
{
    if (!(flags & ModifierFlags::kShift)) {
        m_valueBeforeEdit = GetValue();
        return false;
    }
    const float current = GetValue();
    SetValueFromUser(m_valueBeforeEdit);
    m_valueBeforeEdit = current;
    if (GetValue() != current)
        RecordUndo();
    return true;
}

void SliderGroup::ResetToDefault()
{
    SetValueFromUser(GetParam()->GetDefault());
    RecordUndo();
    ResetPerformed(this);
}

void SliderGroup::StepValue(bool up, checked_value<unsigned int> magnitude)
{
    if (!m_slider)
        return;
    const value_range<float> range = GetValueRange();
    float c = GetValue();
    if (m_bottomValue && m_slider->GetPosition() == 0) {
        if (!up)
            return;
        c = magnitude ? PositionToValue(1) : range.max;
        SetValueFromUser(c == *m_bottomValue ? c : ClampToRange(c));
        return;
    }
    const int decimals = GetDecimals();
    std::vector<std::int32_t> snaps = m_slider->GetSnapPositions();
    if (!snaps.empty()) {
        std::sort(snaps.begin(), snaps.end());
        const auto found = std::find(snaps.begin(), snaps.end(), static_cast<std::int32_t>(m_slider->GetPosition()));
        std::size_t i = found == snaps.end() ? 0 : static_cast<std::size_t>(found - snaps.begin());
        if (up && i + 1 < snaps.size())
            ++i;
        else if (!up && i > 0)
            --i;
        c = PositionToValue(static_cast<unsigned int>(std::max(0, snaps[i])));
    } else if (magnitude) {
        float s = static_cast<float>(std::pow(10.0, static_cast<double>(*magnitude) - decimals));
        if (IsRatioScale()) {
            if (c < 1)
                c = 2 - 1 / c;
            c = up ? c + s : c - s;
            if (c < 1)
                c = 1 / (2 - c);
        } else {
            const checked_value<checked_value<float>> fixed =
                GetPropertyValue<checked_value<float>>("Fixed Key Adjust Delta");
            if (fixed && *fixed)
                s = **fixed;
            c = up ? c + s : c - s;
        }
    } else {
        c = up ? range.max : range.min;
    }
    SetValueFromUser(ClampToRange(c));
    if (!m_keyStepOpen) {
        m_keyStepOpen = true;
        BeginGesture();
    }
}

void SliderGroup::CommitUndo()
{
    if (!m_keyStepOpen)
        return;
    m_keyStepOpen = false;
    RecordUndo();
    EndGesture();
}

bool SliderGroup::OnMouseWheel(Point, std::int32_t delta, std::uint32_t flags)
{
    float notches = static_cast<float>(delta) / 120.0f;
    if (flags & ModifierFlags::kCtrl)
        notches /= 10;
    if (flags & ModifierFlags::kShift)
        notches *= 10;
    const float d = notches * 10 * static_cast<float>(std::pow(10.0, -GetDecimals()));
    const float c = GetValue();
    float v = IsRatioScale() && c + d <= 1 ? 1 / (1 / c - d) : c + d;
    if (m_bottomValue && ValueToPosition(v) == 0)
        v = *m_bottomValue;
    if (!(m_bottomValue && v == *m_bottomValue))
        v = ClampToRange(v);
    const float old = GetValue();
    UserInteraction();
    SetValueFromUser(v);
    if (GetValue() != old)
        RecordUndo();
    return true;
}

// --- Readout, typed values, menu, undo --------------------------------------------------------------

String SliderGroup::FormatReadout(float v) const
{
    switch (GetScaleType()) {
    case SliderScaleType::Linear:
    case SliderScaleType::Log:
    case SliderScaleType::SquareRoot:
    case SliderScaleType::CubeRoot:
    case SliderScaleType::QuarticRoot:
    case SliderScaleType::MirroredLog: {
        int n = m_readoutDecimals;
        if (m_autoAdjustDecimals) {
            const value_range<float> range = GetValueRange();
            const float largest = std::max(std::fabs(range.min), std::fabs(range.max));
            float m = 1e-5f;
            while (largest > m)
                m *= 10.0f;
            m *= 0.1f;
            const float a = std::fabs(v) * 1.00001f;
            n += a < m * 0.001f ? 4 : a < m * 0.01f ? 3 : a < m * 0.1f ? 2 : a < m ? 1 : 0;
            n = std::min(n, m_maxReadoutDecimals);
            if (std::fabs(static_cast<double>(v)) < 1e-5)
                n = 0;
        }
        return FormatNumber("%1", v, n);
    }
    case SliderScaleType::RatioLinear:
    case SliderScaleType::RatioLog:
        return v >= 1 ? FormatNumber("%1", v, m_readoutDecimals) : FormatNumber("(%1)", 1 / v, m_readoutDecimals);
    }
    return String();
}

void SliderGroup::UpdateReadout()
{
    if (!m_slider)
        return;
    const float v = GetValue();
    if (m_inlineEditPrecision)
        m_slider->SetEditText(FormatNumber("%1", v, static_cast<int>(*m_inlineEditPrecision)));
    if (m_readoutEnum) {
        const String text = m_readoutEnum->GetValueText(static_cast<unsigned int>(RoundHalfAway(v)));
        m_slider->SetReadoutText(text);
        m_slider->SetEditText(text);
        return;
    }
    if (m_bottomValue && v == *m_bottomValue && !m_bottomText.IsEmpty()) {
        m_slider->SetReadoutText(m_bottomText);
        return;
    }
    if (m_readoutDecimals > kFrozenReadoutDecimals)
        return;
    String text = FormatReadout(v);
    if (text.IsNull())
        return;
    if (text == "-0.0")
        text = "0.0";
    m_slider->SetReadoutText(text);
}

// The readout confirmed as it stands is no edit, even where its text rounds the value.
void SliderGroup::CommitEnteredText(const String& text)
{
    if (m_slider && text.Trim() == m_slider->GetReadoutText().Trim())
        return;
    CommitTypedValue(text);
}

void SliderGroup::CommitTypedValue(const String& typed)
{
    String t = typed.Trim().ToLower();
    // Only a change is an edit: a text that leaves the value as it was records no undo entry.
    const auto setTyped = [this](float value) {
        const float before = GetValue();
        SetValueFromUser(value);
        if (!(GetValue() == before))
            RecordUndo();
    };
    if (m_readoutEnum) {
        const value_range<unsigned int> range = m_readoutEnum->GetRange();
        for (std::uint64_t i = range.min; i <= range.max; ++i) {
            if (!m_readoutEnum)
                break;
            if (m_readoutEnum->GetValueText(static_cast<unsigned int>(i)).ToLower() == t)
                setTyped(static_cast<float>(i));
        }
        return;
    }
    if (m_bottomValue && !m_bottomText.IsEmpty() && m_bottomText.Trim().ToLower() == t) {
        m_valueBeforeEdit = GetValue();
        setTyped(*m_bottomValue);
        return;
    }
    const bool ratio = IsRatioScale();
    bool reciprocal = false;
    if (ratio && t.Length() > 2 && t.StartsWith("(") && t.EndsWith(")")) {
        t = t.Mid(1, t.Length() - 2);
        reciprocal = true;
    }
    const checked_value<float> parsed = t.ToFloatNotNaN();
    if (!parsed)
        return;
    float x = *parsed;
    if (ratio && x < 0) {
        x = -x;
        reciprocal = true;
    }
    if (reciprocal && x != 0)
        x = 1 / x;
    const value_range<float> range = GetValueRange();
    // On an all-negative range, typing 6 means -6.
    if (!reciprocal && x > 0 && range.max == 0 && range.min < 0)
        x = -x;
    m_valueBeforeEdit = GetValue();
    if (m_snapTypedValues)
        x = Quantize(x);
    setTyped(ClampToRange(x));
}

bool SliderGroup::IsOnMenuArea(Point point) const
{
    if (m_slider) {
        const Rect& r = m_slider->GetRect();
        if (m_slider->HitTestTrackOrReadout({point.x - r.left, point.y - r.top}))
            return true;
    }
    return m_label && point.x >= 0 && point.x <= m_label->GetWidth() - 1 && point.y >= 0 &&
           point.y <= m_label->GetHeight() - 1;
}

bool SliderGroup::OnRightButtonDown(Point point, std::uint32_t)
{
    Frame* frame = GetFrame();
    if (frame->GetCaptureWindow())
        return true;
    if (!IsOnMenuArea(point))
        return false;
    const std::unique_ptr<Native::PopupMenu> menu = Native::CreatePopupMenu();
    if (!menu)
        return false;
    const Util::Clipboard::Owner owner = frame->GetNativeHandle();
    bool any = false;
    auto add = [&](const char* text, int command) {
        menu->AppendItem(
            text, [this, command] { OnMenuCommand(command); }, *this);
        any = true;
    };
    if (m_copyPasteAllowed)
        add(kMenuCopy, kCopy);
    if (m_copyPasteAllowed && ClipboardValue::CanPaste(owner, m_clipboardFormat))
        add(kMenuPaste, kPaste);
    if (m_editAllowed)
        add(kMenuEdit, kEdit);
    if (!any)
        return true;
    // The menu runs its own loop: nothing of the group is touched after it, which may have gone meanwhile.
    menu->Track(frame->GetNativeHandle(), frame->GetScreenPosition() + GetAbsolutePosition() + point);
    return true;
}

checked_value<float> SliderGroup::ReadClipboardValue() const
{
    return ClipboardValue::Read(GetFrame()->GetNativeHandle(), m_clipboardFormat);
}

void SliderGroup::OnMenuCommand(int command)
{
    switch (command) {
    case kCopy:
        ClipboardValue::Copy(GetFrame()->GetNativeHandle(), m_clipboardFormat, GetValue());
        return;
    case kPaste: {
        const checked_value<float> value = ReadClipboardValue();
        if (!value)
            return;
        m_valueBeforeEdit = GetValue();
        // Clamped here: the value comes from outside and goes on to the audio.
        SetValueFromUser(ClampToRange(*value));
        RecordUndo();
        return;
    }
    case kEdit:
        InlineEditRequested();
        return;
    default:
        return;
    }
}

void SliderGroup::RecordUndo()
{
    EmitValueUndoEntry(*this, [this] {
        return m_slider && m_slider->IsReadoutVisible() ? m_slider->GetReadoutText()
                                                        : FormatNumber("%1", GetValue(), GetDecimals());
    });
}

void SliderGroup::FinishEdit()
{
    if (!(GetValue() == m_valueBeforeEdit))
        RecordUndo();
}

} // namespace UI
