#include "plugincore/dspset/ParamSetImpl.h"

#include "plugincore/dspset/DSPSetBase.h"
#include "presets/PresetMetadata.h"

#include "qvbase/util/TabDelimitedValues.h"

#include <map>
#include <optional>
#include <variant>

namespace DSP {

namespace {

constexpr const char* kFieldSeparator = "\t";
constexpr const char* kLineEnd = "\r\n";

// Fields of the seven-field layout.
enum LongField : unsigned {
    kElementField = 0,
    kParamField = 1,
    kRecordKindField = 2,
    kInfoKindField = 3,
    kHostOrderField = 4,
    kDisplayNameField = 5,
    kMetadataField = 6,
};

std::int32_t InfoKindOf(const Element::ParamHandle& handle)
{
    return std::visit([](const auto& param) { return param.GetInfo().kind; }, handle);
}

checked_value<String> TextOrNone(const String& field)
{
    return field.IsEmpty() ? checked_value<String>() : checked_value<String>(field);
}

std::optional<Util::TabDelimitedValues> ParseTable(const std::uint8_t* data, std::size_t size)
{
    try {
        return Util::TabDelimitedValues(reinterpret_cast<const char*>(data), size);
    } catch (const Util::Exception::TabDelimitedValuesParse&) {
        return std::nullopt;
    }
}

std::vector<ParamSetImpl::Row> ReadShortRows(const Util::TabDelimitedValues& table)
{
    std::vector<ParamSetImpl::Row> rows;
    for (std::int32_t i = 0; i < table.GetRecordCount(); ++i) {
        const Util::TabDelimitedRecord record = table.GetRecord(static_cast<unsigned>(i));
        rows.push_back({record[0], record[1], record[2]});
    }
    return rows;
}

// Sets the info kind and metadata text that one record gives.
void ApplyLongRecord(DSPSetBase& set, const Util::TabDelimitedRecord& record, bool isParam)
{
    const std::shared_ptr<Element> element = set.GetElement(record[kElementField]);
    if (!element)
        return;
    Preset::PresetMetadata* metadata = set.GetPresetMetadata();
    const checked_value<String> text = TextOrNone(record[kMetadataField]);
    if (!isParam) {
        if (metadata)
            metadata->SetExtraBytesText(record[kElementField], text);
        return;
    }
    if (!element->GetParamMap().contains(record[kParamField]))
        return;
    const std::uint32_t kind = record[kInfoKindField].ToUnsigned().ValueOr(0);
    element->GetParamInfo(record[kParamField]).kind = static_cast<std::int32_t>(kind);
    if (metadata)
        metadata->SetParamText(record[kElementField], record[kParamField], text);
}

std::vector<ParamSetImpl::Row> ReadLongRows(DSPSetBase& set, const Util::TabDelimitedValues& table)
{
    std::map<std::uint32_t, unsigned> hostOrder;
    for (std::int32_t i = 0; i < table.GetRecordCount(); ++i) {
        const Util::TabDelimitedRecord record = table.GetRecord(static_cast<unsigned>(i));
        const bool isParam = !(record[kRecordKindField] == ParamSetImpl::kExtraBytesRecord);
        if (isParam && !record[kHostOrderField].IsEmpty() && !record[kDisplayNameField].IsEmpty()) {
            const checked_value<std::uint32_t> order = record[kHostOrderField].ToUnsigned();
            if (!order)
                continue;
            hostOrder[*order] = static_cast<unsigned>(i);
        }
        ApplyLongRecord(set, record, isParam);
    }
    std::vector<ParamSetImpl::Row> rows;
    for (const auto& [order, index] : hostOrder) {
        const Util::TabDelimitedRecord record = table.GetRecord(index);
        rows.push_back({record[kDisplayNameField], record[kElementField], record[kParamField]});
    }
    return rows;
}

} // namespace

void ParamSetImpl::Build(DSPSetBase& set, const std::uint8_t* data, std::size_t size)
{
    const std::vector<Row> rows = ReadRows(set, data, size);
    Clear();
    AddRows(set, rows);
}

std::vector<ParamSetImpl::Row> ParamSetImpl::ReadRows(DSPSetBase& set, const std::uint8_t* data, std::size_t size)
{
    const std::optional<Util::TabDelimitedValues> table = ParseTable(data, size);
    if (!table || table->GetRecordCount() == 0)
        return {};
    switch (table->GetFieldCount()) {
    case kShortLayoutFields:
        return ReadShortRows(*table);
    case kLongLayoutFields:
        return ReadLongRows(set, *table);
    default:
        return {};
    }
}

void ParamSetImpl::AddRows(const DSPSetBase& set, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        if (row.displayName.IsEmpty() || (row.elementName.IsEmpty() && row.paramName.IsEmpty()))
            continue;
        const std::shared_ptr<Element> element = set.GetElement(row.elementName);
        if (!element)
            continue;
        const Element::ParamMap& params = element->GetParamMap();
        const auto found = params.find(row.paramName);
        if (found == params.end())
            continue;
        m_entries.push_back({row.displayName, found->second, 0, false});
    }
}

std::vector<std::uint8_t> ParamSetImpl::ToText(const DSPSetBase& set)
{
    String text;
    for (const auto& [elementName, element] : set.GetElements()) {
        for (const auto& [paramName, handle] : element->GetParamMap()) {
            if (InfoKindOf(handle) != ElementParamInfo::kKindState)
                continue;
            text += String(kTextDisplayName).Arg(elementName).Arg(paramName);
            text += kFieldSeparator + elementName + kFieldSeparator + paramName + kLineEnd;
        }
    }
    const std::string& bytes = text.Bytes();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

} // namespace DSP
