#include "plugincore/SettingsStoreMaker.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& MakerLock()
{
    static std::mutex lock;
    return lock;
}

SettingsStoreMaker::Maker& InstalledMaker()
{
    static SettingsStoreMaker::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<Util::ConfigFile> SettingsStoreMaker::Make(const String& keyPath)
{
    Maker maker;
    {
        std::lock_guard guard(MakerLock());
        maker = InstalledMaker();
    }
    if (maker)
        return maker(keyPath);
    return std::make_unique<Util::ConfigFile>(keyPath);
}

SettingsStoreMaker::Maker SettingsStoreMaker::Install(Maker maker)
{
    std::lock_guard guard(MakerLock());
    return std::exchange(InstalledMaker(), std::move(maker));
}
