#pragma once

// UI::Rodudod::ListBox: the popovers' scrolling list. The generic list keeps the rows, the scroll view,
// the selection and the signals; this one supplies styled scroll bars, a background window behind the
// rows, the scroll view's inset inside it and the row colours from the palette. It draws only its
// children. UI thread.

#include "ui/controls/ListBox.h"

namespace UI::Rodudod {

class ListBox : public UI::ListBox
{
public:
    static constexpr const char* kTypeName = "Rodudod ListBox";
    static constexpr const char* kVerticalBarName = "Scroll Bar Vertical";
    static constexpr const char* kHorizontalBarName = "Scroll Bar Horizontal";

    // Background type 0: indented background, plain scroll bars, rows at (5, 6)-(W - 6, H - 3); 1 and 3:
    // control background, light bars, (4, 4)-(W - 5, H - 5); 2: as 1 without a visible background.
    ListBox(Frame* frame, Window* parent, const String& name, int backgroundType);
    ~ListBox() override;

    int GetBackgroundType() const { return m_backgroundType; }
    Window* GetBackground() const { return m_background; }

    Rect GetListRect() const override;
    void Draw(DrawContext& context) override;
    void OnResize() override;
    void ApplyPalette() override;

private:
    int m_backgroundType;
    Window* m_background = nullptr;
};

} // namespace UI::Rodudod
