#include "qvbase/util/ConfigFile.h"

#include "support/ChildWithinTime.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/SettingsFileAccess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Util::ConfigFile;
using Util::ConfigFileDatabase;
using Bytes = std::vector<std::uint8_t>;

const char* const kKeyPath = "SOFTWARE/Vendaro/Test";
const ConfigFileDatabase::KeyPath kKey = {"SOFTWARE", "Vendaro", "Test"};
const char* const kUserRoot = "CurrentUser";

using ScopedVariable = TestSupport::ScopedEnvironmentVariable;

std::vector<std::string> Texts(const std::vector<String>& names)
{
    std::vector<std::string> texts;
    for (const String& name : names)
        texts.push_back(name.Bytes());
    return texts;
}

Bytes BytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every test works on a database file of its own, named by the environment as the product's would be.
class ConfigFileTest : public ::testing::Test
{
protected:
    ConfigFileTest()
        : m_folder(MakeFolder()),
          m_path((m_folder / "settings.sqlite3").string()),
          m_variable(ConfigFileDatabase::kPathVariable, m_path.c_str())
    {
    }
    ~ConfigFileTest() override
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    static fs::path MakeFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "configfile-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? fs::path(made) : fs::path();
    }

    ConfigFileDatabase Database() const { return ConfigFileDatabase(m_path); }

    void Plant(const std::string& name, const ConfigFileDatabase::Value& value) const
    {
        ASSERT_TRUE(Database().WriteValue(kUserRoot, kKey, name, value));
    }

    std::optional<ConfigFileDatabase::Value> Raw(const std::string& name) const
    {
        return Database().ReadValue(kUserRoot, kKey, name);
    }

    fs::path m_folder;
    std::string m_path;
    ScopedVariable m_variable;
    ConfigFile m_store{kKeyPath};
};

// --- Names and paths ---------------------------------------------------------------------------------

TEST(ConfigFilePaths, KeyPathTakesBackslashes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SOFTWARE/X/Y", "SOFTWARE\\X\\Y"}, {"SOFTWARE\\X/Y", "SOFTWARE\\X\\Y"}, {"", ""}};
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ConfigFile(given).GetKeyPath().Bytes(), expected) << given;
}

struct NameCase
{
    const char* keyPath;
    const char* name;
    const char* key;
    const char* value;
};

