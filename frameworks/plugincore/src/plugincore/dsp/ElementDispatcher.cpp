#include "plugincore/dsp/ElementDispatcher.h"

#include "plugincore/controller/ControllerSet.h"
#include "plugincore/dsp/DispatchTable.h"
#include "plugincore/dsp/ElementDispatcherControllerSet.h"
#include "plugincore/dsp/ElementDispatcherParam.h"
#include "plugincore/dsp/ElementHost.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

namespace DSP {

namespace {

// A registered definition. Enumerations use T = unsigned int and carry their value names.
template <typename T>
struct ParamDef
{
    String name;
    std::optional<value_range<T>> range; // absent: the registration was given none
    T defaultValue{};
    T* value = nullptr;
    std::function<void(T)> change;
    std::function<void(T)> post;
    const char* const* valueNames = nullptr;
};

using FloatParamDef = ParamDef<float>;
using BoolParamDef = ParamDef<bool>;
using EnumParamDef = ParamDef<unsigned int>;

struct ParamDefEntry
{
    // monostate: no registration filled this index.
    std::variant<std::monostate, FloatParamDef, BoolParamDef, EnumParamDef> definition;
    ElementParamInfo info;
};

// Makes the flags the given field for the duration of a callback and puts the earlier ones back,
// so nested changes see their own flags and the outer ones return afterwards.
class CurrentFlagsScope
{
public:
    CurrentFlagsScope(std::optional<ParamChangeFlags>& field, ParamChangeFlags flags) : m_field(field), m_saved(field)
    {
        m_field = flags;
    }
    ~CurrentFlagsScope() { m_field = m_saved; }

    CurrentFlagsScope(const CurrentFlagsScope&) = delete;
    CurrentFlagsScope& operator=(const CurrentFlagsScope&) = delete;

private:
    std::optional<ParamChangeFlags>& m_field;
    std::optional<ParamChangeFlags> m_saved;
};

// Brackets a span of parameter changes with the element's BeginUpdate and EndUpdate.
class ElementUpdateScope
{
public:
    explicit ElementUpdateScope(Element& element) : m_element(element) { m_element.BeginUpdate(); }
    ~ElementUpdateScope() { m_element.EndUpdate(); }

    ElementUpdateScope(const ElementUpdateScope&) = delete;
    ElementUpdateScope& operator=(const ElementUpdateScope&) = delete;

private:
    Element& m_element;
};

template <typename T>
typename DispatchInfo<T>::Callback WithCurrentFlags(std::function<void(T)> callback,
                                                    std::optional<ParamChangeFlags>* field)
{
    if (!callback)
        return {};
    return [callback = std::move(callback), field](T value, ParamChangeFlags flags) {
        const CurrentFlagsScope scope(*field, flags);
        callback(value);
    };
}

// The value type of a handle of the parameter map.
template <typename Handle>
using HandleValue = decltype(std::declval<const Handle&>().GetDefaultValue());

thread_local ElementDispatcher::DiagnosticHandler t_diagnosticHandler;

void Diagnose(const String& message)
{
    if (t_diagnosticHandler)
        t_diagnosticHandler(message);
}

} // namespace

class ElementDispatcher::ParamTable
{
public:
    explicit ParamTable(DSPCommandMailbox* mailbox) : dispatchTable(std::make_unique<DispatchTable>(mailbox)) {}

