#include "ui/draw/Screenshot.h"

#include "qvbase/util/File.h"
#include "ui/draw/PNG.h"

namespace UI {

bool SaveScreenshot(const DIBits& surface, const Rect& captureRect, const ScreenshotServices& services)
{
    if (!services.askSaveFileName)
        return false;
    const ScreenshotServices::Remembered start = services.recall ? services.recall() : ScreenshotServices::Remembered{};
    const checked_value<FilePath> chosen =
        services.askSaveFileName(ScreenshotServices::kFilter, ScreenshotServices::kFilterDescription, start);
    if (!chosen || chosen->IsEmpty())
        return false;
    FilePath file = *chosen;
    if (!file.GetText().ToLower().EndsWith(".png"))
        file = FilePath(file.GetText() + ".png");
    if (services.remember)
        services.remember({FilePath::AsDirectory(file.GetParent()), file.GetFileName()});
    if (Util::File(file).Exists() && !(services.confirmOverwrite && services.confirmOverwrite(file)))
        return false;
    if (WritePNGFile(surface, captureRect, file))
        return true;
    if (services.reportWriteFailure)
        services.reportWriteFailure(file);
    return false;
}

} // namespace UI
