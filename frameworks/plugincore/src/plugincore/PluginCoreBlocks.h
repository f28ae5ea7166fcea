#pragma once

// The binary contract of PluginCoreCallback towards the host-format wrapper: the magic number, the
// opcodes, the result codes and one struct per argument block. Every block is little-endian at fixed
// offsets (x86-64 layout, asserted below); flag words are 32-bit and true when non-zero unless a field
// is called a byte. Plain data: whoever holds a block uses it on the calling thread.

#include <cstddef>
#include <cstdint>

class Plugin;
struct PluginCoreDescription;
struct ProcessRecord;
struct ParamDescriptionRecord;
struct ElementParamDescriptionRecord;

// The magic number of every call in both directions.
constexpr std::int32_t kPluginCoreMagic = 1079;

// Context values as the host passes them; only the low 32 bits of the entry point's context count.
namespace PluginCoreContexts {
constexpr std::int32_t kProcessing = 0;
constexpr std::int32_t kUI = 1;
} // namespace PluginCoreContexts

namespace PluginCoreResults {
constexpr std::int32_t kDone = 0;
constexpr std::int32_t kWrongMagic = 1;
constexpr std::int32_t kContextNotAccepted = 2;
constexpr std::int32_t kNoSuchOpcode = 3;
constexpr std::int32_t kNoInstance = 4;
constexpr std::int32_t kNoBlock = 5;
constexpr std::int32_t kUnsupported = 6; // unsupported request, unknown sub-opcode, index out of range
constexpr std::int32_t kNoEditor = 7;
} // namespace PluginCoreResults

namespace PluginCoreOpcodes {
constexpr std::int32_t kDescribe = 0;
constexpr std::int32_t kCreate = 1;
constexpr std::int32_t kGetDiagnosticTrace = 2;
constexpr std::int32_t kSetHostFlag = 3;
constexpr std::int32_t kClearHostFlag = 4;
constexpr std::int32_t kActivate = 5;
constexpr std::int32_t kDeactivate = 6;
constexpr std::int32_t kDestroy = 7;
constexpr std::int32_t kGetParamCount = 8;
constexpr std::int32_t kGetParamDescriptions = 9;
constexpr std::int32_t kGetParamValue = 10;
constexpr std::int32_t kSetParamValue = 11;
constexpr std::int32_t kGetElementParamCount = 12;
constexpr std::int32_t kGetElementParamDescriptions = 13;
constexpr std::int32_t kGetElementParamValue = 14;
constexpr std::int32_t kSetElementParamValue = 15;
constexpr std::int32_t kHitTestParam = 16;
constexpr std::int32_t kSetStreamFormat = 17;
constexpr std::int32_t kGetLatency = 18;
constexpr std::int32_t kReset = 19;
constexpr std::int32_t kSetTransportState = 20;
constexpr std::int32_t kSettle = 21;
constexpr std::int32_t kProcess = 22;
constexpr std::int32_t kProcessingTick = 23;
constexpr std::int32_t kTransformRequestA = 24;
constexpr std::int32_t kTransformRequestB = 25;
constexpr std::int32_t kTransformRequestC = 26;
constexpr std::int32_t kTransformRequestD = 27;
constexpr std::int32_t kEditor = 28;
constexpr std::int32_t kEditorKey = 29;
constexpr std::int32_t kEditorMouse = 30;
constexpr std::int32_t kStateChunk = 31;
constexpr std::int32_t kTransformData = 32;
constexpr std::int32_t kProductData = 33;
constexpr std::int32_t kAuxiliaryCount = 34;
constexpr std::int32_t kUnsupportedRequestA = 35;
constexpr std::int32_t kUnsupportedRequestB = 36;
constexpr std::int32_t kDebugOptions = 37;
constexpr std::int32_t kSetHostValue = 38;
constexpr std::int32_t kEmitNotification = 39;
constexpr std::int32_t kPrivateMessage = 40;
constexpr std::int32_t kLast = kPrivateMessage;
} // namespace PluginCoreOpcodes