    // Fields are destroyed in reverse order: the controller set last of all.
    std::unique_ptr<Controller::ControllerSet> controllerSet;
    bool creatingControllerSet = false;
    ParamMap paramMap;
    std::unique_ptr<DispatchTable> dispatchTable;
    std::vector<ParamDefEntry> definitions;
    std::map<String, std::uint32_t> nameIndex;
    bool registrationEnded = false;
    std::optional<ParamChangeFlags> uiCurrentFlags;
    std::optional<ParamChangeFlags> processingCurrentFlags;
    // Answered by GetParamInfo for a name without parameter; reset to the defaults at each such answer.
    ElementParamInfo unregisteredInfo;
};

namespace {

enum class AddOutcome { Added, Failed, WouldShift };

struct AddResult
{
    AddOutcome outcome;
    std::uint32_t position;
};

template <typename T>
std::function<void(T)> Bind(ElementDispatcher* element, void (ElementDispatcher::*callback)(T))
{
    if (!callback)
        return {};
    return [element, callback](T value) { (element->*callback)(value); };
}

template <typename T>
Element::ParamHandle MakeHandle(ElementDispatcher& element, ElementDispatcher::ParamTable& table,
                                const ParamDef<T>& def, const ElementParamInfo& info, std::uint32_t position)
{
    if constexpr (std::is_same_v<T, unsigned int>) {
        return ElementParamEnum(std::make_shared<ElementDispatcherParamEnum>(
            def.name, &element, &table.dispatchTable, position, *def.range, def.defaultValue, def.valueNames, info));
    } else {
        return ElementParam<T>(std::make_shared<ElementDispatcherParam<T>>(
            def.name, &element, &table.dispatchTable, position, *def.range, def.defaultValue, info));
    }
}

// The type step: turns one definition into a record, an implementation and a handle. Fails for a
// name already in the map (or a definition without field or range) and refuses a record that would
// not land at the parameter's index.
template <typename T>
AddResult AddParamEntry(ElementDispatcher& element, ElementDispatcher::ParamTable& table, ParamDef<T>& def,
                        const ElementParamInfo& info, std::uint32_t index)
{
    if (table.paramMap.contains(def.name)) {
        Diagnose(String(ElementDispatcher::kDuplicateNameMessage).Arg(def.name));
        return {AddOutcome::Failed, 0};
    }
    if (!def.value || !def.range)
        return {AddOutcome::Failed, 0};
    const std::uint32_t position = table.dispatchTable->GetRecordCount();
    if (position != index)
        return {AddOutcome::WouldShift, position};

    *def.value = def.defaultValue;
    table.dispatchTable->AddRecord<T>(def.value, &*def.range,
                                      WithCurrentFlags<T>(std::move(def.change), &table.processingCurrentFlags),
                                      WithCurrentFlags<T>(std::move(def.post), &table.uiCurrentFlags));
    table.dispatchTable->SetHostReport<T>(position, [owner = &element, name = def.name](T) {
        if (ElementHost* host = owner->GetHost())
            host->ReportParamChange(owner, name);
    });
    table.paramMap.emplace(def.name, MakeHandle(element, table, def, info, position));
    return {AddOutcome::Added, position};
}

} // namespace

ElementDispatcher::ElementDispatcher(ElementHost* host, const String& name, float sampleRate,
                                     ChannelConfig configuration, std::uint32_t extraInputs, std::uint32_t extraOutputs,
                                     std::uint32_t indexCount)
    : ElementImpl(host, name, sampleRate, configuration, extraInputs, extraOutputs, indexCount),
      m_params(std::make_unique<ParamTable>(this))
{
}

ElementDispatcher::~ElementDispatcher()
{
    m_params.reset();
}

namespace {

// Registration steps shared by the three types: the default into the field, the entry grown to the
// index, the definition replaced (its info stays) and the name indexed.
template <typename T>
ElementDispatcher::ParamRef StoreDefinition(ElementDispatcher* element, std::vector<ParamDefEntry>& definitions,
                                            std::map<String, std::uint32_t>& nameIndex, std::uint32_t index,
                                            ParamDef<T> def)
{
    if (def.value)
        *def.value = def.defaultValue;
    if (std::size_t{index} >= definitions.size())
        definitions.resize(std::size_t{index} + 1);
    const String name = def.name;
    definitions[index].definition = std::move(def);
    nameIndex[name] = index;
    return {element, index};
}

} // namespace

ElementDispatcher::ParamRef ElementDispatcher::RegisterFloatParam(std::uint32_t index, const String& name,
                                                                  const value_range<float>* range, float defaultValue,
                                                                  float* value, FloatCallback change,
                                                                  FloatCallback post)
{
    FloatParamDef def{name, {}, defaultValue, value, Bind(this, change), Bind(this, post)};
    if (range)
        def.range = *range;
    return StoreDefinition(this, m_params->definitions, m_params->nameIndex, index, std::move(def));
}

ElementDispatcher::ParamRef ElementDispatcher::RegisterBoolParam(std::uint32_t index, const String& name,
                                                                 bool defaultValue, bool* value, BoolCallback change,
                                                                 BoolCallback post)
{
    BoolParamDef def{name, value_range<bool>{false, true}, defaultValue, value, Bind(this, change), Bind(this, post)};
    return StoreDefinition(this, m_params->definitions, m_params->nameIndex, index, std::move(def));
}

ElementDispatcher::ParamRef ElementDispatcher::RegisterEnumParam(std::uint32_t index, const String& name,
                                                                 const value_range<unsigned int>* range,
                                                                 unsigned int defaultIndex,
                                                                 const char* const* valueNames, unsigned int* value,
                                                                 EnumCallback change, EnumCallback post)
{
    EnumParamDef def{name, {}, defaultIndex, value, Bind(this, change), Bind(this, post), valueNames};
    if (range)
        def.range = *range;
    return StoreDefinition(this, m_params->definitions, m_params->nameIndex, index, std::move(def));
}

void ElementDispatcher::EndRegistration()
{
    ParamTable& table = *m_params;
    if (table.registrationEnded)
        return;
    table.registrationEnded = true;

    const std::size_t count = table.definitions.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        ParamDefEntry& entry = table.definitions[i];
        if (std::holds_alternative<std::monostate>(entry.definition)) {
            Diagnose(String(kUnregisteredIndexMessage).Arg(index));
            continue;
        }
        const AddResult result = std::visit(
            [&](auto& def) -> AddResult {
                if constexpr (std::is_same_v<std::decay_t<decltype(def)>, std::monostate>)
                    return {AddOutcome::Failed, 0};
                else
                    return AddParamEntry(*this, table, def, entry.info, index);
            },
            entry.definition);
        if (result.outcome == AddOutcome::Failed)
            Diagnose(String(kRegistrationFailedMessage).Arg(index));
        else if (result.outcome == AddOutcome::WouldShift)
            Diagnose(String(kWrongIndexMessage).Arg(index).Arg(result.position));
    }

