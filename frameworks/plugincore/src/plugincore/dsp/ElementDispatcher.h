#pragma once

// DSP::ElementDispatcher: the processing element that owns parameters. A derived element registers
// each parameter once in its constructor (index, name, type, range, default, the value field it
// binds) and calls EndRegistration last; that turns every definition into a dispatch record that
// carries values between the UI thread and the processing thread, an implementation and a handle,
// and makes the parameter reachable by name, by handle and by index.
//
// Every record sits at the position of its parameter index, or the parameter is refused: a record
// that would land elsewhere (after an index left unregistered or a refused duplicate name) is not
// made, so the by-index operations never reach a shifted parameter. Registration problems are
// developer diagnostics, handed to the calling thread's diagnostic handler when one is set and
// otherwise discarded; construction goes on.
//
// Threads: registration on the constructing thread; the by-name operations, polling, the info and
// the controller set on the UI thread; GetDispatchedBool / GetDispatchedUnsigned with side 0 and the
// change callbacks on the processing side (they allocate nothing and take no lock).

#include "plugincore/controller/ValueRange.h"
#include "plugincore/dsp/ElementImpl.h"
#include "plugincore/dsp/ElementParam.h"
#include "plugincore/dsp/ElementParamInfo.h"
#include "plugincore/dsp/ParamChangeFlags.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace DSP {

class DispatchTable;
template <typename T>
class ElementDispatcherParam;
class ElementDispatcherParamEnum;

class ElementDispatcher : public ElementImpl
{
public:
    // Change and post callbacks: members of the registering element taking the new value.
    using FloatCallback = void (ElementDispatcher::*)(float);
    using BoolCallback = void (ElementDispatcher::*)(bool);
    using EnumCallback = void (ElementDispatcher::*)(unsigned int);
    // Receives every registration diagnostic of the calling thread.
    using DiagnosticHandler = std::function<void(const String& message)>;

    static constexpr const char* kUnregisteredIndexMessage = "Parameter index %1 has not been registered";
    static constexpr const char* kRegistrationFailedMessage =
        "Parameter registration for parameter index %1 failed. Was there already a parameter with the same ID?";
    static constexpr const char* kWrongIndexMessage =
        "Parameter registration for parameter index %1 returned in the wrong index: %2";
    static constexpr const char* kDuplicateNameMessage = "Parameter \"%1\" has already been registered";
    static constexpr const char* kRecursiveControllerSetMessage =
        "Calling ElementDispatcher::GetControllerSet() recursively. Make sure your custom controller set's "
        "constructor does not call through to GetControllerSet()!";

    struct ParamRef
    {
        ElementDispatcher* dispatcher;
        std::uint32_t index;
    };

    class ParamTable;

    ElementDispatcher(ElementHost* host, const String& name, float sampleRate, ChannelConfig configuration,
                      std::uint32_t extraInputs = 0, std::uint32_t extraOutputs = 0, std::uint32_t indexCount = 1);
    // The parameter table goes first (the controller set last of it), then the ElementImpl part.
    ~ElementDispatcher() override;

    // --- Registration: the derived element's constructor, before EndRegistration ---
    // Each writes the default into the value field unchanged and stores the definition at index,
    // replacing an earlier one there. A null range stands for the type's full range.
    ParamRef RegisterFloatParam(std::uint32_t index, const String& name, const value_range<float>* range,
                                float defaultValue, float* value, FloatCallback change = nullptr,
                                FloatCallback post = nullptr);
    ParamRef RegisterBoolParam(std::uint32_t index, const String& name, bool defaultValue, bool* value,
                               BoolCallback change = nullptr, BoolCallback post = nullptr);
    // valueNames: one NUL-terminated text per value from min to max, or null; not owned.
    ParamRef RegisterEnumParam(std::uint32_t index, const String& name, const value_range<unsigned int>* range,
                               unsigned int defaultIndex, const char* const* valueNames, unsigned int* value,
                               EnumCallback change = nullptr, EnumCallback post = nullptr);

