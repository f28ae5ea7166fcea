#include "ui/native/dragdrop/DragSession.h"

#include <utility>

namespace UI::Native {

DragSession::DragSession(std::shared_ptr<const DataObject> data, const HostWindowDropSource& source,
                         std::int32_t offeredEffects, std::optional<DragImage> image)
    : m_data(std::move(data)), m_source(source), m_offeredEffects(offeredEffects), m_image(std::move(image))
{
}

DragSession::~DragSession()
{
    Cancel();
}

void DragSession::Cancel()
{
    if (!m_running)
        return;
    if (const std::shared_ptr<HostWindowDropTarget> target = m_target.lock())
        target->DragLeave();
    m_target.reset();
    Finish(Ole::kDragCancel, DragInfo::kEffectNone);
}

bool DragSession::Step(const std::shared_ptr<HostWindowDropTarget>& target, Point point, std::uint32_t keyState,
                       bool escapePressed)
{
    if (!m_running)
        return false;
    m_pointer = point;
    const HResult next = m_source.QueryContinueDrag(escapePressed, keyState);
    if (next == Ole::kDragCancel) {
        Cancel();
        return false;
    }
    // A release goes to the target under the pointer; it gets no over event first.
    if (next != Ole::kDragDrop || target != m_target.lock())
        MoveTo(target, keyState);
    if (next == Ole::kDragDrop) {
        DropOn(target, keyState);
        return false;
    }
    m_source.GiveFeedback(m_currentEffect);
    return true;
}

void DragSession::MoveTo(const std::shared_ptr<HostWindowDropTarget>& target, std::uint32_t keyState)
{
    const std::shared_ptr<HostWindowDropTarget> previous = m_target.lock();
    std::int32_t effect = m_offeredEffects;
    if (target == previous) {
        if (target)
            target->DragOver(keyState, m_pointer, &effect);
    } else {
        if (previous)
            previous->DragLeave();
        if (target)
            target->DragEnter(m_data, keyState, m_pointer, &effect);
        m_target = target;
    }
    m_currentEffect = target ? (effect & m_offeredEffects) : DragInfo::kEffectNone;
}

void DragSession::DropOn(const std::shared_ptr<HostWindowDropTarget>& target, std::uint32_t keyState)
{
    m_target.reset();
    // A target that grants nothing at the release gets a leave instead of the drop.
    if (!target || m_currentEffect == DragInfo::kEffectNone) {
        if (target)
            target->DragLeave();
        Finish(Ole::kDragCancel, DragInfo::kEffectNone);
        return;
    }
    std::int32_t effect = m_offeredEffects;
    if (target->Drop(m_data, keyState, m_pointer, &effect) != Ole::kOk)
        effect = DragInfo::kEffectNone;
    effect &= m_offeredEffects;
    Finish(effect != DragInfo::kEffectNone ? Ole::kDragDrop : Ole::kDragCancel, effect);
}

void DragSession::Finish(HResult result, std::int32_t effect)
{
    m_running = false;
    m_result = result;
    m_dropEffect = effect;
    m_currentEffect = DragInfo::kEffectNone;
}

} // namespace UI::Native