TEST(ConfigFilePaths, NameSplitsIntoKeyAndValue)
{
    const NameCase cases[] = {
        {"K", "v", "K", "v"},
        {"K", "a/b/c", "K\\a\\b", "c"},
        {"K", "a\\b\\c", "K\\a\\b", "c"},
        {"K", "a\\/b/c", "K\\a/b", "c"},   // escaped slash inside a sub-key name
        {"K", "x/a\\/b", "K\\x", "a/b"},   // ... and inside a value name
        {"K", "x/a\\\\b", "K\\x", "a\\b"}, // escaped backslash inside a value name
        {"K", "a\\\\\\/b", "K", "a\\/b"},  // both, one after the other
        {"K", "a\\\\/b", "K\\a\\", "b"},   // an escaped backslash, then a separator
        {"K",
         "a\x07"
         "b/c\x07"
         "d",
         "K\\a\x07"
         "b",
         "c\x07"
         "d"},                       // control bytes are plain bytes
        {"K\\", "a/c", "K\\a", "c"}, // no doubled separator
        {"K", "a/", "K\\a", ""},     // the key's default value
        {"", "a/c", "\\a", "c"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(ConfigFile::BuildKeyPath(c.keyPath, c.name).Bytes(), c.key) << c.keyPath << " + " << c.name;
        EXPECT_EQ(ConfigFile::ValueName(c.name).Bytes(), c.value) << c.name;
    }
}

TEST_F(ConfigFileTest, EscapedSlashAddressesOneSubKey)
{
    ASSERT_TRUE(m_store.SetInt("a\\/b/c", 5));

    std::vector<String> names;
    m_store.GetSubKeyNames(names, String());
    EXPECT_EQ(Texts(names), std::vector<std::string>{"a/b"});
    m_store.GetValueNames(names, "a\\/b");
    EXPECT_EQ(Texts(names), std::vector<std::string>{"c"});
    EXPECT_TRUE(Database().ReadValue(kUserRoot, {"SOFTWARE", "Vendaro", "Test", "a/b"}, "c"));
    EXPECT_EQ(m_store.GetInt("a\\/b/c", 0), 5);
    EXPECT_EQ(m_store.GetInt("a/b/c", -1), -1);

    // A listed name holding "/" reads its value once escaped.
    ASSERT_TRUE(m_store.SetInt("p\\/q", 7));
    m_store.GetValueNames(names, String());
    ASSERT_EQ(Texts(names), std::vector<std::string>{"p/q"});
    EXPECT_EQ(ConfigFile::EscapeName(names[0]), String("p\\/q"));
    EXPECT_EQ(m_store.GetInt(ConfigFile::EscapeName(names[0]), 0), 7);
}

// A listed name holding "\" or "/" reads and writes its own value once escaped; a name written with an
// escaped "/" alone, as settings stored before hold them, reads as it always did.
TEST_F(ConfigFileTest, EscapedNamesAddressTheirOwnValue)
{
    const char* const names[] = {"Back\\Slash", "Trailing\\", "\\/", "Fill/Hover"};
    for (const char* name : names)
        ASSERT_TRUE(m_store.SetString(ConfigFile::EscapeName(name), name)) << name;
    std::vector<String> listed;
    m_store.GetSubKeyNames(listed, String());
    EXPECT_TRUE(listed.empty()) << "no name became a sub-key";
    m_store.GetValueNames(listed, String());
    EXPECT_EQ(Texts(listed), (std::vector<std::string>{"Back\\Slash", "Fill/Hover", "Trailing\\", "\\/"}));
    for (const String& name : listed)
        EXPECT_EQ(m_store.GetString(ConfigFile::EscapeName(name), ""), name) << name.Bytes();
    EXPECT_EQ(m_store.GetString("Fill\\/Hover", ""), String("Fill/Hover")) << "the escaped slash as it was";
}

TEST_F(ConfigFileTest, KeyPathWithTrailingSlashListsItsSubKeys)
{
    ConfigFile store("SOFTWARE/Vendaro/Test/");
    ASSERT_TRUE(store.SetInt("sub/v", 1));
    std::vector<String> names;
    store.GetValueNames(names, "sub");
    EXPECT_EQ(Texts(names), std::vector<std::string>{"v"});
    EXPECT_EQ(m_store.GetInt("sub/v", 0), 1);
}

// --- Values ------------------------------------------------------------------------------------------

TEST_F(ConfigFileTest, ValuesRoundTripAcrossStores)
{
    const std::uint32_t floatBits[] = {0x7FC12345u, 0xFFFFFFFFu, 0x80000000u, 0x7F800000u, 0x00000001u, 0x3FC00000u};
    const Bytes block = {0, 1, 2, 255, 0};
    {
        ConfigFile writer(kKeyPath);
        EXPECT_TRUE(writer.SetString("Text", "h\xC3\xA9llo \"w\" 'x'"));
        EXPECT_TRUE(writer.SetString("Empty", ""));
        EXPECT_TRUE(writer.SetInt("Int", std::numeric_limits<std::int32_t>::min()));
        EXPECT_TRUE(writer.SetUnsigned("Unsigned", 0xFFFFFFFFu));
        EXPECT_TRUE(writer.SetInt64("Int64", std::numeric_limits<std::int64_t>::min()));
        EXPECT_TRUE(writer.SetBool("On", true));
        EXPECT_TRUE(writer.SetBool("Off", false));
        EXPECT_TRUE(writer.SetBinaryVector("Block", block));
        EXPECT_TRUE(writer.SetBinaryVector("NoBytes", {}));
        for (std::uint32_t bits : floatBits)
            writer.SetFloat(String("Float/") + String::Number(bits, 16), std::bit_cast<float>(bits));
    }
    ConfigFile reader(kKeyPath);
    EXPECT_EQ(reader.GetString("Text", "d").Bytes(), "h\xC3\xA9llo \"w\" 'x'");
    const String empty = reader.GetString("Empty", "d");
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(reader.GetInt("Int", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reader.GetUnsigned("Unsigned", 0), 0xFFFFFFFFu);
    EXPECT_EQ(reader.GetInt64("Int64", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(reader.GetBool("On", false));
    EXPECT_FALSE(reader.GetBool("Off", true));
    Bytes read = {9};
    reader.GetBinaryVector("Block", read);
    EXPECT_EQ(read, block);
    reader.GetBinaryVector("NoBytes", read);
    EXPECT_TRUE(read.empty());
    for (std::uint32_t bits : floatBits) {
        const float value = reader.GetFloat(String("Float/") + String::Number(bits, 16), 0.25f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(value), bits) << std::hex << bits;
    }
}

// The stored form is what other processes and later versions read.
TEST_F(ConfigFileTest, SettersStoreTheRegistryEncodings)
{
    m_store.SetFloat("F", 1.0f);
    m_store.SetBool("B", true);
    m_store.SetInt("I", -2);
    m_store.SetInt64("Q", 0x0102030405060708);
    m_store.SetString("S", String::FromStd(std::string("ab\0cd", 5)));
    const std::pair<const char*, ConfigFileDatabase::Value> cases[] = {
        {"F", {ConfigFile::kTypeBinary, {0x00, 0x00, 0x80, 0x3F}}},
        {"B", {ConfigFile::kTypeDword, {1, 0, 0, 0}}},
        {"I", {ConfigFile::kTypeDword, {0xFE, 0xFF, 0xFF, 0xFF}}},
        {"Q", {ConfigFile::kTypeQword, {8, 7, 6, 5, 4, 3, 2, 1}}},
        {"S", {ConfigFile::kTypeString, BytesOf("ab")}}, // text ends at its first NUL
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Raw(name), expected) << name;
}

// What each getter makes of a stored value; an absent entry means the getter answers its default.
struct Reading
{
    std::optional<std::string> text = std::nullopt;
    std::optional<bool> flag = std::nullopt;
    std::optional<std::int32_t> integer = std::nullopt;
    std::optional<std::uint32_t> number = std::nullopt;
    std::optional<std::int64_t> wide = std::nullopt;
    std::optional<std::uint32_t> floatBits = std::nullopt;
    Bytes block = {}; // GetBinaryVector empties the vector when there is nothing to read
};

struct TypeCase
{
    const char* name;
    ConfigFileDatabase::Value stored;
    Reading expected;
};

void PrintTo(const TypeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigFileTypes : public ConfigFileTest, public ::testing::WithParamInterface<TypeCase>
{
protected:
    // Asks with two different defaults: the same answer to both is the stored value.
    template <typename T, typename Get>
    static std::optional<T> Probe(Get get, T first, T second)
    {
        const T a = get(first);
        const T b = get(second);
        return a == b ? std::optional<T>(a) : std::nullopt;
    }

    Reading Read(const String& name) const
    {
        Reading r;
        r.text = Probe<std::string>(
            [&](const std::string& d) { return m_store.GetString(name, String::FromStd(d)).Bytes(); },
            "\x01"
            "a",
            "\x01"
            "b");
        r.flag = Probe<bool>([&](bool d) { return m_store.GetBool(name, d); }, false, true);
        r.integer = Probe<std::int32_t>([&](std::int32_t d) { return m_store.GetInt(name, d); }, -11, -12);
        r.number = Probe<std::uint32_t>([&](std::uint32_t d) { return m_store.GetUnsigned(name, d); }, 11, 12);
        r.wide = Probe<std::int64_t>([&](std::int64_t d) { return m_store.GetInt64(name, d); }, -21, -22);
        r.floatBits = Probe<std::uint32_t>(
            [&](std::uint32_t d) {
                return std::bit_cast<std::uint32_t>(m_store.GetFloat(name, std::bit_cast<float>(d)));
            },
            0x7FC0AAAAu, 0x7FC0BBBBu);
        r.block = {42};
        m_store.GetBinaryVector(name, r.block);
        return r;
    }
};

TEST_P(ConfigFileTypes, GettersReadOnlyTheirTypeAndSize)
{
    Plant("Value", GetParam().stored);
    const Reading actual = Read("Value");
    const Reading& expected = GetParam().expected;
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.flag, expected.flag);
    EXPECT_EQ(actual.integer, expected.integer);
    EXPECT_EQ(actual.number, expected.number);
    EXPECT_EQ(actual.wide, expected.wide);
    EXPECT_EQ(actual.floatBits, expected.floatBits);
    EXPECT_EQ(actual.block, expected.block);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ConfigFileTypes,
    ::testing::Values(
        TypeCase{"DwordSeven", {ConfigFile::kTypeDword, {7, 0, 0, 0}}, {.flag = true, .integer = 7, .number = 7}},
        TypeCase{"DwordAllOnes",
                 {ConfigFile::kTypeDword, {255, 255, 255, 255}},
                 {.flag = true, .integer = -1, .number = 0xFFFFFFFFu}},
        TypeCase{"DwordZero", {ConfigFile::kTypeDword, {0, 0, 0, 0}}, {.flag = false, .integer = 0, .number = 0}},
        TypeCase{"DwordOfThreeBytes", {ConfigFile::kTypeDword, {7, 0, 0}}, {}},
        TypeCase{"Qword", {ConfigFile::kTypeQword, {5, 0, 0, 0, 0, 0, 0, 0}}, {.wide = 5}},
        TypeCase{"QwordOfFourBytes", {ConfigFile::kTypeQword, {5, 0, 0, 0}}, {}},
        TypeCase{"NumberAsText", {ConfigFile::kTypeString, BytesOf("12")}, {.text = "12"}},
        TypeCase{"EmptyText", {ConfigFile::kTypeString, {}}, {.text = ""}},
        TypeCase{"ExpandableText", {2, BytesOf("%HOME%")}, {}},
        TypeCase{"FourBytes",
                 {ConfigFile::kTypeBinary, {0, 0, 0x20, 0x40}},
                 {.floatBits = 0x40200000u, .block = {0, 0, 0x20, 0x40}}},
        TypeCase{"OneByteIsPadded", {ConfigFile::kTypeBinary, {1}}, {.floatBits = 1u, .block = {1}}},
        TypeCase{"NoBytesReadAsZero", {ConfigFile::kTypeBinary, {}}, {.floatBits = 0u, .block = {}}},
        TypeCase{"SixBytesGiveTheFirstFour",
                 {ConfigFile::kTypeBinary, {0, 0, 0x80, 0x3F, 9, 9}},
                 {.floatBits = 0x3F800000u, .block = {0, 0, 0x80, 0x3F, 9, 9}}}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

TEST_F(ConfigFileTest, MissingValuesGiveDefaultsAndCreateNothing)
{
    EXPECT_EQ(m_store.GetString("a/b/Text", "d").Bytes(), "d");
    EXPECT_EQ(m_store.GetInt("a/b/Int", 3), 3);
    EXPECT_EQ(m_store.GetInt64("a/b/Int64", 4), 4);
    EXPECT_FLOAT_EQ(m_store.GetFloat("a/b/Float", 0.5f), 0.5f);
    std::vector<String> names = {"stale"};
    m_store.GetSubKeyNames(names, "a");
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(m_store.DeleteValue("a/b/Int"));
    EXPECT_FALSE(m_store.DeleteKey("a/b"));
    EXPECT_FALSE(fs::exists(m_path)) << "reading or deleting made the database";

    ASSERT_TRUE(m_store.SetInt("x/Int", 1));
    EXPECT_EQ(m_store.GetInt("y/z/Int", 2), 2);
    m_store.GetSubKeyNames(names, String());
    EXPECT_EQ(Texts(names), std::vector<std::string>{"x"});
}

TEST_F(ConfigFileTest, NamesAreStoredVerbatim)
{
    const std::vector<std::string> names = {"it's",
                                            "say \"hi\"",
                                            "x'); DROP TABLE config_values; --",
                                            "100%_done",
                                            "tab\tname",
                                            "bell\x07name",
                                            "\xC3\xBCnic\xC3\xB6"
                                            "de"};
    for (const std::string& name : names) {
        ASSERT_TRUE(m_store.SetString(String::FromStd(name), String::FromStd(name))) << name;
        ASSERT_TRUE(m_store.SetInt(String::FromStd(name + "/v"), 1)) << name;
    }
    for (const std::string& name : names)
        EXPECT_EQ(m_store.GetString(String::FromStd(name), "d").Bytes(), name);

    std::vector<String> listed;
    m_store.GetValueNames(listed, String());
    std::vector<std::string> sortedNames = Texts(listed);
    std::sort(sortedNames.begin(), sortedNames.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedNames, expected);
    m_store.GetSubKeyNames(listed, String());
    EXPECT_EQ(listed.size(), names.size());
}

// --- Listing -----------------------------------------------------------------------------------------

TEST_F(ConfigFileTest, ListingsComeInRegistryOrder)
{
    for (const char* name : {"beta", "Alpha", "_under", "gamma", "Zed"}) {
        ASSERT_TRUE(m_store.SetInt(String("Keys/") + name + "/v", 1));
        ASSERT_TRUE(m_store.SetInt(String("Keys/") + name, 1));
    }
    // Upper-case folding puts '_' (0x5F) after the letters.
    const std::vector<std::string> expected = {"Alpha", "beta", "gamma", "Zed", "_under"};
    std::vector<String> names;
    m_store.GetSubKeyNames(names, "Keys");
    EXPECT_EQ(Texts(names), expected);
    m_store.GetValueNames(names, "Keys");
    EXPECT_EQ(Texts(names), expected);
    m_store.GetValueNames(names, "Keys/Missing");
    EXPECT_TRUE(names.empty());
}

TEST_F(ConfigFileTest, NamesIgnoreCaseAndKeepTheFirstSpelling)
{
    ASSERT_TRUE(m_store.SetInt("Group/Foo", 1));
    ASSERT_TRUE(m_store.SetInt("GROUP/FOO", 2));
    EXPECT_EQ(m_store.GetInt("group/foo", 0), 2);
    std::vector<String> names;
    m_store.GetValueNames(names, "gRoUp");
    EXPECT_EQ(Texts(names), std::vector<std::string>{"Foo"});
    m_store.GetSubKeyNames(names, String());
    EXPECT_EQ(Texts(names), std::vector<std::string>{"Group"});
}

TEST_F(ConfigFileTest, NameTooLongForTheListingBufferEndsTheListing)
{
    const std::string longName = "b" + std::string(ConfigFile::kNameBufferLength - 1, 'x');
    for (const std::string& name : {std::string("a"), longName, std::string("c")})
        ASSERT_TRUE(m_store.SetInt(String::FromStd(name), 1));
    std::vector<String> names;
    m_store.GetValueNames(names, String());
    EXPECT_EQ(Texts(names), std::vector<std::string>{"a"});
    EXPECT_EQ(m_store.GetInt(String::FromStd(longName), 0), 1);
}

// --- Deleting ----------------------------------------------------------------------------------------

TEST_F(ConfigFileTest, DeletingValuesAndKeys)
{
    ASSERT_TRUE(m_store.SetInt("k/sub/v", 1));
    ASSERT_TRUE(m_store.SetInt("k/w", 2));

    EXPECT_FALSE(m_store.DeleteKey("k")) << "a key with sub-keys stays";
    EXPECT_EQ(m_store.GetInt("k/w", 0), 2);
    EXPECT_EQ(m_store.GetInt("k/sub/v", 0), 1);

    EXPECT_TRUE(m_store.DeleteValue("k/w"));
    EXPECT_FALSE(m_store.DeleteValue("k/w"));
    EXPECT_EQ(m_store.GetInt("k/w", 0), 0);

    EXPECT_TRUE(m_store.DeleteKey("K/SUB"));
    EXPECT_EQ(m_store.GetInt("k/sub/v", 0), 0);
    std::vector<String> names;
    m_store.GetSubKeyNames(names, "k");
    EXPECT_TRUE(names.empty());

    EXPECT_TRUE(m_store.DeleteKey("k"));
    EXPECT_FALSE(m_store.DeleteKey("k"));
    EXPECT_FALSE(m_store.DeleteKey(String()));
    m_store.GetSubKeyNames(names, String());
    EXPECT_TRUE(names.empty());
    // A re-made key does not bring back values of the deleted one.
    ASSERT_TRUE(m_store.SetInt("k/other", 3));
    m_store.GetValueNames(names, "k");
    EXPECT_EQ(Texts(names), std::vector<std::string>{"other"});
}

// --- Roots, copies and databases ---------------------------------------------------------------------

TEST_F(ConfigFileTest, RootsAreSeparateAndCopiesKeepTheType)
{
    ConfigFile machine(kKeyPath, ConfigFile::Root::LocalMachine);
    ASSERT_TRUE(m_store.SetInt64("n/Wide", 1234567890123));
    Plant("Expandable", {2, BytesOf("%HOME%")});
    EXPECT_EQ(machine.GetInt64("n/Wide", -1), -1);

    machine.CopyValueFrom("n/Wide", m_store);
    machine.CopyValueFrom("Expandable", m_store);
    machine.CopyValueFrom("Missing/Value", m_store);
    EXPECT_EQ(machine.GetInt64("n/Wide", -1), 1234567890123);
    EXPECT_EQ(machine.GetInt("n/Wide", -1), -1);
    EXPECT_EQ(Database().ReadValue("LocalMachine", kKey, "Expandable"), Raw("Expandable"));
    std::vector<String> names;
    machine.GetSubKeyNames(names, String());
    EXPECT_EQ(Texts(names), std::vector<std::string>{"n"});
}

TEST_F(ConfigFileTest, CopyReadsTheSourceStoresDatabase)
{
    ASSERT_TRUE(m_store.SetString("Name", "first"));
    const std::string otherPath = (m_folder / "other.sqlite3").string();
    ScopedVariable other(ConfigFileDatabase::kPathVariable, otherPath.c_str());
    ConfigFile target(kKeyPath);
    EXPECT_EQ(target.GetString("Name", "d").Bytes(), "d");
    target.CopyValueFrom("Name", m_store);
    EXPECT_EQ(target.GetString("Name", "d").Bytes(), "first");
}

TEST_F(ConfigFileTest, DatabaseIsWrittenAheadAndSurvivesReopening)
{
    ASSERT_TRUE(m_store.SetInt("Kept", 17));
    // Bytes 18 and 19 of an SQLite file are the write and read versions: 2 in WAL mode.
    const Bytes header = FileBytes(m_path);
    ASSERT_GE(header.size(), 20u);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
    EXPECT_EQ(ConfigFile(kKeyPath).GetInt("Kept", 0), 17);
}

TEST_F(ConfigFileTest, BadBinaryArgumentsStoreNothing)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(m_store.SetBinaryData("Null", nullptr, 3));
    EXPECT_FALSE(m_store.SetBinaryData("Negative", bytes, -1));
    EXPECT_FALSE(Raw("Null"));
    EXPECT_FALSE(Raw("Negative"));
    EXPECT_TRUE(m_store.SetBinaryData("Nothing", nullptr, 0));
    EXPECT_EQ(Raw("Nothing"), (ConfigFileDatabase::Value{ConfigFile::kTypeBinary, {}}));
}

struct UnusableCase
{
    const char* name;
    // Prepares the folder and answers the database path to use.
    fs::path (*make)(const fs::path& folder);
};

void PrintTo(const UnusableCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigFileUnusable : public ConfigFileTest, public ::testing::WithParamInterface<UnusableCase>
{
};

TEST_P(ConfigFileUnusable, GettersGiveDefaultsAndSettersFail)
{
    const fs::path path = GetParam().make(m_folder);
    const Bytes before = fs::is_regular_file(path) ? FileBytes(path) : Bytes();
    ScopedVariable variable(ConfigFileDatabase::kPathVariable, path.c_str());
    ConfigFile store(kKeyPath);
    const std::uint8_t bytes[] = {1};

    EXPECT_FALSE(store.SetString("a/S", "x"));
    EXPECT_FALSE(store.SetBool("a/B", true));
    EXPECT_FALSE(store.SetInt("a/I", 1));
    EXPECT_FALSE(store.SetUnsigned("a/U", 1));
    EXPECT_FALSE(store.SetInt64("a/Q", 1));
    EXPECT_FALSE(store.SetBinaryVector("a/V", {1}));
    EXPECT_FALSE(store.SetBinaryData("a/D", bytes, 1));
    store.SetFloat("a/F", 1.0f);
    store.CopyValueFrom("a/S", m_store);
    EXPECT_EQ(store.GetString("a/S", "d").Bytes(), "d");
    EXPECT_TRUE(store.GetBool("a/B", true));
    EXPECT_EQ(store.GetInt("a/I", 5), 5);
    EXPECT_EQ(store.GetUnsigned("a/U", 5), 5u);
    EXPECT_EQ(store.GetInt64("a/Q", 5), 5);
    EXPECT_FLOAT_EQ(store.GetFloat("a/F", 2.0f), 2.0f);
    std::vector<String> names = {"stale"};
    store.GetSubKeyNames(names, String());
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(store.DeleteValue("a/S"));
    EXPECT_FALSE(store.DeleteKey("a"));
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(FileBytes(path), before) << "the foreign file was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ConfigFileUnusable,
                         ::testing::Values(UnusableCase{"BelowARegularFile",
                                                        [](const fs::path& folder) {
                                                            std::ofstream(folder / "file") << "x";
                                                            return folder / "file" / "settings.sqlite3";
                                                        }}),
                         [](const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; });

struct LocationCase
{
    const char* name;
    const char* database;
    const char* config;
    const char* home;
    const char* expected;
};

TEST(ConfigFileLocation, DefaultPathFollowsTheEnvironment)
{
    const LocationCase cases[] = {
        {"Named", "/x/y.db", "/cfg", "/h", "/x/y.db"},
        {"ConfigHome", nullptr, "/cfg", "/h", "/cfg/Vendaro/settings.sqlite3"},
        {"Home", nullptr, nullptr, "/h", "/h/.config/Vendaro/settings.sqlite3"},
        {"EmptyAndRelativeAreIgnored", "", "cfg", "/h", "/h/.config/Vendaro/settings.sqlite3"},
    };
    for (const LocationCase& c : cases) {
        ScopedVariable database(ConfigFileDatabase::kPathVariable, c.database);
        ScopedVariable config("XDG_CONFIG_HOME", c.config);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(ConfigFileDatabase::DefaultPath(), c.expected) << c.name;
    }
}

TEST_F(ConfigFileTest, FirstWriteMakesTheConfigFolder)
{
    ScopedVariable database(ConfigFileDatabase::kPathVariable, nullptr);
    ScopedVariable config("XDG_CONFIG_HOME", (m_folder / "config").c_str());
    ConfigFile store(kKeyPath);
    EXPECT_EQ(store.GetInt("v", 0), 0);
    EXPECT_FALSE(fs::exists(m_folder / "config"));
    ASSERT_TRUE(store.SetInt("v", 1));
    EXPECT_TRUE(fs::is_regular_file(m_folder / "config" / "Vendaro" / "settings.sqlite3"));
}

// --- Processes ---------------------------------------------------------------------------------------

TEST_F(ConfigFileTest, TwoProcessesKeepEveryWrite)
{
    constexpr int kProcesses = 2;
    constexpr int kWrites = 100;
    const auto valueName = [](int process, int index) {
        return String("Shared/p") + String::Number(process) + "_" + String::Number(index);
    };
    const auto counterName = [](int process) { return String("Shared/count") + String::Number(process); };

    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ConfigFile store(kKeyPath);
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                ok = store.SetInt(valueName(process, i), i) && ok;
                ok = store.SetInt(counterName(process), store.GetInt(counterName(process), 0) + 1) && ok;
            }
            // _exit skips the last attempt at deferred writes that a normal exit makes.
            ok = ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)) && ok;
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed in a child";
    }

    for (int process = 0; process < kProcesses; ++process) {
        EXPECT_EQ(m_store.GetInt(counterName(process), 0), kWrites);
        for (int i = 0; i < kWrites; ++i)
            EXPECT_EQ(m_store.GetInt(valueName(process, i), -1), i);
    }
    std::vector<String> names;
    m_store.GetValueNames(names, "Shared");
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kProcesses * (kWrites + 1)));
}

