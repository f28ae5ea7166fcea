#pragma once

// The canvas's window messages: numbers registered by name once per process, the same name always giving
// the same number, in the range 0xC000 to 0xFFFF that registered messages use. The host window posts and
// reads them. Any thread.

#include "qvbase/util/String.h"

#include <cstdint>

namespace UI {

inline constexpr const char* kCanvasUpdateMessageName = "Vendaro_WM_QV_CANVAS_UPDATE";
inline constexpr const char* kCanvasCloseHostWindowMessageName = "Vendaro_WM_QV_CANVAS_CLOSE_HOSTWINDOW";
inline constexpr const char* kCanvasSyncAccessibilityTreeMessageName = "Vendaro_WM_QV_CANVAS_SYNC_ACCESSIBILITY_TREE";

// The message number of a name; 0 for an empty name or when the range is used up.
std::uint32_t RegisterWindowMessage(const String& name);

// The three canvas messages, registered when the module loads.
struct CanvasMessages
{
    std::uint32_t update;
    std::uint32_t closeHostWindow;
    std::uint32_t syncAccessibilityTree;
};
const CanvasMessages& GetCanvasMessages();

} // namespace UI
