#pragma once

// UI::DesignLayout: the designer's layout-file commands and its window-tree dump: reload the frame's
// layout, save the innermost or outermost layout file that owns a window, and write the frame's window
// tree to the debugger output. Each answers the message the designer shows in the Design Aid's info
// line. UI thread.

#include "qvbase/util/String.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace UI {

class Frame;
class Window;

namespace DesignLayout {

inline constexpr const char* kLoadedFormat = "Loaded layout from %1.layout";
inline constexpr const char* kLoadFailedText = "LoadLayout failed";
inline constexpr const char* kSavedFormat = "Saved layout to %1.layout";
inline constexpr const char* kSaveFailedText = "SaveLayout failed";
inline constexpr const char* kNoFrameKeyText = "SaveLayout failed - frame has no layout key";
inline constexpr const char* kTreeDumpedText = "Window tree dumped to debug console";
inline constexpr const char* kDumpIndexFormat = "%1";

struct Result
{
    bool ok = false;
    String message;
};

// One entry of the frame's window tree in front-to-back order, with its depth (0 for top-level windows).
struct TreeEntry
{
    Window* window = nullptr;
    int depth = 0;
};

// Depth first, the frame's top-level windows and each window's children from the last to the first,
// every window followed by its subtree.
std::vector<TreeEntry> FlattenWindowTree(const Frame& frame);

// Reloads the root window's layout after deleting its owned children, or the frame's layout without a
// root window.
Result LoadLayout(Frame& frame);

// The layout file that owns start (the frame's root window when start is null): the innermost or the
// outermost window with a layout key on the way up, else the frame's own layout. Shows the hourglass
// while writing.
Result SaveLayout(Frame& frame, Window* start, bool innermost);

// The dump's lines: the index, depth + 1 tabs, the name and a line feed.
std::vector<String> WindowTreeLines(const Frame& frame);

// Where debugger output goes; standard error unless replaced (tests collect it). An empty sink restores
// standard error.
using DebugOutput = std::function<void(const String&)>;
void SetDebugOutput(DebugOutput sink);
void WriteDebugOutput(const String& line);

} // namespace DesignLayout

} // namespace UI
