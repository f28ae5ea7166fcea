#include "qvbase/util/Clipboard.h"

#include <map>
#include <mutex>
#include <string>

namespace Util::Clipboard {

namespace {

constexpr std::int32_t kClosed = 1;
constexpr Format kNoFormat = 0; // what a failed registration gives: nothing is placed under it

struct Content
{
    std::mutex lock;
    std::map<std::string, Format> formats; // keyed by the lower-cased name
    Format nextFormat = kFirstRegisteredFormat;
    std::map<Format, std::vector<std::uint8_t>> blocks;
};

Content& Shared()
{
    static Content content;
    return content;
}

} // namespace

Format RegisterFormat(const String& name)
{
    if (name.IsEmpty())
        return 0;
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    const std::string key = name.ToLower().Bytes();
    const auto found = content.formats.find(key);
    if (found != content.formats.end())
        return found->second;
    if (content.nextFormat > kLastRegisteredFormat)
        return 0;
    return content.formats[key] = content.nextFormat++;
}

bool HasFormat(Format format)
{
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    return content.blocks.count(format) != 0;
}

void GetData(Owner /*owner*/, Format format, std::vector<std::uint8_t>& data, std::size_t maxSize)
{
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    const auto found = content.blocks.find(format);
    if (found == content.blocks.end() || found->second.empty() || found->second.size() > maxSize)
        return;
    data = found->second;
}

String GetText(Owner owner, std::size_t maxSize)
{
    std::vector<std::uint8_t> block;
    GetData(owner, kTextFormat, block, maxSize);
    if (block.empty())
        return String();
    block.back() = 0;
    return String(reinterpret_cast<const char*>(block.data()));
}

std::int32_t SetData(Owner /*owner*/, checked_value<Format> privateFormat, const std::vector<std::uint8_t>& data,
                     const String& text)
{
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    content.blocks.clear();
    if (privateFormat && *privateFormat != kNoFormat && !data.empty())
        content.blocks[*privateFormat] = data;
    if (!text.IsEmpty()) {
        std::vector<std::uint8_t>& block = content.blocks[kTextFormat];
        block.assign(text.View().begin(), text.View().end());
        block.push_back(0);
    }
    return kClosed;
}

} // namespace Util::Clipboard

namespace Util {

std::int32_t SetClipboardText(Clipboard::Owner owner, const String& text)
{
    return Clipboard::SetData(owner, {}, {}, text);
}

} // namespace Util
