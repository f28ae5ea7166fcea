#include "ui/draw/StringWidthCache.h"

#include "qvbase/util/Exception.h"
#include "qvbase/util/FileReplacement.h"
#include "qvbase/util/FileStream.h"

namespace UI {

namespace {

// Entries beyond this count mark a damaged file.
constexpr std::uint32_t kMaxEntries = 1u << 20;

} // namespace

StringWidthCache::StringWidthCache(const FilePath& folder) : m_path(FilePath::AsDirectory(folder.GetText()) + kFileName)
{
    Load();
}

std::shared_ptr<StringWidthCache> StringWidthCache::CreateForCanvas(const FilePath& folder,
                                                                    bool forceSystemFontRenderer)
{
    if (forceSystemFontRenderer)
        return nullptr;
    if (folder.IsNull() || folder.IsEmpty())
        return std::make_shared<StringWidthCache>();
    return std::make_shared<StringWidthCache>(folder);
}

StringWidthCache::~StringWidthCache()
{
    if (!m_path.IsNull())
        Save();
}

String StringWidthCache::MakeKey(const String& fontKey, const String& text)
{
    return fontKey + String("\x1F") + text;
}

checked_value<int> StringWidthCache::Find(const String& fontKey, const String& text) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_widths.find(MakeKey(fontKey, text));
    if (found == m_widths.end())
        return {};
    return found->second;
}

void StringWidthCache::Store(const String& fontKey, const String& text, int width)
{
    std::lock_guard lock(m_mutex);
    m_widths[MakeKey(fontKey, text)] = width;
}

std::size_t StringWidthCache::GetCount() const
{
    std::lock_guard lock(m_mutex);
    return m_widths.size();
}

bool StringWidthCache::Load()
{
    std::map<String, int> widths;
    try {
        Util::FileStream stream(m_path, Util::File::OpenFlags::Read);
        std::uint32_t magic = 0, version = 0, count = 0;
        stream.Extract(magic).Extract(version);
        if (magic != kMagic || version != kVersion)
            return false;
        stream.Extract(count);
        if (count > kMaxEntries)
            return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            String key;
            std::int32_t width = 0;
            stream.ExtractString(key).Extract(width);
            widths[key] = width;
        }
    } catch (const Exception::Base&) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_widths = std::move(widths);
    return true;
}

bool StringWidthCache::Save() const
{
    if (m_path.IsNull())
        return false;
    std::lock_guard lock(m_mutex);
    // Written beside the file and renamed over it: another process reading or saving the cache at the
    // same time never sees a part of it.
    Util::FileReplacement replacement(m_path);
    if (!replacement.GetStatus())
        return false;
    const FilePath& temporary = replacement.GetTemporaryPath();
    std::int64_t size = 0;
    try {
        Util::FileStream stream(temporary, Util::File::OpenFlags::Write);
        stream.Insert(kMagic).Insert(kVersion).Insert(static_cast<std::uint32_t>(m_widths.size()));
        for (const auto& [key, width] : m_widths)
            stream.InsertString(key).Insert(static_cast<std::int32_t>(width));
        size = stream.Tell();
    } catch (const Exception::Base&) {
        return false;
    }
    // The stream's last bytes reach the file when it closes, which reports nothing: the size tells.
    return Util::File(temporary).GetSize().ValueOr(-1) == size && replacement.Commit();
}

} // namespace UI
