#pragma once

// UI::PixelZoom: the loupe at the top of the Design Aid. It magnifies the pixels of another frame (the
// target) around its mouse, with a colour readout, a pixel grid, two design grids and a measuring drag
// while frozen, and offers the picked colour in five text forms for the clipboard. It also owns the
// design-grid settings that the designer reads to draw the same grids over the designed frame. It reads
// the target's memory surface and never draws into it; a target frame that goes away is dropped, frozen
// or not. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/design/ToolText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Controller {
class BoolParam;
class BoolParamConfigFile;
class BoolParamMemory;
class FloatParam;
class FloatParamConfigFile;
template <typename P>
class AbsoluteLinkController;
} // namespace Controller

namespace Util {
class ConfigFile;
}

namespace UI {

class CheckBox;
class DIBits;
class MemoryDrawContext;
class SimpleSliderGroup;
class SimpleTimer;

class PixelZoom : public Window
{
public:
    static constexpr const char* kName = "PixelZoom";
    // The zoom slider's left and the sliders' widest; the tool must be as wide as the zoom slider's end
    // and its unit label for its controls to neither overlap nor be cut off (the check box column is
    // right-aligned and meets the grid sliders' link boxes at narrower widths).
    static constexpr std::int32_t kZoomSliderLeft = 220;
    static constexpr std::int32_t kSliderMaxWidth = 190;
    static constexpr std::int32_t kFittingWidth = kZoomSliderLeft + kSliderMaxWidth + 30;

    // Settings.
    static constexpr const char* kZoomFactorKey = "PixelZoomFactor";
    static constexpr const char* kShowDesignGridKey = "PixelZoomShowDesignGrid %1";
    static constexpr const char* kGridSizeKey = "PixelZoomRulerSize %1-%2";
    static constexpr const char* kLinkGridKey = "LinkDesignGridDimensions %1";
    static constexpr const char* kOpacityKey = "DesignGridOpacity";
    static constexpr const char* kShowPixelGridKey = "PixelZoomShowGrid";
    static constexpr const char* kShowGridsOnWindowKey = "ShowDesignGridsOnWindow";
    static constexpr std::size_t kDesignGridCount = 2;
    static constexpr float kDefaultZoom = 8.0f, kMinZoom = 4.0f, kMaxZoom = 32.0f;
    static constexpr float kDefaultGridSize = 10.0f, kMinGridSize = 4.0f, kMaxGridSize = 32.0f;
    static constexpr float kDefaultOpacity = 255.0f;
    static constexpr float kWheelStep = 0.025f;
    static constexpr std::uint32_t kRepaintIntervalMs = 50;

    // Colours.
    static constexpr std::uint32_t kBackgroundColor = 0xFFEEEEEEu;
    static constexpr std::uint32_t kTextColor = kToolTextColor;
    static constexpr std::uint32_t kPixelGridColor = 0xFF000000u;
    static constexpr std::uint32_t kDesignGridColors[kDesignGridCount] = {0xFF898989u, 0xFFFFFFFFu};
    static constexpr std::uint32_t kSelectionInnerColor = 0xFFFFFFFFu, kSelectionOuterColor = 0xFF000000u;
    static constexpr std::uint32_t kLabelBoxColor = 0xFF000000u, kLabelTextColor = 0xFFFFFFFFu;
    static constexpr int kLabelBoxAlpha = 136;

    // Texts.
    static constexpr const char* kTooSmallLine1 = "Make this window larger to";
    static constexpr const char* kTooSmallLine2 = "use the Pixel Zoom tool.";
    static constexpr const char* kSizeLabelFormat = "%1 x %1";
    static constexpr const char* kHexReadoutFormat = "0x%1 0x%1 0x%1";
    static constexpr const char* kDecimalReadoutFormat = "(%1 %1 %1)";
    static constexpr const char* kPositionFormat = "Pos in frame: (%1, %1)";
    static constexpr const char* kCopyItemFormat = "Copy '%1'";
    static constexpr const char* kCopyZoomAreaText = "Copy zoom area to clipboard";
    static constexpr const char* kSaveZoomAreaText = "Save zoom area as a PNG";
    static constexpr const char* kCircleRendererName = "PixelZoom Circle Renderer";
    static constexpr const char* kFreezeToolTip =
        "When frozen, click in the zoom view to see colors and coordinates.\nClick and drag to measure.";

    // Geometry: the band below the picture that the readout and the controls take.
    static constexpr std::int32_t kControlsBand = 229;
    static constexpr std::int32_t kMarginX = 7, kMarginY = 233;

    PixelZoom(Frame* frame, Util::ConfigFile* config);
    ~PixelZoom() override;

