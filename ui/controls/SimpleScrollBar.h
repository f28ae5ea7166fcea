#pragma once

// UI::SimpleScrollBar: the plain look of the scroll bar. The flat style (the kit's bar) is a rounded
// track in the palette's slider colour with a darker rounded thumb and no arrows; the image style draws
// arrows, track and thumb from eight archive images. UI thread.

#include "ui/controls/ScrollBar.h"

#include <cstdint>
#include <memory>

namespace UI {

class Image;

class SimpleScrollBar : public ScrollBar
{
public:
    enum Style : int { SIMPLE_SCROLLBAR_IMAGES = 0, SIMPLE_SCROLLBAR_FLAT = 1 };

    static constexpr int kFlatThickness = 12;
    static constexpr int kFlatMinThumbLength = 12;
    static constexpr int kFlatRadius = 3;
    static constexpr const char* kTrackPaletteColor = "SliderColor";
    static constexpr const char* kThumbPaletteColor = "SliderHandleColor";
    static constexpr std::uint32_t kDefaultTrackColor = 0xFFD5D5D5u;
    static constexpr std::uint32_t kDefaultThumbColor = 0xFF7F7F7Fu;
    // The image style: the gap between an arrow and the track, how far the track's caps reach beyond
    // the track, the thumb's inset across the bar and its extra alpha.
    static constexpr int kArrowGap = 4;
    static constexpr int kTrackCapOverhang = 3;
    static constexpr int kThumbInset = 2;
    static constexpr int kThumbExtraAlpha = 30;

    SimpleScrollBar(Frame* frame, Window* parent, const String& name, int orientation, int style);
    ~SimpleScrollBar() override;

    int GetStyle() const { return m_style; }

    Rect GetDecrementArrowRect() const override;
    Rect GetIncrementArrowRect() const override;
    Rect GetTrackRect() const override;
    int GetMinThumbLength() const override;
    void Draw(DrawContext& context) override;

private:
    struct Images
    {
        std::shared_ptr<Image> decrementArrow, incrementArrow;
        std::shared_ptr<Image> trackStart, trackEnd, trackTile;
        std::shared_ptr<Image> thumbStart, thumbEnd, thumbTile;
    };

    void LoadImages();
    // An image's extent along the bar's axis; 0 when missing.
    int Along(const std::shared_ptr<Image>& image) const;
    // The image placed with its start at the given coordinate along the axis, inset across the bar.
    void DrawAlong(DrawContext& context, const std::shared_ptr<Image>& image, int start, int inset, int alpha) const;
    // The start cap, the tile every pixel in between, then the end cap ending at last.
    void DrawRun(DrawContext& context, const std::shared_ptr<Image>& startCap, const std::shared_ptr<Image>& tile,
                 const std::shared_ptr<Image>& endCap, int first, int last, int inset, int alpha) const;
    void DrawFlat(DrawContext& context);
    void DrawImages(DrawContext& context);

    Images m_images;
    int m_style;
};

} // namespace UI
