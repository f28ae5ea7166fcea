#pragma once

// The "Save Screenshot" command of a canvas: run on a frame (the sender's), it saves the frame's capture
// rectangle, painted without the designer's overlay, as a PNG file the user names in the save dialog.
// The folder and name are remembered in the canvas's maker-wide store. UI thread.

namespace UI {

class Canvas;

class ScreenshotCommand
{
public:
    static constexpr const char* kTitle = "Save Screenshot";
    static constexpr const char* kFolderSetting = "ScreenshotFolder";
    static constexpr const char* kNameSetting = "ScreenshotName";
    static constexpr const char* kFailedText = "The screenshot could not be written to %1.";

    // Registers the command with the canvas unless it has it already; it lives as long as the canvas.
    static void Install(Canvas& canvas);
};

} // namespace UI
