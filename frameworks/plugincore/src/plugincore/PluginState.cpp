// The instance's state chunks: the full and the snapshot state tree, their JSON text, the chunk that
// carries it (a u32 text length, then the text compressed by zlib) and the restores. A chunk comes from
// outside: it is decoded, parsed and read as a whole before anything of it is applied.

#include "plugincore/Plugin.h"

#include "plugincore/ContextBase.h"
#include "plugincore/HostApplication.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/dspset/ElementsSection.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include "qvbase/util/LengthPrefixedZlib.h"
#include "qvbase/util/Uuid.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kDSPStateKey = "DSP State";
constexpr const char* kContextStateKey = "Context State";
constexpr const char* kSessionUUIDKey = "Session UUID";
constexpr const char* kMajorVersionKey = "Major Version";
constexpr const char* kMinorVersionKey = "Minor Version";
constexpr const char* kPTDefaultStateKey = "PT Default State";

constexpr std::uint32_t kMajorVersion = 1;
constexpr std::uint32_t kMinorVersion = 1;
constexpr std::int32_t kSavedSessionUUIDMode = 2;

// Absent: the key is missing. Null value: the key holds another kind.
template <typename T>
checked_value<const T*> Find(const Util::StateTree& tree, const char* key)
{
    const auto found = tree.find(String(key));
    if (found == tree.end())
        return checked_value<const T*>::Absent();
    return found->second.GetIf<T>();
}

void WriteU32(std::uint8_t* out, std::uint32_t value)
{
    for (std::uint32_t i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// "DSP Elements" of a section read as records; every record must name an element of the set.
bool EveryRecordAccepted(const DSP::DSPSetBase& set, const std::vector<DSP::ElementParamData>& records)
{
    return std::all_of(records.begin(), records.end(), [&set](const DSP::ElementParamData& record) {
        return record.hasVersion && set.GetElement(record.name) != nullptr;
    });
}

} // namespace

// What a parsed tree will change, read in full before any of it is applied.
struct Plugin::PendingState
{
    std::vector<DSP::ElementParamData> elements;
    checked_value<Util::StateTree> context;
    bool defaultState = false;
    checked_value<Util::Uuid> session;
};

// --- Host operations ---------------------------------------------------------------------------------------

std::uint32_t Plugin::SaveStateChunk()
{
    return CompressChunk(StateTreeToJson(BuildStateTree()));
}

std::uint32_t Plugin::GetSnapshotChunkSize()
{
    return CompressChunk(StateTreeToJson(BuildSnapshotTree()));
}

bool Plugin::WriteSnapshotChunk(std::uint32_t size, std::uint8_t* buffer)
{
    return EncodeChunk(StateTreeToJson(BuildSnapshotTree()), size, buffer);
}

bool Plugin::WriteStateChunk(std::uint32_t size, std::uint8_t* buffer)
{
    if (m_transform)
        m_transform->OnWriteStateChunk();
    return WriteFullStateChunk(size, buffer);
}

bool Plugin::WriteFullStateChunk(std::uint32_t size, std::uint8_t* buffer)
{
    return EncodeChunk(StateTreeToJson(BuildStateTree()), size, buffer);
}

bool Plugin::RestoreStateChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version)
{
    const checked_value<std::vector<std::uint8_t>> text = DecodeChunk(size, data);
    if (!text)
        return false;
    if (m_editor)
        m_editor->OnStateRestoring();
    if (DSP::ProductDSPSet* set = GetDSPSet())
        set->PollElements();
    if (version < GetDefinition().GetStateVersion())
        return RestoreLegacyChunk(static_cast<std::uint32_t>(text->size()), text->data(), version);
    if (!ApplyStateTree(*text))
        return false;
    if (m_transform)
        m_transform->OnAfterRestore();
    RequestEditorRefresh();
    if (m_editor)
        m_editor->OnStateRestored();
    return true;
}

bool Plugin::RestoreStateChunkVersioned(std::uint32_t size, const std::uint8_t* data, float, std::uint8_t& accepted)
{
    accepted = 1;
    const checked_value<std::vector<std::uint8_t>> text = DecodeChunk(size, data);
    if (!text)
        return false;
    const checked_value<Util::StateTree> tree = JsonToStateTree(*text);
    if (!tree)
        return false;
    DSP::ProductDSPSet* set = GetDSPSet();
    if (!set)
        return true;
    const std::vector<DSP::ElementParamData> records = DSP::ReadElementParamDataList(*tree);
    if (!EveryRecordAccepted(*set, records))
        accepted = 0;
    DSP::ApplyElementParamDataList(*set, records);
    return true;
}

