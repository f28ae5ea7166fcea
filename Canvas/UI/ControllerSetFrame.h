#pragma once

// UI::ControllerSetFrame: a frame that is also a controller set, so that the controls made in it (by
// layout files, say) look their parameters up through the frame. A controller's name is a key path
// into the frame's key-value coding ("dsp.Decrackle.Strength"); the frame answers the parameter that
// path holds when it is of the asked type. UI thread.

#include "Canvas/UI/Frame.h"
#include "plugincore/controller/ControllerSet.h"

namespace UI {

class ControllerSetFrame : public Frame, public Controller::ControllerSet
{
public:
    ControllerSetFrame(Canvas* canvas, NativeWindow nativeHandle, DrawContext* drawContext, Point origin,
                       const String& name, const Rect& rect);

    // Null when the path holds no parameter of the type.
    virtual Controller::FloatParam* FindFloatParamByKey(const String& keyPath);
    virtual Controller::BoolParam* FindBoolParamByKey(const String& keyPath);
    virtual Controller::EnumParam* FindEnumParamByKey(const String& keyPath);

    Controller::FloatParam* GetFloatController(const String& name) override { return FindFloatParamByKey(name); }
    Controller::BoolParam* GetBoolController(const String& name) override { return FindBoolParamByKey(name); }
    Controller::EnumParam* GetEnumController(const String& name) override { return FindEnumParamByKey(name); }
};

} // namespace UI