    {
        const ElementUpdateScope update(*this);
        table.dispatchTable->NotifyAll();
    }
    for (ElementImpl* sub : GetSubElements())
        sub->PollParameterChanges();
    if (ElementHost* host = GetHost())
        host->ReserveScratch(GetScratchMemorySize());
    table.definitions.clear();
}

ElementDispatcher::DiagnosticHandler ElementDispatcher::SetDiagnosticHandler(DiagnosticHandler handler)
{
    return std::exchange(t_diagnosticHandler, std::move(handler));
}

const std::unique_ptr<DispatchTable>* ElementDispatcher::GetDispatchTable() const
{
    return &m_params->dispatchTable;
}

namespace {

template <typename Handle>
const Handle* FindHandle(const Element::ParamMap& map, const String& name)
{
    const auto found = map.find(name);
    return found == map.end() ? nullptr : std::get_if<Handle>(&found->second);
}

} // namespace

ElementDispatcherParam<float>* ElementDispatcher::GetFloatParamImpl(const String& name) const
{
    const auto* handle = FindHandle<ElementParam<float>>(m_params->paramMap, name);
    return handle ? dynamic_cast<ElementDispatcherParam<float>*>(handle->GetImpl()) : nullptr;
}

ElementDispatcherParam<bool>* ElementDispatcher::GetBoolParamImpl(const String& name) const
{
    const auto* handle = FindHandle<ElementParam<bool>>(m_params->paramMap, name);
    return handle ? dynamic_cast<ElementDispatcherParam<bool>*>(handle->GetImpl()) : nullptr;
}

ElementDispatcherParamEnum* ElementDispatcher::GetEnumParamImpl(const String& name) const
{
    const auto* handle = FindHandle<ElementParamEnum>(m_params->paramMap, name);
    return handle ? dynamic_cast<ElementDispatcherParamEnum*>(handle->GetEnumImpl()) : nullptr;
}

namespace {

template <typename T>
T DispatchedOrZero(const DispatchTable& table, std::int32_t side, std::uint32_t index)
{
    const DispatchValue value = table.GetDispatchedValue(side, index);
    const T* held = std::get_if<T>(&value);
    return held ? *held : T{};
}

} // namespace

bool ElementDispatcher::GetDispatchedBool(std::int32_t side, std::uint32_t index) const
{
    return DispatchedOrZero<bool>(*m_params->dispatchTable, side, index);
}

unsigned int ElementDispatcher::GetDispatchedUnsigned(std::int32_t side, std::uint32_t index) const
{
    return DispatchedOrZero<unsigned int>(*m_params->dispatchTable, side, index);
}