bool Plugin::RestoreLegacyChunk(std::uint32_t size, const std::uint8_t* data, std::uint32_t version)
{
    return m_transform && m_transform->ReadLegacyChunk(size, data, version);
}

// --- Trees ---------------------------------------------------------------------------------------------------

Util::StateTree Plugin::BuildStateTree()
{
    Util::StateTree tree = AssembleStateTree(BuildDSPStateTree(), BuildContextStateTree());
    if (DetectHostApplication() == kProToolsHostApplication)
        tree[String(kPTDefaultStateKey)] = IsDefaultState();
    return tree;
}

Util::StateTree Plugin::BuildSnapshotTree()
{
    return AssembleStateTree(BuildSnapshotDSPStateTree(), BuildSnapshotContextStateTree());
}

Util::StateTree Plugin::AssembleStateTree(Util::StateTree dspState, Util::StateTree contextState)
{
    Util::StateTree tree;
    tree[String(kDSPStateKey)] = std::move(dspState);
    tree[String(kContextStateKey)] = std::move(contextState);
    WriteSessionEntry(tree, GetDefinition().GetSessionUUIDMode(), GetSessionId());
    tree[String(kMajorVersionKey)] = kMajorVersion;
    tree[String(kMinorVersionKey)] = kMinorVersion;
    return tree;
}

void Plugin::WriteSessionEntry(Util::StateTree& tree, std::int32_t sessionMode, const Util::Uuid& session)
{
    if (sessionMode == kSavedSessionUUIDMode)
        tree[String(kSessionUUIDKey)] = Util::Uuid::ToString(session);
}

checked_value<Util::Uuid> Plugin::ReadSessionEntry(const Util::StateTree& tree, std::int32_t sessionMode)
{
    if (sessionMode != kSavedSessionUUIDMode)
        return {};
    const checked_value<const String*> text = Find<String>(tree, kSessionUUIDKey);
    if (!text || !*text || (*text)->Length() != Util::Uuid::kTextLength)
        return {};
    const Util::Uuid session = Util::Uuid::Parse(**text);
    if (session.IsNil())
        return {};
    return session;
}

// The section holds the UI-side values: processing-side changes not yet polled (host writes from the
// processing context) are taken over first, or the chunk would carry, and a restore bring back, older values.
Util::StateTree Plugin::BuildDSPStateTree()
{
    DSP::ProductDSPSet* set = GetDSPSet();
    if (!set)
        return {};
    set->PollElements();
    return DSP::WriteElementsSection(*set);
}

Util::StateTree Plugin::BuildSnapshotDSPStateTree()
{
    const DSP::ProductDSPSet* set = GetDSPSet();
    return set ? DSP::WriteElementsSectionPrepared(*set) : Util::StateTree{};
}

Util::StateTree Plugin::BuildContextStateTree()
{
    const Context::ContextBase* context = GetContext();
    return context ? context->BuildStateTree() : Util::StateTree{};
}

Util::StateTree Plugin::BuildSnapshotContextStateTree()
{
    const Context::ContextBase* context = GetContext();
    return context ? context->BuildSnapshotTree() : Util::StateTree{};
}

std::vector<std::uint8_t> Plugin::StateTreeToJson(const Util::StateTree& tree)
{
    const String text = Util::StateTree::ToJsonText(tree);
    std::vector<std::uint8_t> json(text.View().begin(), text.View().end());
    json.push_back('\0');
    return json;
}

checked_value<Util::StateTree> Plugin::JsonToStateTree(std::span<const std::uint8_t> json)
{
    if (json.empty())
        return checked_value<Util::StateTree>::Absent();
    if (json.back() == '\0')
        return Util::StateTree::FromJsonText(json.data(), json.size());
    // A text stored without its terminator is read whole.
    std::vector<std::uint8_t> terminated(json.begin(), json.end());
    terminated.push_back('\0');
    return Util::StateTree::FromJsonText(terminated.data(), terminated.size());
}

