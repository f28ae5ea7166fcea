#pragma once

// UI::Native::DragSession: one drag between the system's own windows, from its start to the drop or the
// cancel: the data, the drop source, the offered effects, the drag image, and the drop target under the
// pointer. The host's pointer loop (DragLoop) feeds it one step per pointer or key event; the session
// asks the source whether to go on and sends the targets their enter, over, leave and drop events.
// Lives on the stack of the drag start, for the duration of the loop. UI thread.

#include "ui/native/dragdrop/DataObject.h"
#include "ui/native/dragdrop/DragData.h"
#include "ui/native/dragdrop/HostWindowDropSource.h"
#include "ui/native/dragdrop/HostWindowDropTarget.h"

#include <memory>
#include <optional>

namespace UI::Native {

class DragSession
{
public:
    DragSession(std::shared_ptr<const DataObject> data, const HostWindowDropSource& source, std::int32_t offeredEffects,
                std::optional<DragImage> image);
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;
    // A session left while running is cancelled: the target under the pointer gets its leave event.
    ~DragSession();

    // One step: target is the drop target under the pointer (null over no window of ours), point the
    // pointer on the screen, keyState the held buttons and keys (Ole::kKeyLeftButton while the button is
    // down). False once the drag has ended.
    bool Step(const std::shared_ptr<HostWindowDropTarget>& target, Point point, std::uint32_t keyState,
              bool escapePressed);
    // Ends the drag at once as a cancel (the host lost its pointer grab, for example).
    void Cancel();

    bool IsRunning() const { return m_running; }
    // Ole::kDragDrop after a drop, Ole::kDragCancel after a cancel or a drop nobody took.
    HResult GetResult() const { return m_result; }
    std::int32_t GetDropEffect() const { return m_dropEffect; }
    // The effect the target under the pointer grants now; the host shows the cursor for it.
    std::int32_t GetCurrentEffect() const { return m_currentEffect; }
    const std::optional<DragImage>& GetDragImage() const { return m_image; }
    Point GetPointer() const { return m_pointer; }
    const std::shared_ptr<const DataObject>& GetData() const { return m_data; }

private:
    void MoveTo(const std::shared_ptr<HostWindowDropTarget>& target, std::uint32_t keyState);
    void DropOn(const std::shared_ptr<HostWindowDropTarget>& target, std::uint32_t keyState);
    void Finish(HResult result, std::int32_t effect);

    std::shared_ptr<const DataObject> m_data;
    const HostWindowDropSource& m_source;
    std::int32_t m_offeredEffects;
    std::optional<DragImage> m_image;
    std::weak_ptr<HostWindowDropTarget> m_target;
    Point m_pointer;
    std::int32_t m_currentEffect = DragInfo::kEffectNone;
    bool m_running = true;
    HResult m_result = Ole::kDragCancel;
    std::int32_t m_dropEffect = DragInfo::kEffectNone;
};

// The host's modal pointer loop during a drag: grabs the pointer, shows the drag image at the pointer,
// and calls DragSession::Step with the drop target under the pointer until the session ends. Built by
// each host-window backend; the tests script it.
class DragLoop
{
public:
    virtual ~DragLoop() = default;
    virtual void Run(DragSession& session) = 0;
};

} // namespace UI::Native
