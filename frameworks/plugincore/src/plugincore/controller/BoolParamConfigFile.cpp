#include "plugincore/controller/BoolParamConfigFile.h"

namespace Controller {

BoolParamConfigFile::BoolParamConfigFile(bool defaultValue, Util::ConfigFile* store, const String& valueName,
                                         Storage::WriteMode writeMode)
    : BoolParam(std::make_unique<Storage>(store, valueName, writeMode, defaultValue))
{
    AssignDefault(defaultValue);
}

} // namespace Controller
