#pragma once

// The host's editor window: the editor's canvas and frame in a top-level X11 window of their own, run
// on this thread's UI loop until the user closes the window. Until the editor's windows exist the frame
// shows only its background.

namespace OfflineHost {

// Answers the exit status; throws HostError when no X display opens.
int RunEditorWindow(bool quiet);

} // namespace OfflineHost
