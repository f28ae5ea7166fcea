#include "ui/design/ScreenshotCommand.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/CommandManager.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/Window.h"
#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/MessageBox.h"
#include "ui/draw/Screenshot.h"
#include "ui/native/dialogs/FileDialogs.h"

#include <memory>

namespace UI {

namespace {

constexpr std::uint32_t kErrorIcon = 1;
constexpr std::uint32_t kWarningIcon = 2;

void SaveFrameScreenshot(Frame& frame)
{
    Rect capture;
    const std::shared_ptr<DIBits> snapshot = frame.TakeCaptureSnapshot(capture);
    if (!snapshot)
        return;
    const std::uint64_t owner = frame.GetNativeHandle();
    const std::shared_ptr<Util::ConfigFile> store = frame.GetCanvas()->GetConfigFile();
    // The dialog has asked already before a file it answers is replaced.
    FilePath confirmedByDialog;
    ScreenshotServices services;
    services.askSaveFileName = [&](const String& filter, const String& description,
                                   const ScreenshotServices::Remembered& start) -> checked_value<FilePath> {
        const FilePath chosen = Native::SaveFileDialog(start.folder, start.name, description, filter, 0,
                                                       String(ScreenshotCommand::kTitle), owner, nullptr, nullptr);
        if (chosen.IsNull())
            return {};
        confirmedByDialog = chosen;
        return chosen;
    };
    services.confirmOverwrite = [&](const FilePath& file) {
        return file == confirmedByDialog ||
               AskYesNo(owner, String(ScreenshotCommand::kTitle),
                        String(Native::kReplaceFileText).Arg(file.GetFileName()), true, false, kWarningIcon);
    };
    services.recall = [&] {
        ScreenshotServices::Remembered remembered;
        if (!store)
            return remembered;
        const String folder = store->GetString(String(ScreenshotCommand::kFolderSetting), String(""));
        if (!folder.IsEmpty())
            remembered.folder = FilePath::AsDirectory(folder);
        remembered.name = store->GetString(String(ScreenshotCommand::kNameSetting), String(""));
        return remembered;
    };
    services.remember = [&](const ScreenshotServices::Remembered& remembered) {
        if (!store)
            return;
        (void)store->SetString(String(ScreenshotCommand::kFolderSetting), remembered.folder.ToNative());
        (void)store->SetString(String(ScreenshotCommand::kNameSetting), remembered.name);
    };
    services.reportWriteFailure = [&](const FilePath& file) {
        ShowMessageBox(owner, String(ScreenshotCommand::kTitle),
                       String(ScreenshotCommand::kFailedText).Arg(file.ToNative()), false, kErrorIcon);
    };
    (void)SaveScreenshot(*snapshot, capture, services);
}

} // namespace

void ScreenshotCommand::Install(Canvas& canvas)
{
    Command::CommandManager& commands = canvas.GetCommandManager();
    const String name(ScreenshotServices::kCommandName);
    if (commands.HasCommand(name))
        return;
    Util::ConnectTrackedSlot(
        commands.GetCommandSignal(name, String(kTitle)),
        [](const Command::CommandInvocation& invocation, bool& handled) {
            Window* sender = invocation.sender;
            Frame* frame = sender ? sender->GetFrame() : nullptr;
            if (!frame)
                return;
            handled = true;
            SaveFrameScreenshot(*frame);
        },
        canvas);
}

} // namespace UI
