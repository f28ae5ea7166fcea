#pragma once

// UI::Native::HostWindowDropTarget: the drop target of one host window. It turns the drag events of a
// drag over the window into the frame's drag events, or, when no window of the frame takes the drag and
// the host accepts files, into the host's file signals. It keeps the accepted type names and, while a
// drag with an accepted format is over the window, that drag's info. Owned by the host window's
// drag-and-drop end and registered under its native window. UI thread.

#include "ui/native/dragdrop/DataObject.h"
#include "ui/native/dragdrop/DataObjectDragInfo.h"

#include "ui/properties/Geometry.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace UI::Native {

class HostWindowDragDrop;

class HostWindowDropTarget
{
public:
    static constexpr std::uint32_t kMaxDroppedFiles = 100000;
    static constexpr const char* kInvalidFileCountText = "Invalid file count for drop operation: %1";

    explicit HostWindowDropTarget(HostWindowDragDrop& host) : m_host(&host) {}

    // The host window is going: a drag loop that still holds the target gets no effect from it.
    void Detach();

    void AddAcceptedType(const String& type);
    void ClearAcceptedTypes();
    const std::set<String>& GetAcceptedTypes() const { return m_acceptedTypes; }
    const DataObjectDragInfo* GetDragInfo() const { return m_dragInfo.get(); }

    // Points are on the screen; effect is in (the allowed effects) and out (the granted one).
    HResult DragEnter(const std::shared_ptr<const DataObject>& data, std::uint32_t keyState, Point point,
                      std::int32_t* effect);
    HResult DragOver(std::uint32_t keyState, Point point, std::int32_t* effect);
    HResult DragLeave();
    HResult Drop(const std::shared_ptr<const DataObject>& data, std::uint32_t keyState, Point point,
                 std::int32_t* effect);

private:
    Point ToClient(Point screen) const;
    bool OffersFiles() const;
    // The dropped file list handed to the files-dropped signal; kFail when it cannot be read.
    HResult DropFiles(const DataObject& data);

    HostWindowDragDrop* m_host;
    std::vector<FormatEtc> m_acceptedFormats;
    std::set<String> m_acceptedTypes;
    std::unique_ptr<DataObjectDragInfo> m_dragInfo;
};

} // namespace UI::Native
