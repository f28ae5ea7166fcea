#pragma once

// MapKeys: the keys of a String-keyed map, in the map's order, as the set AllKeys answers.

#include "qvbase/util/String.h"

#include <set>

template <typename Map>
std::set<String> MapKeys(const Map& map)
{
    std::set<String> keys;
    for (const auto& entry : map)
        keys.insert(keys.end(), entry.first);
    return keys;
}
