#pragma once

// UI::MultiText: a text of several lines. The text is broken at line feeds and, unless the window sizes
// itself to its text, wrapped at its own width on blanks; a tab in a paragraph sets the hanging indent of
// the paragraph's wrapped lines. Each line is a child UI::Text that the multi-line text creates, sizes and
// places, justified left, centred or right, stacked with optional extra spacing; it draws nothing of its
// own. Like a label it is created disabled, so clicks pass through until an owner enables it. UI thread.

#include "ui/controls/Text.h"

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace UI {

enum class Justification : std::int32_t { Left = 0, Center = 1, Right = 2 };

class MultiText : public Window
{
public:
    static constexpr const char* kJustificationTypeName = "MultiTextJustification";
    static constexpr std::int32_t kInitialWidth = 100;
    static constexpr std::int32_t kInitialHeight = 30;

    struct SplitResult
    {
        std::vector<String> lines;
        std::vector<int> indents;
    };

    MultiText(Frame* frame, Window* parent, const String& name, const String& text,
              checked_value<DefaultFont> font = {}, bool autoSize = false, int justification = 0,
              int designRole = static_cast<int>(LayoutRole::Container), checked_value<std::uint32_t> colour = {},
              bool lazyLayout = false);
    ~MultiText() override;

    Signal<> clicked;
    Signal<> doubleClicked;

    // The "Text" property; a null String when it is missing.
    String GetText() const;
    void SetText(const String& text);
    // Justifies the lines without touching the "Justification" property.
    void SetAlignment(int justification);
    Justification GetAlignment() const { return m_justification; }
    void SetLineSpacing(int pixels);
    std::int32_t GetLineSpacing() const { return m_lineSpacing; }
    checked_value<DefaultFont> GetFont() const { return m_font; }
    // Sets the height for that many lines, the present line count when unset.
    void FitHeightToLines(checked_value<int> lines = {});
    // Sets the width to that line's width, or the widest line's when unset.
    void FitWidthToLines(checked_value<int> index = {});
    void LayoutLines();
    std::size_t GetLineCount() const { return m_lineWindows.size(); }
    Text* GetLineWindow(std::size_t index) const
    {
        return index < m_lineWindows.size() ? m_lineWindows[index].get() : nullptr;
    }

    // Breaks the text into lines that fit the width as measured by the window's font, with the indent of
    // each line.
    SplitResult SplitLines(const String& text, int width, const Text& measure) const;

    void Draw(DrawContext& context) override;
    void OnResize() override;
    void OnColorChanged() override;
    void OnAlphaChanged() override;
    void Refresh() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;

private:
    void RegisterProperties();
    void OnTextPropertyChanged();
    void OnFontPropertyChanged();
    void OnJustificationPropertyChanged();
    std::unique_ptr<Text> MakeLineWindow();
    std::int32_t GetLineHeight() const;
    // n lines with the spacing between them; 0 for none.
    std::int32_t HeightOfLines(std::int32_t n) const;
    std::int32_t LineX(int indent, std::int32_t lineWidth) const;

    String m_text;
    checked_value<DefaultFont> m_font;
    std::int32_t m_lineSpacing = 0;
    bool m_autoSize;
    bool m_lazyLayout;
    std::vector<std::unique_ptr<Text>> m_lineWindows;
    Size m_laidOutSize{-1, -1};
    bool m_layoutValid = false;
    Justification m_justification;
};

} // namespace UI
