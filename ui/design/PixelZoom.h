#pragma once

// UI::PixelZoom: the loupe at the top of the Design Aid. This is its settings side: the two design
// grids (show flags, X and Y steps), the grid opacity and the grids-on-window switch that the designer
// reads to draw the grids over the designed frame, the freeze switch and the target frame. The
// magnified view itself is not built yet: the window fills its area in its background colour. UI thread.

#include "Canvas/UI/Window.h"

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
} // namespace Controller

namespace Util {
class ConfigFile;
}

namespace UI {

class PixelZoom : public Window
{
public:
    static constexpr const char* kName = "PixelZoom";
    static constexpr const char* kShowDesignGridKey = "PixelZoomShowDesignGrid %1";
    static constexpr const char* kGridSizeKey = "PixelZoomRulerSize %1-%2";
    static constexpr const char* kOpacityKey = "DesignGridOpacity";
    static constexpr const char* kShowGridsOnWindowKey = "ShowDesignGridsOnWindow";
    static constexpr std::uint32_t kBackgroundColor = 0xFFEEEEEEu;
    static constexpr std::size_t kDesignGridCount = 2;
    static constexpr float kDefaultGridSize = 10.0f, kMinGridSize = 4.0f, kMaxGridSize = 32.0f;
    static constexpr float kDefaultOpacity = 255.0f;

    PixelZoom(Frame* frame, Util::ConfigFile* config);
    ~PixelZoom() override;

    void SetTargetFrame(Frame* frame);
    Frame* GetTargetFrame() const { return m_target; }
    void ToggleFreeze();
    bool IsFrozen() const;
    // Appends the loupe's focusable windows; none until the loupe's controls exist.
    void AppendTabOrder(std::vector<Window*>&) const {}

    std::size_t GetDesignGridCount() const { return m_showGrid.size(); }
    // None past the end.
    Controller::BoolParam* GetShowDesignGridParam(std::size_t grid) const;
    Controller::FloatParam* GetDesignGridSizeParam(std::size_t grid, std::size_t dimension) const;
    Controller::FloatParam* GetDesignGridOpacityParam() const;
    Controller::BoolParam* GetShowGridsOnWindowParam() const;

    void Draw(DrawContext& context) override;

private:
    void OnFreezeChanged(bool frozen);

    Frame* m_target = nullptr;
    Frame* m_pendingTarget = nullptr;
    std::vector<std::array<std::shared_ptr<Controller::FloatParamConfigFile>, 2>> m_gridSize;
    std::vector<std::shared_ptr<Controller::BoolParamConfigFile>> m_showGrid;
    std::unique_ptr<Controller::FloatParamConfigFile> m_opacity;
    std::unique_ptr<Controller::BoolParamConfigFile> m_gridsOnWindow;
    std::unique_ptr<Controller::BoolParamMemory> m_freeze;
};

} // namespace UI
