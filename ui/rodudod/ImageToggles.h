#pragma once

// The styled image toggles bound to a bool parameter, all on the generic on/off button:
// ExportFormatOnOffButton draws one centred image by state (images named at construction or derived from
// an "Image Base Name") and swallows Alt-clicks; MouseOverOnOffButton draws one of six images by state,
// hover and press, with a title and subtitle coloured by state and hover; LinkButton and MoreOnOffButton
// are mouse-over buttons with fixed images (the more button with a label beside its icon). UI thread.

#include "ui/controls/OnOffButton.h"
#include "ui/draw/Image.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI {
class MultiText;
class Text;
} // namespace UI

namespace UI::Rodudod {

class ExportFormatOnOffButton : public OnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod ExportFormatOnOffButton";
    static constexpr const char* kImageBaseNameProperty = "Image Base Name";

    struct ImageNames
    {
        String off, offAlternate, on, onAlternate, offPressed, onPressed;
    };

    ExportFormatOnOffButton(Frame* frame, Window* parent, const String& name, const ImageNames& images = {},
                            ParamType* param = nullptr);
    ~ExportFormatOnOffButton() override;

    void ApplyImageBaseName();
    std::shared_ptr<Image> GetStateImage() const;

    void Draw(DrawContext& context) override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;

private:
    std::shared_ptr<Image> m_off, m_on, m_offPressed, m_onPressed, m_offAlternate, m_onAlternate;
};

class MouseOverOnOffButton : public OnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod MouseOverOnOffButton";
    static constexpr std::uint8_t kDisabledAlpha = 119;

    struct ImageNames
    {
        String off, offHover, on, onHover, offClick, onClick;
    };

    MouseOverOnOffButton(Frame* frame, Window* parent, const String& name, const ImageNames& images = {},
                         ParamType* param = nullptr, bool centred = false);
    ~MouseOverOnOffButton() override;

    std::shared_ptr<Image> GetCurrentImage() override;
    void UpdateTextColors();
    Text* GetTitle() const { return m_title; }
    MultiText* GetSubtitle() const { return m_subtitle; }
    bool IsHovered() const { return m_hover; }

    void Draw(DrawContext& context) override;
    void ApplyPalette() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    std::uint8_t GetDisabledOpacity() const override { return kDisabledAlpha; }

protected:
    // Draws the current image; false when there is none.
    bool DrawImage(DrawContext& context);

private:
    void ApplyImageBaseName();
    void ApplyTitles();

    Text* m_title;
    MultiText* m_subtitle;
    std::uint32_t m_normalOff = 0, m_highlightedOff = 0, m_normalOn = 0, m_highlightedOn = 0;
    bool m_hover = false;
    std::shared_ptr<Image> m_off, m_offHover, m_on, m_onHover, m_offClick, m_onClick;
    bool m_centred;
};

class LinkButton : public MouseOverOnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod LinkButton";
    LinkButton(Frame* frame, Window* parent, const String& name, ParamType* param = nullptr);
    ~LinkButton() override;
};

class MoreOnOffButton : public MouseOverOnOffButton
{
public:
    static constexpr const char* kTypeName = "Rodudod MoreOnOffButton";
    MoreOnOffButton(Frame* frame, Window* parent, const String& name, const String& label = String(""),
                    ParamType* param = nullptr);
    ~MoreOnOffButton() override;

    void PlaceLabel();
    Text* GetLabel() const { return m_label; }

    void Draw(DrawContext& context) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

private:
    Text* m_label;
};

} // namespace UI::Rodudod
