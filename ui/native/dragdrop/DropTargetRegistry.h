#pragma once

// The drop targets of this process by native window: a host window registers its target under its
// window and revokes it before the window goes; a drag loop finds the target under the pointer here.
// Process-wide; UI thread.

#include "ui/native/dragdrop/OleTypes.h"

#include "ui/draw/DrawContext.h"

#include <memory>

namespace UI::Native {

class HostWindowDropTarget;

namespace Ole {
constexpr HResult kAlreadyRegistered = static_cast<HResult>(0x80040101); // DRAGDROP_E_ALREADYREGISTERED
constexpr HResult kNotRegistered = static_cast<HResult>(0x80040100);     // DRAGDROP_E_NOTREGISTERED
constexpr HResult kInvalidWindow = static_cast<HResult>(0x80040102);     // DRAGDROP_E_INVALIDHWND
} // namespace Ole

// The registry keeps the target alive until it is revoked.
HResult RegisterDragDrop(NativeWindow window, std::shared_ptr<HostWindowDropTarget> target);
HResult RevokeDragDrop(NativeWindow window);
std::shared_ptr<HostWindowDropTarget> FindDropTarget(NativeWindow window);

} // namespace UI::Native
