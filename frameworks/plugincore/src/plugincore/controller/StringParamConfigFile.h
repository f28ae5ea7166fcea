#pragma once

// Controller::StringParamConfigFile: a text parameter kept in a settings store value. A stored text wins
// over the default at construction.

#include "plugincore/controller/ParamConfigFileStorage.h"
#include "plugincore/controller/StringParam.h"

namespace Controller {

class StringParamConfigFile : public StringParam
{
public:
    using Storage = ParamConfigFileStorage<String>;

    StringParamConfigFile(Util::ConfigFile* store, const String& valueName, Storage::WriteMode writeMode,
                          const String& defaultValue);
};

} // namespace Controller