    // The same with callbacks that are members of the derived element D.
    template <typename D>
    ParamRef RegisterFloatParam(std::uint32_t index, const String& name, const value_range<float>* range,
                                float defaultValue, float* value, void (D::*change)(float),
                                std::type_identity_t<void (D::*)(float)> post = nullptr)
    {
        return RegisterFloatParam(index, name, range, defaultValue, value, AsOwn(change), AsOwn(post));
    }
    template <typename D>
    ParamRef RegisterBoolParam(std::uint32_t index, const String& name, bool defaultValue, bool* value,
                               void (D::*change)(bool), std::type_identity_t<void (D::*)(bool)> post = nullptr)
    {
        return RegisterBoolParam(index, name, defaultValue, value, AsOwn(change), AsOwn(post));
    }
    template <typename D>
    ParamRef RegisterEnumParam(std::uint32_t index, const String& name, const value_range<unsigned int>* range,
                               unsigned int defaultIndex, const char* const* valueNames, unsigned int* value,
                               void (D::*change)(unsigned int),
                               std::type_identity_t<void (D::*)(unsigned int)> post = nullptr)
    {
        return RegisterEnumParam(index, name, range, defaultIndex, valueNames, value, AsOwn(change), AsOwn(post));
    }

    // Builds the records, implementations and handles, runs every change callback once with its
    // default inside an update, polls the sub-elements and reserves the scratch memory. Once only.
    void EndRegistration();

    // Registration diagnostics of the calling thread go to handler (none: discarded); answers the
    // previous handler.
    static DiagnosticHandler SetDiagnosticHandler(DiagnosticHandler handler);

    // --- Other operations ---
    // The address of the dispatcher's table pointer; implementations and controllers keep it.
    const std::unique_ptr<DispatchTable>* GetDispatchTable() const;
    // The implementation behind the handle of that name; null when absent or of another type.
    ElementDispatcherParam<float>* GetFloatParamImpl(const String& name) const;
    ElementDispatcherParam<bool>* GetBoolParamImpl(const String& name) const;
    ElementDispatcherParamEnum* GetEnumParamImpl(const String& name) const;
    // The record at position index for the side; false or 0 beyond the table or for another type.
    bool GetDispatchedBool(std::int32_t side, std::uint32_t index) const;
    unsigned int GetDispatchedUnsigned(std::int32_t side, std::uint32_t index) const;
    // Sets the record at index from the side with the side's current flags (else {0, side}); nothing
    // beyond the table or for another type.
    void SetDispatchedBool(std::int32_t side, std::uint32_t index, bool value);
    void SetDispatchedUnsigned(std::int32_t side, std::uint32_t index, unsigned int value);
    // The flags of the change being applied: side 1 while a post callback runs, any other side while
    // a change callback runs; empty otherwise.
    const std::optional<ParamChangeFlags>& GetCurrentFlags(std::int32_t side) const;
    bool IsRegistrationEnded() const;

    // --- DSP::Element ---
    // Sub-elements first, then every record is polled, OnParametersChanged told whether any changed,
    // and every record published (also when the hook throws).
    void PollParameterChanges() override;
    std::uint32_t GetParamCount() const override;
    // A float 0 when no parameter has that name.
    DispatchValue GetParamValueByName(std::int32_t side, const String& name) const override;
    // Only a value of exactly the parameter's type is set, with flags {0, side}.
    void SetParamValueByName(std::int32_t side, const String& name, const DispatchValue* value) override;
    const ParamMap& GetParamMap() const override;
    ParamMap& GetParamMap() override;
    // Before EndRegistration the definition's info, after it the implementation's copy. An
    // unregistered name gets a record with the default values, reset at every such lookup, so a
    // write through it reaches no other lookup.
    ElementParamInfo& GetParamInfo(const String& name) override;
    // Made by CreateControllerSet on the first call; the same object for the element's lifetime.
    // Throws std::logic_error when called again while the set is being made.
    Controller::ControllerSet* GetControllerSet() override;

    // --- Added by the dispatcher ---
    // A new Controller::ElementDispatcherControllerSet over this element; a derived element may
    // supply a set of its own.
    virtual std::unique_ptr<Controller::ControllerSet> CreateControllerSet();

private:
    template <typename D, typename T>
    static void (ElementDispatcher::*AsOwn(void (D::*callback)(T)))(T)
    {
        static_assert(std::is_base_of_v<ElementDispatcher, D>);
        return static_cast<void (ElementDispatcher::*)(T)>(callback);
    }

    std::unique_ptr<ParamTable> m_params;
};

} // namespace DSP
