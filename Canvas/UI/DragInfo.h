#pragma once

// UI::Native::DragInfo: what a window is offered with a drag: the effects the source allows, the names
// of the offered data types the target accepts, and reads of the data by type name. The drag-and-drop
// layer implements it over the dragged data; the GUI core only reads it. UI thread.

#include "qvbase/util/String.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace UI::Native {

struct DragInfo
{
    // Drop effects.
    static constexpr std::int32_t kEffectNone = 0, kEffectCopy = 1, kEffectMove = 2, kEffectLink = 4;
    static constexpr std::int32_t kEffectMask = kEffectCopy | kEffectMove | kEffectLink;

    virtual ~DragInfo() = default;

    // Masked to copy, move and link.
    virtual std::int32_t GetAllowedEffects() const = 0;
    // In byte-wise String order.
    virtual std::set<String> GetTypes() const = 0;
    // The data of that type read as text.
    virtual bool GetString(const String& type, String& text) const = 0;
    // A byte block copied into a buffer that must have exactly the block's length.
    virtual bool GetFixedData(const String& type, void* buffer, std::size_t size) const = 0;
    virtual bool GetBytes(const String& type, std::vector<char>& bytes) const = 0;
    // The length of a byte block; 0 when there is none.
    virtual std::uint64_t GetDataSize(const String& type) const = 0;
};

} // namespace UI::Native
