#include "console/ParamRandomizationVisitor.h"

#include "plugincore/dsp/ElementParamInfo.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include <cmath>
#include <utility>

namespace {

// Side 1 with the UI's posting options.
constexpr DSP::ParamChangeFlags kUIChange{0, 1};

String ValueText(float value)
{
    return String("%1").Arg(value);
}
String ValueText(bool value)
{
    return String(value ? "1" : "0");
}
String ValueText(unsigned int value)
{
    return String::Number(value);
}

// State parameters unless the walk is config-only, settings-store ones unless it is session-only, others never.
bool IsVisited(std::int32_t kind, const ParamRandomizationVisitor::Options& options)
{
    if (kind == DSP::ElementParamInfo::kKindState)
        return !options.configOnly;
    if (kind == DSP::ElementParamInfo::kKindPreference)
        return !options.sessionOnly;
    return false;
}

const char* SerializationName(std::int32_t kind)
{
    return kind == DSP::ElementParamInfo::kKindState ? "param" : "config";
}

} // namespace

ParamRandomizationVisitor::ParamRandomizationVisitor(std::shared_ptr<RandGeneratorDelegate> generator, String& report,
                                                     String& firstDefaultMismatch, String& firstSeedMismatch,
                                                     Counters& counters, const String& elementName,
                                                     const Options& options)
    : m_generator(std::move(generator)),
      m_report(report),
      m_firstDefaultMismatch(firstDefaultMismatch),
      m_firstSeedMismatch(firstSeedMismatch),
      m_counters(counters),
      m_elementName(elementName),
      m_options(options)
{
}

void ParamRandomizationVisitor::VisitFloat(const String& name, const DSP::ElementParam<float>& handle)
{
    Visit("float", name, handle);
}

void ParamRandomizationVisitor::VisitBool(const String& name, const DSP::ElementParam<bool>& handle)
{
    Visit("bool", name, handle);
}

void ParamRandomizationVisitor::VisitEnum(const String& name, const DSP::ElementParamEnum& handle)
{
    Visit("enum", name, static_cast<const DSP::ElementParam<unsigned int>&>(handle));
}

unsigned int ParamRandomizationVisitor::RandomIndexInRange(const value_range<unsigned int>& range,
                                                           RandGeneratorDelegate& generator, bool avoid,
                                                           unsigned int valueToAvoid)
{
    const float low = static_cast<float>(range.min);
    const float x = low + (static_cast<float>(range.max) - low) * generator.NextValue();
    const unsigned int value = static_cast<unsigned int>(std::trunc(x < 0.0f ? x - 0.5f : x + 0.5f));
    if (avoid && value == valueToAvoid)
        return value == range.min ? range.max : range.min;
    return value;
}

template <typename T>
T ParamRandomizationVisitor::DrawSeedValue(const value_range<T>& range, T defaultValue)
{
    const bool avoid = m_options.nonDefault;
    if constexpr (std::is_same_v<T, float>) {
        const float value = range.min + (range.max - range.min) * m_generator->NextValue();
        if (avoid && value == defaultValue)
            return defaultValue == range.min ? range.max : range.min;
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        const bool value = m_generator->NextValue() >= 0.5f;
        return avoid && value == defaultValue ? !defaultValue : value;
    } else {
        return RandomIndexInRange(range, *m_generator, avoid, defaultValue);
    }
}

template <typename T>
void ParamRandomizationVisitor::Visit(const char* typeName, const String& name, const DSP::ElementParam<T>& handle)
{
    const std::int32_t kind = handle.GetInfo().kind;
    if (!IsVisited(kind, m_options))
        return;

    const T defaultValue = handle.GetDefaultValue();
    const value_range<T> range = handle.GetRange();
    const T original = handle.GetDispatchedValue(DSP::Element::kUISide);
    const String tab("\t");
    m_report += m_elementName + tab + typeName + tab + name + tab + SerializationName(kind) + tab +
                ValueText(range.min) + tab + ValueText(range.max) + tab + ValueText(defaultValue) + tab +
                ValueText(original) + tab;

    const T seedValue = DrawSeedValue(range, defaultValue);
    if (m_options.setsValues) {
        const T written = m_options.scramble ? seedValue : defaultValue;
        handle.SetValue(DSP::Element::kUISide, &written, kUIChange);
    }
    const T now = handle.GetDispatchedValue(DSP::Element::kUISide);
    const bool equalDefault = now == defaultValue;
    const bool equalSeed = now == seedValue;
    m_report += ValueText(now) + tab + (now != original ? "1" : "0") + tab + (equalDefault ? "1" : "0") + tab +
                ValueText(seedValue) + tab + (equalSeed ? "1" : "0") + "\n";

    const auto mismatch = [&](const char* format, T expected) {
        return String(format).Arg(m_elementName).Arg(typeName).Arg(name).Arg(ValueText(now)).Arg(ValueText(expected));
    };
    if (!equalDefault && m_firstDefaultMismatch.IsEmpty())
        m_firstDefaultMismatch = mismatch(kDefaultMismatch, defaultValue);
    if (!equalSeed && m_firstSeedMismatch.IsEmpty())
        m_firstSeedMismatch = mismatch(kSeedMismatch, seedValue);

    ++m_counters.visited;
    if (!(range.min < range.max))
        ++m_counters.singleValued;
    if (equalDefault)
        ++m_counters.equalDefault;
    if (equalSeed)
        ++m_counters.equalSeed;
}
