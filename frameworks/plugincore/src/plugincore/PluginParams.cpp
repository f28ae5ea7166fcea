// The host's two parameter lists: the automatable list (the DSP root's parameter set, addressed by
// position) and the element list (every parameter of every element, elements and parameters in name
// order), their description records, values as host floats, and the notifications sent to the host
// when a parameter changes inside the plug-in.

#include "plugincore/Plugin.h"

#include "plugincore/DSPFrame.h"
#include "plugincore/MainPluginWindow.h"

#include "plugincore/ParamDescriptionRecord.h"
#include "plugincore/PluginDefinitionImpl.h"

#include "plugincore/dspset/ParamSetImpl.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "qvbase/util/DenormalGuard.h"
#include "qvbase/util/Translator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

namespace {

namespace Fields = ParamDescriptionFields;

constexpr std::int32_t kDone = PluginCoreResults::kDone;
constexpr std::int32_t kNoSuchEntry = PluginCoreResults::kUnsupported;
constexpr std::int32_t kUIContext = DSP::Element::kUISide;
constexpr std::int32_t kProcessingContext = DSP::Element::kProcessingSide;
constexpr const char* kElementParamNamePattern = "%1 %2";
constexpr const char* kEnumNameSeparator = "\t";
constexpr std::uint32_t kAutomatable = 1;
constexpr std::int32_t kLastHostCategory = 24;
constexpr float kBoolThreshold = 0.5f;

// Sets the in-call mark for a write from the processing context, unless this thread holds it already.
class ProcessingSideMark
{
public:
    ProcessingSideMark(PluginThreadMark& mark, std::int32_t context)
        : m_mark(mark), m_owned(context == kProcessingContext && !mark.IsCallingThread())
    {
        if (m_owned)
            m_mark.Set();
    }
    ~ProcessingSideMark()
    {
        if (m_owned)
            m_mark.Clear();
    }
    ProcessingSideMark(const ProcessingSideMark&) = delete;
    ProcessingSideMark& operator=(const ProcessingSideMark&) = delete;

private:
    PluginThreadMark& m_mark;
    bool m_owned;
};

// --- Conversions between a parameter's value and the host's float ---

float ToHostFloat(float value)
{
    return value;
}

float ToHostFloat(bool value)
{
    return value ? 1.0f : 0.0f;
}

float ToHostFloat(unsigned int value)
{
    return static_cast<float>(value);
}

float ReadHostFloat(const DSP::Element::ParamHandle& param, std::int32_t side)
{
    return std::visit([side](const auto& handle) { return ToHostFloat(handle.GetDispatchedValue(side)); }, param);
}

// Enum values round half away from zero and are clamped to the range as signed numbers, so that a
// negative value reaches the minimum rather than wrapping to the top of the unsigned range.
unsigned int EnumFromHostFloat(float value, const value_range<unsigned int>& range)
{
    const double rounded = std::trunc(value >= 0.0f ? double(value) + 0.5 : double(value) - 0.5);
    const double clamped = std::clamp(rounded, double(range.min), double(std::max(range.min, range.max)));
    return static_cast<unsigned int>(clamped);
}

template <typename T>
bool WriteIfChanged(const DSP::ElementParam<T>& handle, std::int32_t side, T value)
{
    if (handle.GetDispatchedValue(side) == value)
        return false;
    handle.SetValue(side, &value, DSP::ParamChangeFlags{DSP::ParamChangeFlags::kFromHost, side});
    return true;
}

// True when the parameter's value on the side changed.
bool WriteHostFloat(const DSP::Element::ParamHandle& param, std::int32_t side, float value)
{
    if (std::isnan(value))
        return false; // no value to convert; the parameter keeps its own
    return std::visit(
        [&](const auto& handle) {
            using Handle = std::decay_t<decltype(handle)>;
            if constexpr (std::is_same_v<Handle, DSP::ElementParam<float>>)
                return WriteIfChanged(handle, side, value);
            else if constexpr (std::is_same_v<Handle, DSP::ElementParam<bool>>)
                return WriteIfChanged(handle, side, value >= kBoolThreshold);
            else
                return WriteIfChanged<unsigned int>(handle, side, EnumFromHostFloat(value, handle.GetRange()));
        },
        param);
}

// --- Description records ---

template <std::size_t N>
void CopyText(char (&field)[N], const String& text)
{
    const std::string_view bytes = text.View();
    const std::size_t length = std::min(bytes.size(), N - 1);
    std::memset(field, 0, N);
    std::memcpy(field, bytes.data(), length);
}

std::uint32_t HostCategory(std::int32_t category)
{
    const bool inRange = category >= 0 && category <= kLastHostCategory;
    return inRange ? static_cast<std::uint32_t>(category) : Fields::kCategoryOutOfRange;
}

// The product's translator when its language is not English; null otherwise.
const Language::Translator* ActiveTranslator(const PluginDefinition& definition)
{
    const auto* product = dynamic_cast<const WXVavadariri::PluginDefinitionImpl*>(&definition);
    const Language::Translator* translator = product ? product->GetTranslator().get() : nullptr;
    return translator && translator->GetLanguage() != Language::kEnglish ? translator : nullptr;
}

String Translated(const Language::Translator* translator, const String& text)
{
    return translator ? translator->Translate(text) : text;
}

String EnumNames(const DSP::ElementParamEnum& handle, const Language::Translator* translator)
{
    const value_range<unsigned int> range = handle.GetRange();
    if (range.max < range.min)
        return String();
    std::vector<String> names;
    for (unsigned int index = range.min;; ++index) {
        names.push_back(Translated(translator, handle.GetEnumString(index)));
        if (index == range.max)
            break;
    }
    return String::Join(names, kEnumNameSeparator);
}

// The fields both record types share; Record is either one.
template <typename Record>
void DescribeParam(Record& record, const DSP::Element::ParamHandle& param, const String& name,
                   const Language::Translator* translator)
{
    CopyText(record.name, Translated(translator, name));
    record.kind = static_cast<std::uint32_t>(param.index());
    std::visit(
        [&](const auto& handle) {
            using Handle = std::decay_t<decltype(handle)>;
            const DSP::ElementParamInfo& info = handle.GetInfo();
            CopyText(record.info, info.units);
            String enumNames;
            if constexpr (std::is_same_v<Handle, DSP::ElementParamEnum>)
                enumNames = EnumNames(handle, translator);
            CopyText(record.enumNames, enumNames);
            record.infoKind = info.kind;
            record.minimum = ToHostFloat(handle.GetRange().min);
            record.maximum = ToHostFloat(handle.GetRange().max);
            record.defaultValue = ToHostFloat(handle.GetDefaultValue());
            record.infoFlag = info.minimumIsMinusInfinity ? 1 : 0;
            record.infoCategory = HostCategory(info.hostCategory);
        },
        param);
    record.zero = 0.0f;
}

// --- The element list, walked in place ---

// Calls visit(element, name, handle) for every element parameter in list order until it answers true.
template <typename Visit>
void ForEachElementParam(const DSP::ProductDSPSet* set, Visit&& visit)
{
    if (!set)
        return;
    for (const auto& [elementName, element] : set->GetElements()) {
        if (!element)
            continue;
        for (const auto& [name, handle] : element->GetParamMap()) {
            if (visit(*element, name, handle))
                return;
        }
    }
}

struct ElementParamRef
{
    const DSP::Element* element = nullptr;
    String name;
    const DSP::Element::ParamHandle* param = nullptr;
};

ElementParamRef FindElementParam(const DSP::ProductDSPSet* set, std::uint32_t index)
{
    ElementParamRef found;
    std::uint32_t position = 0;
    ForEachElementParam(set,
                        [&](const DSP::Element& element, const String& name, const DSP::Element::ParamHandle& handle) {
                            if (position++ != index)
                                return false;
                            found = {&element, name, &handle};
                            return true;
                        });
    return found;
}

} // namespace

