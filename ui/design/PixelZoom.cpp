#include "ui/design/PixelZoom.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/AbsoluteLinkController.h"
#include "plugincore/controller/BoolParamConfigFile.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamConfigFile.h"
#include "plugincore/controller/ValueRange.h"
#include "qvbase/util/Clipboard.h"
#include "qvbase/util/SimpleTimer.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/SimpleSliderGroup.h"
#include "ui/controls/Slider.h"
#include "ui/design/Design.h"
#include "ui/draw/AGGPainter.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/DrawContext.h"
#include "ui/draw/Font.h"
#include "ui/draw/Screenshot.h"
#include "ui/native/menus/MenuTextEntrySupport.h"
#include "ui/native/menus/PopupMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace UI {

namespace {
using BoolStorage = Controller::BoolParamConfigFile::Storage;
using FloatStorage = Controller::FloatParamConfigFile::Storage;
constexpr value_range<float> kZoomRange{PixelZoom::kMinZoom, PixelZoom::kMaxZoom};
constexpr value_range<float> kGridSizeRange{PixelZoom::kMinGridSize, PixelZoom::kMaxGridSize};
constexpr value_range<float> kOpacityRange{0.0f, 255.0f};

constexpr const char* kZoomSliderName = "Zoom Factor Slider";
constexpr const char* kZoomSliderLabel = "Zoom factor";
constexpr const char* kGridSliderName = "Design Grid %1 Dim %2 Size Slider";
constexpr const char* kGridSliderLabel = "Design Grid #%1 %2 Size";
constexpr const char* kDimensionNames[] = {"X", "Y"};
constexpr const char* kLinkCheckBoxName = "Link Grid %1 Dimensions CheckBox";
constexpr const char* kLinkCaption = "Link";
constexpr const char* kOpacitySliderName = "Design Grid Opacity Slider";
constexpr const char* kOpacitySliderLabel = "Design Grid Opacity";
constexpr const char* kPixelGridCheckBoxName = "Show Pixel Grid CheckBox";
constexpr const char* kPixelGridCaption = "Show Pixel Grid";
constexpr const char* kShowGridCheckBoxName = "Show Design Grid %1 CheckBox";
constexpr const char* kShowGridCaption = "Show \x10"
                                         "Design Grid %1";
constexpr const char* kGridsOnWindowCheckBoxName = "Show Pixel Grid On Window CheckBox";
constexpr const char* kGridsOnWindowCaption = "Show Grid In Main Window";
constexpr const char* kFreezeCheckBoxName = "Freeze CheckBox";
constexpr const char* kFreezeCaption = "Freeze Loupe (alt+F)";
constexpr const char* kZoomUnit = "x";
constexpr const char* kGridUnit = "px";
constexpr Point kUnitLabelOffset{19, 0};
constexpr std::int32_t kSliderHeight = 14, kSliderWidthMargin = 144;
constexpr std::int32_t kLinkBoxSize = 10, kBoxSize = 14;
constexpr std::int32_t kTextLineShift = 7;
constexpr int kOpaque = 255;

std::int32_t Right(const Window* window)
{
    return window->GetRect().right;
}
std::int32_t Bottom(const Window* window)
{
    return window->GetRect().bottom;
}

// The controls' sizes are set by code (SetSize), so placing sets the size the same way.
void Place(Window* window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    window->SetSize(width, height);
    window->MoveTo(x, y);
}

// x = P's left, y = P's bottom + gap, P's size.
void PlaceBelow(Window* window, const Window* above, std::int32_t gap)
{
    Place(window, above->GetRect().left, Bottom(above) + gap, above->GetWidth(), above->GetHeight());
}

String Hex2(std::uint32_t value)
{
    return String::Number(value & 0xFFu, 16, 2u).ToUpper();
}
String Decimal(std::uint32_t value)
{
    return String::Number(value & 0xFFu);
}
std::uint32_t Red(std::uint32_t colour)
{
    return (colour >> 16) & 0xFFu;
}
std::uint32_t Green(std::uint32_t colour)
{
    return (colour >> 8) & 0xFFu;
}
std::uint32_t Blue(std::uint32_t colour)
{
    return colour & 0xFFu;
}

Font* CanvasFont(const Window& window)
{
    Canvas* canvas = window.GetCanvas();
    return canvas ? canvas->GetFont(std::nullopt, false) : nullptr;
}

void OpenMenu(Native::PopupMenu& menu, Frame& frame)
{
    const Native::PlatformSupportFactoryImpl* platform = Native::PlatformSupport::Get();
    menu.Track(frame.GetNativeHandle(), platform ? platform->GetCursorScreenPos() : Point());
}

} // namespace

