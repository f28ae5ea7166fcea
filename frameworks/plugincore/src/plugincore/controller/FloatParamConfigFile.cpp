#include "plugincore/controller/FloatParamConfigFile.h"

#include <cmath>

namespace Controller {

FloatParamConfigFile::FloatParamConfigFile(float defaultValue, const value_range<float>& range, Util::ConfigFile* store,
                                           const String& valueName, Storage::WriteMode writeMode)
    : FloatParam(std::make_unique<Storage>(store, valueName, writeMode, defaultValue))
{
    AssignRange(range);
    AssignDefault(defaultValue);
    SettleStoredValue(defaultValue);
}

// The store may hold anything another process wrote; bring it into the range before anyone reads it.
void FloatParamConfigFile::SettleStoredValue(float defaultValue)
{
    const float stored = LoadValue();
    float settled = std::isnan(stored) ? defaultValue : stored;
    static_cast<void>(ClampToRange(settled));
    if (settled != stored && !std::isnan(settled))
        GetStorage()->Set(settled);
}

} // namespace Controller
