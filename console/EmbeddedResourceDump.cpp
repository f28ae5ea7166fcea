#include "console/EmbeddedResourceDump.h"

#include "qvbase/util/Directory.h"
#include "qvbase/util/EmbeddedResources.h"

#include <vector>

namespace ConsoleCommand {

bool IsContainedResourceName(const String& name)
{
    if (name.IsEmpty() || name.Find('\\') || name.Find('\0'))
        return false;
    std::vector<String> parts;
    name.Split('/', parts);
    for (const String& part : parts)
        if (part.IsEmpty() || part == "." || part == "..")
            return false;
    return true;
}

DumpResult WriteEmbeddedResource(const FilePath& folder, const String& name)
{
    if (!IsContainedResourceName(name))
        return Util::File::Error(Util::File::Error::WriteError, kUnsafeResourceName, folder.ToNative()).AddArg(name);
    const FilePath target = folder + name;
    const FilePath parent = target.GetParentDirectory();
    if (!Util::Directory::Exists(parent)) {
        const Util::Directory::CreateResult created = Util::Directory::Create(parent, true);
        if (!created)
            return created.GetError();
    }
    Util::File file(target);
    const Util::File::VoidResult opened = file.Open(Util::File::OpenFlags::Write);
    if (!opened)
        return opened.GetError();
    const Util::EmbeddedResources::FileData data = Util::EmbeddedResources::Instance().GetFile(name);
    if (data.size > 0) {
        const Util::File::VoidResult written = file.Write(data.data, static_cast<std::uint32_t>(data.size));
        if (!written)
            return written.GetError();
    }
    (void)file.Close();
    return {};
}

DumpResult DumpEmbeddedResources(const FilePath& folder)
{
    for (const String& name : Util::EmbeddedResources::Instance().GetFileNames()) {
        const DumpResult written = WriteEmbeddedResource(folder, name);
        if (!written)
            return written;
    }
    return {};
}

} // namespace ConsoleCommand