PixelZoom::PixelZoom(Frame* frame, Util::ConfigFile* config) : Window(frame, nullptr, String(kName))
{
    m_repaintTimer = std::make_unique<SimpleTimer>([this] { OnRepaintTimer(); }, kRepaintIntervalMs);

    const auto makeSlider = [&](const String& name, const String& label, Controller::FloatParam* param,
                                const char* unit) {
        auto* slider = new SimpleSliderGroup(frame, this, name, label, 0, param);
        slider->SetSize(kSliderMaxWidth, kSliderHeight);
        if (unit) {
            slider->SetNumReadoutDecimals(0);
            slider->SetUnitLabelText(String(unit));
            slider->SetUnitLabelOffset(kUnitLabelOffset.x, kUnitLabelOffset.y);
        }
        return slider;
    };
    const auto makeCheckBox = [&](const String& name, const String& caption, Controller::BoolParam* param,
                                  std::int32_t size) {
        auto* box = new CheckBox(frame, this, name, caption, param);
        box->SetSize(size, size);
        return box;
    };

    m_zoomFactor = std::make_unique<Controller::FloatParamConfigFile>(
        kDefaultZoom, kZoomRange, config, String(kZoomFactorKey), FloatStorage::WriteOnChange);
    m_zoomSlider = makeSlider(String(kZoomSliderName), String(kZoomSliderLabel), m_zoomFactor.get(), kZoomUnit);

    for (std::size_t grid = 0; grid < kDesignGridCount; ++grid) {
        std::array<std::shared_ptr<Controller::FloatParamConfigFile>, 2> sizes;
        for (std::size_t dimension = 0; dimension < sizes.size(); ++dimension)
            sizes[dimension] = std::make_shared<Controller::FloatParamConfigFile>(
                kDefaultGridSize, kGridSizeRange, config,
                String(kGridSizeKey).Arg(unsigned(grid)).Arg(unsigned(dimension)), FloatStorage::WriteOnChange);
        m_gridSize.push_back(sizes);
        auto link = std::make_shared<Controller::BoolParamConfigFile>(
            true, config, String(kLinkGridKey).Arg(unsigned(grid)), BoolStorage::WriteOnDestroy);
        m_linkGrid.push_back(link);
        Controller::FloatParam* const members[] = {sizes[0].get(), sizes[1].get()};
        auto controller =
            std::make_shared<LinkController>(std::span<Controller::FloatParam* const>(members), link.get());
        m_linkControllers.push_back(controller);

        std::array<SimpleSliderGroup*, 2> sliders{};
        for (std::size_t dimension = 0; dimension < sliders.size(); ++dimension)
            sliders[dimension] =
                makeSlider(String(kGridSliderName).Arg(unsigned(grid + 1)).Arg(unsigned(dimension)),
                           String(kGridSliderLabel).Arg(unsigned(grid + 1)).Arg(kDimensionNames[dimension]),
                           controller->GetLinkedParam(dimension), kGridUnit);
        m_gridSliders.push_back(sliders);
        m_linkCheckBoxes.push_back(makeCheckBox(String(kLinkCheckBoxName).Arg(unsigned(grid)), String(kLinkCaption),
                                                link.get(), kLinkBoxSize));

        auto shown = std::make_shared<Controller::BoolParamConfigFile>(
            true, config, String(kShowDesignGridKey).Arg(unsigned(grid)), BoolStorage::WriteOnDestroy);
        m_showGrid.push_back(shown);
        m_showGridCheckBoxes.push_back(makeCheckBox(String(kShowGridCheckBoxName).Arg(unsigned(grid + 1)),
                                                    String(kShowGridCaption).Arg(unsigned(grid + 1)), shown.get(),
                                                    kBoxSize));
    }

    m_opacity = std::make_unique<Controller::FloatParamConfigFile>(kDefaultOpacity, kOpacityRange, config,
                                                                   String(kOpacityKey), FloatStorage::WriteOnChange);
    m_opacitySlider = makeSlider(String(kOpacitySliderName), String(kOpacitySliderLabel), m_opacity.get(), nullptr);

    m_showPixelGrid = std::make_unique<Controller::BoolParamConfigFile>(false, config, String(kShowPixelGridKey),
                                                                        BoolStorage::WriteOnDestroy);
    m_pixelGridCheckBox =
        makeCheckBox(String(kPixelGridCheckBoxName), String(kPixelGridCaption), m_showPixelGrid.get(), kBoxSize);

    m_gridsOnWindow = std::make_unique<Controller::BoolParamConfigFile>(false, config, String(kShowGridsOnWindowKey),
                                                                        BoolStorage::WriteOnDestroy);
    m_gridsOnWindowCheckBox = makeCheckBox(String(kGridsOnWindowCheckBoxName), String(kGridsOnWindowCaption),
                                           m_gridsOnWindow.get(), kBoxSize);

    m_freeze = std::make_unique<Controller::BoolParamMemory>(false);
    m_freezeCheckBox = makeCheckBox(String(kFreezeCheckBoxName), String(kFreezeCaption), m_freeze.get(), kBoxSize);
    if (MultiText* caption = m_freezeCheckBox->GetLabel())
        caption->SetToolTip(String(kFreezeToolTip));

    Util::ConnectTrackedSlot(
        m_freeze->GetValueSignal(), [this](const bool& frozen) { OnFreezeChanged(frozen); }, *this);
}

