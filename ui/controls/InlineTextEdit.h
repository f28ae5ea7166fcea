#pragma once

// The native one-line text editor that controls open over a frame (the slider over its readout): the
// platform's inline text entry, or a hook a test installs with a scripted answer. UI thread only.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace UI {

class Frame;

struct InlineTextEditRequest
{
    Frame* frame = nullptr;
    // Frame coordinates: the box is centred on it horizontally, its top 9 pixels above it.
    Point anchor;
    checked_value<int> width;
    // Carried with the request; the editor does not filter by it.
    std::vector<std::uint8_t> rejectedCharacters;
    int reserved = 0;
    // 0 left, 1 centred, 2 right.
    int alignment = 0;
};

// Answers whether the user committed; the committed text replaces text.
using InlineTextEditHook = std::function<bool(const InlineTextEditRequest& request, String& text)>;

// Installs the editor; an empty hook removes it.
void SetInlineTextEditHook(InlineTextEditHook hook);

// Drops the frame's mouse capture and runs the editor (the hook when one is installed, else the
// platform's) until the edit ends; false (text unchanged) when it was cancelled or no editor could run.
bool RunInlineTextEdit(const InlineTextEditRequest& request, String& text);

} // namespace UI
