#include "plugincore/dspset/PersistentParam.h"

#include <cstdint>
#include <vector>

namespace Controller {

namespace {

// Two ranges are the same when both are empty or both bounds are equal.
template <typename T>
bool RangesDiffer(const value_range<T>& a, const value_range<T>& b)
{
    if (a.IsEmpty() && b.IsEmpty())
        return false;
    return !(a.min == b.min && a.max == b.max);
}

// The no-target values of a fallback.
constexpr bool kNoTargetBoolDefault = true;
constexpr unsigned int kNoTargetEnumDefault = 0;
constexpr float kNoTargetFloatDefault = 0.0f;
constexpr value_range<float> kNoTargetFloatRange{0.0f, 1.0f};

// The proxy's own range and default before its first bind, for the kinds that forward the range.
template <typename T>
constexpr value_range<T> kUnboundRange{T(1), T(0)};

std::unique_ptr<BoolParamMemory> MakeFallbackFrom(const BoolParam* target)
{
    return std::make_unique<BoolParamMemory>(target ? target->GetDefault() : kNoTargetBoolDefault);
}

std::unique_ptr<EnumParamMemory> MakeFallbackFrom(const EnumParam* target)
{
    if (!target)
        return std::make_unique<EnumParamMemory>(kNoTargetEnumDefault, std::vector<String>{});
    const value_range<unsigned int> range = target->GetRange();
    std::vector<String> texts;
    const std::uint64_t count = range.IsEmpty() ? 0 : std::uint64_t(range.max) - range.min + 1;
    if (count <= PersistentParam<EnumParam>::kMaxFallbackValueTexts) {
        texts.reserve(count);
        for (std::uint64_t index = range.min; index < range.min + count; ++index)
            texts.push_back(target->GetValueText(static_cast<unsigned int>(index)));
    }
    return std::make_unique<EnumParamMemory>(target->GetDefault(), range, std::move(texts));
}

std::unique_ptr<FloatParamMemory> MakeFallbackFrom(const FloatParam* target)
{
    if (!target)
        return std::make_unique<FloatParamMemory>(kNoTargetFloatDefault, kNoTargetFloatRange, String());
    return std::make_unique<FloatParamMemory>(target->GetDefault(), target->GetRange(), target->GetParamText());
}

} // namespace

template <typename P>
PersistentParam<P>::PersistentParam(P* target) : P(nullptr)
{
    if constexpr (kForwardsRange) {
        this->SetRange(kUnboundRange<Value>);
    } else if (target) {
        this->SetRange(target->GetRange());
    }
    this->SetDefault(Value{});
    Bind(target);
}

template <typename P>
PersistentParam<P>::~PersistentParam()
{
    // Deleting the fallback must not call back into this dying proxy.
    m_destroyedConnection.Disconnect();
    m_valueConnection.Disconnect();
    m_rangeConnection.Disconnect();
    m_editHandle.reset();
    m_fallback.reset();
}

template <typename P>
void PersistentParam<P>::Bind(P* target)
{
    if (target)
        BindOutside(target);
    else
        BindFallback();
}

template <typename P>
value_range<typename PersistentParam<P>::Value> PersistentParam<P>::GetRange() const
{
    if constexpr (kForwardsRange)
        return m_target->GetRange();
    else
        return P::GetRange();
}

template <typename P>
void PersistentParam<P>::BeginGesture()
{
    // The previous handle goes first: on the same target it would end the new gesture.
    m_editHandle.reset();
    m_editHandle = GrabbedParamHandle<Value>::Create(m_target);
}

template <typename P>
void PersistentParam<P>::EndGesture()
{
    m_editHandle.reset();
}

template <typename P>
void PersistentParam<P>::BindOutside(P* target)
{
    DisconnectTarget();
    bool valuesDiffer = false;
    bool rangesDiffer = false;
    if (m_target) {
        valuesDiffer = ValuesDiffer(m_target->LoadValue(), target->LoadValue());
        if constexpr (kForwardsRange)
            rangesDiffer = RangesDiffer(m_target->GetRange(), target->GetRange());
    }
    m_target = target;
    if (rangesDiffer)
        this->SetRange(m_target->GetRange());
    if (valuesDiffer)
        this->GetValueSignal()(LoadValue());
    if constexpr (!kForwardsRange)
        this->SetDefault(m_target->GetDefault());
    ConnectTarget();
}

template <typename P>
void PersistentParam<P>::BindFallback()
{
    DisconnectTarget();
    const bool made = MakeFallbackIfNone();
    if constexpr (std::is_same_v<P, BoolParam>) {
        if (m_target)
            m_fallback->SetValue(m_target->LoadValue());
    } else if constexpr (std::is_same_v<P, EnumParam>) {
        if (made && m_target)
            m_fallback->SetValue(m_target->LoadValue());
    }
    m_target = m_fallback.get();
    if constexpr (std::is_same_v<P, EnumParam>) {
        this->SetRange(m_fallback->GetRange());
        this->SetDefault(m_fallback->GetDefault());
    } else if constexpr (std::is_same_v<P, FloatParam>) {
        this->SetDefault(m_fallback->GetDefault());
        this->SetRange(m_fallback->GetRange());
    } else {
        this->SetDefault(m_fallback->GetDefault());
    }
    ConnectTarget();
}

template <typename P>
bool PersistentParam<P>::MakeFallbackIfNone()
{
    if (m_fallback)
        return false;
    m_fallback = MakeFallbackFrom(static_cast<const P*>(m_target));
    return true;
}

template <typename P>
void PersistentParam<P>::ConnectTarget()
{
    m_valueConnection = Util::ConnectTrackedSlot(
        m_target->GetValueSignal(), [this](const Value&) { this->NotifyValueChanged(); }, *this);
    if constexpr (kForwardsRange) {
        m_rangeConnection = Util::ConnectTrackedSlot(
            m_target->GetRangeSignal(), [this](const value_range<Value>&) { this->SetRange(m_target->GetRange()); },
            *this);
    }
    m_destroyedConnection = Util::ConnectTrackedSlot(
        m_target->GetDestroyedSignal(),
        [this] {
            m_target = nullptr; // it can no longer be read
            Bind(nullptr);
        },
        *this);
}

template <typename P>
void PersistentParam<P>::DisconnectTarget()
{
    m_valueConnection.Disconnect();
    m_rangeConnection.Disconnect();
    m_destroyedConnection.Disconnect();
}

template class PersistentParam<BoolParam>;
template class PersistentParam<EnumParam>;
template class PersistentParam<FloatParam>;

} // namespace Controller
