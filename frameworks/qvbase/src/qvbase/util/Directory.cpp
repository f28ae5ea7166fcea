#include "qvbase/util/Directory.h"

#include "qvbase/util/NamePattern.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Util {

namespace {

constexpr mode_t kFolderPermissions = 0777; // the umask applies
constexpr char kSeparator = '/';

bool HoldsNul(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

Directory::CreateResult Failed(const FilePath& path, const char* format, checked_value<std::int32_t> osError = {})
{
    return Failure<File::Error>{File::Error::ForDirectory(File::Error::WriteError, format, path, osError)};
}

// Answers 0 when the folder was made, EEXIST when something of that name exists, else the errno.
int MakeFolder(const std::string& native)
{
    return ::mkdir(native.c_str(), kFolderPermissions) == 0 ? 0 : errno;
}

// The index after which folders are made: after the first separator, or after a UNC share's.
checked_value<std::size_t> FirstFolderStart(std::string_view text, const char*& failure)
{
    if (!text.starts_with("//")) {
        const std::size_t first = text.find(kSeparator);
        if (first == std::string_view::npos) {
            failure = Directory::kPathParsingFailed;
            return {};
        }
        return first + 1;
    }
    const std::size_t serverEnd = text.find(kSeparator, 2);
    const std::size_t shareEnd = serverEnd == std::string_view::npos ? serverEnd : text.find(kSeparator, serverEnd + 1);
    if (shareEnd == std::string_view::npos) {
        failure = Directory::kMalformedUncPath;
        return {};
    }
    return shareEnd + 1;
}

Directory::CreateResult CreateWithParents(const FilePath& path)
{
    std::string text = path.GetText().Bytes();
    std::replace(text.begin(), text.end(), '\\', kSeparator);

    const char* failure = nullptr;
    const checked_value<std::size_t> start = FirstFolderStart(text, failure);
    if (!start)
        return Failed(path, failure);

    bool created = true;
    for (std::size_t at = text.find(kSeparator, *start); at != std::string::npos; at = text.find(kSeparator, at + 1)) {
        const int error = MakeFolder(text.substr(0, at));
        if (error != 0 && error != EEXIST)
            return Failed(path, Directory::kMkdirFailed, error);
        created = error == 0;
    }
    return created;
}

bool IsFolderEntry(int folderFd, const dirent& entry)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK)
        return false;
    struct stat status
    {
    };
    return ::fstatat(folderFd, entry.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

struct FolderCloser
{
    void operator()(DIR* folder) const { ::closedir(folder); }
};

} // namespace

Directory::CreateResult Directory::Create(const FilePath& path, bool withParents)
{
    // The OS would read such a text only up to the NUL, and so address another folder.
    if (HoldsNul(path.GetText().View()))
        return Failed(path, kMkdirFailed, EINVAL);
    if (withParents)
        return CreateWithParents(path);

    const int error = MakeFolder(path.ToNative().Bytes());
    if (error == 0)
        return true;
    if (error == EEXIST)
        return false;
    return Failed(path, kMkdirFailed, error);
}

bool Directory::Exists(const FilePath& path)
{
    if (path.IsEmpty() || HoldsNul(path.GetText().View()))
        return false;
    std::string native = path.ToNative().Bytes();
    while (!native.empty() && (native.back() == kSeparator || native.back() == '\\'))
        native.pop_back();
    if (native.empty())
        native = kSeparator; // the root

    struct stat status
    {
    };
    return ::access(native.c_str(), F_OK) == 0 && ::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void Directory::List(const FilePath& folder, const String& pattern, std::vector<String>& output, bool append,
                     bool includeFolders)
{
    if (!append)
        output.clear();
    if (!Exists(folder))
        return;
    const std::unique_ptr<DIR, FolderCloser> search(::opendir(folder.ToNative().Bytes().c_str()));
    if (!search)
        return;

    const NamePattern match(pattern);
    while (const dirent* entry = ::readdir(search.get())) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name == "." || name == "..")
            continue;
        if (!includeFolders && IsFolderEntry(::dirfd(search.get()), *entry))
            continue;
        const String text = String::FromStd(name);
        if (match.Matches(text))
            output.push_back(text);
    }
    std::stable_sort(output.begin(), output.end());
}

} // namespace Util