PixelZoom::~PixelZoom()
{
    m_repaintTimer.reset();
    m_zoomImage.reset();
}

// --- Target and freeze ---------------------------------------------------------------------------------

void PixelZoom::SetTargetFrame(Frame* frame)
{
    if (IsFrozen()) {
        m_pendingTarget = frame;
        m_pendingAlive = frame ? frame->GetTracker() : std::weak_ptr<void>();
        return;
    }
    m_target = frame;
    m_targetAlive = frame ? frame->GetTracker() : std::weak_ptr<void>();
    m_pendingTarget = nullptr;
    m_pendingAlive.reset();
}

Frame* PixelZoom::GetTargetFrame() const
{
    return m_targetAlive.expired() ? nullptr : m_target;
}

Frame* PixelZoom::GetPendingTargetFrame() const
{
    return m_pendingAlive.expired() ? nullptr : m_pendingTarget;
}

void PixelZoom::ToggleFreeze()
{
    m_freeze->SetValue(!m_freeze->LoadValue());
}

bool PixelZoom::IsFrozen() const
{
    return m_freeze->LoadValue();
}

void PixelZoom::OnFreezeChanged(bool frozen)
{
    if (!frozen && GetPendingTargetFrame())
        SetTargetFrame(GetPendingTargetFrame());
}

const DIBits* PixelZoom::TargetPixels() const
{
    const Frame* target = GetTargetFrame();
    DrawContext* surface = target ? target->GetDrawContext() : nullptr;
    const DIBits* pixels = surface ? surface->GetDIBSection() : nullptr;
    return pixels && pixels->GetWidth() > 0 && pixels->GetHeight() > 0 ? pixels : nullptr;
}

void PixelZoom::OnRepaintTimer()
{
    const Native::HostWindow* host = GetFrame()->GetHostWindow();
    if (IsVisible() && host && host->IsVisible())
        Invalidate();
}

void PixelZoom::AppendTabOrder(std::vector<Window*>& order) const
{
    order.push_back(m_zoomSlider);
    for (const std::array<SimpleSliderGroup*, 2>& sliders : m_gridSliders)
        order.insert(order.end(), sliders.begin(), sliders.end());
    order.push_back(m_opacitySlider);
    order.push_back(m_freezeCheckBox);
    order.push_back(m_pixelGridCheckBox);
    order.insert(order.end(), m_showGridCheckBoxes.begin(), m_showGridCheckBoxes.end());
}

// --- Settings ------------------------------------------------------------------------------------------

Controller::BoolParam* PixelZoom::GetShowDesignGridParam(std::size_t grid) const
{
    return grid < m_showGrid.size() ? m_showGrid[grid].get() : nullptr;
}