// --- One connection, and another process's lock -------------------------------------------------------

// The descriptors of this process open on the file.
std::vector<std::string> DescriptorsOf(const fs::path& file)
{
    std::vector<std::string> found;
    std::error_code error;
    const fs::path target = fs::canonical(file, error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code ignored;
        if (fs::read_symlink(entry.path(), ignored) == target)
            found.push_back(entry.path().filename().string());
    }
    return found;
}

std::optional<std::uint32_t> FileDword(const std::string& path, const std::string& name,
                                       const std::string& key = "SOFTWARE\\Vendaro\\Test")
{
    return TestSupport::ReadSettingsFileDword(path, key, name);
}

TEST_F(ConfigFileTest, OneConnectionServesEveryCallOfTheStore)
{
    ASSERT_TRUE(m_store.SetInt("First", 1));
    const std::vector<std::string> opened = DescriptorsOf(m_path);
    ASSERT_EQ(opened.size(), 1u) << "the store keeps its connection";
    std::vector<String> names;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(m_store.SetInt("Value", i));
        EXPECT_EQ(m_store.GetInt("Value", -1), i);
        m_store.GetValueNames(names, String());
        m_store.GetSubKeyNames(names, String());
        EXPECT_TRUE(m_store.DeleteValue("Value"));
    }
    EXPECT_EQ(DescriptorsOf(m_path), opened);
}

