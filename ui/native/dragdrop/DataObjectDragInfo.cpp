#include "ui/native/dragdrop/DataObjectDragInfo.h"

#include "ui/native/dragdrop/DataTypes.h"

#include <cstring>

namespace UI::Native {

DataObjectDragInfo::DataObjectDragInfo(std::shared_ptr<const DataObject> data, std::int32_t allowedEffects,
                                       const std::set<String>& acceptedTypes)
    : m_data(std::move(data)), m_allowedEffects(allowedEffects)
{
    for (const String& type : acceptedTypes)
        if (m_data && m_data->QueryGetData(FormatEtcForType(type)) == Ole::kOk)
            m_types.insert(type);
}

std::optional<MemoryBlock> DataObjectDragInfo::ReadBlock(const String& type) const
{
    const FormatEtc format = FormatEtcForType(type);
    if (!m_data || m_data->QueryGetData(format) != Ole::kOk)
        return std::nullopt;
    Medium medium;
    const HResult result = m_data->GetData(format, medium);
    if (result != Ole::kOk) {
        ReportDragDropDiagnostic(String(kGetDataFailedText).Arg(Ole::HexCode(result)));
        return std::nullopt;
    }
    if (medium.tymed != Ole::kMediumGlobal || !medium.block)
        return std::nullopt;
    return std::move(*medium.block);
}

bool DataObjectDragInfo::GetString(const String& type, String& text) const
{
    const std::optional<MemoryBlock> block = ReadBlock(type);
    if (!block)
        return false;
    text = ReadTextBlock(*block);
    return true;
}

std::optional<std::vector<char>> DataObjectDragInfo::ReadBytes(const String& type) const
{
    const std::optional<MemoryBlock> block = ReadBlock(type);
    const std::optional<std::uint64_t> length = block ? ReadByteBlockLength(*block) : std::nullopt;
    if (!length)
        return std::nullopt;
    const auto* first = reinterpret_cast<const char*>(block->data() + kByteBlockHeader);
    return std::vector<char>(first, first + *length);
}

bool DataObjectDragInfo::GetBytes(const String& type, std::vector<char>& bytes) const
{
    std::optional<std::vector<char>> read = ReadBytes(type);
    if (!read)
        return false;
    bytes = std::move(*read);
    return true;
}

bool DataObjectDragInfo::GetFixedData(const String& type, void* buffer, std::size_t size) const
{
    const std::optional<std::vector<char>> read = ReadBytes(type);
    if (!read || read->size() != size)
        return false;
    if (size > 0)
        std::memcpy(buffer, read->data(), size);
    return true;
}

std::uint64_t DataObjectDragInfo::GetDataSize(const String& type) const
{
    const std::optional<std::vector<char>> read = ReadBytes(type);
    return read ? read->size() : 0;
}

} // namespace UI::Native