Controller::FloatParam* PixelZoom::GetDesignGridSizeParam(std::size_t grid, std::size_t dimension) const
{
    if (grid >= m_gridSize.size() || dimension >= m_gridSize[grid].size())
        return nullptr;
    return m_gridSize[grid][dimension].get();
}

Controller::FloatParam* PixelZoom::GetDesignGridOpacityParam() const
{
    return m_opacity.get();
}

Controller::BoolParam* PixelZoom::GetShowGridsOnWindowParam() const
{
    return m_gridsOnWindow.get();
}

Controller::FloatParam* PixelZoom::GetZoomParam() const
{
    return m_zoomFactor.get();
}

Controller::BoolParam* PixelZoom::GetShowPixelGridParam() const
{
    return m_showPixelGrid.get();
}

std::int32_t PixelZoom::EffectiveZoom(float factor)
{
    return static_cast<std::int32_t>(std::lround(factor));
}

std::array<String, 5> PixelZoom::ColorTexts(std::uint32_t colour)
{
    const std::uint32_t r = Red(colour), g = Green(colour), b = Blue(colour);
    return {String("%1%2%3").Arg(Hex2(r)).Arg(Hex2(g)).Arg(Hex2(b)),
            String("0x%1, 0x%2, 0x%3").Arg(Hex2(r)).Arg(Hex2(g)).Arg(Hex2(b)),
            String("%1, %2, %3").Arg(Decimal(r)).Arg(Decimal(g)).Arg(Decimal(b)),
            String("MakePixel(0x%1, 0x%2, 0x%3)").Arg(Hex2(r)).Arg(Hex2(g)).Arg(Hex2(b)),
            String("MakePixel(%1, %2, %3)").Arg(Decimal(r)).Arg(Decimal(g)).Arg(Decimal(b))};
}

// --- View geometry -------------------------------------------------------------------------------------

bool PixelZoom::UpdateZoomArea()
{
    const DIBits* pixels = TargetPixels();
    if (!pixels)
        return false;
    const std::int32_t z = std::max(1, EffectiveZoom(m_zoomFactor->LoadValue()));
    std::int32_t columns = (GetWidth() - 1 - kMarginX) / z;
    std::int32_t rows = (GetHeight() - 1 - kMarginY) / z;
    if (columns < 1 || rows < 1)
        return false;
    const std::int32_t w = pixels->GetWidth(), h = pixels->GetHeight();
    columns = std::min(columns, w);
    rows = std::min(rows, h);

    const bool frozen = IsFrozen();
    const Point wanted = frozen ? m_pointA : GetTargetFrame()->GetMousePosition();
    m_pointA = {std::clamp(wanted.x, 0, w - 1), std::clamp(wanted.y, 0, h - 1)};
    if (!frozen)
        m_centre = m_pointA;

    Rect source{m_centre.x - columns / 2, 0, m_centre.y - rows / 2, 0};
    if (frozen && m_zoom > 0 && z > m_zoom) {
        // Zooming in keeps the side of the old view on which the selection lies.
        const Point selection{std::min(m_pointA.x, m_pointB.x) + (std::abs(m_pointA.x - m_pointB.x) + 1) / 2,
                              std::min(m_pointA.y, m_pointB.y) + (std::abs(m_pointA.y - m_pointB.y) + 1) / 2};
        if (selection.x != m_centre.x || selection.y != m_centre.y) {
            if (selection.x < m_centre.x)
                source.left = m_sourceRect.left;
            else if (selection.x > m_centre.x)
                source.left = m_sourceRect.right - columns + 1;
            if (selection.y < m_centre.y)
                source.top = m_sourceRect.top;
            else if (selection.y > m_centre.y)
                source.top = m_sourceRect.bottom - rows + 1;
            m_centre = {source.left + columns / 2, source.top + rows / 2};
        }
    }
    m_zoom = z;

    if (source.left < 0)
        source.left = 0;
    else if (source.left + columns - 1 >= w)
        source.left = w - columns;
    if (source.top < 0)
        source.top = 0;
    else if (source.top + rows - 1 >= h)
        source.top = h - rows;
    source.right = source.left + columns - 1;
    source.bottom = source.top + rows - 1;
    m_sourceRect = source;
    return true;
}

