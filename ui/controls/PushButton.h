#pragma once

// UI::PushButton: the text push button, a caption centred in a filled, outlined rectangle, with an
// optional multi-line label above it (a sibling window) and optional icons. Colours and texts are
// properties. The caption can be pre-rendered once into an alpha mask; each left-button release records
// the window's undo text. UI thread only.

#include "ui/controls/Button.h"

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {

class Font;
class Image;
class MultiText;

class PushButton : public Button
{
public:
    static constexpr const char* kCaptionTextProperty = "Caption Text";
    static constexpr const char* kLabelTextProperty = "Label Text";
    static constexpr const char* kCaptionOffsetProperty = "Caption Offset";
    static constexpr const char* kLabelOffsetProperty = "Label Offset";
    static constexpr const char* kPreRenderProperty = "Enable Pre-rendered Caption Text";
    static constexpr const char* kFillColorProperty = "Fill Color";
    static constexpr const char* kCaptionColorProperty = "Caption Color";
    static constexpr const char* kLabelColorProperty = "Label Color";
    static constexpr const char* kBorderColorProperty = "Border Color";
    static constexpr const char* kLabelNameFormat = "%1 Label Text";
    static constexpr std::uint8_t kDisabledLabelAlpha = 150;

    PushButton(Frame* frame, Window* parent, const String& name, checked_value<String> caption = {},
               checked_value<String> label = {}, checked_value<std::uint32_t> borderColour = {},
               checked_value<std::uint32_t> fillColour = {});
    ~PushButton() override;

    MultiText* labelWindow = nullptr;

    void SetCaption(const String& caption) override;
    void SetCaptionFont(DefaultFont font);
    DefaultFont GetCaptionFont() const { return m_captionFont; }
    void SetIcons(std::shared_ptr<Image> icon, std::shared_ptr<Image> pressedIcon, Point iconOffset = {},
                  Point pressedIconOffset = {});
    void SetLabelAlignment(int alignment) { m_labelAlignment = alignment; }
    void SetElideCaption(bool elide) { m_elideCaption = elide; }

    String GetLabelText() const;
    Point GetCaptionOffset() const { return PointProperty(kCaptionOffsetProperty); }
    Point GetLabelOffset() const { return PointProperty(kLabelOffsetProperty); }
    bool IsCaptionPreRendered() const;
    const std::shared_ptr<Image>& GetPreRenderedCaption() const { return m_preRendered; }
    void BuildPreRenderedCaption();

    void Draw(DrawContext& context) override;
    String GetClassName() const override { return String("PushButton"); }
    void OnShow() override;
    void OnHide() override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void ApplyPalette() override;
    void Refresh() override;

    virtual void OnFillColorChanged() { ReadColor(kFillColorProperty, m_fillColour); }
    virtual void OnCaptionColorChanged() { ReadColor(kCaptionColorProperty, m_captionColour); }
    virtual void OnLabelColorChanged();
    virtual void OnBorderColorChanged() { ReadColor(kBorderColorProperty, m_borderColour); }
    virtual void DrawCaption(DrawContext& context);
    virtual void DrawIcon(DrawContext& context);
    virtual int GetDrawAlpha() const { return GetEffectiveOpacity(); }
    virtual std::uint32_t GetCaptionColor() const { return m_captionColour; }
    virtual std::uint32_t GetFillColor() const { return m_fillColour; }
    virtual std::uint32_t GetBorderColor() const { return m_borderColour; }
    virtual std::uint32_t GetLabelColor() const { return m_labelColour; }
    virtual String GetUndoValueText() const { return String(); }

protected:
    String GetCaptionText() const;
    const Font* GetCaptionFontObject() const;
    bool HasIcon() const { return static_cast<bool>(m_icon); }
    bool HasPressedIcon() const { return static_cast<bool>(m_pressedIcon); }
    // The pressed or the normal icon, centred and moved by its offset; nothing when that icon is missing.
    void DrawIconImage(DrawContext& context, bool pressedIcon, int alpha);
    void DropPreRenderedCaption() { m_preRendered.reset(); }

private:
    void RegisterProperties(const String& caption, const String& label);
    void OnPropertyChanged(const char* name);
    void CreateLabelWindow(const String& text);
    void ReadColor(const char* name, std::uint32_t& mirror);
    void RecordUndoText();
    Point PointProperty(const char* name) const;

    std::uint32_t m_captionColour = 0xFFFFFFFFu;
    std::uint32_t m_labelColour = 0xFFFFFFFFu;
    std::shared_ptr<Image> m_preRendered;
    std::shared_ptr<Image> m_icon;
    std::shared_ptr<Image> m_pressedIcon;
    DefaultFont m_captionFont = static_cast<DefaultFont>(0);
    Point m_iconOffset;
    Point m_pressedIconOffset;
    int m_labelAlignment = 0;
    std::uint32_t m_borderColour;
    std::uint32_t m_fillColour;
    bool m_elideCaption = false;
};

} // namespace UI
