#include "plugincore/PluginCore.h"

#include "plugincore/PluginFactory.h"

#include <cstring>
#include <vector>

PluginCore::PluginCore(PluginCoreHostCallbackFunction hostCallback, std::int64_t hostReference,
                       const String& secondHostText, const PluginCoreHostBlock& hostBlock)
    : m_hostBlock(hostBlock),
      m_definition(PluginFactory::GetGlobalDefinition()),
      m_hostCallback(hostCallback, *this),
      m_hostReference(hostReference),
      m_secondHostText(secondHostText),
      m_hostFormat(hostBlock.hostFormat),
      m_threadController(std::make_unique<ThreadController>(ThreadController::kDefaultName))
{
    // A text without its NUL is cut to the field, so every reader of the copy finds one.
    m_hostBlock.hostInfo[PluginCoreHostBlock::kHostInfoSize - 1] = '\0';
    ParseLanguage();
}

PluginCore::~PluginCore() = default;

// --- Hooks ---------------------------------------------------------------------------------------------

bool PluginCore::RestoreStateChunkVersioned(std::uint32_t, const std::uint8_t*, float, std::uint8_t& accepted)
{
    accepted = 0;
    return true;
}

void PluginCore::BeforeHostCall(std::int32_t, std::int32_t, std::int32_t)
{
}

void PluginCore::AfterHostCall()
{
}

void PluginCore::PreProcess(std::uint32_t, std::uint8_t*)
{
}

void PluginCore::PostProcess()
{
}

void PluginCore::OnProcessingTick(std::uint32_t, std::uint64_t, std::uint64_t)
{
}

bool PluginCore::HandleTransformMessage(std::int32_t, std::uint32_t, std::uint32_t, const std::uint8_t*)
{
    return false;
}

// --- Host calls ----------------------------------------------------------------------------------------

std::int32_t PluginCore::CallHost(std::int32_t hostOpcode, std::int32_t context, void* block) const
{
    return m_hostCallback(hostOpcode, context, m_hostReference, block);
}

std::int32_t PluginCore::SendParamChange(std::int32_t context, std::uint32_t kind, std::uint32_t paramIndex,
                                         float value)
{
    HostParamChangeBlock block{kind, paramIndex, value};
    return CallHost(HostOpcodes::kParamChange, context, &block);
}

std::int32_t PluginCore::SendLatency(std::int32_t context, std::int32_t latency)
{
    HostLatencyBlock block{latency};
    return CallHost(HostOpcodes::kLatency, context, &block);
}

std::int32_t PluginCore::SendRequest(std::int32_t context)
{
    return CallHost(HostOpcodes::kRequest, context, nullptr);
}

std::int32_t PluginCore::SendEndUICode()
{
    return CallHost(HostOpcodes::kEndUICode, PluginCoreContexts::kUI, nullptr);
}

std::int32_t PluginCore::SendBeginUICode()
{
    return CallHost(HostOpcodes::kBeginUICode, PluginCoreContexts::kUI, nullptr);
}

std::int32_t PluginCore::QueryExtraLatency(std::int32_t& latency)
{
    HostLatencyBlock block{latency};
    const std::int32_t result = CallHost(HostOpcodes::kExtraLatency, PluginCoreContexts::kUI, &block);
    if (result == PluginCoreResults::kDone)
        latency = block.latency;
    return result;
}

bool PluginCore::SendControlEvent(HostControlEventBlock& event)
{
    event.takenOut = 0;
    const std::int32_t result = CallHost(HostOpcodes::kControlEvent, PluginCoreContexts::kUI, &event);
    return result == PluginCoreResults::kDone && event.takenOut != 0;
}

std::int32_t PluginCore::SendFlag(std::int32_t context, bool flag)
{
    HostFlagBlock block{static_cast<std::uint8_t>(flag ? 1 : 0)};
    return CallHost(HostOpcodes::kFlag, context, &block);
}

bool PluginCore::QueryActivation(HostActivation& answer)
{
    HostActivationBlock block{};
    if (CallHost(HostOpcodes::kActivation, PluginCoreContexts::kProcessing, &block) != PluginCoreResults::kDone)
        return false;
    answer = HostActivation{block.state == 1, block.valueA, block.valueB};
    return true;
}

namespace {

float QueryHostSeconds(const PluginCore& core, std::int32_t hostOpcode)
{
    HostTimeBlock block{0.0f};
    if (core.CallHost(hostOpcode, PluginCoreContexts::kUI, &block) != PluginCoreResults::kDone)
        return 0.0f;
    return block.seconds;
}

} // namespace

float PluginCore::QueryProcessingTime()
{
    return QueryHostSeconds(*this, HostOpcodes::kProcessingTime);
}

float PluginCore::QueryUITime()
{
    return QueryHostSeconds(*this, HostOpcodes::kUITime);
}

std::int32_t PluginCore::SendPrivateMessage(std::int32_t context, std::uint32_t messageId, std::uint32_t size,
                                            std::uint64_t data)
{
    HostPrivateMessageBlock block{messageId, size, data};
    return CallHost(HostOpcodes::kPrivateMessage, context, &block);
}

String PluginCore::GetHostApplicationName()
{
    if (m_hostApplicationName.IsEmpty())
        QueryHostApplication();
    return m_hostApplicationName;
}

checked_value<float> PluginCore::GetHostApplicationNumber()
{
    if (!m_hostApplicationVersion)
        QueryHostApplication();
    return m_hostApplicationVersion;
}

void PluginCore::QueryHostApplication()
{
    HostApplicationBlock block{};
    if (CallHost(HostOpcodes::kHostApplication, PluginCoreContexts::kUI, &block) != PluginCoreResults::kDone)
        return;
    if (block.name)
        m_hostApplicationName = String::FromBytes(block.name, block.nameLength);
    if (block.version != 0.0f)
        m_hostApplicationVersion = block.version;
}

// --- What the host gave --------------------------------------------------------------------------------

String PluginCore::GetHostFormatName(std::int32_t hostFormat)
{
    if (hostFormat < 0 || hostFormat >= kHostFormatCount)
        return kUnknownHostFormatName;
    return kHostFormatNames[hostFormat];
}

// The first item that starts with "Lang:" in any letter case decides; an unknown code leaves English.
void PluginCore::ParseLanguage()
{
    std::vector<String> items;
    String(m_hostBlock.hostInfo).Split(kHostInfoSeparator, items);
    const String prefix(kLanguageItemPrefix);
    for (const String& item : items) {
        if (!item.StartsWith(prefix, false))
            continue;
        const String code = item.Mid(prefix.Length()).ToLower();
        for (std::int32_t language = 0; language < kLanguageCount; ++language) {
            if (code == kLanguageCodes[language]) {
                m_uiLanguage = language;
                m_languageGiven = true;
            }
        }
        return;
    }
}
