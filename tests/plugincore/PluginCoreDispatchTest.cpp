// The entry point's dispatch on an instance it created: the order of its checks, the lock held around each
// operation, the blocks as each handler reads and writes them, and exceptions stopped at the boundary.
#include "plugincore/DescriptionRecord.h"
#include "plugincore/Plugin.h"
#include "plugincore/PluginCoreBlocks.h"
#include "plugincore/PluginCoreDispatch.h"
#include "plugincore/ProcessRecord.h"

#include "support/DetachedTask.h"
#include "InstanceTesting.h"
#include "support/TestHostCallback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TestSupport::TestHostCallback;
namespace Ops = PluginCoreOpcodes;

constexpr float kSampleRate = 48000.0f;
constexpr std::int32_t kStereo = 1;
constexpr std::int64_t kUIWithHighWord = 4294967297;         // low word 1
constexpr std::int64_t kProcessingWithHighWord = 4294967296; // low word 0

std::int32_t CallEntry(std::int32_t opcode, std::int64_t context, void* instance, void* block)
{
    return DispatchPluginCoreCall(kPluginCoreMagic, opcode, context, instance, block);
}

PluginCoreCreateInfo MakeCreateInfo(const TestHostCallback* host, Plugin** out, const std::string& hostInfo)
{
    PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(host, out, kSampleRate, kStereo, hostInfo);
    std::strcpy(info.secondHostText, "second text");
    return info;
}

// A block large enough for any opcode, zeroed.
struct AnyBlock
{
    alignas(8) std::uint8_t bytes[4096] = {};
};

class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PluginCoreCreateInfo info = MakeCreateInfo(&m_host, &m_plugin, "Version:3|Lang:ja");
        ASSERT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 0);
        ASSERT_NE(m_plugin, nullptr);
        m_host.Clear(); // construction's own host queries are not under test here
    }
    void TearDown() override
    {
        if (m_plugin) {
            EXPECT_EQ(Call(Ops::kDestroy, 0, nullptr), 0);
        }
    }

    std::int32_t Call(std::int32_t opcode, std::int64_t context, void* block)
    {
        return CallEntry(opcode, context, m_plugin, block);
    }

    ThreadController& Locks() { return m_plugin->GetThreadController(); }

    TestHostCallback m_host;
    Plugin* m_plugin = nullptr;
};

// --- The order of the checks ----------------------------------------------------------------------------

enum class Contexts { kAny, kZeroOrOne, kZero, kOne };
enum class NullBlock { kAllowed, kBeforeContext, kAfterLock };

struct OpcodeRow
{
    std::int32_t opcode;
    Contexts contexts;
    NullBlock nullBlock;
};