bool PixelZoom::InZoomArea(Point point) const
{
    return point.x >= m_zoomArea.left && point.x <= m_zoomArea.right && point.y >= m_zoomArea.top &&
           point.y <= m_zoomArea.bottom;
}

// --- Drawing -------------------------------------------------------------------------------------------

void PixelZoom::Draw(DrawContext& context)
{
    const std::int32_t wm = GetWidth() - 1, hm = GetHeight() - 1;
    context.FillRect({0, wm, 0, hm}, DrawContext::kDrawModeFill, kBackgroundColor, kOpaque);
    const DIBits* pixels = TargetPixels();
    if (!pixels)
        return;
    if (!UpdateZoomArea()) {
        DrawTooSmall(context);
        return;
    }
    RenderZoom(context, *pixels);
    if (m_showPixelGrid->LoadValue())
        DrawPixelGrid(context);
    DrawDesignGrids(context);
    DrawMeasure(context);
    DrawReadout(context, *pixels);
    Window::Draw(context);
}

void PixelZoom::DrawTooSmall(DrawContext& context)
{
    const Font* font = CanvasFont(*this);
    if (!font)
        return;
    const Rect whole{0, GetWidth() - 1, 0, GetHeight() - 1};
    context.DrawTextInRect(*font, whole, {0, -kTextLineShift}, String(kTooSmallLine1), kTextColor, kOpaque, true, true);
    context.DrawTextInRect(*font, whole, {0, kTextLineShift}, String(kTooSmallLine2), kTextColor, kOpaque, true, true);
}

void PixelZoom::RenderZoom(DrawContext& context, const DIBits& source)
{
    const std::int32_t z = m_zoom;
    const std::int32_t wz = z * m_sourceRect.Width(), hz = z * m_sourceRect.Height();
    const std::int32_t left = (GetWidth() - 1 - wz + 1) / 2;
    const std::int32_t top = (GetHeight() - 1 - hz - kControlsBand) / 2;
    m_zoomArea = {left, left + wz - 1, top, top + hz - 1};

    if (m_circleMode) {
        AGGPainter painter(String(kCircleRendererName), context);
        const float radius = z * 0.5f - 0.5f;
        for (std::int32_t i = 0; i < m_sourceRect.Width(); ++i)
            for (std::int32_t j = 0; j < m_sourceRect.Height(); ++j)
                painter.FillCircle(left + z * i + z * 0.5f + 0.5f, top + z * j + z * 0.5f + 0.5f, radius,
                                   source.GetPixel(m_sourceRect.left + i, m_sourceRect.top + j) | 0xFF000000u);
        return;
    }

    const float toolScale = GetFrame()->GetScaleFactor();
    const float targetScale = GetTargetFrame()->GetScaleFactor();
    const std::int32_t imageWidth = static_cast<std::int32_t>(toolScale * wz);
    const std::int32_t imageHeight = static_cast<std::int32_t>(toolScale * hz);
    // Kept between paints: a new image only when the view's size changes.
    if (!m_zoomImage || m_zoomImage->GetWidth() != imageWidth || m_zoomImage->GetHeight() != imageHeight) {
        m_zoomImage = DIBits::CreateSized(imageWidth, imageHeight);
        m_zoomImage->SetScale(toolScale);
    }
    const Rect scaled{static_cast<std::int32_t>(m_sourceRect.left * targetScale),
                      static_cast<std::int32_t>((m_sourceRect.right + 1) * targetScale) - 1,
                      static_cast<std::int32_t>(m_sourceRect.top * targetScale),
                      static_cast<std::int32_t>((m_sourceRect.bottom + 1) * targetScale) - 1};
    // The target's own pixels, read in place: no copy of its whole surface per paint.
    const std::shared_ptr<const DIBits> unowned(std::shared_ptr<void>(), &source);
    DIBits::CopyRectFromShared(unowned, scaled, m_zoomImage, m_zoomImage->GetPixelBounds(), false);
    m_zoomImage->SetPerPixelAlpha(false);
    context.DrawBits(*m_zoomImage, m_zoomImage->GetPixelBounds(), {left, top}, kOpaque);
}

