#pragma once

// UI::SimpleEdit: the plain look of the edit field: a white field, a one-pixel black outline and black
// text; "Border Type" picks another border painter style. While the native editor is open it draws
// nothing (the editor covers it). UI thread.

#include "ui/controls/Borders.h"
#include "ui/controls/Edit.h"

#include <memory>

namespace UI {

class SimpleEdit : public Edit
{
public:
    SimpleEdit(Frame* frame, Window* parent, const String& name, const String& text);
    ~SimpleEdit() override;

    const Borders& GetBorders() const { return *m_borders; }
    int GetBorderInset() const { return m_borderInset; }

    void Draw(DrawContext& context) override;
    void OnBorderColorChanged() override;
    void OnBackgroundColorChanged() override;
    void OnBorderTypeChanged() override;

private:
    void UpdateBorderInset();

    std::unique_ptr<Borders> m_borders;
    int m_borderInset = 0;
};

} // namespace UI