// --- Automatable list ------------------------------------------------------------------------------------

std::int32_t Plugin::GetParamCount(std::uint32_t& count)
{
    const DSP::ParamSetImpl* params = GetParamSet();
    count = params ? static_cast<std::uint32_t>(params->GetEntries().size()) : 0;
    return kDone;
}

std::int32_t Plugin::GetParamDescriptions(std::uint32_t count, ParamDescriptionRecord* records)
{
    std::uint32_t entryCount = 0;
    GetParamCount(entryCount);
    if (count != entryCount)
        return kNoSuchEntry;
    if (count == 0)
        return kDone;
    const Language::Translator* translator = ActiveTranslator(GetDefinition());
    const DSP::ParamSetImpl::Entries& entries = GetParamSet()->GetEntries();
    for (std::uint32_t i = 0; i < count; ++i) {
        ParamDescriptionRecord& record = records[i];
        DescribeParam(record, entries[i].param, entries[i].displayName, translator);
        record.automatable = kAutomatable;
        record.automatableCopy = kAutomatable;
    }
    return kDone;
}

const DSP::Element::ParamHandle* Plugin::FindAutomatableParam(std::uint32_t index) const
{
    const DSP::ParamSetImpl* params = GetParamSet();
    if (!params || index >= params->GetEntries().size())
        return nullptr;
    return &params->GetEntries()[index].param;
}