// The opcode table as the wrapper relies on it (opcodes 2 to 40).
constexpr OpcodeRow kOpcodeRows[] = {
    {2, Contexts::kZeroOrOne, NullBlock::kAfterLock},
    {3, Contexts::kZeroOrOne, NullBlock::kAllowed},
    {4, Contexts::kZeroOrOne, NullBlock::kAllowed},
    {5, Contexts::kZeroOrOne, NullBlock::kAllowed},
    {6, Contexts::kZeroOrOne, NullBlock::kAllowed},
    {7, Contexts::kAny, NullBlock::kAllowed},
    {8, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {9, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {10, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {11, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {12, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {13, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {14, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {15, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {16, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {17, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {18, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {19, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {20, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {21, Contexts::kZero, NullBlock::kAllowed},
    {22, Contexts::kZero, NullBlock::kAfterLock},
    {23, Contexts::kZero, NullBlock::kAfterLock},
    {24, Contexts::kAny, NullBlock::kAfterLock},
    {25, Contexts::kAny, NullBlock::kBeforeContext},
    {26, Contexts::kAny, NullBlock::kAllowed},
    {27, Contexts::kAny, NullBlock::kAfterLock},
    {28, Contexts::kOne, NullBlock::kBeforeContext},
    {29, Contexts::kOne, NullBlock::kBeforeContext},
    {30, Contexts::kOne, NullBlock::kBeforeContext},
    {31, Contexts::kOne, NullBlock::kBeforeContext},
    {32, Contexts::kOne, NullBlock::kBeforeContext},
    {33, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {34, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {35, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {36, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {37, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {38, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
    {39, Contexts::kAny, NullBlock::kAllowed},
    {40, Contexts::kZeroOrOne, NullBlock::kBeforeContext},
};

std::vector<std::int64_t> RefusedContexts(Contexts contexts)
{
    switch (contexts) {
    case Contexts::kZeroOrOne:
        return {2, -1, 4294967298};
    case Contexts::kZero:
        return {1, 2, kUIWithHighWord};
    case Contexts::kOne:
        return {0, 2, kProcessingWithHighWord};
    case Contexts::kAny:
        return {};
    }
    return {};
}

std::int64_t AcceptedContext(Contexts contexts)
{
    return contexts == Contexts::kZero ? 0 : 1;
}

TEST(DispatchRefusals, WrongMagicComesFirstAndOpcodesAreComparedUnsigned)
{
    AnyBlock block;
    for (std::int32_t opcode : {0, 1, 5, 22, 40, 41, -1})
        EXPECT_EQ(DispatchPluginCoreCall(1078, opcode, 1, nullptr, &block), 1) << opcode;
    for (std::int32_t opcode : {41, 42, 1000, -1, INT32_MIN})
        EXPECT_EQ(CallEntry(opcode, 0, nullptr, &block), 3) << opcode;
}

TEST(DispatchRefusals, EveryOpcodeAfterCreationNeedsAnInstance)
{
    AnyBlock block;
    for (const OpcodeRow& row : kOpcodeRows) {
        EXPECT_EQ(CallEntry(row.opcode, 1, nullptr, &block), 4) << row.opcode;
        EXPECT_EQ(CallEntry(row.opcode, 7, nullptr, nullptr), 4) << row.opcode;
    }
}

TEST_F(Dispatch, RefusedContextsAnswer2WithAndWithoutABlock)
{
    AnyBlock block;
    for (const OpcodeRow& row : kOpcodeRows) {
        for (std::int64_t context : RefusedContexts(row.contexts)) {
            EXPECT_EQ(Call(row.opcode, context, &block), 2) << row.opcode << " in context " << context;
            // The block of these opcodes is tested only after the context.
            const std::int32_t nullAnswer = row.nullBlock == NullBlock::kBeforeContext ? 5 : 2;
            EXPECT_EQ(Call(row.opcode, context, nullptr), nullAnswer) << row.opcode << " in context " << context;
        }
    }
    EXPECT_TRUE(m_host.GetCalls().empty());
}

TEST_F(Dispatch, ANullBlockIsRefusedWhereTheOpcodeReadsOne)
{
    for (const OpcodeRow& row : kOpcodeRows) {
        if (row.nullBlock == NullBlock::kAllowed)
            continue;
        EXPECT_EQ(Call(row.opcode, AcceptedContext(row.contexts), nullptr), 5) << row.opcode;
    }
}

// --- Locks ------------------------------------------------------------------------------------------------

struct HeldLocks
{
    bool processing;
    bool ui;
    friend bool operator==(const HeldLocks&, const HeldLocks&) = default;
};

// Which locks some other thread holds at this moment.
HeldLocks HeldElsewhere(ThreadController& locks)
{
    return std::async(std::launch::async,
                      [&locks] {
                          auto held = [](Atomic::CriticalSection& lock) {
                              if (!lock.TryEnter())
                                  return true;
                              lock.Leave();
                              return false;
                          };
                          return HeldLocks{held(locks.GetProcessingLock()), held(locks.GetUILock())};
                      })
        .get();
}

TEST_F(Dispatch, AnOperationRunsUnderTheLockOfTheContextsLowWord)
{
    struct Case
    {
        std::int64_t context;
        HeldLocks expected;
    };
    const Case cases[] = {
        {0, {true, false}},
        {1, {false, true}},
        {kUIWithHighWord, {false, true}},
        {kProcessingWithHighWord, {true, false}},
    };
    for (const Case& c : cases) {
        HeldLocks seen{false, false};
        m_host.SetReaction(HostOpcodes::kActivation, [&](std::int32_t, void*) { seen = HeldElsewhere(Locks()); });
        EXPECT_EQ(Call(Ops::kActivate, c.context, nullptr), 0) << c.context;
        EXPECT_EQ(seen, c.expected) << c.context;
        EXPECT_EQ(HeldElsewhere(Locks()), (HeldLocks{false, false})) << "released after " << c.context;
    }
    EXPECT_EQ(Call(Ops::kActivate, 2, nullptr), 2);
    EXPECT_EQ(m_host.CountCalls(HostOpcodes::kActivation), 4u);
}

// Another thread holds a lock; the call either waits for it or answers at once.
TEST_F(Dispatch, OnlyOpcodesThatTakeTheLockWaitForIt)
{
    struct Case
    {
        std::int32_t opcode;
        std::int64_t context;
        bool holdUI;
        bool waits;
        std::int32_t answer;
    };
    const Case cases[] = {
        {Ops::kGetDiagnosticTrace, 0, false, true, 5},
        {Ops::kProcess, 0, false, true, 5},
        {Ops::kProcessingTick, 0, false, true, 5},
        {Ops::kTransformRequestA, 1, true, true, 5},
        {Ops::kTransformRequestD, 2, false, true, 5},
        {Ops::kGetParamCount, 0, false, false, 5},
        {Ops::kProcess, 1, false, false, 2}, // does not process
        {Ops::kEditor, 0, true, false, 5},
        {Ops::kActivate, 2, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        Atomic::CriticalSection& lock = c.holdUI ? Locks().GetUILock() : Locks().GetProcessingLock();
        std::promise<void> taken;
        std::promise<void> release;
        std::future<void> holder = std::async(std::launch::async, [&] {
            lock.Enter();
            taken.set_value();
            release.get_future().wait();
            lock.Leave();
        });
        taken.get_future().wait();
        std::future<std::int32_t> answer =
            std::async(std::launch::async, [&] { return Call(c.opcode, c.context, nullptr); });
        if (c.waits)
            EXPECT_EQ(answer.wait_for(50ms), std::future_status::timeout);
        else
            EXPECT_EQ(answer.wait_for(30s), std::future_status::ready);
        release.set_value();
        EXPECT_EQ(answer.get(), c.answer);
        holder.get();
    }
}

// A processing-side and a UI-side stream-format call, and the UI side nesting the processing lock inside
// its own, never wait on each other forever.
TEST_F(Dispatch, StreamFormatCallsFromBothSidesNeverDeadlock)
{
    constexpr int kRounds = 2000;
    Plugin* plugin = m_plugin;
    auto streamFormats = [plugin](std::int64_t context) {
        return TestSupport::RunDetached([plugin, context] {
            for (int i = 0; i < kRounds; ++i) {
                StreamFormatBlock format{kSampleRate, kStereo};
                if (CallEntry(Ops::kSetStreamFormat, context, plugin, &format) != 0)
                    throw std::runtime_error("stream format refused");
                ProcessRecord record{};
                CallEntry(Ops::kProcess, 0, plugin, &record);
            }
        });
    };
    std::future<void> processingSide = streamFormats(0);
    std::future<void> uiSide = streamFormats(1);
    std::future<void> nesting = TestSupport::RunDetached([plugin] {
        ThreadController& locks = plugin->GetThreadController();
        for (int i = 0; i < kRounds; ++i) {
            const std::lock_guard<Atomic::CriticalSection> ui(locks.GetUILock());
            const std::lock_guard<Atomic::CriticalSection> processing(locks.GetProcessingLock());
        }
    });
    bool finished = true;
    for (std::future<void>* side : {&processingSide, &uiSide, &nesting})
        finished = side->wait_for(60s) == std::future_status::ready && finished;
    if (!finished) {
        m_plugin = nullptr; // threads are still inside it
        FAIL() << "deadlock";
    }
    processingSide.get();
    uiSide.get();
}

// --- Exceptions stop at the boundary ----------------------------------------------------------------------

TEST_F(Dispatch, AnExceptionAnswers6ReleasesTheLockAndKeepsTheInstance)
{
    const std::vector<std::function<void()>> throwers = {
        [] { throw std::runtime_error("host failed"); },
        [] { throw 42; },
    };
    for (const auto& thrower : throwers) {
        m_host.SetReaction(HostOpcodes::kActivation, [&thrower](std::int32_t, void*) { thrower(); });
        EXPECT_EQ(Call(Ops::kActivate, 1, nullptr), 6);
        EXPECT_EQ(HeldElsewhere(Locks()), (HeldLocks{false, false}));
        EXPECT_FALSE(m_plugin->IsActivated());
    }
    m_host.SetReaction(HostOpcodes::kActivation, [](std::int32_t, void* block) {
        *static_cast<HostActivationBlock*>(block) = HostActivationBlock{1, 2, 3};
    });
    EXPECT_EQ(Call(Ops::kActivate, 1, nullptr), 0);
    EXPECT_TRUE(m_plugin->IsActivated());
    EXPECT_EQ(m_plugin->GetHostActivation(), (PluginCore::HostActivation{true, 2, 3}));
}

TEST_F(Dispatch, AThrowingNotificationSlotAnswers6)
{
    const auto tracker = std::make_shared<int>(0);
    int calls = 0;
    m_plugin->GetNotificationSignal().Connect([&calls] { ++calls; }, tracker);
    EXPECT_EQ(Call(Ops::kEmitNotification, 77, nullptr), 0);
    m_plugin->GetNotificationSignal().Connect([] { throw std::logic_error("slot"); }, tracker);
    EXPECT_EQ(Call(Ops::kEmitNotification, 0, nullptr), 6);
    EXPECT_EQ(calls, 2);
}

TEST(DispatchWithoutHostCallback, TheInstanceIsMadeAndAHostCallAnswers6)
{
    Plugin* plugin = nullptr;
    PluginCoreCreateInfo info = MakeCreateInfo(nullptr, &plugin, "");
    ASSERT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 0);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(CallEntry(Ops::kActivate, 0, plugin, nullptr), 6);
    EXPECT_EQ(CallEntry(Ops::kSetHostFlag, 0, plugin, nullptr), 0);
    EXPECT_EQ(plugin->GetHostFlag(), 1);
    EXPECT_EQ(CallEntry(Ops::kDestroy, 0, plugin, nullptr), 0);
}

// --- Creation and description ----------------------------------------------------------------------------

TEST(DispatchCreate, RefusesAMissingBlockOrResultPlace)
{
    EXPECT_EQ(CallEntry(Ops::kCreate, 0, nullptr, nullptr), 5);
    PluginCoreCreateInfo info = MakeCreateInfo(nullptr, nullptr, "");
    EXPECT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 5);
}

// A rate the stream format would refuse makes no instance: the elements would divide by it, or size
// their buffers and the engine from it until memory runs out (a rate of 1e-10 Hz asked for gigabytes).
TEST(DispatchCreate, RefusesRatesThatAreNotFiniteOrOutside8To768kHz)
{
    InstanceTesting::ScopedSettingsDatabase settings;
    TestHostCallback host;
    for (const float rate : {0.0f, -0.0f, -44100.0f, std::nanf(""), INFINITY, -INFINITY, 768001.0f, 1e7f, 1e9f, 1e-10f,
                             std::numeric_limits<float>::denorm_min(), 1.0f, 7999.0f}) {
        Plugin* plugin = reinterpret_cast<Plugin*>(std::uintptr_t{1});
        PluginCoreCreateInfo info = InstanceTesting::MakeCreateInfo(&host, &plugin, rate, kStereo);
        EXPECT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 6) << rate;
        EXPECT_EQ(plugin, nullptr) << rate;
    }
    EXPECT_TRUE(host.GetCalls().empty());
}

TEST_F(Dispatch, CreationKeepsTheCreateBlocksTextsAndIgnoresContextAndInstance)
{
    EXPECT_EQ(m_plugin->GetSecondHostText(), "second text");
    EXPECT_EQ(m_plugin->GetUILanguage(), 1);
    EXPECT_EQ(m_plugin->GetHostReference(), m_host.GetReference());

    Plugin* second = nullptr;
    PluginCoreCreateInfo info = MakeCreateInfo(&m_host, &second, "Lang:it");
    EXPECT_EQ(DispatchPluginCoreCall(kPluginCoreMagic, Ops::kCreate, 12345, m_plugin, &info), 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, m_plugin);
    EXPECT_EQ(second->GetUILanguage(), 4);
    EXPECT_EQ(CallEntry(Ops::kDestroy, 99, second, nullptr), 0);
}

TEST(DispatchDescribe, TerminatesTheHostTextAndNeedsTheRecordPointer)
{
    EXPECT_EQ(CallEntry(Ops::kDescribe, 0, nullptr, nullptr), 5);
    PluginCoreDescribeBlock block{};
    std::memset(block.hostBlock.hostInfo, 'x', sizeof(block.hostBlock.hostInfo));
    EXPECT_EQ(CallEntry(Ops::kDescribe, 5, nullptr, &block), 5);
    EXPECT_EQ(block.hostBlock.hostInfo[1023], '\0');
    EXPECT_EQ(block.hostBlock.hostInfo[1022], 'x');

    auto record = std::make_unique<PluginCoreDescription>();
    block.record = record.get();
    EXPECT_EQ(CallEntry(Ops::kDescribe, 0, nullptr, &block), 0);
    EXPECT_STREQ(record->shortName, "WX6Dcrackle");
    EXPECT_EQ(record->stateVersion, 3);
}

// --- Handlers ---------------------------------------------------------------------------------------------

TEST_F(Dispatch, HostFlagIsSetAndClearedAndTheDiagnosticTraceIsEmpty)
{
    EXPECT_EQ(Call(Ops::kSetHostFlag, 1, nullptr), 0);
    EXPECT_EQ(m_plugin->GetHostFlag(), 1);
    EXPECT_EQ(Call(Ops::kClearHostFlag, 0, nullptr), 0);
    EXPECT_EQ(m_plugin->GetHostFlag(), 0);

    std::uint32_t counter = 9, capacity = 9, entries = 9;
    DiagnosticTraceBlock trace{&counter, &capacity, &entries, nullptr, 9, 9};
    EXPECT_EQ(Call(Ops::kGetDiagnosticTrace, 0, &trace), 0);
    EXPECT_EQ(counter, 0u);
    EXPECT_EQ(capacity, 200u);
    EXPECT_EQ(entries, 0u);
    EXPECT_EQ(trace.creationCodeAddress, 0u);
    EXPECT_EQ(trace.editorOpenCodeAddress, 0u);
    DiagnosticTraceBlock noOutputs{};
    EXPECT_EQ(Call(Ops::kGetDiagnosticTrace, 1, &noOutputs), 0);
}

TEST_F(Dispatch, ProcessingOpcodesWithNothingToDoAnswer0)
{
    ProcessRecord record{}; // zero frames: nothing is done, not even the transport read
    EXPECT_EQ(Call(Ops::kProcess, 0, &record), 0);
    record.frameCount = 64; // a block without its transport record
    EXPECT_EQ(Call(Ops::kProcess, 0, &record), 5);
    ProcessingTickBlock tick{};
    EXPECT_EQ(Call(Ops::kProcessingTick, 0, &tick), 0);
    EXPECT_EQ(Call(Ops::kSettle, 0, nullptr), 0);
}

TEST_F(Dispatch, TransformRequestsAnswerAndWriteBackTheirFields)
{
    WordBlock word{5};
    EXPECT_EQ(Call(Ops::kTransformRequestA, 3, &word), 0);
    EXPECT_EQ(word.value, 0u);
    FloatBlock number{1.0f};
    EXPECT_EQ(Call(Ops::kTransformRequestB, 0, &number), 0);
    EXPECT_EQ(Call(Ops::kTransformRequestC, 1, nullptr), 0);
    TransformRequestBlock request{};
    request.flagInOut = 1;
    request.answerOut = 1;
    EXPECT_EQ(Call(Ops::kTransformRequestD, 1, &request), 0);
    EXPECT_EQ(request.flagInOut, 1u);
    EXPECT_EQ(request.answerOut, 0u);
    TransformDataBlock data{};
    EXPECT_EQ(Call(Ops::kTransformData, 1, &data), 0);
    EXPECT_EQ(data.failureOut, 1); // the DSP root refuses
}

TEST_F(Dispatch, EditorSubOpcodesWithoutAnEditor)
{
    struct Case
    {
        std::uint32_t subOpcode;
        std::int32_t answer;
        std::function<void(EditorBlock&)> prepare;
        std::function<void(const EditorBlock&)> check;
    };
    auto nothing = [](auto&) {};
    const Case cases[] = {
        {1, 0, nothing, nothing},
        {2, 0, nothing, nothing},
        {3, 0, nothing, nothing},
        {4, 0, nothing, nothing},
        {5, 0, nothing, [](const EditorBlock& e) { EXPECT_EQ(e.answerOut, 1u); }},
        {6, 0, [](EditorBlock& e) { e.nativeWindowOut = 0xDEAD; },
         [](const EditorBlock& e) { EXPECT_EQ(e.nativeWindowOut, 0u); }},
        {7, 0, [](EditorBlock& e) { e.handledOut = 1; }, [](const EditorBlock& e) { EXPECT_EQ(e.handledOut, 0u); }},
        {8, 0, nothing, nothing},
        {9, 0, nothing, nothing},
        {11, 0, [](EditorBlock& e) { e.scaleOut = 7; },
         [](const EditorBlock& e) {
             EXPECT_EQ(e.scaleOut, 0u);
             EXPECT_EQ(e.answerOut, 1u);
         }},
        {12, 6, nothing, [](const EditorBlock& e) { EXPECT_EQ(e.answerOut, 0u); }},
        {0xFFFFFFFF, 6, nothing, nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subOpcode);
        EditorBlock editor{};
        editor.subOpcode = c.subOpcode;
        c.prepare(editor);
        EXPECT_EQ(Call(Ops::kEditor, 1, &editor), c.answer);
        c.check(editor);
    }
}

TEST_F(Dispatch, EditorSizeConstraintGivesTheProductsOneSize)
{
    const std::pair<std::uint32_t, std::uint32_t> proposals[] = {
        {200, 100}, {5000, 100}, {0, 0}, {445, 240}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (const auto& [width, height] : proposals) {
        EditorBlock editor{};
        editor.subOpcode = EditorSubOpcodes::kConstrainSize;
        editor.xOrProposedWidth = width;
        editor.yOrProposedHeight = height;
        EXPECT_EQ(Call(Ops::kEditor, kUIWithHighWord, &editor), 0);
        EXPECT_EQ(editor.xOrProposedWidth, 445u) << width;
        EXPECT_EQ(editor.yOrProposedHeight, 240u) << height;
    }
}

TEST_F(Dispatch, EditorEventsWithoutAnEditorAreNotHandled)
{
    EditorKeyBlock key{};
    key.handledOut = 1;
    EXPECT_EQ(Call(Ops::kEditorKey, 1, &key), 0);
    EXPECT_EQ(key.handledOut, 0u);
    EditorMouseBlock mouse{};
    mouse.handledOut = 1;
    EXPECT_EQ(Call(Ops::kEditorMouse, 1, &mouse), 0);
    EXPECT_EQ(mouse.handledOut, 0u);
}

TEST_F(Dispatch, StateChunkSubOpcodes)
{
    StateChunkBlock state{};
    for (std::uint32_t subOpcode : {5u, 7u, 0xFFFFFFFFu}) {
        state.subOpcode = subOpcode;
        EXPECT_EQ(Call(Ops::kStateChunk, 1, &state), 6) << subOpcode;
        EXPECT_EQ(state.failure, 0) << subOpcode;
    }
    // Without its data pointer a chunk operation fails through the byte, never the answer.
    for (std::uint32_t subOpcode : {1u, 2u, 3u, 4u}) {
        StateChunkBlock chunk{};
        chunk.subOpcode = subOpcode;
        chunk.size = 16;
        EXPECT_EQ(Call(Ops::kStateChunk, 1, &chunk), 0) << subOpcode;
        EXPECT_EQ(chunk.failure, 1) << subOpcode;
    }
}

TEST_F(Dispatch, WritingTheFullChunkOrRestoringEndsTheDefaultState)
{
    struct Case
    {
        std::uint32_t subOpcode;
        bool defaultStateAfter;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{4, true}, Case{2, false}, Case{3, false}}) {
        Plugin* plugin = nullptr;
        PluginCoreCreateInfo info = MakeCreateInfo(&m_host, &plugin, "");
        ASSERT_EQ(CallEntry(Ops::kCreate, 0, nullptr, &info), 0);
        std::uint8_t buffer[8] = {};
        StateChunkBlock state{};
        state.subOpcode = c.subOpcode;
        state.data = buffer;
        EXPECT_EQ(CallEntry(Ops::kStateChunk, 1, plugin, &state), 0) << c.subOpcode;
        EXPECT_EQ(plugin->IsDefaultState(), c.defaultStateAfter) << c.subOpcode;
        EXPECT_EQ(CallEntry(Ops::kDestroy, 0, plugin, nullptr), 0);
    }
}

TEST_F(Dispatch, ProductDataReadsTheDefinition)
{
    ProductDataBlock data{};
    data.countOut = 9;
    EXPECT_EQ(Call(Ops::kProductData, 0, &data), 0);
    EXPECT_EQ(data.countOut, 0u);
    for (std::uint32_t subOpcode : {1u, 2u, 4u}) {
        data.subOpcode = subOpcode;
        data.valueOut = 9;
        EXPECT_EQ(Call(Ops::kProductData, 1, &data), 0) << subOpcode;
        EXPECT_EQ(data.valueOut, 0u) << subOpcode;
    }

    char text[8] = "xxxxxxx";
    std::uint8_t bytes[4] = {7, 7, 7, 7};
    struct Case
    {
        std::uint32_t subOpcode;
        char* text;
        std::uint8_t* bytes;
        std::int32_t answer;
    };
    const Case cases[] = {
        {3, text, nullptr, 5}, {3, nullptr, bytes, 5}, {5, nullptr, bytes, 5}, {6, text, bytes, 6}, {3, text, bytes, 0},
    };
    for (const Case& c : cases) {
        ProductDataBlock entry{};
        entry.subOpcode = c.subOpcode;
        entry.textOut = c.text;
        entry.bytesOut = c.bytes;
        EXPECT_EQ(Call(Ops::kProductData, 1, &entry), c.answer) << c.subOpcode;
    }
    EXPECT_EQ(text[0], '\0'); // an empty text: one NUL
    EXPECT_EQ(text[1], 'x');
    EXPECT_EQ(bytes[0], 7); // and no bytes
    std::strcpy(text, "abc");
    ProductDataBlock textOnly{};
    textOnly.subOpcode = ProductDataSubOpcodes::kText;
    textOnly.textOut = text;
    EXPECT_EQ(Call(Ops::kProductData, 0, &textOnly), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(Dispatch, RequestsWithoutEffect)
{
    WordBlock count{77};
    EXPECT_EQ(Call(Ops::kAuxiliaryCount, 0, &count), 0);
    EXPECT_EQ(count.value, 0u);
    AnyBlock block;
    EXPECT_EQ(Call(Ops::kUnsupportedRequestA, 0, &block), 6);
    EXPECT_EQ(Call(Ops::kUnsupportedRequestB, 1, &block), 6);
    WordBlock hostValue{1234};
    EXPECT_EQ(Call(Ops::kSetHostValue, 1, &hostValue), 0);
    for (std::uint32_t subOpcode : {6u, 99u}) {
        DebugOptionsBlock options{};
        options.subOpcode = subOpcode;
        EXPECT_EQ(Call(Ops::kDebugOptions, 0, &options), 6) << subOpcode;
    }
}

TEST_F(Dispatch, PrivateMessages)
{
    const std::uint8_t command[] = {'h', 'e', 'l', 'p'};
    struct Case
    {
        std::uint32_t messageId;
        const std::uint8_t* data;
        std::uint32_t size;
        std::int64_t context;
        std::int32_t answer;
    };
    const Case cases[] = {
        {PrivateMessageIds::kIgnored, nullptr, 0, 0, 0},
        {PrivateMessageIds::kConsoleCommand, command, 4, 1, 7}, // needs an open editor
        {0x1234, command, 4, 1, 6},
        {0x1234, nullptr, 0, 0, 6},
        {PrivateMessageIds::kConsoleCommand, nullptr, 4, 1, 5},
    };
    for (const Case& c : cases) {
        PrivateMessageBlock message{c.messageId, c.size, c.data};
        EXPECT_EQ(Call(Ops::kPrivateMessage, c.context, &message), c.answer) << std::hex << c.messageId;
    }
}

} // namespace