// Host formats of the host block; the names are PluginCore::GetHostFormatName's.
namespace PluginCoreHostFormats {
constexpr std::int32_t kSA = 0;
constexpr std::int32_t kDX = 1;
constexpr std::int32_t kVST = 2;
constexpr std::int32_t kDPMRT = 3;
constexpr std::int32_t kDPMAS = 4;
constexpr std::int32_t kTDM = 5;
constexpr std::int32_t kAAXRT = 6;
constexpr std::int32_t kAAXAS = 7;
constexpr std::int32_t kAAXTI = 8;
constexpr std::int32_t kAU = 9;
constexpr std::int32_t kMAS = 10;
constexpr std::int32_t kVST3 = 11;
} // namespace PluginCoreHostFormats

// The host callback of the wrapper: (magic, host opcode, context, reference value, block) -> 0 on success.
using PluginCoreHostCallbackFunction = std::int32_t (*)(std::int32_t magic, std::int32_t hostOpcode,
                                                        std::int32_t context, std::int64_t reference, void* block);

// --- Creation and description ------------------------------------------------------------------------

// Host information: "key:value" items separated by '|' (the "Lang:" item names the UI language).
struct PluginCoreHostBlock
{
    static constexpr std::size_t kHostInfoSize = 1024;

    char hostInfo[kHostInfoSize];
    std::int32_t hostFormat;
};

// Opcode 1.
struct PluginCoreCreateInfo
{
    static constexpr std::size_t kSecondHostTextSize = 2048;

    PluginCoreHostCallbackFunction hostCallback;
    std::int64_t hostReference;
    char secondHostText[kSecondHostTextSize];
    PluginCoreHostBlock hostBlock;
    std::uint32_t padding;
    Plugin** instanceOut;
    float sampleRate;
    std::int32_t channelConfig;
    std::int32_t flag;
    std::int32_t traceFlag;
};

// Opcode 0. The handler terminates hostInfo at its last byte before reading anything.
struct PluginCoreDescribeBlock
{
    PluginCoreHostBlock hostBlock;
    std::uint32_t padding;
    PluginCoreDescription* record;
};

// --- Small blocks ----------------------------------------------------------------------------------------

// Opcode 2. The trace entries are 8 bytes each.
struct DiagnosticTraceBlock
{
    std::uint32_t* counterOut;
    std::uint32_t* capacityOut; // receives 200
    std::uint32_t* entryCountOut;
    void* entriesOut; // null: only the counts are read
    std::uint64_t creationCodeAddress;
    std::uint64_t editorOpenCodeAddress;
};

// Opcodes 8, 12, 18, 19, 24, 34, 38: one word in or out.
struct WordBlock
{
    std::uint32_t value;
};

// Opcodes 9 and 13.
template <typename Record>
struct DescriptionsBlock
{
    std::uint32_t count;
    std::uint32_t padding;
    Record* records;
};
using ParamDescriptionsBlock = DescriptionsBlock<ParamDescriptionRecord>;
using ElementParamDescriptionsBlock = DescriptionsBlock<ElementParamDescriptionRecord>;

// Opcodes 10, 11, 14, 15.
struct ParamValueBlock
{
    std::uint32_t index;
    float value;
};

// Opcode 16.
struct HitTestBlock
{
    std::int32_t x;
    std::int32_t y;
    std::uint32_t paramIndexOut;
    std::uint32_t foundOut;
};

// Opcode 17.
struct StreamFormatBlock
{
    float sampleRate;
    std::int32_t channelConfig;
};

// Opcode 20.
struct TransportStateBlock
{
    std::uint32_t flag1;
    std::uint32_t flag2;
};

// Opcode 23.
struct ProcessingTickBlock
{
    std::uint32_t value;
    std::uint32_t padding;
    std::uint64_t valueA;
    std::uint64_t valueB;
};

// Opcode 25.
struct FloatBlock
{
    float value;
};

// Opcode 27.
struct TransformRequestBlock
{
    std::uint32_t value0;
    std::uint32_t value4;
    std::uint32_t value8;
    std::uint32_t padding;
    std::uint64_t value16;
    std::uint8_t bytes24[4];
    std::uint32_t flagInOut;
    std::uint32_t answerOut;
    std::uint8_t bytes36[4];
};

