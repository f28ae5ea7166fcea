#include "qvbase/util/DialogLogScope.h"

#include <mutex>
#include <utility>

namespace UI::Native {

namespace {

struct Log
{
    std::mutex lock;
    DialogLogHook hook;
};

Log& SharedLog()
{
    static Log log;
    return log;
}

void Report(DialogLogEntry entry)
{
    DialogLogHook hook;
    {
        Log& log = SharedLog();
        std::lock_guard<std::mutex> guard(log.lock);
        hook = log.hook;
    }
    if (hook)
        hook(entry);
}

} // namespace

DialogLogHook SetDialogLogHook(DialogLogHook hook)
{
    Log& log = SharedLog();
    std::lock_guard<std::mutex> guard(log.lock);
    return std::exchange(log.hook, std::move(hook));
}

DialogLogScope::DialogLogScope(const String& title, const String& text) : m_title(title), m_text(text)
{
    Report({DialogLogEntry::Kind::kShown, m_title, m_text, 0});
}

DialogLogScope::~DialogLogScope()
{
    Report({DialogLogEntry::Kind::kDismissed, m_title, m_text, m_answer});
}

} // namespace UI::Native
