#include "qvbase/util/Module.h"

#include "qvbase/util/FilePath.h"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <filesystem>
#include <system_error>

namespace Util {

namespace {

constexpr const char* kExecutableLink = "/proc/self/exe";
constexpr const char* kUnknownFolder = "./";
constexpr const char* kFileDescription = "FileDescription";
constexpr const char* kFileVersion = "FileVersion";

// Any object inside this library: its address names the module the library is linked into.
const char kModuleAnchor = 0;

String ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink(kExecutableLink, error);
    return error ? String() : String::FromStd(path.native());
}

Dl_info AddressInfo(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return Dl_info{};
    return info;
}

// The loader names the program by the text it was started with: take the kernel's path instead.
bool IsMainProgram(const Dl_info& info)
{
    const auto headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return info.dli_fbase != nullptr && info.dli_fbase == AddressInfo(headers).dli_fbase;
}

String AbsoluteFilePath(const char* name)
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical(name, error);
    return error ? String(name) : String::FromStd(path.native());
}

String ModuleFilePath(ModuleHandle module)
{
    if (module == nullptr)
        return ExecutablePath();
    const Dl_info info = AddressInfo(module);
    if (info.dli_fname == nullptr || *info.dli_fname == '\0' || IsMainProgram(info))
        return info.dli_fbase != nullptr ? ExecutablePath() : String();
    return AbsoluteFilePath(info.dli_fname);
}

} // namespace

ModuleHandle GetCurrentModuleHandle()
{
    return GetModuleHandleOf(&kModuleAnchor);
}

ModuleHandle GetModuleHandleOf(const void* address)
{
    return AddressInfo(address).dli_fbase;
}

ModuleHandle GetExecutableModuleHandle()
{
    return GetModuleHandleOf(reinterpret_cast<const void*>(getauxval(AT_PHDR)));
}

String GetModuleFolder(ModuleHandle module)
{
    const String path = ModuleFilePath(module);
    const checked_value<unsigned> slash = path.ReverseFind('/');
    return slash ? path.Left(*slash + 1) : String(kUnknownFolder);
}

String GetModulePath()
{
    const String path = ExecutablePath();
    return path.IsNull() ? String() : FilePath::GetFileName(path);
}

String GetVersionInfoString(const String& valueName)
{
    static_cast<void>(valueName);
    return String();
}

String GetFileDescription()
{
    const String description = GetVersionInfoString(kFileDescription);
    return description.IsEmpty() ? GetModulePath() : description;
}

String GetFileVersion()
{
    const String version = GetVersionInfoString(kFileVersion);
    return version.IsEmpty() ? String() : version.ReplaceAll(", ", ".");
}

} // namespace Util
