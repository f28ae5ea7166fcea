#include "qvbase/util/Clipboard.h"

#include <map>
#include <mutex>
#include <string>
#include <thread>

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

struct Installed
{
    std::mutex lock;
    SystemClipboard* clipboard = nullptr;
    std::thread::id thread;
};

Installed& System()
{
    static Installed installed;
    return installed;
}

// The desktop's clipboard when the calling thread installed it.
SystemClipboard* SystemForThisThread()
{
    Installed& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    return system.clipboard && system.thread == std::this_thread::get_id() ? system.clipboard : nullptr;
}

// Before a read: a copy made in another program replaces the content, as text alone.
void TakeForeignCopy()
{
    SystemClipboard* system = SystemForThisThread();
    if (!system)
        return;
    const std::optional<std::string> foreign = system->ReadForeign(kMaxForeignTextSize);
    if (!foreign)
        return;
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    content.blocks.clear();
    if (!foreign->empty()) {
        std::vector<std::uint8_t>& block = content.blocks[kTextFormat];
        block.assign(foreign->begin(), foreign->end());
        block.push_back(0);
    }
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
    TakeForeignCopy();
    Content& content = Shared();
    std::lock_guard<std::mutex> guard(content.lock);
    return content.blocks.count(format) != 0;
}

void GetData(Owner /*owner*/, Format format, std::vector<std::uint8_t>& data, std::size_t maxSize)
{
    TakeForeignCopy();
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
    std::vector<std::uint8_t> bitmap;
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
        if (privateFormat && *privateFormat == kBitmapFormat)
            bitmap = data;
    }
    if (SystemClipboard* system = SystemForThisThread())
        system->Offer(text.IsEmpty() ? std::string() : std::string(text.View()), bitmap);
    return kClosed;
}

void InstallSystemClipboard(SystemClipboard* clipboard)
{
    Installed& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    system.clipboard = clipboard;
    system.thread = std::this_thread::get_id();
}

void RemoveSystemClipboard(SystemClipboard* clipboard)
{
    Installed& system = System();
    std::lock_guard<std::mutex> guard(system.lock);
    if (system.clipboard == clipboard)
        system.clipboard = nullptr;
}

} // namespace Util::Clipboard

namespace Util {

std::int32_t SetClipboardText(Clipboard::Owner owner, const String& text)
{
    return Clipboard::SetData(owner, {}, {}, text);
}

} // namespace Util
