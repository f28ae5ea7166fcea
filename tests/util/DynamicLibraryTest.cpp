#include "qvbase/util/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using CosFunction = double (*)(double);
const CosFunction kCos = &::cos;

// The file the system loaded the maths library from: an absolute path that loads on every machine.
std::string MathLibraryPath()
{
    Dl_info info{};
    EXPECT_NE(dladdr(reinterpret_cast<const void*>(kCos), &info), 0);
    return info.dli_fname;
}

TEST(DynamicLibraryTest, RefusesAnythingButAnAbsoluteLoadableFile)
{
    const std::string math = MathLibraryPath();
    const std::string name = std::filesystem::path(math).filename();
    const String cases[] = {
        String(),
        String(""),
        String(name.c_str()),
        String(("./" + name).c_str()),
        String(("lib/" + name).c_str()),
        String("/nonexistent/folder/libnothing.so"),
        String("/etc/hostname"),
        String::FromStd(math + std::string(1, '\0') + "tail"),
    };
    for (const String& path : cases) {
        SCOPED_TRACE(path.Bytes());
        Util::DynamicLibrary library(path);
        EXPECT_FALSE(library.Load());
        EXPECT_FALSE(library.IsLoaded());
        EXPECT_EQ(library.GetSymbol("cos"), nullptr);
    }
}

TEST(DynamicLibraryTest, LoadsByAbsolutePathAndFindsSymbols)
{
    Util::DynamicLibrary library(String(MathLibraryPath().c_str()));
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.GetSymbol("cos"), nullptr);
    ASSERT_TRUE(library.Load());
    EXPECT_TRUE(library.Load());
    EXPECT_EQ(library.GetSymbol("cos"), reinterpret_cast<void*>(kCos));
    EXPECT_EQ(library.GetSymbol("no_such_symbol_here"), nullptr);
    EXPECT_EQ(library.GetSymbol(String()), nullptr);
}

bool IsInProcess(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

TEST(DynamicLibraryTest, UnloadsOnDestructionUnlessKeptLoaded)
{
    // A small system library that nothing else in the test loads.
    const std::string path = std::filesystem::path(MathLibraryPath()).parent_path() / "libBrokenLocale.so.1";
    if (!std::filesystem::exists(path) || IsInProcess(path))
        GTEST_SKIP() << path << " is missing or already loaded";

    {
        Util::DynamicLibrary library(String(path.c_str()));
        ASSERT_TRUE(library.Load());
        EXPECT_TRUE(IsInProcess(path));
        // The library's own definition, not the one the C library also exports.
        Dl_info info{};
        ASSERT_NE(dladdr(library.GetSymbol("__ctype_get_mb_cur_max"), &info), 0);
        EXPECT_EQ(std::filesystem::path(info.dli_fname).filename(), "libBrokenLocale.so.1");
    }
    EXPECT_FALSE(IsInProcess(path));

    {
        Util::DynamicLibrary library(String(path.c_str()));
        ASSERT_TRUE(library.Load());
        library.SetKeepLoaded(true);
    }
    EXPECT_TRUE(IsInProcess(path));
}

} // namespace
