#pragma once

// UI::ShowMessageBox: a modal message with an OK button over the editor's window. The box is shown by
// a presenter: by default the desktop's zenity at a fixed path, started without a shell and waited
// for; tests install their own. With no presenter available nothing is shown and the answer is 0.
// Called on the UI thread.

#include "qvbase/util/String.h"

#include <cstdint>
#include <functional>

namespace UI {

enum class MessageBoxIcon : std::uint32_t
{
    None = 0,
    Error = 1,
    Warning = 2,
    Question = 3,
    Information = 4,
};

struct MessageBoxRequest
{
    std::uint64_t ownerWindow = 0;
    String title;
    String text;
    bool systemModal = false;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// The button the user chose; 0 when no box could be shown.
inline constexpr int kMessageBoxNotShown = 0;
inline constexpr int kMessageBoxOk = 1;

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

inline constexpr const char* kZenityPath = "/usr/bin/zenity";

// An icon index outside 0..4 shows no icon.
int ShowMessageBox(std::uint64_t ownerWindow, const String& title, const String& text, bool systemModal,
                   std::uint32_t iconIndex);

// Replaces the presenter; an empty one puts the default back.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace UI
