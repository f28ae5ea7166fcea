#include "plugincore/DSPFrame.h"

#include "Canvas/UI/PlatformSupport.h"
#include "Canvas/UI/Window.h"
#include "plugincore/MainPluginWindow.h"
#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/dsp/Element.h"
#include "plugincore/dsp/ElementDispatcherController.h"
#include "plugincore/dspset/ProductDSPSet.h"

#include <any>
#include <memory>

namespace UI {

namespace {

constexpr int kLeftDoubleClick = 2;
constexpr int kRightDoubleClick = 5;
constexpr std::uint32_t kControlFlag = 0x08;
constexpr std::uint32_t kShiftFlag = 0x10;
// The console gesture's corner: both coordinates up to this.
constexpr std::int32_t kConsoleCornerLimit = 19;

// Keeps the controllers of the innermost window under the point that has any.
class GetControllersWindowVisitor : public Frame::WindowVisitor
{
public:
    explicit GetControllersWindowVisitor(Point point) : m_point(point) {}

    WindowVisitorResult PostVisit(Window* window) override
    {
        m_controllers = window->GetControllers(m_point - window->GetAbsolutePosition());
        return m_controllers.empty() ? kContinue : kAccept;
    }

    const std::vector<Object*>& GetControllers() const { return m_controllers; }

private:
    Point m_point;
    std::vector<Object*> m_controllers;
};

// The (element, parameter name) identity a parameter controller hands out, tried as a float, an enum
// and a bool parameter in that order.
const Controller::ElementParamSource* FindSource(Object* controller, std::any& holder)
{
    if (auto* param = dynamic_cast<Controller::FloatParam*>(controller))
        holder = param->GetSource();
    else if (auto* param = dynamic_cast<Controller::EnumParam*>(controller))
        holder = param->GetSource();
    else if (auto* param = dynamic_cast<Controller::BoolParam*>(controller))
        holder = param->GetSource();
    return std::any_cast<Controller::ElementParamSource>(&holder);
}

bool IsConsoleGesture(int type, Point point, std::uint32_t flags)
{
    return (type == kLeftDoubleClick || type == kRightDoubleClick) && (flags & kControlFlag) && (flags & kShiftFlag) &&
           IsAltKeyDown() && point.x >= 0 && point.x <= kConsoleCornerLimit && point.y >= 0 &&
           point.y <= kConsoleCornerLimit;
}

} // namespace

DSPFrame::DSPFrame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext, Point origin, Plugin* plugin,
                   const String& name, const Rect& rect, MainPluginWindow* mainPluginWindow)
    : ControllerSetFrame(canvas, nativeHandle, drawContext, origin, name, rect),
      m_plugin(plugin),
      m_dspSet(plugin->GetDSPSet()),
      m_configFile(plugin->GetSettings()),
      m_mainPluginWindow(mainPluginWindow),
      m_sampleRate(plugin->GetSampleRate()),
      m_channelCount(static_cast<std::int32_t>(plugin->GetChannelCount())),
      m_channelConfig(plugin->GetChannelConfig())
{
}

std::shared_ptr<DSP::Element> DSPFrame::FindElement(const String& name) const
{
    return m_dspSet ? m_dspSet->GetElement(name) : nullptr;
}

Controller::FloatParam* DSPFrame::GetFloatController(const String& elementName, const String& paramName)
{
    const std::shared_ptr<DSP::Element> element = FindElement(elementName);
    return element ? element->GetFloatController(paramName) : nullptr;
}

Controller::BoolParam* DSPFrame::GetBoolController(const String& elementName, const String& paramName)
{
    const std::shared_ptr<DSP::Element> element = FindElement(elementName);
    return element ? element->GetBoolController(paramName) : nullptr;
}

Controller::EnumParam* DSPFrame::GetEnumController(const String& elementName, const String& paramName)
{
    const std::shared_ptr<DSP::Element> element = FindElement(elementName);
    return element ? element->GetEnumController(paramName) : nullptr;
}

std::vector<Plugin::ParamControl> DSPFrame::GetControllersAt(Point point)
{
    GetControllersWindowVisitor visitor(point);
    VisitWindowsAtPoint(point, visitor);
    std::vector<Plugin::ParamControl> result;
    for (Object* controller : visitor.GetControllers()) {
        std::any holder;
        if (const Controller::ElementParamSource* source = FindSource(controller, holder))
            result.push_back({source->first, source->second});
    }
    return result;
}

bool DSPFrame::MousePreHook(int type, Point point, std::uint32_t flags, std::int32_t)
{
    if (IsConsoleGesture(type, point, flags)) {
        m_mainPluginWindow->OpenConsoleEntry();
        return true;
    }
    const std::vector<Plugin::ParamControl> controls = GetControllersAt(point);
    if (controls.empty())
        return false;
    return m_plugin->OfferControlEventToHost(static_cast<MouseEventType>(type), flags, controls);
}

} // namespace UI