// A second connection holds the file's write lock, as another process would. The store's writes come back
// at once, read back from every store of this process, and reach the file, in their order, once the lock
// is gone.
TEST_F(ConfigFileTest, WritesBehindALockReadBackAndReachTheFileInOrder)
{
    ASSERT_TRUE(m_store.SetInt("Kept", 1));
    ASSERT_TRUE(m_store.SetInt("Gone", 1));
    TestSupport::SettingsFileLock lock(m_path);
    ASSERT_TRUE(lock.IsHeld());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(m_store.SetInt("Kept", 2));
    EXPECT_TRUE(m_store.SetString("New", "n"));
    EXPECT_TRUE(m_store.DeleteValue("Gone"));
    EXPECT_FALSE(m_store.DeleteValue("Never"));
    EXPECT_TRUE(m_store.SetInt("sub/Deep", 4));
    EXPECT_TRUE(m_store.SetInt("Kept", 3));
    // Each of these waited for the whole busy time-out before.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(ConfigFileDatabase::kBusyTimeoutMs / 2));

    ConfigFile other(kKeyPath);
    for (ConfigFile* store : {&m_store, &other}) {
        EXPECT_EQ(store->GetInt("Kept", 0), 3);
        EXPECT_EQ(store->GetString("New", "d").Bytes(), "n");
        EXPECT_EQ(store->GetInt("Gone", -1), -1);
        EXPECT_EQ(store->GetInt("sub/Deep", 0), 4);
        std::vector<String> names;
        store->GetValueNames(names, String());
        EXPECT_EQ(Texts(names), (std::vector<std::string>{"Kept", "New"}));
        store->GetSubKeyNames(names, String());
        EXPECT_EQ(Texts(names), std::vector<std::string>{"sub"});
    }
    EXPECT_EQ(FileDword(m_path, "Kept"), 1u) << "nothing reaches the file through the lock";
    EXPECT_EQ(FileDword(m_path, "Gone"), 1u);

    lock.Release();
    ASSERT_TRUE(ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)));
    EXPECT_EQ(FileDword(m_path, "Kept"), 3u);
    EXPECT_FALSE(FileDword(m_path, "Gone"));
    EXPECT_EQ(FileDword(m_path, "Deep", "SOFTWARE\\Vendaro\\Test\\sub"), 4u);
    const std::optional<TestSupport::SettingsFileValue> text =
        TestSupport::ReadSettingsFile(m_path, "SOFTWARE\\Vendaro\\Test", "New");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->bytes, BytesOf("n"));
    // Once the deferred writes are stored, writes go straight to the file again.
    ASSERT_TRUE(m_store.SetInt("Kept", 5));
    EXPECT_EQ(FileDword(m_path, "Kept"), 5u);
}

