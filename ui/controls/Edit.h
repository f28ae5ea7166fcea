#pragma once

// UI::Edit: a text field that shows its text through a caption window (a single-line label or a
// multi-line text) and lets the user change it in place: a click, F2 or the keypad Enter opens the
// native one-line editor over the field, and the accepted text comes back. A numeric edit (range max >=
// min) keeps a number beside the text, clamps entered values into its range, may take hexadecimal input
// ("0x", "$") and formats the number with a fixed or an automatic count of decimals. UI::Edit draws only
// its caption; UI::SimpleEdit is the plain look. UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"
#include "ui/properties/PropertyEnums.h"

#include <cstdint>
#include <vector>

namespace UI {

class MultiText;
class Text;

class Edit : public Window
{
public:
    static constexpr const char* kClassName = "Edit";
    static constexpr const char* kTextCaptionName = "Edit Text";
    static constexpr const char* kMultiTextCaptionName = "Edit MultiText";
    static constexpr std::uint32_t kKeyF2 = 113;
    static constexpr std::uint32_t kKeyKeypadEnter = 4096;
    static constexpr std::uint8_t kDisabledOpacity = 120;

    Edit(Frame* frame, Window* parent, const String& name, const String& text, bool multiLine,
         checked_value<DefaultFont> font = {});
    ~Edit() override;

    // The in-line editor is about to open.
    Signal<> editStarted;
    // The user changed the text: a committed in-line edit or an Alt-click reset.
    Signal<> edited;
    // An Alt-click while Alt-click reporting is on.
    Signal<> altClicked;
    // SetText changed the text.
    Signal<> textChanged;

    // Settings that clients and subclasses assign directly. The edit is numeric exactly when
    // rangeMax >= rangeMin. alignment: 0 left, 1 centred, 2 right.
    int alignment = 0;
    float rangeMin = 1.0f;
    float rangeMax = 0.0f;
    int decimals = 1;
    int maxDecimals = 2;
    bool autoDecimals = false;
    checked_value<float> resetValue;
    int margin = 3;
    bool dimWhenDisabled = true;
    bool reportAltClick = false;
    bool inlineEditing = true;
    bool hexadecimalEntry = false;
    // Characters removed from text accepted in the in-line editor.
    std::vector<std::uint8_t> excludedCharacters;
    // Single-line: shorten a caption that does not fit, the full text going to the tool tip.
    bool elideCaption = false;

    String GetText() const { return m_text; }
    // A numeric edit clamps and reformats the text; emits textChanged when the text changed.
    void SetText(const String& text);
    // Sets the number and its formatted text; no signal.
    void SetNumber(float value);
    checked_value<float> GetNumber() const { return m_number; }
    bool IsNumeric() const { return rangeMax >= rangeMin; }
    bool IsEditing() const { return m_editing; }
    // True while a click is giving the field the focus.
    bool IsTakingFocus() const { return m_takingFocus; }
    bool IsCaptionElided() const { return m_captionElided; }
    bool GetDrawBorder() const { return m_drawBorder; }
    bool GetDrawFill() const { return m_drawFill; }
    checked_value<std::uint32_t> GetBackgroundColor() const { return m_backgroundColor; }
    checked_value<std::uint32_t> GetTextColor() const { return m_textColor; }
    checked_value<std::uint32_t> GetBorderColor() const { return m_borderColor; }
    // The caption window: the multi-line text of a multi-line edit, else the label.
    Window* GetCaption() const;
    Text* GetTextCaption() const { return m_textCaption; }

    // Reads a number out of text into the range (numeric edits only) and rewrites text to its shown form;
    // unreadable input leaves the empty null String and an unset result.
    checked_value<float> ParseNumber(String& text);
    // The number's text; the null String without a number.
    String FormatNumber() const;
    // Runs the native editor over the field until it is accepted or cancelled.
    void BeginInlineEdit();
    void UpdateCaption();

    virtual void OnBorderColorChanged() {}
    virtual void OnBackgroundColorChanged() {}
    virtual void OnBorderTypeChanged() {}
    // A value subclasses may offer beside the text; none here.
    virtual checked_value<std::uint32_t> GetExtraValue() const { return {}; }

    void Draw(DrawContext& context) override { Window::Draw(context); }
    bool IsTextInput() const override { return true; }
    String GetClassName() const override { return String(kClassName); }
    bool IsPassive() const override { return false; }
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void OnColorChanged() override;
    void OnAlphaChanged() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnKeyDown(std::uint32_t key, std::uint32_t flags, bool repeat) override;

private:
    void ConnectHandler(Property* property, void (Edit::*handler)());
    void OnDrawBorderPropertyChanged();
    void OnTextColorPropertyChanged();
    void OnBackgroundColorPropertyChanged();
    void OnBorderColorPropertyChanged();
    void OnDrawFillPropertyChanged();
    void ShowNumber();

    String m_text;
    checked_value<float> m_number;
    Text* m_textCaption = nullptr;
    MultiText* m_multiCaption = nullptr;
    bool m_drawBorder = true;
    bool m_takingFocus = false;
    bool m_captionElided = false;
    checked_value<String> m_savedToolTip;
    checked_value<std::uint32_t> m_backgroundColor;
    checked_value<std::uint32_t> m_textColor;
    checked_value<std::uint32_t> m_borderColor;
    bool m_editing = false;
    bool m_drawFill = false;
};

} // namespace UI
