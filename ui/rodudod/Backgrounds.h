#pragma once

// The styled set's passive backgrounds: the control background behind edit boxes, combo boxes, sliders
// and lists (nine-part, with a hover highlight), the indented background of lists, a window tiling one
// archive image and the dialog texture on it, a box whose colours follow the gamma handler, the combo
// pop-up's one-pixel divider and a holder pinning two dialog buttons to its edges. UI thread.

#include "ui/controls/Box.h"
#include "ui/controls/Line.h"
#include "ui/draw/DIBits.h"
#include "ui/rodudod/GammaHandler.h"
#include "ui/rodudod/NinePartImage.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class ControlBackground : public NinePartImage
{
public:
    static constexpr const char* kTypeName = "Rodudod ControlBackground";
    static constexpr const char* kBasePath = "png/ControlBackground/ControlBackground";
    static constexpr const char* kBorderColorProperty = "Ruler Border Color";
    static constexpr std::uint32_t kDefaultBorderColor = 0xFF808084;

    // type 1 highlights on hover, 2 shows the indented images, 3 the plug-in panel's; kind 1 forces the
    // control-background images, 2 adds a border, 3 draws only while hovered or highlighted, 2 px inside.
    ControlBackground(Frame* frame, Window* parent, const String& name, int type = 0, int kind = 0);
    ~ControlBackground() override;

    void SetBaseImage(const String& path);
    const String& GetBaseImage() const { return m_basePath; }
    void UpdateImages();
    void SetHighlighted(bool on);
    bool IsHighlighted() const { return m_highlighted; }
    bool IsHovered() const { return m_hovered; }
    bool IsHighlightable() const { return m_highlightable; }

    void Draw(DrawContext& context) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

private:
    bool m_highlightable;
    bool m_drawAlways;
    bool m_border;
    bool m_hovered = false;
    bool m_highlighted = false;
    String m_basePath;
};

class IndentedBackground : public NinePartImage
{
public:
    IndentedBackground(Frame* frame, Window* parent, const String& name);
};

// Tiles its image from the top-left corner over the window.
class TiledImage : public Window
{
public:
    TiledImage(Frame* frame, Window* parent, const String& name, const String& imageName, bool ignoreGamma);
    ~TiledImage() override;

    void ReloadImage();
    const std::shared_ptr<DIBits>& GetImage() const { return m_image; }
    void Draw(DrawContext& context) override;

private:
    String m_imageName;
    std::shared_ptr<DIBits> m_image;
    std::shared_ptr<GammaHandler> m_gamma;
};

class BackgroundTexture : public TiledImage
{
public:
    static constexpr const char* kTypeName = "Rodudod BackgroundTexture";
    BackgroundTexture(Frame* frame, Window* parent, const String& name);
};

// The bordered box with its colours gamma-corrected by the handler's value.
class Box : public UI::Box
{
public:
    static constexpr const char* kTypeName = "Rodudod Box";

    Box(Frame* frame, Window* parent, const String& name, const Settings& settings);
    // As layouts make it: no colours, border width 1.
    Box(Frame* frame, Window* parent, const String& name);
    ~Box() override;

private:
    std::shared_ptr<GammaHandler> m_gamma;
};

class ControlBackgroundDivider : public Line
{
public:
    static constexpr const char* kPaletteColor = "ComboBoxPopupFrameColor";
    ControlBackgroundDivider(Frame* frame, Window* parent, const String& name);
};

// Keeps its left button at its left edge and its right button at its right edge; either may be absent.
class DialogButtonGroup : public Window
{
public:
    static constexpr const char* kTypeName = "Rodudod DialogButtonGroup";

    DialogButtonGroup(Frame* frame, Window* parent, const String& name, Window* leftButton = nullptr,
                      Window* rightButton = nullptr);
    ~DialogButtonGroup() override;

    Window* GetLeftButton() const { return m_left; }
    Window* GetRightButton() const { return m_right; }
    void OnResize() override;
    void OnChildRemoved(Window* child) override;

private:
    Window* m_left;
    Window* m_right;
};

} // namespace UI::Rodudod