// --- Editor ----------------------------------------------------------------------------------------------

namespace EditorSubOpcodes {
constexpr std::uint32_t kOpen = 0;
constexpr std::uint32_t kClose = 1;
constexpr std::uint32_t kHookA = 2;
constexpr std::uint32_t kHookB = 3;
constexpr std::uint32_t kHookC = 4;
constexpr std::uint32_t kQueryClose = 5;
constexpr std::uint32_t kGetNativeWindow = 6;
constexpr std::uint32_t kPaint = 7;
constexpr std::uint32_t kResize = 8;
constexpr std::uint32_t kMove = 9;
constexpr std::uint32_t kConstrainSize = 10;
constexpr std::uint32_t kScaleQuery = 11;
} // namespace EditorSubOpcodes

// The editor and state blocks are 4-byte packed: their 64-bit fields sit at 8-byte offsets but the
// blocks end on a 4-byte boundary. Read and write those fields by value, never through a reference.
#pragma pack(push, 4)

// Opcode 28.
struct EditorBlock
{
    std::uint32_t subOpcode;
    std::uint32_t padding;
    std::uint64_t parentWindow;      // open
    std::uint32_t width;             // open, resize
    std::uint32_t height;            // open, resize
    std::uint32_t xOrProposedWidth;  // move; constrain
    std::uint32_t yOrProposedHeight; // move; constrain
    std::uint32_t scaleOut;          // scale query
    std::uint32_t minimumWidth;      // open
    std::uint32_t canvasSetting;     // open
    std::uint32_t message;           // paint
    std::uint32_t messageParam1;     // paint
    std::uint32_t messageParam2;     // paint
    std::uint32_t handledOut;        // paint
    std::uint32_t answerOut;         // query close, scale query
    std::uint64_t nativeWindowOut;   // native window
    std::uint32_t traceFlag;         // open
};

// Opcode 31.
struct StateChunkBlock
{
    std::uint32_t subOpcode;
    std::uint8_t failure; // set to 1 on failure, never cleared
    std::uint8_t padding5[3];
    std::uint32_t size;
    std::uint32_t padding12;
    std::uint8_t* data;
    float version;
    std::uint32_t flag;
    std::uint32_t output;
};

#pragma pack(pop)

namespace StateChunkSubOpcodes {
constexpr std::uint32_t kSaveSize = 0;
constexpr std::uint32_t kWriteSnapshot = 1;
constexpr std::uint32_t kWriteState = 2;
constexpr std::uint32_t kRestore = 3;
constexpr std::uint32_t kRestoreVersioned = 4;
} // namespace StateChunkSubOpcodes

// Opcode 29.
struct EditorKeyBlock
{
    std::uint32_t value0;
    std::uint32_t value4;
    std::uint32_t value8; // the key: its low byte counts
    std::uint32_t value12;
    std::uint32_t flag;
    std::uint32_t handledOut;
};

// Opcode 30.
struct EditorMouseBlock
{
    std::int32_t x;
    std::int32_t y;
    std::uint32_t value8;
    std::uint32_t eventCode;
    std::uint32_t value16;
    std::uint32_t useCurrentPosition;
    std::uint32_t handledOut;
};

// Opcode 32.
struct TransformDataBlock
{
    std::uint8_t failureOut;
    std::uint8_t padding[3];
    std::uint32_t value;
    std::uint64_t value64;
};

// --- Product data, debug options, private messages --------------------------------------------------

namespace ProductDataSubOpcodes {
constexpr std::uint32_t kCount = 0;
constexpr std::uint32_t kValue = 1;
constexpr std::uint32_t kSecondValue = 2;
constexpr std::uint32_t kEntry = 3;
constexpr std::uint32_t kTotal = 4;
constexpr std::uint32_t kText = 5;
} // namespace ProductDataSubOpcodes

