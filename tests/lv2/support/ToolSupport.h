#pragma once

// What the tests that run the bundle in other programs share: the environment those programs get (the
// built bundle and the system's LV2 core and extension bundles on LV2_PATH; a home, settings store and
// XDG folders inside the test's own folder), and the editor's size as the module gives it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Lv2Test {

std::vector<std::pair<std::string, std::string>> ToolEnvironment(const std::filesystem::path& home);

// The module's editor size for a stereo instance at the sample rate; throws when the module cannot load.
std::pair<std::uint32_t, std::uint32_t> ModuleEditorSize(double sampleRate);

} // namespace Lv2Test
