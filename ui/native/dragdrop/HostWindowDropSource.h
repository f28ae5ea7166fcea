#pragma once

// UI::Native::HostWindowDropSource: the source side of a drag that a host window starts: whether the
// drag goes on, which cursor it shows, and the two drag starts: a package of typed data with a drag
// image, and a single file path. Both offer the copy effect only and run the host's drag loop until the
// drag ends. UI thread.

#include "ui/native/dragdrop/DataObject.h"
#include "ui/native/dragdrop/DragData.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace UI::Native {

class DragLoop;
class DragSession;

class HostWindowDropSource
{
public:
    // kDragCancel when escape was pressed, kDragDrop when the left button is no longer down, else kOk.
    HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) const;
    HResult GiveFeedback(std::int32_t) const { return Ole::kUseDefaultCursors; }

    // One "FilePaths" entry with the path in native form; no drag image. Answers the session's result.
    HResult StartFileDrag(const String& path, DragLoop& loop) const;
};

// The package's entries in type-name order: a text block for a type with a text provider, else a byte
// block from its byte provider.
std::shared_ptr<DataObject> MakePackageDataObject(const DragData& package);
// The drag image record of a package: a copy of its image with the hot spot as offset; none without one.
std::optional<DragImage> MakeDragImage(const DragData& package);
// Runs a drag of the package with the copy effect only. Answers the session's result.
HResult StartDragOperation(const HostWindowDropSource& source, const DragData& package, DragLoop& loop);

} // namespace UI::Native