// A lock that keeps readers out gives the caller its default; the store's later write of that value, a
// guess made from the default, does not replace what the file holds (the user's setting), while a value
// the file does not hold is stored. Once read, a value is replaced as usual.
TEST_F(ConfigFileTest, AValueALockKeptFromBeingReadIsNotOverwrittenByAGuess)
{
    // Such a lock can only be taken while no other connection is open on the file.
    const std::string path = (m_folder / "exclusive.sqlite3").string();
    ScopedVariable variable(ConfigFileDatabase::kPathVariable, path.c_str());
    ASSERT_TRUE(ConfigFile(kKeyPath).SetInt("Stored", 7));
    TestSupport::SettingsFileLock lock(path, true);
    ASSERT_TRUE(lock.IsHeld());
    ConfigFile store(kKeyPath);
    EXPECT_EQ(store.GetInt("Stored", 1), 1);
    EXPECT_EQ(store.GetInt("Missing", 1), 1);
    EXPECT_TRUE(store.SetInt("Stored", 1));
    EXPECT_TRUE(store.SetInt("Missing", 2));
    lock.Release();
    ASSERT_TRUE(ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)));
    EXPECT_EQ(FileDword(path, "Stored"), 7u);
    EXPECT_EQ(FileDword(path, "Missing"), 2u);

    EXPECT_EQ(store.GetInt("Stored", 0), 7);
    ASSERT_TRUE(store.SetInt("Stored", 8));
    EXPECT_EQ(FileDword(path, "Stored"), 8u);
}

