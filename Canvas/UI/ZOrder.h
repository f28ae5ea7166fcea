#pragma once

// Moves a window inside a z-ordered list (bottom first): above the anchor (or to the top) or below it
// (or to the bottom). False, and nothing moved, when the window is not in the list.

#include <algorithm>
#include <vector>

namespace UI {

class Window;

inline bool MoveInZOrder(std::vector<Window*>& list, Window* window, Window* anchor, bool above)
{
    const auto self = std::find(list.begin(), list.end(), window);
    if (self == list.end())
        return false;
    list.erase(self);
    const auto at = anchor ? std::find(list.begin(), list.end(), anchor) : list.end();
    if (at == list.end())
        list.insert(above ? list.end() : list.begin(), window);
    else
        list.insert(above ? at + 1 : at, window);
    return true;
}

} // namespace UI
