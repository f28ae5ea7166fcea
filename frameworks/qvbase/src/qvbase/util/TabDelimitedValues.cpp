#include "qvbase/util/TabDelimitedValues.h"

#include <algorithm>

namespace Util {

namespace {

constexpr char kTab = '\t';

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

const char kExpectedTab[] = "Expected tab, hit end of data";
const char kLastRecordShort[] = "Last record did not contain the right amount of fields";

} // namespace

String Exception::TabDelimitedValuesParse::Describe() const
{
    return ::Exception::Base::Describe() + "\nTabDelimitedValuesParse\n";
}

TabDelimitedValues::TabDelimitedValues(const char* data, std::size_t count)
{
    if (data == nullptr || count == 0)
        return;
    const char* const end = data + count;

    const char* firstLineEnd = std::find_if(data, end, IsLineEnd);
    const std::int32_t fieldCount = 1 + static_cast<std::int32_t>(std::count(data, firstLineEnd, kTab));

    const char* cursor = data;
    std::int32_t k = 0;
    std::int32_t records = 0;
    for (;;) {
        ++k;
        const char* fieldEnd;
        if (k < fieldCount) {
            fieldEnd = std::find(cursor, end, kTab);
            if (fieldEnd == end)
                QV_THROW(Exception::TabDelimitedValuesParse, String(kExpectedTab));
        } else {
            fieldEnd = std::find_if(cursor, end, IsLineEnd);
        }
        m_fields.push_back(String(cursor, static_cast<unsigned>(fieldEnd - cursor)));

        cursor = fieldEnd;
        if (k < fieldCount) {
            ++cursor;
        } else {
            while (cursor != end && IsLineEnd(*cursor))
                ++cursor;
            ++records;
            k = 0;
        }
        if (cursor == end) {
            if (k != 0)
                QV_THROW(Exception::TabDelimitedValuesParse, String(kLastRecordShort));
            break;
        }
    }
    m_recordCount = records;
    m_fieldCount = fieldCount;
}

TabDelimitedRecord TabDelimitedValues::GetRecord(unsigned index) const
{
    const std::size_t first = static_cast<std::size_t>(index) * static_cast<std::size_t>(m_fieldCount);
    return {m_fields.data() + first, m_fieldCount};
}

} // namespace Util
