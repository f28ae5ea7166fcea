#pragma once

// UI::MultiText: a text label whose "Text" may hold several lines (split at '\n'), each drawn in the
// label's font and justified left, centred or right within the window, with extra (possibly negative)
// spacing between lines. It can size itself to its lines; presses come out as the label's signals.
// UI thread.

#include "ui/controls/Text.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {

class MultiText : public Text
{
public:
    enum Justification : std::int32_t { kJustifyLeft = 0, kJustifyCenter = 1, kJustifyRight = 2 };

    MultiText(Frame* frame, Window* parent, const String& name, const String& text,
              checked_value<DefaultFont> font, bool sizeToText, Justification justification, LayoutRole role,
              checked_value<std::uint32_t> colour = {});

    std::vector<String> GetLines() const;
    std::uint32_t GetLineCount() const { return static_cast<std::uint32_t>(GetLines().size()); }
    std::int32_t GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(std::int32_t spacing);
    // count x line height + (count - 1) x spacing; the count defaults to the number of lines.
    void SizeHeightToLines(checked_value<std::uint32_t> count = {});
    // The widest line, or the given one; nothing without lines or for an index past the end.
    void SizeWidthToLines(checked_value<std::uint32_t> lineIndex = {});

    void Draw(DrawContext& context) override;
    void Refresh() override { SizeToText(); }

private:
    std::int32_t GetLineHeight() const;
    void SizeToText();

    bool m_sizeToText;
    Justification m_justification;
    std::int32_t m_lineSpacing = 0;
};

} // namespace UI
