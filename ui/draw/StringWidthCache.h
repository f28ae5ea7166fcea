#pragma once

// UI::StringWidthCache: measured text widths by (font key, text). Kept in memory, or bound to the file
// "stringCache.dat" in a folder: loaded on binding, written by the destructor. A file with another magic
// or version, or one that does not read cleanly, is ignored. Any thread (locked).

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace UI {

class StringWidthCache
{
public:
    static constexpr const char* kFileName = "stringCache.dat";
    static constexpr std::uint32_t kMagic = 0x34134132;
    static constexpr std::uint32_t kVersion = 4;

    StringWidthCache() = default;
    explicit StringWidthCache(const FilePath& folder);

    // The cache a canvas asks for: none when "ForceSystemFontRenderer" is set (text is then measured
    // directly; it still renders through FreeType), bound to the folder when one is given, else kept
    // in memory only.
    static std::shared_ptr<StringWidthCache> CreateForCanvas(const FilePath& folder, bool forceSystemFontRenderer);
    ~StringWidthCache();
    StringWidthCache(const StringWidthCache&) = delete;
    StringWidthCache& operator=(const StringWidthCache&) = delete;

    checked_value<int> Find(const String& fontKey, const String& text) const;
    void Store(const String& fontKey, const String& text, int width);
    std::size_t GetCount() const;

    // Writes the entries to the bound file; false without one or when it cannot be written.
    bool Save() const;

private:
    bool Load();
    static String MakeKey(const String& fontKey, const String& text);

    FilePath m_path;
    mutable std::mutex m_mutex;
    std::map<String, int> m_widths;
};

} // namespace UI
