#pragma once

// Opening the native host window of a design tool: a resizable tool window without minimise and maximise
// boxes at its saved geometry (the default client rectangle first), owned by the given frame's host
// window, with its minimum client size and title. UI thread.

#include "ui/properties/Geometry.h"

namespace UI {

class Frame;
class Window;

struct ToolHostSettings
{
    const char* title = "";
    Rect defaultClientRect;
    Size minimumSize;
    // The frame whose host window owns the tool's; none: no owner.
    const Frame* owner = nullptr;
    // The name the geometry is saved under; none keeps the host window's own.
    const char* geometryName = nullptr;
};

// Does nothing when the tool's frame has no host window.
void OpenToolHostWindow(Window& tool, const ToolHostSettings& settings);

} // namespace UI