// Opcode 33. The wrapper's buffers are large enough for what it asks; no length is passed.
struct ProductDataBlock
{
    std::uint32_t subOpcode;
    std::uint32_t padding4;
    std::uint32_t countOut;
    std::uint32_t index;
    std::uint32_t valueOut;
    std::uint32_t padding20;
    char* textOut;
    std::uint8_t* bytesOut;
};

// Opcode 37; the fields after the sub-opcode belong to the debug options.
struct DebugOptionsBlock
{
    static constexpr std::size_t kElementNameSize = 256;

    std::uint32_t subOpcode;
    std::uint32_t elementCount;
    std::uint32_t elementIndex;
    char elementName[kElementNameSize];
    std::uint32_t padding268;
    std::uint64_t elementAddress;
    void* settleCallback;
    std::uint64_t settleUserValue;
    std::uint32_t useAlternateSettle;
    std::uint32_t repaintMode;
    std::uint32_t repaintTextOnly;
    std::uint32_t padding308;
    void* textDrawCallback;
    std::uint64_t textDrawUserValue;
};

// Opcode 40.
struct PrivateMessageBlock
{
    std::uint32_t messageId;
    std::uint32_t size;
    const std::uint8_t* data;
};

namespace PrivateMessageIds {
constexpr std::uint32_t kIgnored = 0x8070A002u;
constexpr std::uint32_t kConsoleCommand = 0x800523BCu;
constexpr std::uint32_t kReinstantiate = 0x800523BBu; // sent to the host with host opcode 21
} // namespace PrivateMessageIds

// --- Layout ----------------------------------------------------------------------------------------------

static_assert(sizeof(PluginCoreHostBlock) == 1028);
static_assert(offsetof(PluginCoreHostBlock, hostFormat) == 1024);

static_assert(sizeof(PluginCoreCreateInfo) == 3120);
static_assert(offsetof(PluginCoreCreateInfo, hostReference) == 0x008);
static_assert(offsetof(PluginCoreCreateInfo, secondHostText) == 0x010);
static_assert(offsetof(PluginCoreCreateInfo, hostBlock) == 0x810);
static_assert(offsetof(PluginCoreCreateInfo, instanceOut) == 0xC18);
static_assert(offsetof(PluginCoreCreateInfo, sampleRate) == 0xC20);
static_assert(offsetof(PluginCoreCreateInfo, channelConfig) == 0xC24);
static_assert(offsetof(PluginCoreCreateInfo, flag) == 0xC28);
static_assert(offsetof(PluginCoreCreateInfo, traceFlag) == 0xC2C);

static_assert(sizeof(PluginCoreDescribeBlock) == 1040);
static_assert(offsetof(PluginCoreDescribeBlock, record) == 1032);

static_assert(sizeof(DiagnosticTraceBlock) == 48);
static_assert(offsetof(DiagnosticTraceBlock, entriesOut) == 24);
static_assert(offsetof(DiagnosticTraceBlock, creationCodeAddress) == 32);
static_assert(offsetof(DiagnosticTraceBlock, editorOpenCodeAddress) == 40);

static_assert(sizeof(WordBlock) == 4);
static_assert(sizeof(ParamDescriptionsBlock) == 16);
static_assert(offsetof(ParamDescriptionsBlock, records) == 8);
static_assert(sizeof(ParamValueBlock) == 8);
static_assert(offsetof(ParamValueBlock, value) == 4);
static_assert(sizeof(HitTestBlock) == 16);
static_assert(offsetof(HitTestBlock, paramIndexOut) == 8);
static_assert(offsetof(HitTestBlock, foundOut) == 12);
static_assert(sizeof(StreamFormatBlock) == 8);
static_assert(sizeof(TransportStateBlock) == 8);
static_assert(sizeof(ProcessingTickBlock) == 24);
static_assert(offsetof(ProcessingTickBlock, valueA) == 8);
static_assert(offsetof(ProcessingTickBlock, valueB) == 16);
static_assert(sizeof(FloatBlock) == 4);