// --- Applying a tree -------------------------------------------------------------------------------------------

bool Plugin::ApplyStateTree(std::span<const std::uint8_t> json)
{
    const checked_value<Util::StateTree> tree = JsonToStateTree(json);
    if (!tree)
        return false;
    PendingState pending;
    const checked_value<const std::uint32_t*> major = Find<std::uint32_t>(*tree, kMajorVersionKey);
    if (!major || !*major)
        return ApplyUnversionedStateTree(*tree, pending);
    if (**major == kMajorVersion)
        return ApplyStateTreeV1(*tree, pending);
    return true; // a later format: nothing of it is understood here
}

bool Plugin::ApplyUnversionedStateTree(const Util::StateTree& tree, PendingState& pending)
{
    pending.elements = DSP::ReadElementParamDataList(tree);
    ApplyDSPState(pending);
    return true;
}

bool Plugin::ApplyStateTreeV1(const Util::StateTree& tree, PendingState& pending)
{
    const checked_value<const Util::StateTree*> dspState = Find<Util::StateTree>(tree, kDSPStateKey);
    const checked_value<const Util::StateTree*> contextState = Find<Util::StateTree>(tree, kContextStateKey);
    if ((dspState && !*dspState) || (contextState && !*contextState))
        return false;
    if (dspState)
        pending.elements = DSP::ReadElementParamDataList(**dspState);
    if (contextState)
        pending.context = **contextState;
    const checked_value<const bool*> defaultState = Find<bool>(tree, kPTDefaultStateKey);
    pending.defaultState = defaultState && *defaultState && **defaultState;
    pending.session = ReadSessionEntry(tree, GetDefinition().GetSessionUUIDMode());
    ApplyDSPState(pending);
    ApplyContextState(pending);
    return true;
}

void Plugin::ApplyDSPState(const PendingState& pending)
{
    if (DSP::ProductDSPSet* set = GetDSPSet())
        DSP::ApplyElementParamDataList(*set, pending.elements);
}

void Plugin::ApplyContextState(const PendingState& pending)
{
    Context::ContextBase* context = GetContext();
    if (context && pending.context) {
        if (pending.defaultState)
            context->ApplyDefaultState(*pending.context);
        else
            context->ApplyState(*pending.context);
    }
    if (!pending.session || *pending.session == GetSessionId())
        return;
    GetSessionId() = *pending.session;
    GetSessionChangedSignal()();
}

// --- The chunk format ------------------------------------------------------------------------------------------

std::vector<std::uint8_t> Plugin::CompressText(std::span<const std::uint8_t> text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> compressed(length);
    if (compress(compressed.data(), &length, text.data(), static_cast<uLong>(text.size())) != Z_OK)
        return {};
    compressed.resize(length);
    return compressed;
}

std::uint32_t Plugin::CompressChunk(std::span<const std::uint8_t> text)
{
    return kChunkHeaderSize + static_cast<std::uint32_t>(CompressText(text).size());
}

bool Plugin::EncodeChunk(std::span<const std::uint8_t> text, std::uint32_t size, std::uint8_t* buffer)
{
    std::vector<std::uint8_t> chunk(kChunkHeaderSize);
    WriteU32(chunk.data(), static_cast<std::uint32_t>(text.size()));
    const std::vector<std::uint8_t> compressed = CompressText(text);
    chunk.insert(chunk.end(), compressed.begin(), compressed.end());
    std::memcpy(buffer, chunk.data(), std::min<std::size_t>(size, chunk.size()));
    return !compressed.empty() && chunk.size() == size;
}

checked_value<std::vector<std::uint8_t>> Plugin::DecodeChunk(std::uint32_t size, const std::uint8_t* data)
{
    using Text = checked_value<std::vector<std::uint8_t>>;
    std::vector<std::uint8_t> text;
    if (InflateChunk(size, data, text) == 0)
        return Text::Absent();
    return text;
}

std::uint32_t Plugin::InflateChunk(std::uint32_t size, const std::uint8_t* data, std::vector<std::uint8_t>& text)
{
    if (!data)
        return 0;
    Util::InflatedText inflated = Util::InflateLengthPrefixed({data, size}, kMaxChunkTextLength);
    text = std::move(inflated.text);
    return static_cast<std::uint32_t>(inflated.consumed);
}
