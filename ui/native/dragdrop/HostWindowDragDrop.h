#pragma once

// UI::Native::HostWindowDragDrop: the drag-and-drop end of one host window: its drop target (made and
// registered under the native window on first use, revoked when this goes), the accepted type names, the
// accept-files flag with the three file signals, and the two drag starts. A host-window backend owns one
// and gives it a DragDropWindow: its frame, where its client area lies on the screen, its native window
// and its pointer loop for drags. UI thread.

#include "ui/native/dragdrop/DragData.h"
#include "ui/native/dragdrop/DragSession.h"
#include "ui/native/dragdrop/HostWindowDropTarget.h"

#include "qvbase/util/Signal.h"
#include "ui/draw/DrawContext.h"

#include <memory>
#include <set>
#include <vector>

namespace UI {
class Frame;
}

namespace UI::Native {

class DragDropWindow
{
public:
    virtual ~DragDropWindow() = default;
    virtual Frame* GetDragDropFrame() = 0;
    // The top-left corner of the client area on the screen.
    virtual Point GetClientScreenOrigin() const = 0;
    virtual NativeWindow GetDragDropNativeWindow() const = 0;
    // Null where drags cannot run: the drag starts then do nothing.
    virtual DragLoop* GetDragLoop() { return nullptr; }
};

class HostWindowDragDrop
{
public:
    static constexpr const char* kRegisterFailedText = "Can't register for OLE drag and drop: 0x%1";

    explicit HostWindowDragDrop(DragDropWindow& window) : m_window(window) {}
    ~HostWindowDragDrop();
    HostWindowDragDrop(const HostWindowDragDrop&) = delete;
    HostWindowDragDrop& operator=(const HostWindowDragDrop&) = delete;

    DragDropWindow& GetWindow() const { return m_window; }

    // Made and registered on first use; a failed registration leaves the window without drops.
    HostWindowDropTarget& GetDropTarget();
    bool IsRegistered() const { return m_registered; }
    // Sets the accept-files flag and accepts "FilePaths".
    void AcceptFileDrops();
    bool AcceptsFileDrops() const { return m_acceptsFiles; }
    // Exactly these names, and "FilePaths" again while files are accepted.
    void SetAcceptedDragTypes(const std::set<String>& types);

    // A drag of one file path; a data drag of the package. Both answer the drag's result (kDragCancel
    // when no drag loop is there).
    HResult StartDrag(const String& path);
    HResult StartDataDrag(const DragData& package);

    Signal<Point>& FilesDraggedOver() { return m_filesDraggedOver; }
    Signal<>& FileDragLeft() { return m_fileDragLeft; }
    Signal<const std::vector<String>&>& FilesDropped() { return m_filesDropped; }

private:
    DragDropWindow& m_window;
    std::shared_ptr<HostWindowDropTarget> m_dropTarget;
    NativeWindow m_registeredWindow = 0;
    bool m_registered = false;
    bool m_acceptsFiles = false;
    Signal<Point> m_filesDraggedOver;
    Signal<> m_fileDragLeft;
    Signal<const std::vector<String>&> m_filesDropped;
};

} // namespace UI::Native
