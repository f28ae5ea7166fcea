#pragma once

// The native one-line text editor that controls open over a frame (the slider over its readout). It
// belongs to the platform layer, which does not provide it yet: until it does, the editor is a hook that
// the platform (or a test, with a scripted answer) installs. Without a hook no edit is ever committed.
// UI thread only.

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

// Drops the frame's mouse capture and runs the editor until the edit ends; false (text unchanged) when
// it was cancelled or there is no editor.
bool RunInlineTextEdit(const InlineTextEditRequest& request, String& text);

} // namespace UI
