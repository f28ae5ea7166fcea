// Why the bundle's plug-in or its editor does not start, as the host hears it: an error entry in the
// host's log when the host gives log:log (with urid:map), a line on the standard error otherwise.
// The binaries are loaded from the built bundle and called as a host calls them.

#include "lv2/support/Lv2TestHost.h"
#include "host/HostRunner.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/log/log.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Lv2Test {
namespace {

using HostTest::TemporaryFolder;

constexpr const char* kStereoUri = "urn:vendaro:WX6Dcrackle:stereo";

// The host's log: every entry with its type.
class RecordingLog
{
public:
    RecordingLog() : m_log{this, &Printf, &VPrintf} {}
    LV2_Log_Log* Get() { return &m_log; }

    struct Entry
    {
        LV2_URID type;
        std::string text;
    };
    std::vector<Entry> entries;

private:
    static int VPrintf(LV2_Log_Handle handle, LV2_URID type, const char* format, va_list arguments)
    {
        char text[1024];
        const int length = std::vsnprintf(text, sizeof(text), format, arguments);
        static_cast<RecordingLog*>(handle)->entries.push_back({type, text});
        return length;
    }
    static int Printf(LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        const int length = VPrintf(handle, type, format, arguments);
        va_end(arguments);
        return length;
    }

    LV2_Log_Log m_log;
};

// What the calling code writes to the standard error while the scope lives.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture(const std::string& path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StandardErrorCapture() { Restore(); }
    std::string Take()
    {
        Restore();
        std::ifstream file(m_path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    int m_saved = -1;
};

// A binary of the built bundle and its descriptor function.
void* BundleSymbol(const char* binary, const char* symbol)
{
    const std::string path = std::string(VENDARO_LV2_BUNDLE) + "/" + binary;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ADD_FAILURE() << dlerror();
        return nullptr;
    }
    return dlsym(library, symbol);
}

const LV2_Descriptor* StereoDescriptor()
{
    const auto descriptor =
        reinterpret_cast<LV2_Descriptor_Function>(BundleSymbol("WX6Dcrackle_dsp.so", "lv2_descriptor"));
    if (!descriptor)
        return nullptr;
    for (std::uint32_t index = 0; const LV2_Descriptor* found = descriptor(index); ++index) {
        if (std::string(found->URI) == kStereoUri)
            return found;
    }
    return nullptr;
}

struct PluginFailureCase
{
    const char* name;
    bool moduleInFolder; // else an empty folder stands for the bundle
    double sampleRate;
    bool withLog;
    std::vector<std::string> expectedWords;
};

TEST(Lv2StartFailureTest, PluginThatCannotStartSaysWhyInTheHostsLogOrOnStandardError)
{
    const PluginFailureCase cases[] = {
        {"no module, log", false, 48000.0, true, {"cannot find the module", "WX6Dcrackle.so"}},
        {"no module, no log", false, 48000.0, false, {"cannot find the module", "WX6Dcrackle.so"}},
        {"rate refused, log", true, 1000.0, true, {"no instance at 1000 Hz"}},
    };
    const LV2_Descriptor* descriptor = StereoDescriptor();
    ASSERT_NE(descriptor, nullptr);
    UridMap& urids = TestWorld::Shared().GetUrids();
    for (const PluginFailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        TemporaryFolder folder;
        const std::string bundle = failure.moduleInFolder ? VENDARO_LV2_BUNDLE : folder.GetPath().string();
        RecordingLog log;
        LV2_Feature map{LV2_URID__map, urids.GetMap()};
        LV2_Feature logFeature{LV2_LOG__log, log.Get()};
        const LV2_Feature* withLog[] = {&map, &logFeature, nullptr};
        const LV2_Feature* withoutLog[] = {&map, nullptr};
        StandardErrorCapture standardError(folder / "stderr.txt");
        LV2_Handle instance = descriptor->instantiate(descriptor, failure.sampleRate, bundle.c_str(),
                                                      failure.withLog ? withLog : withoutLog);
        const std::string errors = standardError.Take();
        EXPECT_EQ(instance, nullptr);
        if (instance)
            descriptor->cleanup(instance);
        std::string told;
        if (failure.withLog) {
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].type, urids.Map(LV2_LOG__Error));
            told = log.entries[0].text;
            EXPECT_EQ(errors, "") << "told twice";
        } else {
            told = errors;
        }
        for (const std::string& word : failure.expectedWords)
            EXPECT_NE(told.find(word), std::string::npos) << word << " not in: " << told;
    }
}

TEST(Lv2StartFailureTest, EditorWithoutInstanceAccessSaysWhichFeatureIsMissing)
{
    const auto descriptor =
        reinterpret_cast<LV2UI_DescriptorFunction>(BundleSymbol("WX6Dcrackle_ui.so", "lv2ui_descriptor"));
    ASSERT_NE(descriptor, nullptr);
    const LV2UI_Descriptor* editor = descriptor(0);
    ASSERT_NE(editor, nullptr);
    UridMap& urids = TestWorld::Shared().GetUrids();
    RecordingLog log;
    LV2_Feature map{LV2_URID__map, urids.GetMap()};
    LV2_Feature logFeature{LV2_LOG__log, log.Get()};
    int parentWindow = 0;
    LV2_Feature parent{LV2_UI__parent, &parentWindow};
    const LV2_Feature* features[] = {&map, &logFeature, &parent, nullptr};
    const auto write = [](LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {};
    LV2UI_Widget widget = nullptr;
    EXPECT_EQ(editor->instantiate(editor, kStereoUri, VENDARO_LV2_BUNDLE, write, nullptr, &widget, features), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, urids.Map(LV2_LOG__Error));
    EXPECT_NE(log.entries[0].text.find(LV2_INSTANCE_ACCESS_URI), std::string::npos) << log.entries[0].text;
}

} // namespace
} // namespace Lv2Test
