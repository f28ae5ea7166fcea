#include "ui/properties/CanvasMessages.h"

#include <map>
#include <mutex>

namespace UI {

namespace {

constexpr std::uint32_t kFirstMessage = 0xC000;
constexpr std::uint32_t kLastMessage = 0xFFFF;

struct MessageTable
{
    std::mutex mutex;
    std::map<std::string, std::uint32_t> numbers;
};

MessageTable& Table()
{
    static MessageTable table;
    return table;
}

// Registered at load, like the module's other start-up registrations.
const CanvasMessages& g_canvasMessages = GetCanvasMessages();

} // namespace

std::uint32_t RegisterWindowMessage(const String& name)
{
    if (name.IsEmpty())
        return 0;
    MessageTable& table = Table();
    const std::lock_guard<std::mutex> lock(table.mutex);
    // Names compare ignoring ASCII case, as registered window messages do.
    const std::string key = name.ToLower().Bytes();
    const auto found = table.numbers.find(key);
    if (found != table.numbers.end())
        return found->second;
    const std::uint32_t next = kFirstMessage + static_cast<std::uint32_t>(table.numbers.size());
    if (next > kLastMessage)
        return 0;
    table.numbers.emplace(key, next);
    return next;
}

const CanvasMessages& GetCanvasMessages()
{
    static const CanvasMessages messages{RegisterWindowMessage(kCanvasUpdateMessageName),
                                         RegisterWindowMessage(kCanvasCloseHostWindowMessageName),
                                         RegisterWindowMessage(kCanvasSyncAccessibilityTreeMessageName)};
    return messages;
}

} // namespace UI
