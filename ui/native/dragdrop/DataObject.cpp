#include "ui/native/dragdrop/DataObject.h"

#include <utility>

namespace UI::Native {

const DataEntry* DataObject::Find(const FormatEtc& requested) const
{
    for (const DataEntry& entry : m_entries)
        if (entry.format.Matches(requested))
            return &entry;
    return nullptr;
}

HResult DataObject::GetData(const FormatEtc& requested, Medium& medium) const
{
    const DataEntry* entry = Find(requested);
    if (!entry)
        return Ole::kBadFormat;
    const Medium& stored = entry->medium;
    switch (stored.tymed) {
    case Ole::kMediumGlobal:
        medium = Medium{};
        medium.tymed = Ole::kMediumGlobal;
        medium.block = stored.block ? std::make_shared<MemoryBlock>(*stored.block) : nullptr;
        return Ole::kOk;
    case Ole::kMediumStream:
    case Ole::kMediumStorage:
        medium = Medium{};
        medium.tymed = stored.tymed;
        medium.object = stored.object;
        return Ole::kOk;
    default:
        return Ole::kBadFormat;
    }
}

HResult DataObject::QueryGetData(const FormatEtc& requested) const
{
    return Find(requested) ? Ole::kOk : Ole::kBadFormat;
}

HResult DataObject::SetData(const FormatEtc& format, Medium medium, bool release)
{
    if (!release)
        return Ole::kNotImplemented;
    // A medium released to this object itself would keep it alive for ever.
    if (medium.releaseObject.get() == this)
        medium.releaseObject.reset();
    for (DataEntry& entry : m_entries) {
        if (entry.format.Matches(format)) {
            entry.format.tymed = medium.tymed;
            entry.medium = std::move(medium);
            return Ole::kOk;
        }
    }
    m_entries.push_back({format, std::move(medium)});
    return Ole::kOk;
}

HResult DataObject::EnumFormats(std::uint32_t direction, std::unique_ptr<EnumFormatEtc>* enumerator) const
{
    if (direction != Ole::kDirectionGet)
        return Ole::kNotImplemented;
    if (!enumerator)
        return Ole::kInvalidArgument;
    std::vector<FormatEtc> formats;
    formats.reserve(m_entries.size());
    for (const DataEntry& entry : m_entries)
        formats.push_back(entry.format);
    *enumerator = std::make_unique<EnumFormatEtc>(std::move(formats));
    return Ole::kOk;
}

} // namespace UI::Native
