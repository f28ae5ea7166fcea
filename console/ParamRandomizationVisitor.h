#pragma once

// ParamRandomizationVisitor: the walk of one element's parameters for the parameter commands. For each
// parameter the filter lets through it draws the value the seed gives (the generator advances once per
// visited parameter, whatever the command), writes the seed value or the default when the command sets
// values, appends a report row and counts matches. One visitor per element; the report, the first
// mismatches and the counters belong to the caller and collect the whole walk. UI thread.

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementParam.h"
#include "qvbase/util/IppRandom.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

class ParamRandomizationVisitor : public DSP::Element::ParamVisitor
{
public:
    // The uniform generator of one repetition, shared by its visitors.
    class RandGeneratorDelegate
    {
    public:
        explicit RandGeneratorDelegate(std::unique_ptr<Util::IppRandom> generator) : m_generator(std::move(generator))
        {
        }
        // The next float in [0, 1); 0 without a generator.
        float NextValue() { return m_generator ? m_generator->Next() : 0.0f; }
        std::uint32_t GetSeed() const { return m_generator ? m_generator->GetSeed() : 0; }

    private:
        std::unique_ptr<Util::IppRandom> m_generator;
    };

    struct Options
    {
        bool nonDefault = false;
        bool setsValues = false;
        bool configOnly = false;
        bool sessionOnly = false;
        bool scramble = false;
    };

    struct Counters
    {
        std::uint32_t visited = 0;
        std::uint32_t singleValued = 0;
        std::uint32_t equalDefault = 0;
        std::uint32_t equalSeed = 0;
    };

    static constexpr const char* kHeaderFormat = "Param snapshot\tFilter = %1\tRandom seed = %2\n";
    static constexpr const char* kColumns =
        "Element Name\tParam Type\tParam Name\tSerialization Type\tMin Value\tMax Value\tDefault Value\tOriginal "
        "Value\tNew Value\tChange?\tEqual Default?\tSeed Value\tMatch Seed?\n";
    static constexpr const char* kDefaultMismatch = "Element %1 %2 param %3 value %4 default %5";
    static constexpr const char* kSeedMismatch = "Element %1 %2 param %3 value %4 seed %5";

    ParamRandomizationVisitor(std::shared_ptr<RandGeneratorDelegate> generator, String& report,
                              String& firstDefaultMismatch, String& firstSeedMismatch, Counters& counters,
                              const String& elementName, const Options& options);

    void VisitFloat(const String& name, const DSP::ElementParam<float>& handle) override;
    void VisitBool(const String& name, const DSP::ElementParam<bool>& handle) override;
    void VisitEnum(const String& name, const DSP::ElementParamEnum& handle) override;

    // The enum seed value: minimum + (maximum - minimum) x r in 32-bit float, rounded half away from
    // zero; with avoid, a draw equal to valueToAvoid moves to the maximum when it is the minimum, else
    // to the minimum.
    static unsigned int RandomIndexInRange(const value_range<unsigned int>& range, RandGeneratorDelegate& generator,
                                           bool avoid, unsigned int valueToAvoid);

private:
    template <typename T>
    void Visit(const char* typeName, const String& name, const DSP::ElementParam<T>& handle);
    template <typename T>
    T DrawSeedValue(const value_range<T>& range, T defaultValue);

    std::shared_ptr<RandGeneratorDelegate> m_generator;
    String& m_report;
    String& m_firstDefaultMismatch;
    String& m_firstSeedMismatch;
    Counters& m_counters;
    String m_elementName;
    const Options& m_options;
};
