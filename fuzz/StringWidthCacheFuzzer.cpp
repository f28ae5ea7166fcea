// The string-width cache file: loaded when a cache binds to its folder, written back when it goes.
// Whatever loads, saving it and loading the saved file gives the same entries, byte for byte.

#include "FuzzSupport.h"

#include "ui/draw/StringWidthCache.h"

#include <filesystem>

namespace {

FilePath Folder(const std::filesystem::path& path)
{
    return FilePath::AsDirectory(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = Fuzz::Sandbox() / "cache";
    const std::filesystem::path file = folder / UI::StringWidthCache::kFileName;
    Fuzz::WriteFile(file, {data, size});
    std::size_t count = 0;
    {
        UI::StringWidthCache cache(Folder(folder));
        count = cache.GetCount();
        cache.Find("Font", "Text");
    }
    const std::vector<std::uint8_t> saved = Fuzz::ReadFile(file);
    {
        UI::StringWidthCache reloaded(Folder(folder));
        Fuzz::Check(reloaded.GetCount() == count, "the saved cache reloads with another number of entries");
    }
    Fuzz::Check(Fuzz::ReadFile(file) == saved, "saving a reloaded cache changes the file");
    return 0;
}
