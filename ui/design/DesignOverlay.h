#pragma once

// UI::DesignOverlay: what the designer draws over its frame while design mode is on (guide image,
// cross-hair, guides, design grids, selection frames with handles, centre and edge lines, the hover
// outline, the alignment and distance markers, the marquee with its size readout) and the info line it
// shows in the Design Aid. Both work on a snapshot of the designer's state, so they hold no state of
// their own. UI thread, inside the frame's paint.

#include "qvbase/util/String.h"
#include "ui/properties/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace UI {

class DrawContext;
class Frame;
class Image;
class PixelZoom;
class Window;

namespace DesignOverlay {

inline constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kSelectedGuideColor = 0xFF00FFFFu;
inline constexpr std::uint32_t kTransientFrameColor = 0xFFFF0000u;
inline constexpr std::uint32_t kCreatedFrameColor = 0xFF00FFFFu;
inline constexpr std::uint32_t kFrameColor = 0xFFFFFF00u;
inline constexpr std::uint32_t kAlignmentColor = 0xFF00FF00u;
inline constexpr std::uint32_t kFirstGridColor = 0xFF898989u;
inline constexpr std::uint32_t kMarqueeColor = 0xFFC8C8C8u;
inline constexpr std::uint32_t kLabelBackground = 0xFF000000u;
inline constexpr int kOpaque = 255;
inline constexpr int kLineAlpha = 136;
inline constexpr int kReadoutBackgroundAlpha = 136;
inline constexpr int kMarkerLabelAlpha = 187;
inline constexpr int kHandleSize = 4;
inline constexpr const char* kMarqueeSizeFormat = "%1 x %1";
inline constexpr const char* kDistanceFormat = "%1";

// The designer's state the overlay and the info line read.
struct State
{
    Frame* frame = nullptr;
    bool selectionFrames = true;
    bool centreLines = false;
    bool edgeLines = false;
    bool crossHair = false;
    Rect crossHairVertical;
    Rect crossHairHorizontal;
    std::shared_ptr<Image> guideImage;
    std::uint8_t guideImageAlpha = 51;
    std::vector<std::int32_t> verticalGuides;
    std::vector<std::int32_t> horizontalGuides;
    std::set<unsigned> selectedVerticalGuides;
    std::set<unsigned> selectedHorizontalGuides;
    std::vector<Window*> selection;
    Window* hover = nullptr;
    Window* singleDrag = nullptr;
    bool dragging = false;
    bool marqueeActive = false;
    Point marqueeStart;
    Point marqueeEnd;
    // The Design Aid's loupe, whose settings say which design grids to draw; none without a Design Aid.
    PixelZoom* pixelZoom = nullptr;
};

// A pending prompt of the key commands (kinds as the designer numbers them).
struct Prompt
{
    bool pending = false;
    int kind = 0;
    String newWindowType;
    String newWindowName;
    // The re-parent list joined for reading ("A, B and C").
    String reparentNames;
};

void Draw(DrawContext& context, const State& state);

// The selection frame's colour of a window.
std::uint32_t FrameColorOf(const Window& window);

// The label rectangle of the marquee's size readout for a text tw pixels wide; the marquee's bounds.
Rect MarqueeLabelRect(const Rect& marquee, int textWidth);

// The prompt's request, or the selection (hover window first) as name and geometry.
String InfoText(const State& state, const Prompt& prompt);

} // namespace DesignOverlay

} // namespace UI
