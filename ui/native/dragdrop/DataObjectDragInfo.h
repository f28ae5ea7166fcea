#pragma once

// UI::Native::DataObjectDragInfo: the drag info a window is offered over the dragged data object: the
// effects the source allows and those accepted type names whose format the data offers, with reads of
// the data by type name. Made by a drop target when a drag enters its window; shares the data object.
// UI thread.

#include "Canvas/UI/DragInfo.h"
#include "ui/native/dragdrop/DataObject.h"

#include <memory>
#include <optional>
#include <set>

namespace UI::Native {

class DataObjectDragInfo : public DragInfo
{
public:
    static constexpr const char* kGetDataFailedText = "Can't get OLE drag and drop data: 0x%1";

    DataObjectDragInfo(std::shared_ptr<const DataObject> data, std::int32_t allowedEffects,
                       const std::set<String>& acceptedTypes);

    std::int32_t GetAllowedEffects() const override { return m_allowedEffects & kEffectMask; }
    void SetAllowedEffects(std::int32_t effects) { m_allowedEffects = effects; }
    std::set<String> GetTypes() const override { return m_types; }
    const std::shared_ptr<const DataObject>& GetDataObject() const { return m_data; }

    bool GetString(const String& type, String& text) const override;
    bool GetFixedData(const String& type, void* buffer, std::size_t size) const override;
    bool GetBytes(const String& type, std::vector<char>& bytes) const override;
    std::uint64_t GetDataSize(const String& type) const override;

private:
    // The type's memory block, after the checks every read starts with.
    std::optional<MemoryBlock> ReadBlock(const String& type) const;
    // The bytes of a byte block whose announced length fits in it.
    std::optional<std::vector<char>> ReadBytes(const String& type) const;

    std::shared_ptr<const DataObject> m_data;
    std::int32_t m_allowedEffects;
    std::set<String> m_types;
};

} // namespace UI::Native