static_assert(sizeof(TransformRequestBlock) == 40);
static_assert(offsetof(TransformRequestBlock, value8) == 8);
static_assert(offsetof(TransformRequestBlock, value16) == 16);
static_assert(offsetof(TransformRequestBlock, bytes24) == 24);
static_assert(offsetof(TransformRequestBlock, flagInOut) == 28);
static_assert(offsetof(TransformRequestBlock, answerOut) == 32);
static_assert(offsetof(TransformRequestBlock, bytes36) == 36);

static_assert(sizeof(EditorBlock) == 76);
static_assert(offsetof(EditorBlock, parentWindow) == 0x08);
static_assert(offsetof(EditorBlock, width) == 0x10);
static_assert(offsetof(EditorBlock, height) == 0x14);
static_assert(offsetof(EditorBlock, xOrProposedWidth) == 0x18);
static_assert(offsetof(EditorBlock, yOrProposedHeight) == 0x1C);
static_assert(offsetof(EditorBlock, scaleOut) == 0x20);
static_assert(offsetof(EditorBlock, minimumWidth) == 0x24);
static_assert(offsetof(EditorBlock, canvasSetting) == 0x28);
static_assert(offsetof(EditorBlock, message) == 0x2C);
static_assert(offsetof(EditorBlock, messageParam1) == 0x30);
static_assert(offsetof(EditorBlock, messageParam2) == 0x34);
static_assert(offsetof(EditorBlock, handledOut) == 0x38);
static_assert(offsetof(EditorBlock, answerOut) == 0x3C);
static_assert(offsetof(EditorBlock, nativeWindowOut) == 0x40);
static_assert(offsetof(EditorBlock, traceFlag) == 0x48);

static_assert(sizeof(StateChunkBlock) == 36);
static_assert(offsetof(StateChunkBlock, failure) == 4);
static_assert(offsetof(StateChunkBlock, size) == 8);
static_assert(offsetof(StateChunkBlock, data) == 16);
static_assert(offsetof(StateChunkBlock, version) == 24);
static_assert(offsetof(StateChunkBlock, flag) == 28);
static_assert(offsetof(StateChunkBlock, output) == 32);

static_assert(sizeof(EditorKeyBlock) == 24);
static_assert(offsetof(EditorKeyBlock, handledOut) == 20);
static_assert(sizeof(EditorMouseBlock) == 28);
static_assert(offsetof(EditorMouseBlock, handledOut) == 24);

static_assert(sizeof(TransformDataBlock) == 16);
static_assert(offsetof(TransformDataBlock, value) == 4);
static_assert(offsetof(TransformDataBlock, value64) == 8);

static_assert(sizeof(ProductDataBlock) == 40);
static_assert(offsetof(ProductDataBlock, countOut) == 8);
static_assert(offsetof(ProductDataBlock, index) == 12);
static_assert(offsetof(ProductDataBlock, valueOut) == 16);
static_assert(offsetof(ProductDataBlock, textOut) == 24);
static_assert(offsetof(ProductDataBlock, bytesOut) == 32);

static_assert(sizeof(DebugOptionsBlock) == 328);
static_assert(offsetof(DebugOptionsBlock, elementCount) == 4);
static_assert(offsetof(DebugOptionsBlock, elementIndex) == 8);
static_assert(offsetof(DebugOptionsBlock, elementName) == 12);
static_assert(offsetof(DebugOptionsBlock, elementAddress) == 272);
static_assert(offsetof(DebugOptionsBlock, settleCallback) == 280);
static_assert(offsetof(DebugOptionsBlock, settleUserValue) == 288);
static_assert(offsetof(DebugOptionsBlock, useAlternateSettle) == 296);
static_assert(offsetof(DebugOptionsBlock, repaintMode) == 300);
static_assert(offsetof(DebugOptionsBlock, repaintTextOnly) == 304);
static_assert(offsetof(DebugOptionsBlock, textDrawCallback) == 312);
static_assert(offsetof(DebugOptionsBlock, textDrawUserValue) == 320);

static_assert(sizeof(PrivateMessageBlock) == 16);
static_assert(offsetof(PrivateMessageBlock, size) == 4);
static_assert(offsetof(PrivateMessageBlock, data) == 8);
