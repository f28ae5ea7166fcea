#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/KeyValueCoding.h"

#include <gtest/gtest.h>

#include <any>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Controller::KeyValueCoding;

// A node with named values that walks paths by the default walk; it logs every key it is asked for.
class Node : public KeyValueCoding
{
public:
    std::any ValueForKey(const String& key) override
    {
        asked.push_back(key.Bytes());
        const auto found = values.find(key);
        return found == values.end() ? std::any() : found->second;
    }
    std::set<String> AllKeys() const override
    {
        std::set<String> keys;
        for (const auto& entry : values)
            keys.insert(entry.first);
        return keys;
    }

    std::map<String, std::any> values;
    std::vector<std::string> asked;
};

// Takes the whole path as one key, as a holder of parameters whose names may contain '.'.
class FlatNode : public Node
{
public:
    std::any ValueForKeyPath(const String& path) override { return ValueForKey(path); }
};

// Keeps every default.
class PlainNode : public KeyValueCoding
{
};

class KeyValueCodingTest : public ::testing::Test
{
protected:
    KeyValueCodingTest()
    {
        root.values["dsp"] = static_cast<KeyValueCoding*>(&dsp);
        root.values["plain"] = static_cast<KeyValueCoding*>(&plain);
        root.values["typed"] = &dsp; // a Node*, not a KeyValueCoding*: not walked into
        root.values["null"] = static_cast<KeyValueCoding*>(nullptr);
        root.values["number"] = 7;
        dsp.values["Global"] = static_cast<KeyValueCoding*>(&global);
        dsp.values[""] = static_cast<KeyValueCoding*>(&unnamed);
        global.values["Meter Enable"] = static_cast<Controller::BoolParam*>(&meterEnable);
        global.values["A.B"] = 1.5f;
        global.values[""] = 3;
        unnamed.values["x"] = 4;
    }

    Node root;
    Node dsp;
    FlatNode global;
    Node unnamed;
    PlainNode plain;
    Controller::BoolParamMemory meterEnable{true};
};

TEST_F(KeyValueCodingTest, APathWalksDownToAParameter)
{
    const std::any value = root.ValueForKeyPath("dsp.Global.Meter Enable");
    Controller::BoolParam* const* param = std::any_cast<Controller::BoolParam*>(&value);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(*param, &meterEnable);
    EXPECT_EQ(root.asked, std::vector<std::string>{"dsp"});
    EXPECT_EQ(dsp.asked, std::vector<std::string>{"Global"});
    EXPECT_EQ(global.asked, std::vector<std::string>{"Meter Enable"});
}

TEST_F(KeyValueCodingTest, APathEndingAtAChildGivesTheChild)
{
    const std::any value = root.ValueForKeyPath("dsp.Global");
    KeyValueCoding* const* child = std::any_cast<KeyValueCoding*>(&value);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(*child, static_cast<KeyValueCoding*>(&global));
}

TEST_F(KeyValueCodingTest, AnObjectThatDoesNotWalkTakesTheRestAsOneKey)
{
    const std::any value = root.ValueForKeyPath("dsp.Global.A.B");
    ASSERT_EQ(value.type(), typeid(float));
    EXPECT_EQ(std::any_cast<float>(value), 1.5f);
    EXPECT_EQ(global.asked, std::vector<std::string>{"A.B"});
}

TEST_F(KeyValueCodingTest, EmptyStepsAskForTheEmptyKey)
{
    // A trailing '.' asks the last object for the empty key; a leading one asks the first.
    EXPECT_EQ(std::any_cast<int>(root.ValueForKeyPath("dsp.Global.")), 3);
    EXPECT_EQ(std::any_cast<int>(dsp.ValueForKeyPath(".x")), 4);
    EXPECT_EQ(dsp.asked, (std::vector<std::string>{"Global", ""}));
}

TEST_F(KeyValueCodingTest, EveryMissOnTheWayGivesAnEmptyValue)
{
    struct Case
    {
        const char* path;
        const char* why;
    };
    const Case cases[] = {
        {"", "the empty key is not filed"},
        {"missing", "no such key"},
        {"dsp.Decrackle.Strength", "no such element"},
        {"DSP.Global.Meter Enable", "keys are case-sensitive"},
        {"dsp.Global.Meter Enable.x", "the holder takes the rest as one key"},
        {"number.x", "a value that is not a child"},
        {"typed.Global", "a child must be held as exactly a KeyValueCoding*"},
        {"null.Global", "a null child"},
        {"plain.x", "an object that keeps the defaults"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(root.ValueForKeyPath(c.path).has_value()) << c.path << ": " << c.why;
}

TEST_F(KeyValueCodingTest, APathThroughAParameterGivesAnEmptyValue)
{
    Node holder;
    holder.values["Meter Enable"] = static_cast<Controller::BoolParam*>(&meterEnable);
    EXPECT_FALSE(holder.ValueForKeyPath("Meter Enable.Default").has_value());
}

TEST_F(KeyValueCodingTest, TheDefaultsAnswerNothing)
{
    EXPECT_FALSE(plain.ValueForKey("x").has_value());
    EXPECT_FALSE(plain.ValueForKeyPath("x.y").has_value());
    EXPECT_TRUE(plain.AllKeys().empty());
    EXPECT_EQ(dsp.AllKeys(), (std::set<String>{"", "Global"}));
}

} // namespace