// Inside a write-behind scope even a free file is left to the writer thread; the values read back at once
// and a write after the scope still comes after them.
TEST_F(ConfigFileTest, WriteBehindLeavesTheFileToTheWriter)
{
    ASSERT_TRUE(m_store.SetInt("Value", 1));
    TestSupport::SettingsFileLock lock(m_path);
    ASSERT_TRUE(lock.IsHeld());
    {
        ConfigFile::WriteBehind behind(&m_store);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(m_store.SetInt("Value", 2));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ConfigFileDatabase::kShortWaitMs))
            << "the write waited for the lock";
        EXPECT_TRUE(m_store.SetBool("Flag", true));
        EXPECT_EQ(m_store.GetInt("Value", 0), 2);
    }
    EXPECT_TRUE(m_store.SetInt("Value", 3));
    EXPECT_EQ(m_store.GetInt("Value", 0), 3);
    EXPECT_EQ(FileDword(m_path, "Value"), 1u);
    lock.Release();
    ASSERT_TRUE(ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)));
    EXPECT_EQ(FileDword(m_path, "Value"), 3u);
    EXPECT_EQ(FileDword(m_path, "Flag"), 1u);
    ConfigFile::WriteBehind none(nullptr);
}

// A process that deferred writes and exits normally stores them as soon as the lock is released. The
// lock is taken after the fork: a connection's locks held at the fork would look held to the child too.
TEST_F(ConfigFileTest, AProcessStoresItsDeferredWritesAtExit)
{
    ASSERT_TRUE(m_store.SetInt("Before", 1));
    int toChild[2] = {-1, -1};
    int toParent[2] = {-1, -1};
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        char go = 0;
        if (read(toChild[0], &go, 1) != 1)
            _exit(2);
        ConfigFile store(kKeyPath);
        const bool ok = store.SetInt("FromChild", 7) && store.GetInt("FromChild", 0) == 7;
        const char done = ok ? 'y' : 'n';
        if (write(toParent[1], &done, 1) != 1)
            _exit(2);
        std::exit(ok ? 0 : 1);
    }
    TestSupport::SettingsFileLock lock(m_path);
    EXPECT_TRUE(lock.IsHeld());
    const char go = 'g';
    EXPECT_EQ(write(toChild[1], &go, 1), 1);
    char done = 0;
    EXPECT_EQ(read(toParent[0], &done, 1), 1);
    for (const int end : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(end);
    EXPECT_EQ(done, 'y');
    EXPECT_FALSE(FileDword(m_path, "FromChild"));
    lock.Release();
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileDword(m_path, "FromChild"), 7u);
}