std::int32_t Plugin::GetParamValue(std::int32_t context, ParamValueBlock& value)
{
    return ReadParamForHost(context, FindAutomatableParam(value.index), value.value);
}

std::int32_t Plugin::SetParamValue(std::int32_t context, const ParamValueBlock& value)
{
    const DSP::Element::ParamHandle* param = FindAutomatableParam(value.index);
    if (!param)
        return kNoSuchEntry;
    if (m_paramInterceptor && m_paramInterceptor(context, value.index) == kParamInterceptorSkips)
        return kDone;
    return WriteParamFromHost(context, *param, value.value);
}

void Plugin::SetParamInterceptor(ParamInterceptor interceptor)
{
    m_paramInterceptor = std::move(interceptor);
}

// --- Element list ----------------------------------------------------------------------------------------

std::int32_t Plugin::GetElementParamCount(std::uint32_t& count)
{
    count = 0;
    if (const DSP::ProductDSPSet* set = GetDSPSet()) {
        for (const auto& [name, element] : set->GetElements())
            count += element ? element->GetParamCount() : 0;
    }
    return kDone;
}

std::int32_t Plugin::GetElementParamDescriptions(std::uint32_t count, ElementParamDescriptionRecord* records)
{
    std::uint32_t listCount = 0;
    ForEachElementParam(GetDSPSet(), [&](const DSP::Element&, const String&, const DSP::Element::ParamHandle&) {
        ++listCount;
        return false;
    });
    if (count != listCount)
        return kNoSuchEntry;
    const Language::Translator* translator = ActiveTranslator(GetDefinition());
    const DSP::ParamSetImpl* params = GetParamSet();
    std::uint32_t position = 0;
    ForEachElementParam(GetDSPSet(),
                        [&](const DSP::Element& element, const String& name, const DSP::Element::ParamHandle& handle) {
                            ElementParamDescriptionRecord& record = records[position++];
                            const String fullName = String(kElementParamNamePattern).Arg(element.GetName()).Arg(name);
                            DescribeParam(record, handle, fullName, translator);
                            const checked_value<std::uint32_t> index =
                                params ? params->FindParamIndex(&element, name) : checked_value<std::uint32_t>();
                            record.automatable = index ? kAutomatable : 0;
                            record.automatableCopy = record.automatable;
                            if (index)
                                record.automatableIndex = *index;
                            return false;
                        });
    return kDone;
}

std::int32_t Plugin::GetElementParamValue(std::int32_t context, ParamValueBlock& value)
{
    return ReadParamForHost(context, FindElementParam(GetDSPSet(), value.index).param, value.value);
}

