#include "plugincore/PluginCoreDispatch.h"

#include "plugincore/DescriptionRecord.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginDefinition.h"
#include "plugincore/PluginFactory.h"
#include "plugincore/ProcessRecord.h"

#include "qvbase/util/FreedMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

namespace Results = PluginCoreResults;

// Which low-32-bit contexts an opcode accepts.
enum class ContextRule : std::uint8_t { kAny, kZeroOrOne, kZero, kOne };
// What is held around the operation: nothing, the calling context's lock, or both locks (in the one
// deadlock-free way, for the stream-format change that rebuilds the processing).
enum class LockRule : std::uint8_t { kNone, kContext, kBoth };
// Whether a null block answers 5, and when it is tested: before the context, or after the lock.
enum class BlockRule : std::uint8_t { kNone, kBeforeContext, kAfterLock };

using Handler = std::int32_t (*)(Plugin& plugin, std::int32_t context, void* block);

struct OpcodeRule
{
    ContextRule context;
    LockRule lock;
    BlockRule block;
    Handler handler;
};

template <typename Block>
Block& As(void* block)
{
    return *static_cast<Block*>(block);
}

std::int32_t Flag(bool value)
{
    return value ? 1 : 0;
}

bool Accepts(ContextRule rule, std::int32_t context)
{
    switch (rule) {
    case ContextRule::kAny:
        return true;
    case ContextRule::kZeroOrOne:
        return context == PluginCoreContexts::kProcessing || context == PluginCoreContexts::kUI;
    case ContextRule::kZero:
        return context == PluginCoreContexts::kProcessing;
    case ContextRule::kOne:
        return context == PluginCoreContexts::kUI;
    }
    return false;
}

// The locks held for one call; released on every way out, also by an exception.
class CallLock
{
public:
    CallLock(ThreadController& controller, LockRule rule, std::int32_t context)
    {
        if (rule == LockRule::kContext)
            m_contextLock.emplace(*controller.GetLock(context));
        else if (rule == LockRule::kBoth)
            m_bothLocks.emplace(controller);
    }

private:
    std::optional<std::lock_guard<Atomic::CriticalSection>> m_contextLock;
    std::optional<ThreadController::BothLocks> m_bothLocks;
};

// While a process call waits for its lock: the UI side, seeing the host processing, stops taking the
// lock ahead of it (a parameter written in a tight loop from the UI thread held the first block up for
// seconds); the wait ends after the UI's current piece of work.
class ProcessLockWait
{
public:
    explicit ProcessLockWait(Plugin& plugin) : m_plugin(plugin) { m_plugin.BeginWaitForProcessingLock(); }
    ~ProcessLockWait() { m_plugin.EndWaitForProcessingLock(); }
    ProcessLockWait(const ProcessLockWait&) = delete;
    ProcessLockWait& operator=(const ProcessLockWait&) = delete;

private:
    Plugin& m_plugin;
};

// A text with its NUL into a buffer the wrapper sized.
void CopyTextWithNul(const String& text, char* destination)
{
    if (text.Length() > 0)
        std::memcpy(destination, text.CStr(), text.Length());
    destination[text.Length()] = '\0';
}

// --- Opcodes without an instance ------------------------------------------------------------------------

std::int32_t Describe(void* block)
{
    if (!block)
        return Results::kNoBlock;
    auto& describe = As<PluginCoreDescribeBlock>(block);
    describe.hostBlock.hostInfo[PluginCoreHostBlock::kHostInfoSize - 1] = '\0';
    const PluginDefinition* definition = PluginFactory::GetGlobalDefinition();
    if (!describe.record)
        return Results::kNoBlock;
    FillDescriptionRecord(*definition, *describe.record);
    return Results::kDone;
}