namespace {

// The flags of a by-index write: those of the change being applied on that side, else {0, side}.
ParamChangeFlags IndexWriteFlags(const std::optional<ParamChangeFlags>& current, std::int32_t side)
{
    return current ? *current : ParamChangeFlags{0, side};
}

} // namespace

void ElementDispatcher::SetDispatchedBool(std::int32_t side, std::uint32_t index, bool value)
{
    m_params->dispatchTable->SetDispatchedValue(side, index, DispatchValue(std::in_place_type<bool>, value),
                                                IndexWriteFlags(GetCurrentFlags(side), side));
}

void ElementDispatcher::SetDispatchedUnsigned(std::int32_t side, std::uint32_t index, unsigned int value)
{
    m_params->dispatchTable->SetDispatchedValue(side, index, DispatchValue(std::in_place_type<unsigned int>, value),
                                                IndexWriteFlags(GetCurrentFlags(side), side));
}

const std::optional<ParamChangeFlags>& ElementDispatcher::GetCurrentFlags(std::int32_t side) const
{
    return side == kUISide ? m_params->uiCurrentFlags : m_params->processingCurrentFlags;
}

bool ElementDispatcher::IsRegistrationEnded() const
{
    return m_params->registrationEnded;
}

void ElementDispatcher::PollParameterChanges()
{
    for (ElementImpl* sub : GetSubElements())
        sub->PollParameterChanges();
    DispatchTable& table = *m_params->dispatchTable;
    DispatchTable::PollResult result = table.PollAll();
    OnParametersChanged(result.AnyChanged());
    table.PublishAll(result);
}

std::uint32_t ElementDispatcher::GetParamCount() const
{
    return static_cast<std::uint32_t>(m_params->paramMap.size());
}

DispatchValue ElementDispatcher::GetParamValueByName(std::int32_t side, const String& name) const
{
    const auto found = m_params->paramMap.find(name);
    if (found == m_params->paramMap.end())
        return DispatchValue(std::in_place_type<float>, 0.0f);
    return std::visit(
        [side](const auto& handle) {
            using T = HandleValue<std::decay_t<decltype(handle)>>;
            return DispatchValue(std::in_place_type<T>, handle.GetDispatchedValue(side));
        },
        found->second);
}

void ElementDispatcher::SetParamValueByName(std::int32_t side, const String& name, const DispatchValue* value)
{
    const auto found = m_params->paramMap.find(name);
    if (!value || found == m_params->paramMap.end())
        return;
    std::visit(
        [side, value](const auto& handle) {
            using T = HandleValue<std::decay_t<decltype(handle)>>;
            if (const T* held = std::get_if<T>(value))
                handle.SetValue(side, held, ParamChangeFlags{0, side});
        },
        found->second);
}

const Element::ParamMap& ElementDispatcher::GetParamMap() const
{
    return m_params->paramMap;
}

Element::ParamMap& ElementDispatcher::GetParamMap()
{
    return m_params->paramMap;
}

ElementParamInfo& ElementDispatcher::GetParamInfo(const String& name)
{
    ParamTable& table = *m_params;
    if (!table.registrationEnded) {
        const auto found = table.nameIndex.find(name);
        if (found != table.nameIndex.end() && found->second < table.definitions.size())
            return table.definitions[found->second].info;
    } else if (const auto found = table.paramMap.find(name); found != table.paramMap.end()) {
        ElementParamInfo* info =
            std::visit([](const auto& handle) { return handle.GetImpl() ? &handle.GetImpl()->GetInfo() : nullptr; },
                       found->second);
        if (info)
            return *info;
    }
    table.unregisteredInfo = ElementParamInfo();
    return table.unregisteredInfo;
}

Controller::ControllerSet* ElementDispatcher::GetControllerSet()
{
    ParamTable& table = *m_params;
    if (table.creatingControllerSet)
        throw std::logic_error(kRecursiveControllerSetMessage);
    if (!table.controllerSet) {
        table.creatingControllerSet = true;
        struct ClearOnExit
        {
            bool& flag;
            ~ClearOnExit() { flag = false; }
        } clear{table.creatingControllerSet};
        table.controllerSet = CreateControllerSet();
    }
    return table.controllerSet.get();
}

std::unique_ptr<Controller::ControllerSet> ElementDispatcher::CreateControllerSet()
{
    return std::make_unique<Controller::ElementDispatcherControllerSet>(this);
}

} // namespace DSP
