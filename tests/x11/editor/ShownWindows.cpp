#include "x11/editor/ShownWindows.h"

#include "x11/X11TestClient.h"

namespace TestSupport {

void CloseTopLevel(X11Editor& editor, X11User::Window window)
{
    SendCloseRequest(editor.User().GetDisplay(), window);
}

} // namespace TestSupport
