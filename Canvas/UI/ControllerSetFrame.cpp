#include "Canvas/UI/ControllerSetFrame.h"

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/EnumParam.h"
#include "plugincore/controller/FloatParam.h"

#include <any>

namespace UI {

namespace {

// The parameter the path holds when the value is a pointer of exactly that type.
template <typename Param>
Param* FindParam(Controller::KeyValueCoding& coding, const String& keyPath)
{
    const std::any value = coding.ValueForKeyPath(keyPath);
    if (const auto* param = std::any_cast<Param*>(&value))
        return *param;
    return nullptr;
}

} // namespace

ControllerSetFrame::ControllerSetFrame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext,
                                       Point origin, const String& name, const Rect& rect)
    : Frame(canvas, nativeHandle, drawContext, origin, name, rect)
{
}

Controller::FloatParam* ControllerSetFrame::FindFloatParamByKey(const String& keyPath)
{
    return FindParam<Controller::FloatParam>(*this, keyPath);
}

Controller::BoolParam* ControllerSetFrame::FindBoolParamByKey(const String& keyPath)
{
    return FindParam<Controller::BoolParam>(*this, keyPath);
}

Controller::EnumParam* ControllerSetFrame::FindEnumParamByKey(const String& keyPath)
{
    return FindParam<Controller::EnumParam>(*this, keyPath);
}

} // namespace UI
