#pragma once

// UI::DialogTextCache: the text renderer's cache of rendered texts for each shown dialog, ordered by
// dialog. The canvas starts an empty entry when a dialog is shown and drops it when the dialog goes; while
// drawing inside a shown dialog the renderer looks its texts up here. UI thread.

#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"

#include <map>
#include <memory>

namespace UI {

class DialogTextCache
{
public:
    using DialogId = const void*;

    // Starts (or empties) the dialog's entry.
    void StartDialog(DialogId dialog) { m_dialogs[dialog].clear(); }
    void DropDialog(DialogId dialog) { m_dialogs.erase(dialog); }
    bool HasDialog(DialogId dialog) const { return m_dialogs.count(dialog) != 0; }

    // Null when the dialog has no entry or the text was not rendered for it.
    std::shared_ptr<const DIBits> Find(DialogId dialog, const String& key) const;
    // Kept only for a dialog that has an entry.
    void Store(DialogId dialog, const String& key, std::shared_ptr<const DIBits> rendered);

private:
    std::map<DialogId, std::map<String, std::shared_ptr<const DIBits>>> m_dialogs;
};

} // namespace UI
