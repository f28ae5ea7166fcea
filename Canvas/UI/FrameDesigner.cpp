#include "Canvas/UI/FrameDesigner.h"

namespace UI {

namespace {

FrameDesigner::Creator& CreatorSlot()
{
    static FrameDesigner::Creator creator;
    return creator;
}

} // namespace

void FrameDesigner::SetCreator(Creator creator)
{
    CreatorSlot() = std::move(creator);
}

std::unique_ptr<FrameDesigner> FrameDesigner::Create(Frame& frame)
{
    const Creator& creator = CreatorSlot();
    return creator ? creator(frame) : nullptr;
}

} // namespace UI
