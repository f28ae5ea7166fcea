#pragma once

// UI::Native::DataObject: the data of one drag, a list of format entries with their media in the order
// added. Readers get fresh copies of memory blocks (theirs to keep) and shared stream or storage
// objects. Shared by the drag source, the drag session and the drag info of the window under the
// pointer; the entries' memory goes with the object. UI thread.

#include "ui/native/dragdrop/EnumFormatEtc.h"
#include "ui/native/dragdrop/MemoryBlocks.h"
#include "ui/native/dragdrop/OleTypes.h"

#include <memory>
#include <vector>

namespace UI::Native {

class DataObject
{
public:
    DataObject() = default;
    explicit DataObject(std::vector<DataEntry> entries) : m_entries(std::move(entries)) {}
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    // The first entry that matches the request; kBadFormat when none does or its medium is of another kind.
    HResult GetData(const FormatEtc& requested, Medium& medium) const;
    HResult GetDataHere(const FormatEtc&, Medium&) const { return Ole::kBadFormat; }
    HResult QueryGetData(const FormatEtc& requested) const;
    HResult GetCanonicalFormatEtc(const FormatEtc&, FormatEtc& output) const
    {
        output.targetDevice.reset();
        return Ole::kNotImplemented;
    }
    // Replaces the medium of the matching entry, or appends a new one. release false: kNotImplemented.
    HResult SetData(const FormatEtc& format, Medium medium, bool release);
    // kDirectionGet only; kInvalidArgument for a null output.
    HResult EnumFormats(std::uint32_t direction, std::unique_ptr<EnumFormatEtc>* enumerator) const;
    HResult DAdvise() const { return Ole::kAdviseNotSupported; }
    HResult DUnadvise() const { return Ole::kAdviseNotSupported; }
    HResult EnumDAdvise() const { return Ole::kAdviseNotSupported; }

    void Append(DataEntry entry) { m_entries.push_back(std::move(entry)); }
    const std::vector<DataEntry>& GetEntries() const { return m_entries; }

private:
    const DataEntry* Find(const FormatEtc& requested) const;

    std::vector<DataEntry> m_entries;
};

} // namespace UI::Native