std::int32_t Create(void* block)
{
    if (!block)
        return Results::kNoBlock;
    auto& createInfo = As<PluginCoreCreateInfo>(block);
    if (!createInfo.instanceOut)
        return Results::kNoBlock;
    *createInfo.instanceOut = nullptr; // stays null when creation fails or throws
    if (!Plugin::IsSupportedSampleRate(createInfo.sampleRate))
        return Results::kUnsupported;
    // The text is read up to its NUL, at most the whole field.
    const String secondHostText(createInfo.secondHostText, PluginCoreCreateInfo::kSecondHostTextSize);
    std::unique_ptr<Plugin> plugin = PluginFactory::GetGlobalFactory()->NewPlugin(
        createInfo.hostCallback, createInfo.hostReference, secondHostText, createInfo.hostBlock, createInfo.sampleRate,
        createInfo.channelConfig, createInfo.flag != 0, createInfo.traceFlag != 0);
    // From here on the wrapper owns the instance until opcode 7.
    *createInfo.instanceOut = plugin.release();
    return Results::kDone;
}

// --- Handlers with sub-opcodes ----------------------------------------------------------------------------

std::int32_t Process(Plugin& plugin, std::int32_t, void* block)
{
    auto& record = As<ProcessRecord>(block);
    if (record.frameCount == 0)
        return Results::kDone;
    if (!record.transport)
        return Results::kNoBlock;
    plugin.PreProcess(record.preProcessValue, record.preProcessBytes);
    plugin.Process(record.frameCount, record.channels, record.transport, record.flag1 != 0, record.flag2 != 0,
                   record.extraBusCount, record.extraBusChannels, record.extraBusChannelCounts);
    plugin.PostProcess();
    return Results::kDone;
}

std::int32_t TransformRequestD(Plugin& plugin, std::int32_t, void* block)
{
    auto& request = As<TransformRequestBlock>(block);
    bool flag = request.flagInOut != 0;
    const bool answer = plugin.ForwardTransformOp(request.value0, request.value4, request.value8, request.value16,
                                                  request.bytes24, flag, request.bytes36);
    request.flagInOut = Flag(flag);
    request.answerOut = Flag(answer);
    return Results::kDone;
}

std::int32_t Editor(Plugin& plugin, std::int32_t, void* block)
{
    namespace Sub = EditorSubOpcodes;
    auto& editor = As<EditorBlock>(block);
    switch (editor.subOpcode) {
    case Sub::kOpen: {
        const bool opened = plugin.OpenEditor(editor.parentWindow, static_cast<std::int32_t>(editor.width),
                                              static_cast<std::int32_t>(editor.height), editor.minimumWidth,
                                              editor.canvasSetting != 0, editor.traceFlag != 0);
        return opened ? Results::kDone : Results::kNoEditor;
    }
    case Sub::kClose:
        plugin.CloseEditor(true);
        return Results::kDone;
    case Sub::kHookA:
        plugin.EditorHookA();
        return Results::kDone;
    case Sub::kHookB:
        plugin.EditorHookB();
        return Results::kDone;
    case Sub::kHookC:
        plugin.EditorHookC();
        return Results::kDone;
    case Sub::kQueryClose:
        editor.answerOut = Flag(plugin.QueryEditorClose());
        return Results::kDone;
    case Sub::kGetNativeWindow:
        editor.nativeWindowOut = plugin.GetEditorNativeWindow();
        return Results::kDone;
    case Sub::kPaint:
        editor.handledOut = Flag(plugin.PaintEditor(editor.message, editor.messageParam1, editor.messageParam2));
        return Results::kDone;
    case Sub::kResize:
        plugin.ResizeEditor(static_cast<std::int32_t>(editor.width), static_cast<std::int32_t>(editor.height));
        return Results::kDone;
    case Sub::kMove:
        plugin.MoveEditor(static_cast<std::int32_t>(editor.xOrProposedWidth),
                          static_cast<std::int32_t>(editor.yOrProposedHeight));
        return Results::kDone;
    case Sub::kConstrainSize: {
        const PluginDefinition::EditorSize size =
            plugin.GetDefinition().ConstrainEditorSize({editor.xOrProposedWidth, editor.yOrProposedHeight});
        editor.xOrProposedWidth = size.width;
        editor.yOrProposedHeight = size.height;
        return Results::kDone;
    }
    case Sub::kScaleQuery:
        editor.scaleOut = 0;
        editor.answerOut = 1;
        return Results::kDone;
    default:
        return Results::kUnsupported;
    }
}

