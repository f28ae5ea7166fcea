#include "plugincore/controller/BoolParamConfigFile.h"
#include "plugincore/controller/FloatParamConfigFile.h"
#include "plugincore/controller/StringParamConfigFile.h"

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/ConfigFileDatabase.h"
#include "qvbase/util/Trackable.h"

#include "controller/ParamProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Controller;

constexpr const char* kKeyPath = "SOFTWARE/Vendaro/ParamTest";
constexpr const char* kName = "Design/Zoom";
constexpr float kUnset = -12345.0f; // a sentinel default for reading the store back
constexpr auto kOnChange = FloatParamConfigFile::Storage::WriteOnChange;
constexpr auto kOnDestroy = FloatParamConfigFile::Storage::WriteOnDestroy;

// Each test gets a settings database of its own in a fresh temporary folder.
class ParamConfigFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "param-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_store = MakeStore(m_folder / "settings.sqlite3");
    }
    void TearDown() override
    {
        m_store.reset();
        unsetenv(Util::ConfigFileDatabase::kPathVariable);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    // ConfigFile picks its database when it is made.
    static std::unique_ptr<Util::ConfigFile> MakeStore(const fs::path& database)
    {
        setenv(Util::ConfigFileDatabase::kPathVariable, database.c_str(), 1);
        return std::make_unique<Util::ConfigFile>(kKeyPath);
    }

    Util::ConfigFile& Store() { return *m_store; }
    float StoredFloat() { return Store().GetFloat(kName, kUnset); }

    fs::path m_folder;
    std::unique_ptr<Util::ConfigFile> m_store;
};

// A store that counts the float and bool writes that reach it.
class CountingStore : public Util::ConfigFile
{
public:
    CountingStore() : Util::ConfigFile(kKeyPath) {}
    void SetFloat(const String& name, float value) override
    {
        ++writes;
        Util::ConfigFile::SetFloat(name, value);
    }
    bool SetBool(const String& name, bool value) override
    {
        ++writes;
        return Util::ConfigFile::SetBool(name, value);
    }
    int writes = 0;
};

template <typename T>
using ValueLog = ParamProbes::SignalProbe<T>;

TEST_F(ParamConfigFileTest, FloatStartsFromTheStoreOrFromItsDefault)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        void (*seed)(Util::ConfigFile&);
        float expected; // default 4 in 1..10
    } cases[] = {
        {"nothing stored", [](Util::ConfigFile&) {}, 4.0f},
        {"a stored float", [](Util::ConfigFile& s) { s.SetFloat(kName, 7.5f); }, 7.5f},
        {"a DWORD", [](Util::ConfigFile& s) { s.SetUnsigned(kName, 7); }, 4.0f},
        {"a text", [](Util::ConfigFile& s) { s.SetString(kName, "7"); }, 4.0f},
        {"a NaN", [](Util::ConfigFile& s) { s.SetFloat(kName, kNaN); }, 4.0f},
        {"above the range", [](Util::ConfigFile& s) { s.SetFloat(kName, 25.0f); }, 10.0f},
        {"below the range", [](Util::ConfigFile& s) { s.SetFloat(kName, -3.0f); }, 1.0f},
        {"infinity", [](Util::ConfigFile& s) { s.SetFloat(kName, kInf); }, 10.0f},
        {"too few bytes", [](Util::ConfigFile& s) { s.SetBinaryVector(kName, {0x00}); }, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        static_cast<void>(Store().DeleteValue(kName));
        c.seed(Store());
        const FloatParamConfigFile param(4.0f, {1.0f, 10.0f}, &Store(), kName, kOnDestroy);
        EXPECT_EQ(param.LoadValue(), c.expected);
        EXPECT_EQ(param.GetDefault(), 4.0f);
        EXPECT_EQ(param.GetRange(), (value_range<float>{1.0f, 10.0f}));
    }
}

TEST_F(ParamConfigFileTest, WriteOnChangeWritesBeforeTellingAnyone)
{
    Store().SetUnsigned(kName, 7); // of the wrong type: replaced on the first change
    FloatParamConfigFile param(4.0f, {1.0f, 10.0f}, &Store(), kName, kOnChange);
    std::vector<float> storedAtSignal;
    Trackable tracker;
    Util::ConnectTrackedSlot(
        param.GetValueSignal(), [&](const float&) { storedAtSignal.push_back(StoredFloat()); }, tracker);

    param.SetValue(25.0f);
    EXPECT_EQ(storedAtSignal, std::vector<float>{10.0f});
    std::vector<std::uint8_t> bytes;
    Store().GetBinaryVector(kName, bytes);
    EXPECT_EQ(bytes.size(), Util::ConfigFile::kFloatSize);
    EXPECT_EQ(Store().GetUnsigned(kName, 99u), 99u); // the DWORD is gone

    param.SetValue(10.0f); // unchanged: neither written nor signalled
    EXPECT_EQ(storedAtSignal.size(), 1u);
}