void PixelZoom::DrawPixelGrid(DrawContext& context)
{
    const Rect& area = m_zoomArea;
    for (std::int32_t s = 0; s <= area.right - area.left + 1; s += m_zoom)
        context.DrawLine({area.left + s, area.top}, {area.left + s, area.bottom + 1}, kPixelGridColor, false, kOpaque);
    for (std::int32_t s = 0; s <= area.bottom - area.top + 1; s += m_zoom)
        context.DrawLine({area.left, area.top + s}, {area.right + 1, area.top + s}, kPixelGridColor, false, kOpaque);
}

void PixelZoom::DrawDesignGrids(DrawContext& context)
{
    for (std::size_t grid = 0; grid < m_showGrid.size(); ++grid)
        if (m_showGrid[grid]->LoadValue())
            DrawDesignGrid(context, grid);
}

void PixelZoom::DrawDesignGrid(DrawContext& context, std::size_t grid)
{
    const std::int32_t stepX = m_zoom * static_cast<std::int32_t>(m_gridSize[grid][0]->LoadValue());
    const std::int32_t stepY = m_zoom * static_cast<std::int32_t>(m_gridSize[grid][1]->LoadValue());
    if (stepX <= 0 || stepY <= 0)
        return;
    const std::uint32_t colour = kDesignGridColors[std::min(grid, kDesignGridCount - 1)];
    const int alpha = std::clamp(static_cast<int>(m_opacity->LoadValue()), 0, 255);
    const std::int32_t e = m_showPixelGrid->LoadValue() ? 1 : 0;
    const Rect& area = m_zoomArea;
    for (std::int32_t s = 0; s <= area.right - area.left + 1; s += stepX)
        context.FillRect({area.left + s, area.left + s, area.top - 2, area.bottom + 2 + e}, DrawContext::kDrawModeFill,
                         colour, alpha);
    for (std::int32_t s = 0; s <= area.bottom - area.top + 1; s += stepY)
        context.FillRect({area.left - 2, area.right + 2 + e, area.top + s, area.top + s}, DrawContext::kDrawModeFill,
                         colour, alpha);
}

void PixelZoom::DrawMeasure(DrawContext& context)
{
    const auto inside = [this](Point p) {
        return p.x >= m_sourceRect.left && p.x <= m_sourceRect.right && p.y >= m_sourceRect.top &&
               p.y <= m_sourceRect.bottom;
    };
    if (!inside(m_pointA) || !inside(m_pointB))
        m_pointA = m_pointB = m_centre;
    if (!IsFrozen())
        m_pointB = m_pointA;

    const std::int32_t z = m_zoom;
    const std::int32_t x0 = std::min(m_pointA.x, m_pointB.x), x1 = std::max(m_pointA.x, m_pointB.x);
    const std::int32_t y0 = std::min(m_pointA.y, m_pointB.y), y1 = std::max(m_pointA.y, m_pointB.y);
    const std::int32_t n = x1 - x0 + 1, m = y1 - y0 + 1;
    const std::int32_t left = m_zoomArea.left + z * (x0 - m_sourceRect.left);
    const std::int32_t top = m_zoomArea.top + z * (y0 - m_sourceRect.top);
    Rect selection{left, left + z * n - 1, top, top + z * m - 1};
    if (m_showPixelGrid->LoadValue()) {
        ++selection.right;
        ++selection.bottom;
    }
    context.FillRect(selection, DrawContext::kDrawModeOutline, kSelectionInnerColor, kOpaque);
    context.FillRect({selection.left - 1, selection.right + 1, selection.top - 1, selection.bottom + 1},
                     DrawContext::kDrawModeOutline, kSelectionOuterColor, kOpaque);
    if (m_pointA.x == m_pointB.x && m_pointA.y == m_pointB.y)
        return;

    const Font* font = CanvasFont(*this);
    if (!font)
        return;
    const String label = String(kSizeLabelFormat).Arg(n).Arg(m);
    const std::int32_t tw = font->GetStringWidth(label, context.GetScale());
    const std::int32_t c = selection.left + (selection.right - selection.left + 1) / 2 - (tw + 4) / 2;
    context.FillRect({c, c + tw + 3, selection.bottom + 2, selection.bottom + 14}, DrawContext::kDrawModeFill,
                     kLabelBoxColor, kLabelBoxAlpha);
    context.DrawTextAt(*font, {c + 2, selection.bottom + 2}, label, kLabelTextColor, kOpaque);
}

