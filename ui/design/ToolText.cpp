#include "ui/design/ToolText.h"

#include "ui/controls/Text.h"

namespace UI {

Text* MakeToolText(Frame* frame, Window* parent, const String& name, const String& text, checked_value<Point> at)
{
    return new Text(frame, parent, name, text, {}, static_cast<int>(LayoutRole::Container), at, kToolTextColor, {},
                    true);
}

} // namespace UI
