#pragma once

// DSP::Element: the interface of every processing element: a named unit that owns part of the audio
// processing, exposes its parameters by name, keeps its command queues between the UI thread and the
// processing thread and reports its latency. DSP::ElementImpl is the framework's implementation and
// gives every operation its default; the comments here say what callers rely on.
//
// Threads: Process and ProcessIndexed on the processing thread; ServiceCommandQueues,
// PollParameterChanges, PostCommand (through the mailbox) and RunSelection on the UI thread; Reset
// and ForceReset on the thread that asks. Everything that touches audio state runs under the host's
// processing lock.

#include "plugincore/dsp/ChannelConfig.h"
#include "plugincore/dsp/DispatchValue.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <any>
#include <cstdint>
#include <map>
#include <span>
#include <variant>
#include <vector>

namespace Controller {
class ControllerSet;
class FloatParam;
class BoolParam;
class EnumParam;
} // namespace Controller

namespace DSP {

class ElementHost;
class ElementImpl;
class ElementParamData;
class SelectionJob;
struct ElementParamInfo;
template <typename T>
class ElementParam;
class ElementParamEnum;

class Element
{
public:
    // Sides of the parameter values and latencies: the processing side's own values, or the copies
    // the UI side holds.
    static constexpr std::int32_t kProcessingSide = 0;
    static constexpr std::int32_t kUISide = 1;

    // Meters by name, type-erased; copied into the element set's meter collection at registration.
    using MeterTable = std::map<String, std::any>;
    // Plain 8-byte values by name; the framework only passes them on.
    using NamedValueTable = std::map<String, std::int64_t>;
    // The parameter handles by name (filled by the dispatcher).
    using ParamHandle = std::variant<ElementParam<float>, ElementParam<bool>, ElementParamEnum>;
    using ParamMap = std::map<String, ParamHandle>;
    // FindParam's answer: monostate when the name is not a parameter.
    using FoundParam = std::variant<std::monostate, ElementParam<float>, ElementParam<bool>, ElementParamEnum>;
    using ByteSpan = std::span<std::uint8_t>;
    using ConstByteSpan = std::span<const std::uint8_t>;

    // Visits parameters by type; every visit does nothing unless overridden.
    class ParamVisitor
    {
    public:
        virtual ~ParamVisitor() = default;
        virtual void VisitFloat(const String& name, const ElementParam<float>& handle);
        virtual void VisitBool(const String& name, const ElementParam<bool>& handle);
        virtual void VisitEnum(const String& name, const ElementParamEnum& handle);
    };