void PixelZoom::DrawReadout(DrawContext& context, const DIBits& source)
{
    const Point shown{std::min(m_pointA.x, m_pointB.x), std::min(m_pointA.y, m_pointB.y)};
    m_pickedColor = source.GetPixel(shown.x, shown.y);
    const std::int32_t hm = GetHeight() - 1;
    context.FillRect({6, 19, hm - 220, hm - 207}, DrawContext::kDrawModeFill, m_pickedColor | 0xFF000000u, kOpaque);
    context.FillRect({5, 20, hm - 221, hm - 206}, DrawContext::kDrawModeOutline, kTextColor, kOpaque);
    const Font* font = CanvasFont(*this);
    if (!font)
        return;
    const std::uint32_t r = Red(m_pickedColor), g = Green(m_pickedColor), b = Blue(m_pickedColor);
    context.DrawTextAt(*font, {25, hm - 221}, String(kHexReadoutFormat).Arg(Hex2(r)).Arg(Hex2(g)).Arg(Hex2(b)),
                       kTextColor, kOpaque);
    context.DrawTextAt(*font, {130, hm - 221},
                       String(kDecimalReadoutFormat).Arg(Decimal(r)).Arg(Decimal(g)).Arg(Decimal(b)), kTextColor,
                       kOpaque);
    context.DrawTextAt(*font, {5, hm - 204}, String(kPositionFormat).Arg(shown.x).Arg(shown.y), kTextColor, kOpaque);
}

// --- Layout --------------------------------------------------------------------------------------------

void PixelZoom::OnResize()
{
    if (!m_freezeCheckBox)
        return; // still being built
    const std::int32_t wm = GetWidth() - 1, hm = GetHeight() - 1;
    const std::int32_t sliderWidth = std::min(wm - kSliderWidthMargin, kSliderMaxWidth);
    Place(m_zoomSlider, kZoomSliderLeft, hm - 216, sliderWidth, kSliderHeight);
    Place(m_gridSliders[0][0], 5, hm - 166, sliderWidth, kSliderHeight);
    PlaceBelow(m_gridSliders[0][1], m_gridSliders[0][0], 20);
    PlaceBelow(m_gridSliders[1][0], m_gridSliders[0][1], 24);
    PlaceBelow(m_gridSliders[1][1], m_gridSliders[1][0], 20);
    PlaceBelow(m_opacitySlider, m_gridSliders[1][1], 24);
    // A readout is a sibling of its group, placed when its slider is sized: after a move it follows here.
    std::vector<SimpleSliderGroup*> groups{m_zoomSlider, m_opacitySlider};
    for (const auto& grid : m_gridSliders)
        groups.insert(groups.end(), grid.begin(), grid.end());
    for (SimpleSliderGroup* group : groups)
        if (Slider* slider = group->GetSlider())
            slider->PlaceReadout();
    for (std::size_t grid = 0; grid < m_linkCheckBoxes.size(); ++grid) {
        const Window* slider = m_gridSliders[grid][0];
        CheckBox* box = m_linkCheckBoxes[grid];
        box->MoveTo(Right(slider) + 5, Bottom(slider) + 5);
    }
    // The column is right-aligned on the caption of its widest member.
    const MultiText* widest = m_gridsOnWindowCheckBox->GetLabel();
    const std::int32_t span = widest ? Right(widest) - m_gridsOnWindowCheckBox->GetRect().left : 0;
    m_freezeCheckBox->MoveTo(wm - 1 - span, hm - 85);
    PlaceBelow(m_pixelGridCheckBox, m_freezeCheckBox, 5);
    PlaceBelow(m_gridsOnWindowCheckBox, m_pixelGridCheckBox, 5);
    PlaceBelow(m_showGridCheckBoxes[0], m_gridsOnWindowCheckBox, 5);
    PlaceBelow(m_showGridCheckBoxes[1], m_showGridCheckBoxes[0], 5);
}

// --- Mouse ---------------------------------------------------------------------------------------------

