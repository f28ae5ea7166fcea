#include "ui/design/PixelZoom.h"

#include "plugincore/controller/BoolParamConfigFile.h"
#include "plugincore/controller/BoolParamMemory.h"
#include "plugincore/controller/FloatParamConfigFile.h"
#include "plugincore/controller/ValueRange.h"
#include "ui/draw/DrawContext.h"

namespace UI {

namespace {
using BoolStorage = Controller::BoolParamConfigFile::Storage;
using FloatStorage = Controller::FloatParamConfigFile::Storage;
constexpr value_range<float> kGridSizeRange{PixelZoom::kMinGridSize, PixelZoom::kMaxGridSize};
constexpr value_range<float> kOpacityRange{0.0f, 255.0f};
} // namespace

PixelZoom::PixelZoom(Frame* frame, Util::ConfigFile* config)
    : Window(frame, nullptr, String(kName))
{
    for (std::size_t grid = 0; grid < kDesignGridCount; ++grid) {
        std::array<std::shared_ptr<Controller::FloatParamConfigFile>, 2> sizes;
        for (std::size_t dimension = 0; dimension < sizes.size(); ++dimension)
            sizes[dimension] = std::make_shared<Controller::FloatParamConfigFile>(
                kDefaultGridSize, kGridSizeRange, config,
                String(kGridSizeKey).Arg(unsigned(grid)).Arg(unsigned(dimension)), FloatStorage::WriteOnChange);
        m_gridSize.push_back(sizes);
        m_showGrid.push_back(std::make_shared<Controller::BoolParamConfigFile>(
            true, config, String(kShowDesignGridKey).Arg(unsigned(grid)), BoolStorage::WriteOnDestroy));
    }
    m_opacity = std::make_unique<Controller::FloatParamConfigFile>(kDefaultOpacity, kOpacityRange, config,
                                                                   String(kOpacityKey), FloatStorage::WriteOnChange);
    m_gridsOnWindow = std::make_unique<Controller::BoolParamConfigFile>(false, config, String(kShowGridsOnWindowKey),
                                                                        BoolStorage::WriteOnDestroy);
    m_freeze = std::make_unique<Controller::BoolParamMemory>(false);
    Util::ConnectTrackedSlot(m_freeze->GetValueSignal(), [this](const bool& frozen) { OnFreezeChanged(frozen); }, *this);
}

PixelZoom::~PixelZoom() = default;

void PixelZoom::SetTargetFrame(Frame* frame)
{
    if (IsFrozen()) {
        m_pendingTarget = frame;
        return;
    }
    m_target = frame;
    m_pendingTarget = nullptr;
}

void PixelZoom::ToggleFreeze() { m_freeze->SetValue(!m_freeze->LoadValue()); }

bool PixelZoom::IsFrozen() const { return m_freeze->LoadValue(); }

void PixelZoom::OnFreezeChanged(bool frozen)
{
    if (!frozen && m_pendingTarget)
        SetTargetFrame(m_pendingTarget);
}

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

Controller::FloatParam* PixelZoom::GetDesignGridOpacityParam() const { return m_opacity.get(); }

Controller::BoolParam* PixelZoom::GetShowGridsOnWindowParam() const { return m_gridsOnWindow.get(); }

void PixelZoom::Draw(DrawContext& context)
{
    context.FillRect({0, GetWidth() - 1, 0, GetHeight() - 1}, DrawContext::kDrawModeFill, kBackgroundColor, 255);
    Window::Draw(context);
}

} // namespace UI