    Element() = default;
    // Emits the destruction signal, then frees the two tables.
    virtual ~Element();

    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    virtual String GetName() const = 0;
    virtual bool GetOptionFlag() const = 0;
    virtual bool GetConstructionFlag() const = 0;
    // UI side: re-queues or deletes returned commands; then the sub-elements and the serviced hook.
    virtual void ServiceCommandQueues() = 0;
    virtual void PollParameterChanges() = 0;
    virtual std::uint32_t GetSubElementCount() const = 0;
    // Null when index >= GetSubElementCount.
    virtual ElementImpl* GetSubElement(std::uint32_t index) = 0;
    virtual const ElementImpl* GetSubElement(std::uint32_t index) const = 0;
    // Whether SetFormat may change this element in place; otherwise the set builds a new one.
    virtual bool CanChangeFormat() const = 0;
    virtual void SetFormat(float sampleRate, ChannelConfig configuration) = 0;
    virtual float GetSampleRate() const = 0;
    virtual ChannelConfig GetChannelConfig() const = 0;
    virtual std::uint32_t GetChannelCount() const = 0;
    // The delay the element has now with the parameter values of the side.
    virtual std::uint32_t GetCurrentLatencySamples(std::uint32_t side) const = 0;
    // The largest delay the element can have.
    virtual std::uint32_t GetLatencySamples() const = 0;
    virtual bool NeedsFullBlocks() const = 0;
    virtual void SetTag(std::int32_t tag) = 0;
    virtual std::int32_t GetTag() const = 0;
    virtual std::uint32_t GetIndexCount() const = 0;
    virtual std::uint32_t GetParamCount() const = 0;
    virtual std::int32_t GetParamVersion() const = 0;
    // Called before a restore whose stored parameter version differs.
    virtual void UpgradeParams(const ElementParamData& stored) = 0;
    virtual DispatchValue GetParamValueByName(std::int32_t side, const String& name) const = 0;
    virtual void SetParamValueByName(std::int32_t side, const String& name, const DispatchValue* value) = 0;
    virtual const ParamMap& GetParamMap() const = 0;
    virtual ParamMap& GetParamMap() = 0;
    virtual ElementParamInfo& GetParamInfo(const String& name) = 0;
    virtual Controller::ControllerSet* GetControllerSet() = 0;
    // A nestable bracket around parameter restores and registration.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The element's opaque extra state bytes.
    virtual bool PrepareExtraBytes() = 0;
    virtual std::int32_t GetExtraBytesSize() const = 0;
    virtual void WritePreparedExtraBytes(ByteSpan buffer) = 0;
    virtual std::int32_t PrepareExtraBytesAndGetSize() = 0;
    virtual void WriteExtraBytes(ByteSpan buffer) = 0;
    virtual void ReadExtraBytes(ConstByteSpan buffer) = 0;
    virtual String GetPrimaryText() const = 0;
    virtual String GetSecondaryText() const = 0;
    virtual void Reset() = 0;
    // One host block of channel-count channels, processed in place.
    virtual void Process(std::uint32_t frames, float** channels) = 0;
    virtual void ProcessIndexed(std::uint32_t index, std::uint32_t frames, float** channels) = 0;
    // Offline processing of a selection (UI side); true when finished or there was nothing to do.
    virtual bool RunSelection(SelectionJob& job) = 0;
    virtual void Trigger(std::int32_t code) = 0;
    // False crossfades the element's output to its delayed dry input (with the crossfade enabled).
    virtual bool IsActive(std::uint32_t index) const = 0;
    virtual MeterTable GetMeters() const = 0;
    virtual NamedValueTable& GetNamedValues() = 0;
    virtual void SetBypassCrossfadeEnabled(bool enabled) = 0;
    // Called after each host block while the crossfade is enabled, before it is mixed.
    virtual void ObserveProcessedBlock(std::uint32_t frames, float** channels) = 0;
    virtual void ObserveDryBlock(std::uint32_t frames, float** dryChannels) = 0;
    // Reset that runs the element's reset hook even right after another reset.
    virtual void ForceReset() = 0;

    // The value of the side for the name when the parameter has that type; else 0 or false.
    float GetFloatParamValue(std::int32_t side, const String& name) const;
    bool GetBoolParamValue(std::int32_t side, const String& name) const;
    unsigned int GetEnumParamValue(std::int32_t side, const String& name) const;

    // Walks the parameter map in name order, visiting each handle by its type.
    void VisitParams(ParamVisitor& visitor) const;
    FoundParam FindParam(const String& name) const;
    // The controller set's controller of that name and type; null when there is none.
    Controller::FloatParam* GetFloatController(const String& name);
    Controller::BoolParam* GetBoolController(const String& name);
    Controller::EnumParam* GetEnumController(const String& name);

    // Emitted first thing in the base destructor; no argument.
    Signal<>& GetDestructionSignal() { return m_destructionSignal; }

protected:
    MeterTable& GetMeterTable() { return m_meters; }
    const MeterTable& GetMeterTable() const { return m_meters; }
    NamedValueTable& GetNamedValueTable() { return m_namedValues; }

private:
    Signal<> m_destructionSignal;
    MeterTable m_meters;
    NamedValueTable m_namedValues;
};

} // namespace DSP
