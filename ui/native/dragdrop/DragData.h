#pragma once

// UI::Native::DragData: the package a window hands to a data drag: text and byte providers by type name,
// an optional drag image and the hot spot where the pointer sits in it. Built by the caller for one drag.

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"
#include "ui/properties/Geometry.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace UI::Native {

struct DragData
{
    std::map<String, std::function<String()>> textProviders;
    std::map<String, std::function<void(std::vector<char>&)>> byteProviders;
    std::shared_ptr<const DIBits> dragImage;
    Point hotSpot;

    // The keys of both maps, in byte-wise String order.
    std::set<String> GetTypes() const
    {
        std::set<String> types;
        for (const auto& [type, provider] : textProviders)
            types.insert(type);
        for (const auto& [type, provider] : byteProviders)
            types.insert(type);
        return types;
    }
};

// The least form of the drag image window: what the host window shows under the pointer while a drag
// runs: a copy of the image, drawn with the offset (the hot spot) at the pointer; pixels equal to the
// colour key are not drawn (0: none).
struct DragImage
{
    Size size;
    Point offset;
    std::uint32_t colourKey = 0;
    std::shared_ptr<const DIBits> bitmap;
};

} // namespace UI::Native
