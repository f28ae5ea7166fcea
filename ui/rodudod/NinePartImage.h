#pragma once

// UI::Rodudod::NinePartImage: a window painted from nine archive images sharing a base path: corners at
// natural size, edges and centre stretched over what the corners leave. The frame of the styled panels
// (popover panel, tab view, control backgrounds). Its images follow the gamma handler and reload when the
// value changes. The top edge can leave a gap under an anchor (the selected tab) or redraw it without
// the frame line. A missing part image counts as 0 x 0 and is not drawn. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/draw/DIBits.h"
#include "ui/rodudod/GammaHandler.h"

#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace UI::Rodudod {

class NinePartImage : public Window
{
public:
    enum Part : int {
        kTopLeft,
        kTopFill,
        kTopRight,
        kLeftFill,
        kCenterFill,
        kRightFill,
        kBottomLeft,
        kBottomFill,
        kBottomRight,
        kPartCount
    };

    struct AnchorOptions
    {
        std::int32_t sourceRowOffset = 0;
        bool drawGap = false;
    };

    // gammaMode 1 follows "GammaCorrection"; any other value keeps the images uncorrected.
    NinePartImage(Frame* frame, Window* parent, const String& name, const String& basePath, int gammaMode);
    ~NinePartImage() override;

    void SetImageBaseName(const String& basePath);
    void ReloadImages();
    // column 0 left, 1 fill, 2 right; row 0 top, 1 middle, 2 bottom; null outside.
    std::shared_ptr<DIBits> GetPartImage(int column, int row) const;
    const String& GetImageName(Part part) const { return m_names[part]; }
    // range is (from, to) in frame coordinates, stored relative to the window's position now.
    void SetArrowAnchor(std::pair<std::int32_t, std::int32_t> range, AnchorOptions options);
    const std::shared_ptr<GammaHandler>& GetGammaHandler() const { return m_gamma; }

    void Draw(DrawContext& context) override;

protected:
    // The nine-part drawing without the children.
    void DrawParts(DrawContext& context);

private:
    void DrawTopEdge(DrawContext& context, const Rect& edge);

    std::array<String, kPartCount> m_names;
    std::array<std::shared_ptr<DIBits>, kPartCount> m_images;
    std::shared_ptr<GammaHandler> m_gamma;
    bool m_anchorSet = false;
    std::int32_t m_gapFrom = 1;
    std::int32_t m_gapTo = 0;
    std::int32_t m_sourceRowOffset = 0;
    bool m_drawGap = false;
};

// The framed panel inside popovers.
class PopoverPanel : public NinePartImage
{
public:
    PopoverPanel(Frame* frame, Window* parent, const String& name);
};

// The panel under a row of tabs; style 1 is the popover look.
class TabView : public NinePartImage
{
public:
    static constexpr const char* kTypeName = "Rodudod TabView";

    TabView(Frame* frame, Window* parent, const String& name, int style = 0);
    int GetStyle() const { return m_style; }

private:
    int m_style;
};

} // namespace UI::Rodudod
