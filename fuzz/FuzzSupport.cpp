#include "FuzzSupport.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

namespace Fuzz {

namespace {

std::filesystem::path g_folder;

void RemoveSandbox()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

std::filesystem::path MakeSandbox()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vendaro-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        Fail("cannot make the sandbox folder");
    g_folder = pattern;
    for (const char* sub : {"home", "config", "data", "cache", "state", "tmp"})
        std::filesystem::create_directories(g_folder / sub);
    const auto set = [](const char* name, const std::filesystem::path& value) { setenv(name, value.c_str(), 1); };
    set("HOME", g_folder / "home");
    set("XDG_CONFIG_HOME", g_folder / "config");
    set("XDG_DATA_HOME", g_folder / "data");
    set("XDG_CACHE_HOME", g_folder / "cache");
    set("XDG_STATE_HOME", g_folder / "state");
    set("TMPDIR", g_folder / "tmp");
    set("VENDARO_SETTINGS_DB", g_folder / "settings.sqlite3");
    std::atexit(RemoveSandbox);
    return g_folder;
}

} // namespace

const std::filesystem::path& Sandbox()
{
    static const std::filesystem::path folder = MakeSandbox();
    return folder;
}

void WriteFile(const std::filesystem::path& path, Bytes bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write " + path.string());
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> Compress(Bytes text)
{
    uLongf length = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> stored(4 + length);
    if (compress(stored.data() + 4, &length, text.data(), static_cast<uLong>(text.size())) != Z_OK)
        Fail("zlib refuses to compress");
    const auto declared = static_cast<std::uint32_t>(text.size());
    std::memcpy(stored.data(), &declared, 4);
    stored.resize(4 + length);
    return stored;
}

void Fail(const std::string& message)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

} // namespace Fuzz

// Every target starts in its sandbox, before anything reads the environment.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::Sandbox();
    return 0;
}
