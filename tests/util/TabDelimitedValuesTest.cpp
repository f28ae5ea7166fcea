#include "qvbase/util/TabDelimitedValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Table = std::vector<std::vector<std::string>>;

Table Parse(const std::string& text)
{
    Util::TabDelimitedValues values(text.data(), text.size());
    Table table;
    for (int i = 0; i < values.GetRecordCount(); ++i) {
        Util::TabDelimitedRecord record = values.GetRecord(static_cast<unsigned>(i));
        EXPECT_EQ(record.count, values.GetFieldCount());
        std::vector<std::string> row;
        for (int j = 0; j < record.count; ++j)
            row.push_back(record[static_cast<std::size_t>(j)].Bytes());
        table.push_back(row);
    }
    return table;
}

struct TableCase
{
    const char* name;
    std::string text;
    Table expected;
};

class TabDelimitedValuesTables : public ::testing::TestWithParam<TableCase>
{
};

TEST_P(TabDelimitedValuesTables, ParsesToTheExpectedTable)
{
    EXPECT_EQ(Parse(GetParam().text), GetParam().expected);
}

const Table kTwoByTwo = {{"a", "b"}, {"c", "d"}};

INSTANTIATE_TEST_SUITE_P(
    Blocks, TabDelimitedValuesTables,
    ::testing::Values(
        TableCase{"Lf", "a\tb\nc\td", kTwoByTwo}, TableCase{"CrLf", "a\tb\r\nc\td\r\n", kTwoByTwo},
        TableCase{"FinalLineEnd", "a\tb\nc\td\n", kTwoByTwo},
        TableCase{"BlankLinesBetween", "a\tb\n\n\r\n\rc\td", kTwoByTwo}, TableCase{"OnlyALineFeed", "\n", {{""}}},
        TableCase{"EmptyFieldBetweenTabs", "a\t\tc", {{"a", "", "c"}}},
        TableCase{"Utf8PassesThrough", "\xC3\xA9t\xC3\xA9\tx", {{"\xC3\xA9t\xC3\xA9", "x"}}},
        TableCase{"NulEndsTheFieldText", std::string("ab\0cd\tx", 7), {{"ab", "x"}}},
        // A short record is not detected: the tab search runs across the line end.
        TableCase{"ShortRecordShiftsTheRest", "a\tb\tc\nx\ty\nz\tw\tv", {{"a", "b", "c"}, {"x", "y\nz", "w\tv"}}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

TEST(TabDelimitedValues, EmptyBlockHasNoRecordsAndNoFields)
{
    Util::TabDelimitedValues values("", 0);
    EXPECT_EQ(values.GetRecordCount(), 0);
    EXPECT_EQ(values.GetFieldCount(), 0);
    Util::TabDelimitedValues fromNull(nullptr, 5);
    EXPECT_EQ(fromNull.GetRecordCount(), 0);
}

struct MalformedCase
{
    std::string text;
    const char* message;
};

TEST(TabDelimitedValues, MalformedBlocksRaiseTheirMessages)
{
    const MalformedCase cases[] = {
        {"a\tb\nc", "Expected tab, hit end of data"},
        {"a\tb\nc\t", "Last record did not contain the right amount of fields"},
        {"a\tb\tc\nd\te", "Expected tab, hit end of data"},
    };
    for (const MalformedCase& c : cases) {
        try {
            Util::TabDelimitedValues values(c.text.data(), c.text.size());
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const Util::Exception::TabDelimitedValuesParse& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            EXPECT_GT(e.GetLine(), 0);
            EXPECT_TRUE(e.Describe().EndsWith(String("\nTabDelimitedValuesParse\n")));
            EXPECT_TRUE(e.Describe().StartsWith(String("Base:\n\t") + c.message));
        }
    }
}

} // namespace
