// The module's ReWire exports as a ReWire host calls them: the empty device's description before
// any opening, the answers with and without a device, and opening without a ReWire library.
#include "plugincore/ReWireDevice.h"

#include "LoadedModule.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using ReWire::DeviceInfoRecord;

struct Exports
{
    std::int32_t (*open)(const void*);
    void (*close)();
    bool (*isCloseOK)();
    void (*drive)(const void*, void*);
    void (*idle)();
    void (*setAudioInfo)(const void*);
    bool (*isPanelLaunched)();
    std::int32_t (*launchPanel)();
    std::int32_t (*quitPanel)();
    void (*getDeviceInfo)(void*);
    void (*getNameAndVersion)(std::uint32_t*, char*);
    void (*getSignature)(char*);
    void (*getEventInfo)(void*);
    void (*getEventBusInfo)(std::uint32_t, void*);
    void (*getEventChannelInfo)(std::uint32_t, void*);
    void (*getEventControllerInfo)(std::uint32_t, void*);
    void (*getEventNoteInfo)(std::uint32_t, void*);
};

std::uint32_t GetU32(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class ReWireExports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_module.IsLoaded()) << dlerror();
        Resolve(m_exports.open, "RWDEFOpenDevice");
        Resolve(m_exports.close, "RWDEFCloseDevice");
        Resolve(m_exports.isCloseOK, "RWDEFIsCloseOK");
        Resolve(m_exports.drive, "RWDEFDriveAudio");
        Resolve(m_exports.idle, "RWDEFIdle");
        Resolve(m_exports.setAudioInfo, "RWDEFSetAudioInfo");
        Resolve(m_exports.isPanelLaunched, "RWDEFIsPanelAppLaunched");
        Resolve(m_exports.launchPanel, "RWDEFLaunchPanelApp");
        Resolve(m_exports.quitPanel, "RWDEFQuitPanelApp");
        Resolve(m_exports.getDeviceInfo, "RWDEFGetDeviceInfo");
        Resolve(m_exports.getNameAndVersion, "RWDEFGetDeviceNameAndVersion");
        Resolve(m_exports.getSignature, "RWDEFGetDeviceSignature");
        Resolve(m_exports.getEventInfo, "RWDEFGetEventInfo");
        Resolve(m_exports.getEventBusInfo, "RWDEFGetEventBusInfo");
        Resolve(m_exports.getEventChannelInfo, "RWDEFGetEventChannelInfo");
        Resolve(m_exports.getEventControllerInfo, "RWDEFGetEventControllerInfo");
        Resolve(m_exports.getEventNoteInfo, "RWDEFGetEventNoteInfo");
        setenv(ReWire::Library::kPathVariable, "/nonexistent/ReWire/libReWire.so", 1);
    }
    void TearDown() override
    {
        unsetenv(ReWire::Library::kPathVariable);
        if (m_exports.close)
            m_exports.close();
    }

    template <typename Function>
    void Resolve(Function& function, const char* name)
    {
        function = m_module.Get<Function>(name);
        ASSERT_NE(function, nullptr) << name;
    }

    std::int32_t Open()
    {
        std::vector<std::uint8_t> record(16);
        return m_exports.open(record.data());
    }

    // Every call that needs a device, with records the way a host passes them.
    void CallEverything()
    {
        std::vector<std::uint8_t> input(0x870), output(0x20), audioInfo(8), query(64);
        m_exports.drive(input.data(), output.data());
        m_exports.idle();
        m_exports.setAudioInfo(audioInfo.data());
        m_exports.getEventInfo(query.data());
        m_exports.getEventBusInfo(0, query.data());
        m_exports.getEventChannelInfo(0, query.data());
        m_exports.getEventControllerInfo(0, query.data());
        m_exports.getEventNoteInfo(0, query.data());
        EXPECT_EQ(GetU32(output, ReWire::ReWireDevice::kEventCount), 0u);
    }

    InstanceTesting::LoadedModule m_module;
    Exports m_exports{};
};

TEST_F(ReWireExports, DescribeAnEmptyDeviceWithoutOpeningOne)
{
    std::vector<std::uint8_t> info(DeviceInfoRecord::kSize, 0xCC);
    m_exports.getDeviceInfo(info.data());
    EXPECT_EQ(GetU32(info, 0), 0xCCCCCCCCu); // the host's own bytes
    for (std::size_t i = 0; i < DeviceInfoRecord::kNameSize; ++i)
        EXPECT_EQ(info[DeviceInfoRecord::kName + i], 0) << i;
    EXPECT_EQ(GetU32(info, DeviceInfoRecord::kChannelCount), 0u);
    for (std::size_t offset = DeviceInfoRecord::kChannelBits; offset < DeviceInfoRecord::kInfoValue; offset += 4)
        EXPECT_EQ(GetU32(info, offset), 0u) << offset;
    EXPECT_EQ(GetU32(info, DeviceInfoRecord::kInfoValue), 2u);
    EXPECT_EQ(GetU32(info, DeviceInfoRecord::kVersion), 1000000u);

    std::uint32_t version = 0;
    char name[32];
    std::memset(name, 'x', sizeof name);
    m_exports.getNameAndVersion(&version, name);
    EXPECT_EQ(version, 1000000u);
    EXPECT_STREQ(name, "");
    char signature[32];
    std::memset(signature, 'x', sizeof signature);
    m_exports.getSignature(signature);
    EXPECT_STREQ(signature, "");
}

TEST_F(ReWireExports, WithoutADeviceTheDefaultAnswersComeBack)
{
    EXPECT_TRUE(m_exports.isCloseOK());
    EXPECT_FALSE(m_exports.isPanelLaunched());
    EXPECT_EQ(m_exports.launchPanel(), 202);
    EXPECT_EQ(m_exports.quitPanel(), 1);
    CallEverything();
    m_exports.close();
}

// The library is looked for by absolute path only; without a usable one the device opens without a
// connection, as with a library that cannot connect.
TEST_F(ReWireExports, OpeningWithoutAUsableLibraryLeavesADeviceWithoutConnection)
{
    const char* paths[] = {"/nonexistent/ReWire/libReWire.so", "libc.so.6", VENDARO_MODULE_PATH};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        setenv(ReWire::Library::kPathVariable, path, 1);
        EXPECT_EQ(Open(), ReWire::ReWireDevice::kNoLibrary);
        EXPECT_EQ(Open(), 4); // one device at most
        EXPECT_TRUE(m_exports.isCloseOK());
        EXPECT_FALSE(m_exports.isPanelLaunched());
        EXPECT_EQ(m_exports.launchPanel(), 1);
        EXPECT_EQ(m_exports.quitPanel(), 666);
        CallEverything();
        m_exports.close();
        EXPECT_EQ(m_exports.launchPanel(), 202);
    }
}

TEST_F(ReWireExports, NullRecordsAreIgnored)
{
    m_exports.getDeviceInfo(nullptr);
    m_exports.getNameAndVersion(nullptr, nullptr);
    m_exports.getSignature(nullptr);
    EXPECT_EQ(m_exports.open(nullptr), ReWire::ReWireDevice::kNoLibrary);
    m_exports.drive(nullptr, nullptr);
    m_exports.setAudioInfo(nullptr);
}

} // namespace
