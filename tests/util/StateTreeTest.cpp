#include "qvbase/util/StateTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Util::StateTree;
using Util::StateValue;

checked_value<StateTree> Read(const std::string& text)
{
    // Callers hand over the text with its terminator.
    return StateTree::FromJsonText(text.c_str(), text.size() + 1);
}

checked_value<StateTree> ReadBack(const StateTree& tree)
{
    return Read(StateTree::ToJsonText(tree).Bytes());
}

TEST(StateTreeJsonTest, WritesStyledNodesAndReadsThemBack)
{
    const StateTree tree{{"Gain", 0.5f}, {"On", true}};
    const std::string expected = "{\n"
                                 "   \"Gain\" : {\n"
                                 "      \"Type\" : \"Float\",\n"
                                 "      \"Value\" : 0.5\n"
                                 "   },\n"
                                 "   \"On\" : {\n"
                                 "      \"Type\" : \"Bool\",\n"
                                 "      \"Value\" : true\n"
                                 "   }\n"
                                 "}\n";
    EXPECT_EQ(StateTree::ToJsonText(tree).Bytes(), expected);

    const checked_value<StateTree> read = Read(expected);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tree);
}

TEST(StateTreeJsonTest, EveryKindRoundTrips)
{
    const StateTree inner{{"Count", 3u}, {"Empty", StateTree()}};
    const StateTree tree{
        {"UInt max", std::numeric_limits<std::uint32_t>::max()},
        {"UInt zero", 0u},
        {"Int min", std::numeric_limits<std::int32_t>::min()},
        {"Int", -7},
        {"Float", -1.0e-7f},
        {"Float max", std::numeric_limits<float>::max()},
        {"Float third", 1.0f / 3.0f},
        {"Bool", false},
        {"Text", "Gr\xC3\xB6\xC3\x9F"
                 "e \"quoted\" \\ \t line\nbreak"},
        {"Empty text", ""},
        {"Bytes", StateValue::Bytes{0x00, 0xFF, 0x10}},
        {"No bytes", StateValue::Bytes{}},
        {"Array", StateValue::Array{1u, -2, 2.5f, true, "x", StateValue::Bytes{7}, StateValue::Array{}, inner}},
        {"Empty array", StateValue::Array{}},
        {"Dictionary", StateTree{{"Inner", inner}, {"List", StateValue::Array{StateValue::Array{inner}}}}},
        {"key with \"quotes\" and / slash", 1u},
        {"", 2u},
    };
    const String text = StateTree::ToJsonText(tree);
    const checked_value<StateTree> read = Read(text.Bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tree);
    EXPECT_EQ(StateTree::ToJsonText(*read).Bytes(), text.Bytes());
    EXPECT_EQ(read->at("Array").GetKind(), StateValue::kArray);
}

TEST(StateTreeJsonTest, InfiniteFloatsReadBackWithoutLosingTheState)
{
    const float inf = std::numeric_limits<float>::infinity();
    const StateTree tree{{"Floor", -inf}, {"Ceiling", inf}, {"Gain", 0.25f}, {"Note", "1e+9999 stays text"}};
    const String text = StateTree::ToJsonText(tree);
    EXPECT_NE(text.View().find("-1e+9999"), std::string_view::npos);
    const checked_value<StateTree> read = Read(text.Bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tree);

    const checked_value<StateTree> tiny = Read(R"({"T": {"Type": "Float", "Value": 1e-9999}})");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->at("T"), StateValue(0.0f));
}

TEST(StateTreeJsonTest, TextIsWrittenUpToItsFirstNul)
{
    const StateTree tree{{"T", String::FromBytes("ab\0cd", 5)}};
    const String text = StateTree::ToJsonText(tree);
    EXPECT_EQ(text.View().find("cd"), std::string_view::npos);
    const checked_value<StateTree> read = Read(text.Bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("T").GetIf<String>()->Bytes(), "ab");
}

// Keys are kept whole: keys that differ only after a zero byte are two members of the text, never one
// key written twice, and each comes back with its own value.
TEST(StateTreeJsonTest, KeysWithZeroBytesStayDistinct)
{
    const StateTree inner{{String::FromBytes("x\0", 2), 1u}, {"x", 2u}};
    const StateTree tree{
        {"", 1u},
        {String::FromBytes("\0", 1), 2u},
        {String::FromBytes("\0\0", 2), 3u},
        {String::FromBytes("a\0b", 3), 4u},
        {"a", 5u},
        {"Inner", inner},
        {"List", StateValue::Array{inner}},
    };
    const String text = StateTree::ToJsonText(tree);
    for (const char* key : {"\"\" :", "\"\\u0000\" :", "\"\\u0000\\u0000\" :", "\"a\\u0000b\" :", "\"a\" :"})
        EXPECT_NE(text.View().find(key), std::string_view::npos) << key << " in\n" << text.Bytes();
    const checked_value<StateTree> read = Read(text.Bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, tree);
    EXPECT_EQ(StateTree::ToJsonText(*read).Bytes(), text.Bytes());
}

TEST(StateTreeJsonTest, LengthCountsTheTerminator)
{
    EXPECT_TRUE(StateTree::FromJsonText(nullptr, 0));
    EXPECT_TRUE(StateTree::FromJsonText("", 0)->empty());
    // The last byte is the terminator and is never parsed, whatever it holds.
    const std::string text = "{\"A\":{\"Type\":\"UInt\",\"Value\":12}}";
    const checked_value<StateTree> withTerminator = StateTree::FromJsonText(text.data(), text.size() + 1);
    ASSERT_TRUE(withTerminator);
    EXPECT_EQ(withTerminator->at("A"), StateValue(12u));
    EXPECT_FALSE(StateTree::FromJsonText(text.data(), text.size()));
    EXPECT_FALSE(StateTree::FromJsonText("{}", 1));
    EXPECT_FALSE(StateTree::FromJsonText(nullptr, 3));
}

