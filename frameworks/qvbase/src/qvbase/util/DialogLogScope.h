#pragma once

// UI::Native::DialogLogScope: reports a native modal dialog to the test-automation log: as shown when the
// scope opens (title and text) and as dismissed, with the answer, when it closes. Without a log hook
// nothing is reported. A local object on the UI thread.

#include "qvbase/util/String.h"

#include <functional>

namespace UI::Native {

// The automation's name for a dismissal, reported with the text, or the title when the text is empty.
inline constexpr const char* kDialogDismissedEvent = "DLOG Dismissed";

struct DialogLogEntry
{
    enum class Kind { kShown, kDismissed };
    Kind kind = Kind::kShown;
    String title;
    String text;
    // The dialog's answer (its button code, 0 when none); only for a dismissal.
    int answer = 0;

    const String& GetDismissedName() const { return text.IsEmpty() ? title : text; }
};

using DialogLogHook = std::function<void(const DialogLogEntry&)>;

// Installs the log the automation core reads; an empty hook switches reporting off. Answers the previous one.
DialogLogHook SetDialogLogHook(DialogLogHook hook);

class DialogLogScope
{
public:
    DialogLogScope(const String& title, const String& text);
    ~DialogLogScope();
    DialogLogScope(const DialogLogScope&) = delete;
    DialogLogScope& operator=(const DialogLogScope&) = delete;

    void SetAnswer(int answer) { m_answer = answer; }

private:
    String m_title;
    String m_text;
    int m_answer = 0;
};

} // namespace UI::Native
