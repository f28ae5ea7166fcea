#pragma once

// UI::Rodudod::EditBox: the styled edit field, a UI::Edit with centred text over a control background
// whose look follows the box type, its text in a palette colour, and a right-click menu that copies and
// pastes the number in the value controls' private clipboard format. UI::Rodudod::SearchEditBox adds a
// magnifier icon at the left and a prompt shown while the field is empty. UI thread.

#include "ui/controls/Edit.h"
#include "ui/properties/PropertyEnums.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {
class Image;
class Text;
} // namespace UI

namespace UI::Rodudod {

class ControlBackground;

class EditBox : public Edit
{
public:
    static constexpr const char* kTypeName = "Rodudod EditBox";
    static constexpr const char* kBackgroundSuffix = " Background";
    static constexpr const char* kSecondaryTextColor = "SecondaryTextColor";
    static constexpr const char* kListBoxItemTextColor = "ListBoxItemTextColor";
    static constexpr int kPlain = 0;
    static constexpr int kIndented = 1;
    static constexpr int kFramelessUntilHovered = 2;
    static constexpr int kSecondaryColorStyle = 1;
    static constexpr int kMargin = 4;
    static constexpr std::int32_t kWidth = 150;
    static constexpr std::int32_t kHeight = 17;
    static constexpr std::int32_t kIndentedHeight = 22;
    static constexpr std::int32_t kMultiLineHeight = 20;

    enum MenuItem : int { ITEM_COPY = 0, ITEM_PASTE = 1 };

    // Layouts and the control kit make it single-line, of type 0 and colour style 0, without a font.
    EditBox(Frame* frame, Window* parent, const String& name, const String& text = String(""), bool multiLine = false,
            int boxType = kPlain, int colorStyle = 0, checked_value<DefaultFont> font = {});
    ~EditBox() override;

    int GetBoxType() const { return m_boxType; }
    int GetColorStyle() const { return m_colorStyle; }
    ControlBackground* GetBackground() const { return m_background; }
    Util::Clipboard::Format GetClipboardFormat() const { return m_clipboardFormat; }
    // Copy puts the number (0 without one) on the clipboard; Paste sets a readable value and emits edited.
    void OnMenuItem(int item);

    void OnResize() override;
    void ApplyPalette() override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;

private:
    int m_boxType;
    int m_colorStyle;
    ControlBackground* m_background = nullptr;
    Util::Clipboard::Format m_clipboardFormat = 0;
};

class SearchEditBox : public EditBox
{
public:
    static constexpr const char* kTypeName = "Rodudod SearchEditBox";
    static constexpr const char* kIconImage = "png/SearchEditboxZoom.png";
    static constexpr const char* kPromptSuffix = " Prompt text";
    static constexpr const char* kPromptColorProperty = "Prompt Color";
    static constexpr const char* kPromptTextProperty = "Prompt Text";
    static constexpr const char* kDefaultPrompt = "Search";

    // boxType and colorStyle go to the styled edit box; layouts pass an empty text and 0, 0.
    SearchEditBox(Frame* frame, Window* parent, const String& name, const String& text = String(""),
                  int boxType = kPlain, int colorStyle = 0);
    ~SearchEditBox() override;

    Text* GetPrompt() const { return m_prompt; }
    const std::shared_ptr<Image>& GetIcon() const { return m_icon; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    virtual void ApplyPromptColor();
    virtual void ApplyPromptText();

private:
    std::shared_ptr<Image> m_icon;
    Text* m_prompt = nullptr;
};

} // namespace UI::Rodudod
