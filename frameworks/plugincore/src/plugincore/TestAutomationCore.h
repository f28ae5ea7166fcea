#pragma once

// TestAutomation::TestAutomationCore: the ten requests the plug-in registers with a started automation
// server, and their handlers. Handlers run on the UI thread inside the server's Poll; they act on the
// canvas and the main plug-in window registered with the hook, look windows up by "|"-separated name
// paths and answer through the request's answer record.

#include "Canvas/UI/TestAutomationApi.h"
#include "qvbase/util/String.h"

#include <vector>

namespace UI {
class Window;
}

namespace TestAutomation {

class Answer;
class Request;

class TestAutomationCore
{
public:
    static constexpr const char* kNoCanvasError = "m_pCanvas is NULL";
    static constexpr const char* kNoMainWindowError = "m_pAppMainWin is NULL";
    static constexpr const char* kNoApplicationWindowError = "No ApplicationMainWindow has been registered";
    static constexpr const char* kWidgetNotFoundError = "Widget not found";
    static constexpr const char* kListItemNotFoundError = "ListBox could not find ListItem '%1'";
    static constexpr const char* kWrongControlError = "fileExplorerViewEnsureVis could not find the right control";
    static constexpr const char* kNoItemSelected = "<no item selected>";
    static constexpr std::int32_t kCodeModDate = 20130823;
    static constexpr const char* kCodeBranch = "wx3";

    using Handler = void (*)(const Request& request, const Answer& answer);
    struct Entry
    {
        const char* name;
        Handler handler;
    };

    // The requests in the order they are registered.
    static const std::vector<Entry>& GetRequests();
    static void RegisterRequestHandlers(const QvRPCServer& server);

    static void HandleAppAutomationRequest(const Request& request, const Answer& answer);
    static void HandleWindowAutomationRequest(const Request& request, const Answer& answer);
    static void HandlePluginAutomationRequest(const Request& request, const Answer& answer);
    static void HandleDualListBoxEnsureVis(const Request& request, const Answer& answer);
    static void HandleExecuteConsoleCommand(const Request& request, const Answer& answer);
    static void HandleFileExplorerViewEnsureVis(const Request& request, const Answer& answer);
    static void HandleGetWidgetInfo(const Request& request, const Answer& answer);
    static void HandleGetMenuBarInfo(const Request& request, const Answer& answer);
    static void HandleGetPluginInfo(const Request& request, const Answer& answer);
    static void HandleGetMetaDataTags(const Request& request, const Answer& answer);

    // The window whose chain of names from a top-level window of a registered frame equals path; on
    // success the answer gets "hierarchy", else the error "Widget not found".
    static UI::Window* FindWidget(const String& path, const Answer& answer);
};

} // namespace TestAutomation