// At the exit the last attempt at deferred writes may wait for another process's lock: it says so on
// standard error before it waits, naming the file, and stores the writes once the lock goes.
TEST_F(ConfigFileTest, AnExitThatWaitsForAnotherProcesssLockSaysWhatItWaitsFor)
{
    ASSERT_TRUE(m_store.SetInt("Before", 1));
    int toChild[2] = {-1, -1};
    int errorOut[2] = {-1, -1};
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(errorOut), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(errorOut[1], STDERR_FILENO);
        char go = 0;
        if (read(toChild[0], &go, 1) != 1)
            _exit(2);
        ConfigFile store(kKeyPath);
        const bool ok = store.SetInt("One", 1) && store.SetInt("Two", 2);
        std::exit(ok ? 0 : 1);
    }
    close(errorOut[1]);
    TestSupport::SettingsFileLock lock(m_path);
    ASSERT_TRUE(lock.IsHeld());
    const char go = 'g';
    EXPECT_EQ(write(toChild[1], &go, 1), 1);
    // The lock goes as soon as the child says it waits; a child that never says so waits its 5 s.
    std::string said;
    char buffer[256];
    ssize_t count = 0;
    while (said.find('\n') == std::string::npos && (count = read(errorOut[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(count));
    lock.Release();
    while ((count = read(errorOut[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, static_cast<std::size_t>(count));
    close(errorOut[0]);
    close(toChild[0]);
    close(toChild[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(said, "Waiting up to 5 s for the settings file \"" + m_path +
                        "\": another process holds it, and 2 settings changed here must still be stored.\n");
    EXPECT_EQ(FileDword(m_path, "One"), 1u);
    EXPECT_EQ(FileDword(m_path, "Two"), 2u);
}

// --- Damaged files -------------------------------------------------------------------------------------

struct DamageCase
{
    const char* name;
    // Puts the damage at path.
    void (*make)(const fs::path& path);
};

void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

class ConfigFileDamaged : public ConfigFileTest, public ::testing::WithParamInterface<DamageCase>
{
protected:
    // What is at path, to compare before and after: the kind and a regular file's bytes or a folder's names.
    static std::string Contents(const fs::path& path)
    {
        const fs::file_status status = fs::symlink_status(path);
        if (fs::is_regular_file(status)) {
            const Bytes bytes = FileBytes(path);
            return "file " + std::string(bytes.begin(), bytes.end());
        }
        if (fs::is_directory(status)) {
            std::string names = "folder";
            for (const fs::directory_entry& entry : fs::directory_iterator(path))
                names += " " + entry.path().filename().string();
            return names;
        }
        return fs::is_fifo(status) ? "pipe" : "other";
    }
};

// A damaged file in place of the settings database, found by objects made before and after: it is moved
// aside once, kept as it was under a name with the date, and the run's settings go to a new file; one
// line on standard error says so. The child process has a time limit: a pipe must not block it.
TEST_P(ConfigFileDamaged, IsSetAsideOnceAndTheRunsSettingsAreKept)
{
    const fs::path folder = m_folder / "damaged";
    const fs::path path = folder / "settings.sqlite3";
    fs::create_directory(folder);
    GetParam().make(path);
    const std::string before = Contents(path);
    const fs::path said = m_folder / "stderr.txt";

    const std::optional<int> answer = TestSupport::RunInChildWithin(std::chrono::seconds(30), [&] {
        const int out = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::dup2(out, STDERR_FILENO) < 0)
            return 10;
        ::setenv(ConfigFileDatabase::kPathVariable, path.c_str(), 1);
        ConfigFile first(kKeyPath);
        ConfigFile second(kKeyPath);
        if (first.GetInt("Before", 5) != 5 || second.GetInt("Before", 6) != 6)
            return 1;
        if (!first.SetInt("A", 1) || !second.SetInt("B", 2))
            return 2;
        if (first.GetInt("B", 0) != 2 || second.GetInt("A", 0) != 1)
            return 3;
        ConfigFile later(kKeyPath);
        if (!later.SetInt("C", 3) || later.GetInt("A", 0) != 1)
            return 4;
        return ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)) ? 0 : 5;
    });
    ASSERT_TRUE(answer.has_value()) << "the process did not finish";
    EXPECT_EQ(*answer, 0) << "a setting of the run was lost (step " << answer.value_or(-1) << ")";

    EXPECT_EQ(FileDword(path.string(), "A"), 1u);
    EXPECT_EQ(FileDword(path.string(), "B"), 2u);
    EXPECT_EQ(FileDword(path.string(), "C"), 3u);
    std::vector<fs::path> aside;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings-damaged-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u) << "the damaged file is set aside exactly once";
    const std::string asideName = aside[0].filename().string();
    EXPECT_TRUE(std::regex_match(asideName, std::regex(R"(settings-damaged-\d{8}-\d{6}\.sqlite3)"))) << asideName;
    EXPECT_EQ(Contents(aside[0]), before) << "the damaged file is kept as it was";

    std::ifstream in(said);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << "said once";
    EXPECT_NE(lines[0].find("\"" + path.string() + "\" is damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("moved aside to \"" + aside[0].string() + "\""), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConfigFileDamaged,
    ::testing::Values(DamageCase{"RandomBytes",
                                 [](const fs::path& path) {
                                     std::mt19937 generator(55);
                                     std::string bytes(8192, '\0');
                                     for (char& c : bytes)
                                         c = static_cast<char>(generator());
                                     std::ofstream(path, std::ios::binary) << bytes;
                                 }},
                      DamageCase{"TruncatedDatabase",
                                 [](const fs::path& path) {
                                     const fs::path whole = path.string() + ".whole";
                                     sqlite3* db = nullptr;
                                     sqlite3_open(whole.c_str(), &db);
                                     sqlite3_exec(db,
                                                  "CREATE TABLE t (x BLOB);"
                                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                  "WHERE i < 200) INSERT INTO t SELECT randomblob(300) FROM n;",
                                                  nullptr, nullptr, nullptr);
                                     sqlite3_close(db);
                                     const Bytes bytes = FileBytes(whole);
                                     std::ofstream(path, std::ios::binary)
                                         .write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size() / 2));
                                     fs::remove(whole);
                                 }},
                      DamageCase{"AFolder",
                                 [](const fs::path& path) {
                                     fs::create_directory(path);
                                     std::ofstream(path / "inside") << "x";
                                 }},
                      DamageCase{"ANamedPipe", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// A file another process holds is busy, not damaged: it stays where it is and nothing is said about it,
// whether the lock keeps writers out or readers too.
TEST_F(ConfigFileTest, ALockedFileIsNeverSetAside)
{
    for (const bool blockReaders : {false, true}) {
        SCOPED_TRACE(blockReaders ? "readers kept out" : "writers kept out");
        // A lock that keeps readers out can only be taken while no other connection is open on the file.
        const std::string path = (m_folder / (blockReaders ? "exclusive.sqlite3" : "locked.sqlite3")).string();
        ScopedVariable variable(ConfigFileDatabase::kPathVariable, path.c_str());
        ASSERT_TRUE(ConfigFile(kKeyPath).SetInt("Kept", 1));
        TestSupport::SettingsFileLock lock(path, blockReaders);
        ASSERT_TRUE(lock.IsHeld());
        ::testing::internal::CaptureStderr();
        {
            ConfigFile store(kKeyPath);
            EXPECT_EQ(store.GetInt("Kept", 7), blockReaders ? 7 : 1);
            EXPECT_TRUE(store.SetInt("Later", 2)) << "deferred";
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        lock.Release();
        EXPECT_EQ(said, "");
        ASSERT_TRUE(ConfigFileDatabase::WaitForDeferredWrites(std::chrono::seconds(10)));
        EXPECT_EQ(FileDword(path, "Kept"), 1u);
        EXPECT_EQ(FileDword(path, "Later"), 2u);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

} // namespace
