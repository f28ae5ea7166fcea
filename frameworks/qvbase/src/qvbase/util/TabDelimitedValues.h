#pragma once

// Util::TabDelimitedValues: a block of text as a table of String fields. Records end at line ends (any run
// of CR and LF), fields are separated by tabs, and every record has the field count of the first line.

#include "qvbase/util/Exception.h"
#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Util {
namespace Exception {

class TabDelimitedValuesParse : public ::Exception::Base
{
public:
    using ::Exception::Base::Base;
    String Describe() const override;
};

} // namespace Exception

// A view of one record: its first field and the field count.
struct TabDelimitedRecord
{
    const String* fields = nullptr;
    std::int32_t count = 0;

    const String& operator[](std::size_t i) const { return fields[i]; }
};

class TabDelimitedValues
{
public:
    // Parses the whole block; throws Util::Exception::TabDelimitedValuesParse on malformed data.
    TabDelimitedValues(const char* data, std::size_t count);

    std::int32_t GetRecordCount() const { return m_recordCount; }
    std::int32_t GetFieldCount() const { return m_fieldCount; }
    // The index is not checked: keep it below the record count.
    TabDelimitedRecord GetRecord(unsigned index) const;

private:
    std::int32_t m_recordCount = 0;
    std::int32_t m_fieldCount = 0;
    std::vector<String> m_fields;
};

} // namespace Util
