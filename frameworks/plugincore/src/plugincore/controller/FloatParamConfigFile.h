#pragma once

// Controller::FloatParamConfigFile: a float parameter kept in a settings store value (4 binary bytes). At
// construction a stored float wins over the default; a NaN gives the default and a value outside the range
// is clamped, so the parameter never starts outside its range.

#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/ParamConfigFileStorage.h"

namespace Controller {

class FloatParamConfigFile : public FloatParam
{
public:
    using Storage = ParamConfigFileStorage<float>;

    FloatParamConfigFile(float defaultValue, const value_range<float>& range, Util::ConfigFile* store,
                         const String& valueName, Storage::WriteMode writeMode);

private:
    void SettleStoredValue(float defaultValue);
};

} // namespace Controller
