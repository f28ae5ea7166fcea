#pragma once

// Controller::BoolParamConfigFile: a switch parameter kept in a settings store value. The stored value
// (any nonzero DWORD is true) wins over the default at construction.

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/ParamConfigFileStorage.h"

namespace Controller {

class BoolParamConfigFile : public BoolParam
{
public:
    using Storage = ParamConfigFileStorage<bool>;

    BoolParamConfigFile(bool defaultValue, Util::ConfigFile* store, const String& valueName,
                        Storage::WriteMode writeMode);
};

} // namespace Controller
