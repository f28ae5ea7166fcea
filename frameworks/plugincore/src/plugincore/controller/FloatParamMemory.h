#pragma once

// Controller::FloatParamMemory: a float parameter whose value lives in memory, starting at its default
// (as given, not clamped), with a fixed unit text.

#include "plugincore/controller/FloatParam.h"

namespace Controller {

class FloatParamMemory : public FloatParam
{
public:
    FloatParamMemory(float defaultValue, const value_range<float>& range, const String& unitText);

    String GetParamText() const override;

private:
    String m_unitText;
};

} // namespace Controller
