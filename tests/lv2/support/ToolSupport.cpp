#include "ToolSupport.h"

#include "CoreInstance.h"
#include "CoreModule.h"
#include "PortLayout.h"

#include <stdexcept>

namespace Lv2Test {

std::vector<std::pair<std::string, std::string>> ToolEnvironment(const std::filesystem::path& home)
{
    std::vector<std::pair<std::string, std::string>> environment = {
        {"LV2_PATH", std::string(VENDARO_LV2_BUNDLE_PARENT) + ":/usr/lib/lv2"},
        {"HOME", home.string()},
        {"XDG_CONFIG_HOME", (home / "config").string()},
        {"XDG_DATA_HOME", (home / "data").string()},
        {"XDG_CACHE_HOME", (home / "cache").string()},
        {"VENDARO_SETTINGS_DB", (home / "settings.sqlite3").string()}};
#ifdef VENDARO_SANITIZER_PRELOAD
    // The hosts are not built with the sanitizers: their leaks are not the bundle's to report.
    environment.insert(environment.end(),
                       {{"LD_PRELOAD", VENDARO_SANITIZER_PRELOAD}, {"ASAN_OPTIONS", "detect_leaks=0"}});
#endif
    return environment;
}

std::pair<std::uint32_t, std::uint32_t> ModuleEditorSize(double sampleRate)
{
    std::string failure;
    const Lv2Bundle::CoreModule* module = Lv2Bundle::CoreModule::Load(VENDARO_LV2_BUNDLE, failure);
    if (!module)
        throw std::runtime_error(failure);
    Lv2Bundle::CoreInstance instance(*module, float(sampleRate), Lv2Bundle::kStereoConfig);
    return instance.GetEditorSize();
}

} // namespace Lv2Test