struct ReadCase
{
    const char* name;
    std::string text;
    bool succeeds;
    StateTree expected; // compared on success
};

std::string Node(const std::string& type, const std::string& value)
{
    return "{\"Type\":\"" + type + "\",\"Value\":" + value + "}";
}

std::string One(const std::string& type, const std::string& value)
{
    return "{\"A\":" + Node(type, value) + "}";
}

const ReadCase kReadCases[] = {
    {"EmptyObject", "{}", true, {}},
    {"WithComments", "// saved\n{ /* one */ \"A\": " + Node("UInt", "1") + " }", true, {{"A", 1u}}},
    {"ExtraMemberIgnored", "{\"A\":{\"Type\":\"Int\",\"Value\":-4,\"Note\":\"x\"}}", true, {{"A", -4}}},
    {"NullConvertsToZero", One("UInt", "null"), true, {{"A", 0u}}},
    {"NumberAsBool", One("Bool", "2"), true, {{"A", true}}},
    {"IntegerAsFloat", One("Float", "2"), true, {{"A", 2.0f}}},
    {"RealAsInt", One("Int", "3.9"), true, {{"A", 3}}},
    {"NumberAsString", One("String", "5"), true, {{"A", "5"}}},
    {"EmptyBase64", One("Base64", "\"\""), true, {{"A", StateValue::Bytes{}}}},
    {"ArrayRoot", "[]", false, {}},
    {"NumberRoot", "42", false, {}},
    {"Truncated", "{\"A\":" + Node("UInt", "1"), false, {}},
    {"EmptyText", "", false, {}},
    {"LowerCaseType", One("uint", "1"), false, {}},
    {"EmptyType", One("", "1"), false, {}},
    {"TypeWithNulInside", One("UInt\\u0000x", "1"), false, {}},
    {"TypeNotText", "{\"A\":{\"Type\":[1],\"Value\":1}}", false, {}},
    {"MemberNotNode", "{\"A\":1}", false, {}},
    {"MissingValue", "{\"A\":{\"Type\":\"UInt\"}}", false, {}},
    {"MissingType", "{\"A\":{\"Value\":1}}", false, {}},
    {"ArrayNotArray", One("Array", "{}"), false, {}},
    {"DictionaryNotObject", One("Dictionary", "[]"), false, {}},
    {"ElementNotNode", One("Array", "[1]"), false, {}},
    {"ElementMissingValue", One("Array", "[{\"Type\":\"UInt\"}]"), false, {}},
    {"NegativeUInt", One("UInt", "-1"), false, {}},
    {"HugeUInt", One("UInt", "1e20"), false, {}},
    {"IntOutOfRange", One("Int", "3000000000"), false, {}},
    {"TextAsFloat", One("Float", "\"x\""), false, {}},
    {"TextAsBool", One("Bool", "\"yes\""), false, {}},
    {"ObjectAsString", One("String", "{}"), false, {}},
    {"ArrayAsBase64", One("Base64", "[]"), false, {}},
    {"Base64MissingPad", One("Base64", "\"AP8\""), false, {}},
    {"Base64WithBlank", One("Base64", "\"AP 8=\""), false, {}},
    {"Base64ForeignCharacter", One("Base64", "\"AP*=\""), false, {}},
    {"DeepBadNode",
     "{\"Good\":" + Node("UInt", "1") + ",\"Z\":" +
         Node("Dictionary",
              "{\"B\":" +
                  Node("Array", "[" + Node("UInt", "1") + "," + Node("Array", "[" + Node("Nope", "0") + "]") + "]") +
                  "}") +
         "}",
     false,
     {}},
    {"DeepConversionError",
     One("Array", "[" + Node("Dictionary", "{\"C\":" + Node("UInt", "\"seven\"") + "}") + "]"),
     false,
     {}},
};

class StateTreeReadTest : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StateTreeReadTest, ReadsOrFailsWithAnEmptyTree)
{
    const ReadCase& c = GetParam();
    checked_value<StateTree> read;
    ASSERT_NO_THROW(read = Read(c.text));
    ASSERT_EQ(read.IsPresent(), c.succeeds);
    EXPECT_EQ(read.Value(), c.succeeds ? c.expected : StateTree());
}

INSTANTIATE_TEST_SUITE_P(Cases, StateTreeReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// depth containers below the root, arrays and dictionaries in turn.
StateTree Nested(int depth)
{
    StateValue value = 1u;
    for (int i = 0; i < depth; ++i)
        value = i % 2 ? StateValue(StateValue::Array{value}) : StateValue(StateTree{{"D", value}});
    return StateTree{{"Root", value}};
}

TEST(StateTreeJsonTest, NestingIsBounded)
{
    const StateTree deepest = Nested(StateTree::kMaxNestingDepth);
    const checked_value<StateTree> read = ReadBack(deepest);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, deepest);
    EXPECT_FALSE(ReadBack(Nested(StateTree::kMaxNestingDepth + 1)));

    // Text far deeper than the JSON reader's limit fails without exhausting the stack.
    const int levels = 100000;
    EXPECT_FALSE(Read(std::string(levels, '[') + std::string(levels, ']')));
    std::string objects;
    for (int i = 0; i < levels; ++i)
        objects += "{\"A\":";
    EXPECT_FALSE(Read(objects + "1" + std::string(levels, '}')));
}

} // namespace
