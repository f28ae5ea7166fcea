#include "ui/native/dragdrop/DropTargetRegistry.h"

#include <map>

namespace UI::Native {

namespace {

std::map<NativeWindow, std::shared_ptr<HostWindowDropTarget>>& Targets()
{
    static std::map<NativeWindow, std::shared_ptr<HostWindowDropTarget>> targets;
    return targets;
}

} // namespace

HResult RegisterDragDrop(NativeWindow window, std::shared_ptr<HostWindowDropTarget> target)
{
    if (!window)
        return Ole::kInvalidWindow;
    if (!target)
        return Ole::kInvalidArgument;
    return Targets().try_emplace(window, std::move(target)).second ? Ole::kOk : Ole::kAlreadyRegistered;
}

HResult RevokeDragDrop(NativeWindow window)
{
    return Targets().erase(window) > 0 ? Ole::kOk : Ole::kNotRegistered;
}

std::shared_ptr<HostWindowDropTarget> FindDropTarget(NativeWindow window)
{
    const auto found = Targets().find(window);
    return found != Targets().end() ? found->second : nullptr;
}

} // namespace UI::Native
