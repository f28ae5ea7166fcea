#pragma once

// DSP::ParamSetImpl: the automatable parameter set built from the tab-separated table
// "DSP/AutomatableParamList.csv". Two layouts are read:
//   three fields: display name, element name, parameter name; the host order is the table's;
//   seven fields: element name, parameter name, "ExtraBytes" or anything else, info kind, host order,
//     display name, preset metadata text. Every record sets the info kind and the metadata text of its
//     parameter (or of the element's extra bytes); only records with a host order and a display name
//     become entries, in ascending host order.
// Rows that name no element or parameter of the set are skipped; a malformed table gives no entries.
// Threads: see DSP::ParamSetBase.

#include "plugincore/dspset/ParamSetBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DSP {

class DSPSetBase;

class ParamSetImpl : public ParamSetBase
{
public:
    struct Row
    {
        String displayName;
        String elementName;
        String paramName;

        friend bool operator==(const Row&, const Row&) = default;
    };

    static constexpr const char* kExtraBytesRecord = "ExtraBytes";
    static constexpr std::int32_t kShortLayoutFields = 3;
    static constexpr std::int32_t kLongLayoutFields = 7;
    // "%1: %2" with element and parameter name: the display name of a row of ToText.
    static constexpr const char* kTextDisplayName = "%1: %2";

    ParamSetImpl() = default;

    const Entries& GetEntries() const override { return m_entries; }
    Entries& GetEntries() override { return m_entries; }
    void Clear() override { m_entries.clear(); }

    // ReadRows, then Clear, then AddRows. No bytes give an empty set.
    void Build(DSPSetBase& set, const std::uint8_t* data, std::size_t size);
    // The table's rows in host order; with the seven-field layout also sets the info kinds and the
    // preset metadata texts of the set's parameters.
    static std::vector<Row> ReadRows(DSPSetBase& set, const std::uint8_t* data, std::size_t size);
    // Appends one entry per row that names an element and a parameter of the set.
    void AddRows(const DSPSetBase& set, const std::vector<Row>& rows);
    // One three-field line per state parameter (info kind 0) of the set, elements and parameters in
    // name order, each ended by "\r\n".
    static std::vector<std::uint8_t> ToText(const DSPSetBase& set);

private:
    Entries m_entries;
};

} // namespace DSP