TEST_F(ParamConfigFileTest, WriteOnChangeWritesBackAStoredValueThatNeededSettling)
{
    Store().SetFloat(kName, 25.0f);
    {
        const FloatParamConfigFile param(4.0f, {1.0f, 10.0f}, &Store(), kName, kOnChange);
        EXPECT_EQ(StoredFloat(), 10.0f);
    }
    Store().SetFloat(kName, 7.0f);
    const FloatParamConfigFile settled(4.0f, {1.0f, 10.0f}, &Store(), kName, kOnChange);
    EXPECT_EQ(StoredFloat(), 7.0f); // a valid stored value is left as it is
}

TEST_F(ParamConfigFileTest, WritesOncePerChangeOrOnceAtDestruction)
{
    CountingStore store; // same database as Store()
    auto onDestroy =
        std::make_unique<FloatParamConfigFile>(4.0f, value_range<float>{1.0f, 10.0f}, &store, kName, kOnDestroy);
    for (float value : {2.0f, 3.0f, 3.0f, 8.0f})
        onDestroy->SetValue(value);
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(StoredFloat(), kUnset);
    onDestroy.reset();
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(StoredFloat(), 8.0f);

    store.writes = 0;
    FloatParamConfigFile onChange(4.0f, {1.0f, 10.0f}, &store, "Other", kOnChange);
    for (float value : {2.0f, 3.0f, 3.0f, 8.0f, 30.0f, 10.0f})
        onChange.SetValue(value);
    EXPECT_EQ(store.writes, 4); // 2, 3, 8 and the clamped 10
}

TEST_F(ParamConfigFileTest, BoolWriteOnDestroyWritesOnlyAtTheEnd)
{
    CountingStore store;
    {
        BoolParamConfigFile param(false, &store, kName, BoolParamConfigFile::Storage::WriteOnDestroy);
        param.SetValue(true);
        param.SetValue(false);
        param.SetValue(true);
        EXPECT_EQ(store.writes, 0);
    }
    EXPECT_EQ(store.writes, 1);
    EXPECT_TRUE(Store().GetBool(kName, false));
}

TEST_F(ParamConfigFileTest, OtherWriteModesNeverWrite)
{
    const auto never = static_cast<FloatParamConfigFile::Storage::WriteMode>(2);
    {
        FloatParamConfigFile param(4.0f, {1.0f, 10.0f}, &Store(), kName, never);
        param.SetValue(6.0f);
    }
    EXPECT_EQ(StoredFloat(), kUnset);
}

TEST_F(ParamConfigFileTest, BoolTakesAnyNonzeroDwordAsTrue)
{
    const auto onDestroy = BoolParamConfigFile::Storage::WriteOnDestroy;
    Store().SetUnsigned(kName, 5);
    const BoolParamConfigFile param(false, &Store(), kName, onDestroy);
    EXPECT_TRUE(param.LoadValue());
    EXPECT_EQ(param.GetRange(), (value_range<bool>{false, true}));
    EXPECT_FALSE(param.GetDefault());

    Store().SetString("Text", "0"); // of the wrong type: the default stays
    const BoolParamConfigFile fromText(true, &Store(), "Text", onDestroy);
    EXPECT_TRUE(fromText.LoadValue());
}

TEST_F(ParamConfigFileTest, TextStartsFromTheStoreAndIgnoresNullVersusEmpty)
{
    const auto onChange = StringParamConfigFile::Storage::WriteOnChange;
    {
        StringParamConfigFile param(&Store(), kName, onChange, String());
        ValueLog<String> log(param.GetValueSignal());
        param.SetValue(String(""));
        EXPECT_TRUE(log.values.empty());
        EXPECT_EQ(Store().GetString(kName, "unset"), "unset"); // nothing written
        param.SetValue(String("Arial"));
        EXPECT_EQ(Store().GetString(kName, "unset"), "Arial");
    }
    const StringParamConfigFile reopened(&Store(), kName, onChange, String("Default"));
    EXPECT_EQ(reopened.LoadValue(), "Arial");
    EXPECT_EQ(reopened.GetDefault(), "Default");
}

TEST_F(ParamConfigFileTest, AFailingOrMissingStoreStillChangesTheValueInMemory)
{
    // The database would live below a regular file, so it can never be created.
    const fs::path blocker = m_folder / "blocker";
    std::ofstream(blocker) << "x";
    const auto unwritable = MakeStore(blocker / "settings.sqlite3");
    Util::ConfigFile* const stores[] = {unwritable.get(), nullptr};
    for (Util::ConfigFile* store : stores) {
        SCOPED_TRACE(store ? "unwritable store" : "no store");
        FloatParamConfigFile param(4.0f, {1.0f, 10.0f}, store, kName, kOnChange);
        ValueLog<float> log(param.GetValueSignal());
        param.SetValue(6.0f);
        EXPECT_EQ(param.LoadValue(), 6.0f);
        EXPECT_EQ(log.values, std::vector<float>{6.0f});
    }
}

} // namespace