// Sub-opcodes 0 to 4 answer 0 whether or not they failed; a failure only sets the byte. A chunk without
// its data pointer is a failure the operation never sees.
std::int32_t StateChunk(Plugin& plugin, std::int32_t, void* block)
{
    namespace Sub = StateChunkSubOpcodes;
    auto& state = As<StateChunkBlock>(block);
    auto report = [&state](bool succeeded) {
        if (!succeeded)
            state.failure = 1;
        return Results::kDone;
    };
    switch (state.subOpcode) {
    case Sub::kSaveSize:
        state.size = plugin.SaveStateChunk();
        return Results::kDone;
    case Sub::kWriteSnapshot:
        return report(state.data && plugin.WriteSnapshotChunk(state.size, state.data));
    case Sub::kWriteState: {
        const bool written = state.data && plugin.WriteStateChunk(state.size, state.data);
        plugin.ClearDefaultState();
        return report(written);
    }
    case Sub::kRestore:
        plugin.ClearDefaultState();
        return report(state.data && plugin.RestoreStateChunk(state.size, state.data, state.flag));
    case Sub::kRestoreVersioned: {
        std::uint8_t accepted = 0;
        const bool restored =
            state.data && plugin.RestoreStateChunkVersioned(state.size, state.data, state.version, accepted);
        if (restored)
            state.output = accepted;
        return report(restored);
    }
    default:
        return Results::kUnsupported;
    }
}

std::int32_t ProductData(Plugin& plugin, std::int32_t, void* block)
{
    namespace Sub = ProductDataSubOpcodes;
    auto& data = As<ProductDataBlock>(block);
    const PluginDefinition& definition = plugin.GetDefinition();
    switch (data.subOpcode) {
    case Sub::kCount:
        data.countOut = definition.GetProductDataCount();
        return Results::kDone;
    case Sub::kValue:
        data.valueOut = definition.GetProductDataValue(data.index);
        return Results::kDone;
    case Sub::kSecondValue:
        data.valueOut = definition.GetProductDataSecondValue(data.index);
        return Results::kDone;
    case Sub::kEntry: {
        if (!data.textOut || !data.bytesOut)
            return Results::kNoBlock;
        String text;
        std::vector<std::uint8_t> bytes;
        definition.GetProductDataEntry(data.index, text, bytes);
        CopyTextWithNul(text, data.textOut);
        if (!bytes.empty())
            std::memcpy(data.bytesOut, bytes.data(), bytes.size());
        return Results::kDone;
    }
    case Sub::kTotal:
        data.valueOut = definition.GetProductDataTotal();
        return Results::kDone;
    case Sub::kText:
        if (!data.textOut)
            return Results::kNoBlock;
        CopyTextWithNul(definition.GetProductDataText(), data.textOut);
        return Results::kDone;
    default:
        return Results::kUnsupported;
    }
}

template <typename Record, typename Operation>
std::int32_t Descriptions(Plugin& plugin, void* block, Operation operation)
{
    auto& descriptions = As<DescriptionsBlock<Record>>(block);
    if (!descriptions.records && descriptions.count != 0)
        return Results::kNoBlock;
    return (plugin.*operation)(descriptions.count, descriptions.records);
}

// --- The opcode table ----------------------------------------------------------------------------------

using C = ContextRule;
using L = LockRule;
using B = BlockRule;

