#pragma once

// UI::SaveScreenshot: the "Save Screenshot" command. It asks for a PNG file name, remembers the folder and
// name, confirms replacing an existing file and writes the capture rectangle of the surface as a PNG.
// The dialogs and the settings store belong to the window layer, which hands them in. UI thread.

#include "qvbase/util/CheckedValue.h"
#include "qvbase/util/FilePath.h"
#include "qvbase/util/String.h"
#include "ui/draw/DIBits.h"

#include <functional>

namespace UI {

struct ScreenshotServices
{
    static constexpr const char* kCommandName = "Save Screenshot";
    static constexpr const char* kFilter = "*.png";
    static constexpr const char* kFilterDescription = "Screenshots (*.png)";

    struct Remembered
    {
        FilePath folder;
        String name;
    };

    // Asks for the file to write, starting in the folder with the name; absent when cancelled.
    std::function<checked_value<FilePath>(const String& filter, const String& description, const Remembered& start)>
        askSaveFileName;
    // True to replace the existing file.
    std::function<bool(const FilePath& file)> confirmOverwrite;
    // The maker-wide store of the last folder and name.
    std::function<Remembered()> recall;
    std::function<void(const Remembered&)> remember;
    // Told when the chosen file could not be written; optional.
    std::function<void(const FilePath& file)> reportWriteFailure;
};

// True when the file was written.
bool SaveScreenshot(const DIBits& surface, const Rect& captureRect, const ScreenshotServices& services);

} // namespace UI
