#pragma once

// UI::SimpleEdit: the plain look of the edit field: a white field, a one-pixel black outline and black
// text. While the native editor is open it draws nothing (the editor covers it). UI thread.

#include "ui/controls/Edit.h"

namespace UI {

class SimpleEdit : public Edit
{
public:
    // Border styles of the "Border Type" property ("Border Style" names).
    static constexpr std::int32_t kBorderNone = 0;
    static constexpr std::int32_t kBorderOutline = 1;
    static constexpr std::int32_t kBorderShadowFromTop = 2;

    SimpleEdit(Frame* frame, Window* parent, const String& name, const String& text);
    ~SimpleEdit() override;

    std::int32_t GetBorderStyle() const { return m_borderStyle; }
    int GetBorderInset() const { return m_borderInset; }

    void Draw(DrawContext& context) override;
    void OnBorderColorChanged() override;
    void OnBackgroundColorChanged() override;
    void OnBorderTypeChanged() override;

private:
    bool DrawsBorder() const;
    void UpdateBorderInset();

    std::int32_t m_borderStyle = kBorderOutline;
    int m_borderInset = 0;
};

} // namespace UI