// One row per opcode, in opcode order; the rows of opcodes 0 and 1 are never read (no instance).
constexpr OpcodeRule kOpcodeRules[] = {
    /* 0 describe */ {C::kAny, L::kNone, B::kNone, nullptr},
    /* 1 create */ {C::kAny, L::kNone, B::kNone, nullptr},
    /* 2 */
    {C::kZeroOrOne, L::kContext, B::kAfterLock,
     [](Plugin& p, std::int32_t, void* b) {
         auto& trace = As<DiagnosticTraceBlock>(b);
         p.GetDiagnosticTrace(trace.counterOut, trace.capacityOut, trace.entryCountOut, trace.entriesOut,
                              trace.creationCodeAddress, trace.editorOpenCodeAddress);
         return Results::kDone;
     }},
    /* 3 */ {C::kZeroOrOne, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                 p.SetHostFlag(1);
                 return Results::kDone;
             }},
    /* 4 */ {C::kZeroOrOne, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                 p.SetHostFlag(0);
                 return Results::kDone;
             }},
    /* 5 */ {C::kZeroOrOne, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                 p.Activate();
                 return Results::kDone;
             }},
    /* 6 */ {C::kZeroOrOne, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                 p.Deactivate();
                 return Results::kDone;
             }},
    /* 7 */ {C::kAny, L::kNone, B::kNone, [](Plugin& p, std::int32_t, void*) {
                 std::default_delete<Plugin>()(&p);
                 Util::ReturnFreedMemory();
                 return Results::kDone;
             }},
    /* 8 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                 return p.GetParamCount(As<WordBlock>(b).value);
             }},
    /* 9 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                 return Descriptions<ParamDescriptionRecord>(p, b, &Plugin::GetParamDescriptions);
             }},
    /* 10 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  return p.GetParamValue(c, As<ParamValueBlock>(b));
              }},
    /* 11 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  return p.SetParamValue(c, As<ParamValueBlock>(b));
              }},
    /* 12 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return p.GetElementParamCount(As<WordBlock>(b).value);
              }},
    /* 13 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return Descriptions<ElementParamDescriptionRecord>(p, b, &Plugin::GetElementParamDescriptions);
              }},
    /* 14 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  return p.GetElementParamValue(c, As<ParamValueBlock>(b));
              }},
    /* 15 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  return p.SetElementParamValue(c, As<ParamValueBlock>(b));
              }},
    /* 16 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return p.HitTestParam(As<HitTestBlock>(b));
              }},
    /* 17 */ {C::kZeroOrOne, L::kBoth, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  const auto& format = As<StreamFormatBlock>(b);
                  return p.SetStreamFormat(c, format.sampleRate, format.channelConfig) ? Results::kDone
                                                                                       : Results::kUnsupported;
              }},
    /* 18 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  As<WordBlock>(b).value = p.GetLatency(c);
                  return Results::kDone;
              }},
    /* 19 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  As<WordBlock>(b).value = p.Reset(c);
                  return Results::kDone;
              }},
    /* 20 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  const auto& flags = As<TransportStateBlock>(b);
                  p.SetTransportState(c, flags.flag1 != 0, flags.flag2 != 0);
                  return Results::kDone;
              }},
    /* 21 */ {C::kZero, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                  p.onSettle();
                  return Results::kDone;
              }},
    /* 22 */ {C::kZero, L::kContext, B::kAfterLock, &Process},
    /* 23 */ {C::kZero, L::kContext, B::kAfterLock, [](Plugin& p, std::int32_t, void* b) {
                  const auto& tick = As<ProcessingTickBlock>(b);
                  if (tick.value != 0)
                      p.OnProcessingTick(tick.value, tick.valueA, tick.valueB);
                  return Results::kDone;
              }},
    /* 24 */ {C::kAny, L::kContext, B::kAfterLock, [](Plugin& p, std::int32_t, void* b) {
                  auto& word = As<WordBlock>(b);
                  word.value = p.ForwardTransformOp(word.value);
                  return Results::kDone;
              }},
    /* 25 */ {C::kAny, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  p.ForwardTransformOp(As<FloatBlock>(b).value);
                  return Results::kDone;
              }},
    /* 26 */ {C::kAny, L::kContext, B::kNone, [](Plugin& p, std::int32_t, void*) {
                  p.ForwardTransformOp();
                  return Results::kDone;
              }},
    /* 27 */ {C::kAny, L::kContext, B::kAfterLock, &TransformRequestD},
    /* 28 */ {C::kOne, L::kContext, B::kBeforeContext, &Editor},
    /* 29 */ {C::kOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return Flag(p.EditorKey(As<EditorKeyBlock>(b)));
              }},
    /* 30 */ {C::kOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return Flag(p.EditorMouse(As<EditorMouseBlock>(b)));
              }},
    /* 31 */ {C::kOne, L::kContext, B::kBeforeContext, &StateChunk},
    /* 32 */ {C::kOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  auto& data = As<TransformDataBlock>(b);
                  if (!p.ForwardTransformData(data.value, data.value64))
                      data.failureOut = 1;
                  return Results::kDone;
              }},
    /* 33 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, &ProductData},
    /* 34 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  auto& count = As<WordBlock>(b);
                  count.value = 0;
                  p.GetAuxiliaryCount(count.value);
                  return Results::kDone;
              }},
    /* 35 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return p.UnsupportedRequestA(b);
              }},
    /* 36 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return p.UnsupportedRequestB(b);
              }},
    /* 37 */ {C::kZeroOrOne, L::kNone, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  return p.SetDebugOptions(As<DebugOptionsBlock>(b));
              }},
    /* 38 */ {C::kZeroOrOne, L::kNone, B::kBeforeContext, [](Plugin& p, std::int32_t, void* b) {
                  p.SetHostValue(As<WordBlock>(b).value);
                  return Results::kDone;
              }},
    /* 39 */ {C::kAny, L::kNone, B::kNone, [](Plugin& p, std::int32_t, void*) {
                  p.GetNotificationSignal()();
                  return Results::kDone;
              }},
    /* 40 */ {C::kZeroOrOne, L::kContext, B::kBeforeContext, [](Plugin& p, std::int32_t c, void* b) {
                  const auto& message = As<PrivateMessageBlock>(b);
                  if (!message.data && message.size != 0)
                      return Results::kNoBlock;
                  return p.HandlePrivateMessage(c, message.messageId, message.size, message.data);
              }},
};
static_assert(std::size(kOpcodeRules) == PluginCoreOpcodes::kLast + 1);

