#include "qvbase/util/Module.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path ExecutablePath()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::string FolderOf(const std::filesystem::path& file)
{
    return file.parent_path().string() + "/";
}

TEST(ModuleTest, FoldersOfTheExecutableTheLibraryAndOthers)
{
    const std::string executableFolder = FolderOf(ExecutablePath());
    EXPECT_EQ(Util::GetModuleFolder(nullptr).Bytes(), executableFolder);
    // This library is linked into the test program, which the loader names by its command line only.
    EXPECT_EQ(Util::GetModuleFolder(Util::GetCurrentModuleHandle()).Bytes(), executableFolder);

    using CosFunction = double (*)(double);
    const CosFunction cosine = &::cos;
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(cosine), &info), 0);
    const std::string mathFolder = FolderOf(std::filesystem::canonical(info.dli_fname));
    EXPECT_EQ(Util::GetModuleFolder(info.dli_fbase).Bytes(), mathFolder);
    EXPECT_EQ(Util::GetModuleFolder(reinterpret_cast<const void*>(cosine)).Bytes(), mathFolder);

    EXPECT_EQ(Util::GetModuleFolder(reinterpret_cast<const void*>(16)).Bytes(), "./");
}

TEST(ModuleTest, HostExecutableHasANameButNoVersion)
{
    const String name = Util::GetModulePath();
    EXPECT_EQ(name.Bytes(), ExecutablePath().filename().string());
    EXPECT_EQ(Util::GetFileDescription().Bytes(), name.Bytes());
    EXPECT_TRUE(Util::GetFileVersion().IsNull());
    EXPECT_TRUE(Util::GetVersionInfoString("FileVersion").IsNull());
}

} // namespace
