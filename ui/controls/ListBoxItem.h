#pragma once

// UI::ListBoxItem: one row of a UI::ListBox, a child window of the list's scroll view. It draws its
// background for the selected, highlighted or normal state, an optional icon, an optional colour swatch
// (with its hexadecimal value after the text), the text and an optional divider along its bottom edge,
// and can hold one embedded check box or scrub text bound to a parameter. The list creates every row and
// writes its settings into the row's public fields. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace Controller {
class BoolParam;
class FloatParam;
} // namespace Controller

namespace UI {

class CheckBox;
class Image;
class ScrubText;

// When set, a row text too wide for its row is shortened in that UI::Font::FitTextToWidth mode.
using ListBoxTextFitMode = checked_value<int>;

class ListBoxItem : public Window
{
public:
    static constexpr const char* kClassName = "ListBox";
    static constexpr std::uint32_t kDefaultTextColor = 0xFFBCBCBC;
    static constexpr std::uint32_t kDefaultSelectedTextColor = 0xFF262626;
    static constexpr std::uint32_t kDefaultHighlightBackground = 0xFFAFAFAF;
    static constexpr std::uint32_t kDefaultSelectedBackground = 0xFFFFFFFF;
    static constexpr int kDefaultBackgroundAlpha = 148;
    static constexpr std::uint32_t kSwatchOutlineColor = 0xFF000000;
    // Where the text starts beside a swatch or an embedded control.
    static constexpr int kTextAfterSwatchOrControl = 35;
    static constexpr int kStartWidth = 100;
    static constexpr int kEmbeddedHeight = 14;
    static constexpr int kCheckBoxWidth = 14;
    static constexpr int kScrubTextWidth = 25;
    static constexpr const char* kCheckBoxName = "Checkbox";
    static constexpr const char* kScrubTextName = "Scrub Text";
    static constexpr const char* kHexSuffixFormat = ": 0x%1%2%3";
    static constexpr const char* kAlphaSuffixFormat = " (alpha: 0x%1)";

    // The six colours, in this order: text, selected text, highlight background, highlighted text,
    // selected background, background.
    struct Colors
    {
        checked_value<std::uint32_t> text;
        checked_value<std::uint32_t> selectedText;
        checked_value<std::uint32_t> highlightBackground;
        checked_value<std::uint32_t> highlightedText;
        checked_value<std::uint32_t> selectedBackground;
        checked_value<std::uint32_t> background;
    };

    ListBoxItem(Frame* frame, Window* parent, const String& name, const String& text, DefaultFont font,
                std::shared_ptr<Image> icon, int height, bool selected, const Colors& colors, int cellMargin,
                ListBoxTextFitMode textFitMode);
    ~ListBoxItem() override;

    // Stores the text and renews the tool tip: the text when it is wider than the scroll view, else none.
    void SetText(const String& text);
    String GetText() const { return m_text; }
    const std::shared_ptr<Image>& GetIcon() const { return m_icon; }
    // Icon width + 2 x left margin with an icon, else 0.
    int GetIconAreaWidth() const;
    // The text as drawn before fitting: with a swatch and show hex, its value appended.
    String GetDisplayText() const;

    // At most one of each; a second call does nothing.
    void AddCheckBox(std::shared_ptr<Controller::BoolParam> param);
    CheckBox* GetCheckBox() const { return m_checkBox; }
    void AddScrubText(std::shared_ptr<Controller::FloatParam> param);
    ScrubText* GetScrubText() const { return m_scrubText; }

    // Settings the list writes directly.
    Colors colors;
    checked_value<std::uint32_t> dividerColor;
    bool iconOnLeft = false;
    bool highlightIcon = true;
    DefaultFont font;
    bool selected;
    bool highlighted = false;
    std::uint8_t disabledAlpha = 125;
    int leftMargin = 4;
    unsigned cornerRadius = 0;
    int cellMargin;
    checked_value<std::uint32_t> swatchColor;
    bool showHex = true;
    ListBoxTextFitMode textFitMode;

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String(kClassName); }
    bool IsPassive() const override { return false; }
    void Refresh() override { Invalidate(); }

private:
    bool HasEmbeddedControl() const;
    Rect BackgroundRect() const;
    int TextStart() const;

    String m_text;
    std::shared_ptr<Image> m_icon;
    ScrubText* m_scrubText = nullptr;
    std::shared_ptr<Controller::FloatParam> m_scrubParam;
    CheckBox* m_checkBox = nullptr;
    std::shared_ptr<Controller::BoolParam> m_checkBoxParam;
};

} // namespace UI