std::int32_t Dispatch(std::int32_t magic, std::int32_t opcode, std::int64_t context, void* instance, void* block)
{
    if (magic != kPluginCoreMagic)
        return Results::kWrongMagic;
    const auto index = static_cast<std::uint32_t>(opcode);
    if (index > static_cast<std::uint32_t>(PluginCoreOpcodes::kLast))
        return Results::kNoSuchOpcode;
    if (opcode == PluginCoreOpcodes::kDescribe)
        return Describe(block);
    if (opcode == PluginCoreOpcodes::kCreate)
        return Create(block);
    if (!instance)
        return Results::kNoInstance;

    const OpcodeRule& rule = kOpcodeRules[index];
    const auto lowContext = static_cast<std::int32_t>(static_cast<std::uint32_t>(context));
    if (rule.block == BlockRule::kBeforeContext && !block)
        return Results::kNoBlock;
    if (!Accepts(rule.context, lowContext))
        return Results::kContextNotAccepted;
    Plugin& plugin = *static_cast<Plugin*>(instance);
    std::optional<ProcessLockWait> waiting;
    if (opcode == PluginCoreOpcodes::kProcess)
        waiting.emplace(plugin);
    const CallLock lock(plugin.GetThreadController(), rule.lock, lowContext);
    waiting.reset();
    if (rule.block == BlockRule::kAfterLock && !block)
        return Results::kNoBlock;
    return rule.handler(plugin, lowContext, block);
}

} // namespace

std::int32_t DispatchPluginCoreCall(std::int32_t magic, std::int32_t opcode, std::int64_t context, void* instance,
                                    void* block) noexcept
{
    // A host written in C cannot survive an exception: whatever an operation throws ends here. The
    // call's lock is already released by then.
    try {
        return Dispatch(magic, opcode, context, instance, block);
    } catch (...) {
        return Results::kUnsupported;
    }
}