bool PixelZoom::OnLeftButtonDown(Point point, std::uint32_t)
{
    if (IsFrozen() && InZoomArea(point) && m_zoom > 0) {
        m_pointA = m_pointB = {m_sourceRect.left + (point.x - m_zoomArea.left) / m_zoom,
                               m_sourceRect.top + (point.y - m_zoomArea.top) / m_zoom};
        GetFrame()->SetCapture(this);
        Invalidate();
    }
    return true;
}

bool PixelZoom::OnMouseMove(Point point, std::uint32_t)
{
    if (IsFrozen() && GetFrame()->GetCaptureWindow() == this && m_zoom > 0) {
        const Frame* target = GetTargetFrame();
        const float scale = target ? target->GetScaleFactor() : 1.0f;
        // The picture's extent in tool pixels: the zoom image's size in square mode, and the same in
        // circle mode, which keeps no image.
        const float toolScale = GetFrame()->GetScaleFactor();
        const auto along = [&](std::int32_t offset, std::int32_t extent) {
            const auto cell = static_cast<std::int32_t>(static_cast<float>(offset / m_zoom) * scale);
            const auto pixels = static_cast<std::int32_t>(static_cast<float>(extent) * toolScale);
            return std::clamp(cell, 0, std::max(0, pixels / m_zoom - 1));
        };
        m_pointB = {m_sourceRect.left + along(point.x - m_zoomArea.left, m_zoomArea.Width()),
                    m_sourceRect.top + along(point.y - m_zoomArea.top, m_zoomArea.Height())};
        Invalidate();
    } else {
        m_pointB = m_pointA;
    }
    return true;
}

bool PixelZoom::OnLeftButtonUp(Point, std::uint32_t)
{
    if (GetFrame()->GetCaptureWindow() == this)
        GetFrame()->ReleaseCapture();
    return true;
}

bool PixelZoom::OnMouseWheel(Point point, std::int32_t delta, std::uint32_t)
{
    if (!InZoomArea(point))
        return false;
    m_zoomFactor->SetValue(m_zoomFactor->LoadValue() + static_cast<float>(delta) * kWheelStep);
    return true;
}

bool PixelZoom::OnRightButtonDown(Point point, std::uint32_t)
{
    const std::int32_t wm = GetWidth() - 1, hm = GetHeight() - 1;
    if (point.x >= 5 && point.x <= 220 && point.y >= hm - 221 && point.y <= hm - 206) {
        CopyColorMenu();
        return true;
    }
    if (InZoomArea(point)) {
        ShowContextMenu();
        return true;
    }
    if (point.x >= wm - 4 && point.y <= 5) {
        m_circleMode = !m_circleMode;
        Invalidate();
    }
    return false;
}

// --- Menus ---------------------------------------------------------------------------------------------

void PixelZoom::CopyColorMenu()
{
    std::unique_ptr<Native::PopupMenu> menu = Native::CreatePopupMenu();
    if (!menu)
        return;
    Frame* frame = GetFrame();
    for (const String& text : ColorTexts(m_pickedColor))
        menu->AppendItem(
            String(kCopyItemFormat).Arg(text),
            [frame, text] {
                Util::SetClipboardText(static_cast<Util::Clipboard::Owner>(frame->GetNativeHandle()), text);
            },
            *this);
    OpenMenu(*menu, *frame);
}

void PixelZoom::ShowContextMenu()
{
    std::unique_ptr<Native::PopupMenu> menu = Native::CreatePopupMenu();
    if (!menu)
        return;
    Frame* frame = GetFrame();
    menu->AppendItem(
        String(kCopyZoomAreaText),
        [this, frame] {
            CaptureZoomArea();
            frame->CopyCaptureToClipboard();
        },
        *this);
    menu->AppendItem(
        String(kSaveZoomAreaText),
        [this, frame] {
            CaptureZoomArea();
            frame->ExecuteCommand(String(ScreenshotServices::kCommandName), this);
        },
        *this);
    OpenMenu(*menu, *frame);
}

void PixelZoom::CaptureZoomArea()
{
    if (auto* design = dynamic_cast<Design*>(GetFrame()->GetDesign()))
        design->SetCaptureRect(Offset(m_zoomArea, GetAbsolutePosition()));
}

} // namespace UI
