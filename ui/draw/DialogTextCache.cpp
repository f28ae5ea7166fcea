#include "ui/draw/DialogTextCache.h"

namespace UI {

std::shared_ptr<const DIBits> DialogTextCache::Find(DialogId dialog, const String& key) const
{
    const auto entry = m_dialogs.find(dialog);
    if (entry == m_dialogs.end())
        return nullptr;
    const auto text = entry->second.find(key);
    return text == entry->second.end() ? nullptr : text->second;
}

void DialogTextCache::Store(DialogId dialog, const String& key, std::shared_ptr<const DIBits> rendered)
{
    const auto entry = m_dialogs.find(dialog);
    if (entry != m_dialogs.end())
        entry->second[key] = std::move(rendered);
}

} // namespace UI
