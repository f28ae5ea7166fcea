#pragma once

// UI::DesignMenu: the items of the Design Aid's "More options..." menu: the designer's commands with
// their keys written into the texts, each enabled by what the live designer holds now and carrying the
// command it runs. Built afresh for every showing. UI thread.

#include "qvbase/util/String.h"

#include <functional>
#include <vector>

namespace UI {

class Design;
class DesignAid;

namespace DesignMenu {

// Fills the "%1" of texts that name a chord with the command modifier.
inline constexpr const char* kCommandKeyPrefix = "ctrl+";

struct Item
{
    bool separator = false;
    String text;
    bool enabled = true;
    bool checked = false;
    std::function<void()> command;
};

// The menu for the live designer; the commands act on it, on the Design Aid and on the canvas.
std::vector<Item> BuildItems(DesignAid& aid, Design& design);

} // namespace DesignMenu

} // namespace UI
