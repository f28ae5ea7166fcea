#include "qvbase/util/SpecialFolders.h"

#include "qvbase/util/Directory.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace Util {

namespace {

constexpr const char* kHome = "HOME";
constexpr const char* kConfigHome = "XDG_CONFIG_HOME";
constexpr const char* kDataHome = "XDG_DATA_HOME";
constexpr const char* kDefaultConfigHome = "/.config";
constexpr const char* kDefaultDataHome = "/.local/share";
constexpr const char* kUserDirsFile = "/user-dirs.dirs";
constexpr std::string_view kDocumentsKey = "XDG_DOCUMENTS_DIR=";
constexpr std::string_view kHomeReference = "$HOME";
constexpr const char* kMyDocuments = "/My Documents/";
constexpr const char* kDocuments = "/Documents/";

constexpr const char* kFontsFolder = "/usr/share/fonts/";
constexpr const char* kAppDataFallback = "/home/";
constexpr const char* kProgramFilesFolder = "/opt/";

bool IsAbsolute(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

// The variable's value when it is an absolute path (the XDG rule for its folders); empty otherwise.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && IsAbsolute(value) ? std::string(value) : std::string();
}

// $XDG_<name>_HOME, else $HOME followed by the default; empty when neither is known.
std::string BaseDirectory(const char* variable, const char* defaultUnderHome)
{
    std::string folder = AbsoluteFromEnvironment(variable);
    if (!folder.empty())
        return folder;
    const std::string home = AbsoluteFromEnvironment(kHome);
    return home.empty() ? std::string() : home + defaultUnderHome;
}

// One XDG_DOCUMENTS_DIR="..." line of user-dirs.dirs: quotes removed, a leading $HOME expanded.
std::string ParseDocumentsLine(std::string_view line, const std::string& home)
{
    if (line.substr(0, kDocumentsKey.size()) != kDocumentsKey)
        return {};
    line.remove_prefix(kDocumentsKey.size());
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
    std::string folder(line);
    if (line.substr(0, kHomeReference.size()) == kHomeReference) {
        if (home.empty())
            return {};
        folder = home + std::string(line.substr(kHomeReference.size()));
    }
    return IsAbsolute(folder) ? folder : std::string();
}

std::string DocumentsFromUserDirs(const std::string& home)
{
    const std::string configHome = BaseDirectory(kConfigHome, kDefaultConfigHome);
    if (configHome.empty())
        return {};
    std::ifstream file(configHome + kUserDirsFile);
    std::string line;
    std::string folder;
    while (std::getline(file, line)) {
        const std::string parsed = ParseDocumentsLine(line, home);
        if (!parsed.empty())
            folder = parsed; // the last assignment wins, as when the shell reads the file
    }
    return folder;
}

FilePath ExistingFolder(const std::string& text)
{
    const FilePath folder = FilePath::AsDirectory(String::FromStd(text));
    return Directory::Exists(folder) ? folder : FilePath();
}

} // namespace

FilePath GetDocumentsFolder()
{
    const std::string home = AbsoluteFromEnvironment(kHome);
    const std::string documents = DocumentsFromUserDirs(home);
    if (!documents.empty())
        return FilePath::AsDirectory(String::FromStd(documents));
    if (home.empty())
        return FilePath();
    const FilePath myDocuments = ExistingFolder(home + kMyDocuments);
    return myDocuments.IsNull() ? ExistingFolder(home + kDocuments) : myDocuments;
}

std::vector<FilePath> GetFontsFolder()
{
    return {FilePath::AsDirectory(kFontsFolder)};
}

FilePath GetAppDataFolder()
{
    const std::string folder = BaseDirectory(kDataHome, kDefaultDataHome);
    return FilePath::AsDirectory(folder.empty() ? String(kAppDataFallback) : String::FromStd(folder));
}

FilePath GetProgramFilesFolder()
{
    return FilePath::AsDirectory(kProgramFilesFolder);
}

} // namespace Util
