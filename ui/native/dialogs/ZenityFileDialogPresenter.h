#pragma once

// UI::Native::ZenityFileDialogPresenter: shows file and folder dialogs with the desktop's zenity, started
// directly with one argument per option ("--filename=" and the path, never a shell), and reads the
// chosen paths from its output. While the dialog is up the thread's run loop keeps dispatching, so timers
// and painting go on. A missing zenity, one that cannot start, one that cannot open its display (it ends
// as a cancel does, saying so on its standard error) and one that ends with a status other than a choice
// (0) or a cancel (1) answer Unavailable with the reason; zenity cannot show the recent-folder
// list, and it does not say which filter was in use. UI thread.

#include "ui/native/dialogs/FileDialogPresenter.h"

namespace UI::Native {

class ZenityFileDialogPresenter : public FileDialogPresenter
{
public:
    // Between the paths of a multiple selection: "//" never occurs inside an absolute path that zenity
    // prints, since no name holds a '/'.
    static constexpr const char* kMultipleSeparator = "//";
    static constexpr const char* kMissingText = "%1 is not installed.";
    static constexpr const char* kNotStartedText = "%1 could not be started.";
    static constexpr const char* kFailedText = "%1 ended with status %2.";
    static constexpr const char* kNoDisplayText = "%1 cannot open the display %2.";
    static constexpr const char* kNoDisplaySetText = "%1 cannot open a display: none is set.";

    // The program at that path, used as given; the default is the desktop's zenity.
    explicit ZenityFileDialogPresenter(String program = String());

    FileDialogAnswer Present(const FileDialogRequest& request) override;

    std::vector<String> MakeArguments(const FileDialogRequest& request) const;
    // "*.wav;*.aif" as zenity's space-separated patterns, each letter matching either case as the
    // platform's dialogs do: "*.[wW][aA][vV] *.[aA][iI][fF]".
    static String ToZenityPatterns(const String& patterns);
    // The chosen paths in zenity's output (one line, the separator between paths of a multiple selection).
    static std::vector<String> ParseOutput(const String& output, bool multiple);

private:
    String m_program;
};

} // namespace UI::Native
