#pragma once

// UI::TextTarget: a window whose shown text can be set. The text control implements it; the frame
// animator reveals text through it. UI thread.

#include "qvbase/util/String.h"

namespace UI {

class TextTarget
{
public:
    virtual ~TextTarget() = default;
    virtual void SetText(const String& text) = 0;
};

} // namespace UI
