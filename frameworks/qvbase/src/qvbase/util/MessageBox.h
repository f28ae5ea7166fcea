#pragma once

// Message boxes: errors, warnings and questions that must interrupt the user. Each box is modal to every
// top-level window of the UI thread (UI::Native::ModalWindowDisabler) and, except the wide-text one,
// reported to the test-automation log (UI::Native::DialogLogScope). The box itself is shown by a
// presenter: one installed by the tests when there is one; else the screen presenter the GUI installs
// (its own drawn box); else, when that cannot show one, the desktop's zenity at a fixed path, started
// without a shell and waited for. A box that nothing could show answers as not shown, which the
// questions take as the negative answer. Called on the UI thread.

#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace UI {

enum class MessageBoxIcon : std::uint32_t {
    None = 0,
    Error = 1,
    Warning = 2,
    Question = 3,
    Information = 4,
};

// The button sets, valued as the platform's style bits.
enum class MessageBoxButtons : std::uint32_t {
    Ok = 0x0,
    YesNo = 0x4,
    RetryCancel = 0x5,
};

// The button the user chose, valued as the platform's answers; 0 when no box could be shown.
inline constexpr int kMessageBoxNotShown = 0;
inline constexpr int kMessageBoxOk = 1;
inline constexpr int kMessageBoxCancel = 2;
inline constexpr int kMessageBoxRetry = 4;
inline constexpr int kMessageBoxYes = 6;
inline constexpr int kMessageBoxNo = 7;

// The platform's style bits beyond the button set.
inline constexpr std::uint32_t kMessageBoxDefaultButton2 = 0x100;
inline constexpr std::uint32_t kMessageBoxSystemModal = 0x1000;

struct MessageBoxRequest
{
    std::uint64_t ownerWindow = 0;
    String title;
    String text;
    bool systemModal = false;
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    bool secondIsDefault = false;
};

struct MessageBoxButton
{
    const char* label;
    int answer;
};

// The buttons of the set, left to right.
std::vector<MessageBoxButton> GetMessageBoxButtons(MessageBoxButtons buttons);
// What Enter at once chooses, and what closing the box (or Escape) chooses.
int GetDefaultAnswer(const MessageBoxRequest& request);
int GetNegativeAnswer(const MessageBoxRequest& request);
// The platform style of the box: buttons, second default, system modal and the icon's flag (none 0,
// error 0x10, warning 0x30, question 0x20, information 0x40).
std::uint32_t GetMessageBoxStyle(const MessageBoxRequest& request);

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

inline constexpr const char* kZenityPath = "/usr/bin/zenity";

// An OK box; answers the button chosen (kMessageBoxOk) or kMessageBoxNotShown. An icon index outside
// 0..4 shows no icon.
int ShowMessageBox(std::uint64_t ownerWindow, const String& title, const String& text, bool systemModal,
                   std::uint32_t iconIndex);
// True when Retry was chosen.
bool ShowRetryCancel(std::uint64_t ownerWindow, const String& title, const String& text, bool cancelIsDefault,
                     bool systemModal, std::uint32_t iconIndex);
// True when Yes was chosen.
bool AskYesNo(std::uint64_t ownerWindow, const String& title, const String& text, bool noIsDefault, bool systemModal,
              std::uint32_t iconIndex);
// An OK box from UTF-16 texts, each up to its first NUL; not reported to the automation log.
int ShowMessageBoxWide(std::uint64_t ownerWindow, std::u16string_view title, std::u16string_view text, bool systemModal,
                       std::uint32_t iconIndex);

// Replaces the presenter that goes before all others; an empty one removes it. Tests install theirs here.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
// Replaces the screen presenter; one that answers kMessageBoxNotShown hands the box on to zenity.
void SetScreenMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace UI