std::int32_t Plugin::SetElementParamValue(std::int32_t context, const ParamValueBlock& value)
{
    const DSP::Element::ParamHandle* param = FindElementParam(GetDSPSet(), value.index).param;
    if (!param)
        return kNoSuchEntry;
    return WriteParamFromHost(context, *param, value.value);
}

std::int32_t Plugin::HitTestParam(HitTestBlock& hitTest)
{
    hitTest.foundOut = 0;
    const DSP::ParamSetImpl* params = GetParamSet();
    if (!m_editor || !params)
        return kDone;
    const std::vector<ParamControl> controls = m_editor->GetFrame()->GetControllersAt({hitTest.x, hitTest.y});
    if (controls.size() != 1)
        return kDone;
    if (const checked_value<std::uint32_t> index = params->FindParamIndex(controls[0].element, controls[0].paramName)) {
        hitTest.paramIndexOut = *index;
        hitTest.foundOut = 1;
    }
    return kDone;
}

// --- Reads and writes ------------------------------------------------------------------------------------

std::int32_t Plugin::ReadParamForHost(std::int32_t context, const DSP::Element::ParamHandle* param, float& value)
{
    if (!param)
        return kNoSuchEntry;
    ProcessingSideMark mark(m_processing.inCall, context);
    value = ReadHostFloat(*param, context);
    return kDone;
}

std::int32_t Plugin::WriteParamFromHost(std::int32_t context, const DSP::Element::ParamHandle& param, float value)
{
    ProcessingSideMark mark(m_processing.inCall, context);
    Util::DenormalGuard denormals;
    if (WriteHostFloat(param, context, value)) {
        // A processing-side change reaches the editor through the UI timer's poll.
        if (context == kUIContext) {
            RequestEditorRefresh();
            // The UI-side latency follows the values the UI side holds at once (a quality, say),
            // not only when the processing side next reports a change of its own.
            m_processing.latency.RaiseUIStale();
        } else {
            RequestDeferredWork();
        }
    }
    ServiceStaleLatency(context);
    return kDone;
}

void Plugin::ServiceStaleLatency(std::int32_t context)
{
    PluginLatency& latency = m_processing.latency;
    if (context == kUIContext) {
        if (!latency.TakeUIStale())
            return;
        if (DSP::ProductDSPSet* set = GetDSPSet())
            set->PollElements();
        UpdateLatency(PluginLatency::kUIContext, true);
        return;
    }
    if (latency.TakeProcessingStale())
        UpdateLatency(PluginLatency::kProcessingContext, true);
}

// --- Notifications ---------------------------------------------------------------------------------------

bool Plugin::MayNotifyHostParamChange() const
{
    return !m_processing.rebuilding.load() && !m_processing.hasPendingStateChunk && !m_processing.reinitialising;
}

void Plugin::BeginParamGesture(DSP::Element* element, const String& name)
{
    if (MayNotifyHostParamChange() && GetEditorNativeWindow() != 0)
        NotifyHostParamChange(HostParamChangeBlock::kKindBegin, element, name);
}

void Plugin::EndParamGesture(DSP::Element* element, const String& name)
{
    if (MayNotifyHostParamChange() && GetEditorNativeWindow() != 0)
        NotifyHostParamChange(HostParamChangeBlock::kKindEnd, element, name);
}

void Plugin::ReportParamChange(DSP::Element* element, const String& name)
{
    if (MayNotifyHostParamChange())
        NotifyHostParamChange(HostParamChangeBlock::kKindValue, element, name);
}

void Plugin::NotifyHostParamChange(std::uint32_t kind, const DSP::Element* element, const String& name)
{
    const DSP::ParamSetImpl* params = GetParamSet();
    const checked_value<std::uint32_t> index =
        params ? params->FindParamIndex(element, name) : checked_value<std::uint32_t>();
    if (!index)
        return;
    const float value = ReadHostFloat(params->GetEntries()[*index].param, kUIContext);
    SendParamChange(kUIContext, kind, *index, value);
}