    // Frozen: only recorded, applied when the loupe thaws.
    void SetTargetFrame(Frame* frame);
    // None once the frame has gone.
    Frame* GetTargetFrame() const;
    Frame* GetPendingTargetFrame() const;
    void ToggleFreeze();
    bool IsFrozen() const;
    void AppendTabOrder(std::vector<Window*>& order) const;
    void OnRepaintTimer();

    std::size_t GetDesignGridCount() const { return m_showGrid.size(); }
    // None past the end.
    Controller::BoolParam* GetShowDesignGridParam(std::size_t grid) const;
    Controller::FloatParam* GetDesignGridSizeParam(std::size_t grid, std::size_t dimension) const;
    Controller::FloatParam* GetDesignGridOpacityParam() const;
    Controller::BoolParam* GetShowGridsOnWindowParam() const;
    Controller::FloatParam* GetZoomParam() const;
    Controller::BoolParam* GetShowPixelGridParam() const;

    // The zoom factor to the nearest integer, halves away from zero.
    static std::int32_t EffectiveZoom(float factor);
    // The five clipboard forms of a colour's red, green and blue, in menu order.
    static std::array<String, 5> ColorTexts(std::uint32_t colour);

    // Fits the view to the tool and the target's surface; false when the tool cannot show one magnified
    // pixel in either direction. Public for the tests that check the view's geometry.
    bool UpdateZoomArea();
    Rect GetSourceRect() const { return m_sourceRect; }
    Rect GetZoomArea() const { return m_zoomArea; }
    std::int32_t GetZoom() const { return m_zoom; }
    Point GetPointA() const { return m_pointA; }
    Point GetPointB() const { return m_pointB; }
    std::uint32_t GetPickedColor() const { return m_pickedColor; }
    bool IsCircleMode() const { return m_circleMode; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;
    bool OnLeftButtonUp(Point point, std::uint32_t flags) override;
    bool OnRightButtonDown(Point point, std::uint32_t flags) override;
    bool OnMouseMove(Point point, std::uint32_t flags) override;
    bool OnMouseWheel(Point point, std::int32_t delta, std::uint32_t flags) override;

private:
    using LinkController = Controller::AbsoluteLinkController<Controller::FloatParam>;

    const DIBits* TargetPixels() const;
    bool InZoomArea(Point point) const;
    void OnFreezeChanged(bool frozen);
    void RenderZoom(DrawContext& context, const DIBits& source);
    void DrawPixelGrid(DrawContext& context);
    void DrawDesignGrids(DrawContext& context);
    void DrawDesignGrid(DrawContext& context, std::size_t grid);
    void DrawMeasure(DrawContext& context);
    void DrawReadout(DrawContext& context, const DIBits& source);
    void DrawTooSmall(DrawContext& context);
    void CopyColorMenu();
    void ShowContextMenu();
    void CaptureZoomArea();

    Frame* m_target = nullptr;
    std::weak_ptr<void> m_targetAlive;
    Frame* m_pendingTarget = nullptr;
    std::weak_ptr<void> m_pendingAlive;
    SimpleSliderGroup* m_zoomSlider = nullptr;
    std::unique_ptr<Controller::FloatParamConfigFile> m_zoomFactor;
    std::vector<std::array<SimpleSliderGroup*, 2>> m_gridSliders;
    std::vector<std::array<std::shared_ptr<Controller::FloatParamConfigFile>, 2>> m_gridSize;
    std::vector<std::shared_ptr<Controller::BoolParamConfigFile>> m_linkGrid;
    std::vector<std::shared_ptr<LinkController>> m_linkControllers;
    std::vector<CheckBox*> m_linkCheckBoxes;
    std::unique_ptr<Controller::FloatParamConfigFile> m_opacity;
    SimpleSliderGroup* m_opacitySlider = nullptr;
    CheckBox* m_pixelGridCheckBox = nullptr;
    std::unique_ptr<Controller::BoolParamConfigFile> m_showPixelGrid;
    std::vector<CheckBox*> m_showGridCheckBoxes;
    std::vector<std::shared_ptr<Controller::BoolParamConfigFile>> m_showGrid;
    std::unique_ptr<Controller::BoolParamConfigFile> m_gridsOnWindow;
    CheckBox* m_gridsOnWindowCheckBox = nullptr;
    CheckBox* m_freezeCheckBox = nullptr;
    std::unique_ptr<Controller::BoolParamMemory> m_freeze;
    std::unique_ptr<SimpleTimer> m_repaintTimer;
    std::shared_ptr<DIBits> m_zoomImage;
    Rect m_sourceRect{0, -1, 0, -1};
    Rect m_zoomArea{0, -1, 0, -1};
    Point m_centre;
    Point m_pointA;
    Point m_pointB;
    std::uint32_t m_pickedColor = 0;
    bool m_circleMode = false;
    std::int32_t m_zoom = 0;
};

} // namespace UI
