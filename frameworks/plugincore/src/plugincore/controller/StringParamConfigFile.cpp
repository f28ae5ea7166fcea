#include "plugincore/controller/StringParamConfigFile.h"

namespace Controller {

StringParamConfigFile::StringParamConfigFile(Util::ConfigFile* store, const String& valueName,
                                             Storage::WriteMode writeMode, const String& defaultValue)
    : StringParam(std::make_unique<Storage>(store, valueName, writeMode, defaultValue))
{
    AssignDefault(defaultValue);
}

} // namespace Controller
