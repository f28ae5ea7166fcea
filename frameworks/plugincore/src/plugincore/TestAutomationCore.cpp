#include "plugincore/TestAutomationCore.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/TestAutomation.h"
#include "Canvas/UI/TestAutomationRecords.h"
#include "Canvas/UI/Window.h"
#include "plugincore/MainPluginWindow.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/OnOffButton.h"
#include "ui/controls/PushButton.h"
#include "ui/controls/ScrollView.h"
#include "ui/controls/Text.h"

#include <map>
#include <set>

namespace TestAutomation {

namespace {

constexpr char kPathSeparator = '|';
constexpr const char* kGetInfoQuery = "GetInfo";
constexpr const char* kPluginInfoQuery = "GetPluginInfo";
constexpr const char* kMetaDataTagsQuery = "GetMetaDataTags";
constexpr const char* kEnsureVisibleQuery = "EnsureVisible:%1:%2";
constexpr std::int32_t kItemTopOffset = 2;

// Results of a window's query that are flags, and the one that is a float; the others are ints.
const std::set<String>& BoolResults()
{
    static const std::set<String> names{String("visible"), String("enabled"), String("focused")};
    return names;
}
constexpr const char* kFloatValue = "fValue";

struct Targets
{
    UI::Canvas* canvas;
    UI::MainPluginWindow* mainWindow;
};

// The checks every handler begins with; null targets when the answer holds an error.
checked_value<Targets> Begin(const Answer& answer)
{
    UI::Canvas* canvas = GetCanvas();
    UI::MainPluginWindow* mainWindow = GetMainPluginWindow();
    if (!canvas)
        answer.SetError(String(TestAutomationCore::kNoCanvasError));
    else if (!mainWindow)
        answer.SetError(String(TestAutomationCore::kNoMainWindowError));
    if (answer.HasError())
        return {};
    return Targets{canvas, mainWindow};
}

std::vector<String> SplitPath(const String& path)
{
    std::vector<String> names;
    std::string current;
    for (char c : path.View()) {
        if (c == kPathSeparator) {
            names.push_back(String::FromStd(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    names.push_back(String::FromStd(current));
    return names;
}

UI::Window* Match(UI::Window& window, const std::vector<String>& names, std::size_t index)
{
    if (!(window.GetName() == names[index]))
        return nullptr;
    if (index + 1 == names.size())
        return &window;
    for (UI::Window* child : window.GetChildren())
        if (UI::Window* found = child ? Match(*child, names, index + 1) : nullptr)
            return found;
    return nullptr;
}

String Hierarchy(const UI::Window& window)
{
    String text = window.GetName();
    for (const UI::Window* parent = window.GetParent(); parent; parent = parent->GetParent())
        text += String("|") + parent->GetName();
    return text + String("[") + (window.GetFrame() ? window.GetFrame()->GetName() : String()) + String("]");
}

void SetClassName(const Answer& answer, const char* name)
{
    answer.SetString(String(name), "classname");
}

// The class-specific results of getWidgetInfo; the first kind the window is wins.
void AnswerWidgetKind(UI::Window& window, UI::MainPluginWindow& mainWindow, const Answer& answer)
{
    if (auto* onOff = dynamic_cast<UI::OnOffButton*>(&window)) {
        SetClassName(answer, "class UI::OnOffButton * __ptr64");
        answer.SetBool(onOff->IsOn(), "isOn");
        mainWindow.HandleAutomationQuery(String(kGetInfoQuery), nullptr, answer);
    } else if (auto* push = dynamic_cast<UI::PushButton*>(&window)) {
        SetClassName(answer, "class UI::PushButton * __ptr64");
        answer.SetBool(push->IsPressedLook(), "isPressed");
        mainWindow.HandleAutomationQuery(String(kGetInfoQuery), nullptr, answer);
    } else if (auto* text = dynamic_cast<UI::Text*>(&window)) {
        SetClassName(answer, "class UI::Text * __ptr64");
        answer.SetString(text->GetText(), "text");
    } else if (auto* edit = dynamic_cast<UI::Edit*>(&window)) {
        SetClassName(answer, "class UI::Edit * __ptr64");
        answer.SetString(edit->GetText(), "text");
    } else if (auto* combo = dynamic_cast<UI::ComboBox*>(&window)) {
        SetClassName(answer, "class UI::ComboBox * __ptr64");
        answer.SetString(combo->GetLabelText(), "label");
        for (unsigned int i = 0; i < combo->GetItemCount(); ++i)
            answer.SetString(combo->GetItemText(i), "item");
        answer.SetString(combo->GetSelectedText(), "caption");
        const checked_value<unsigned int> selected = combo->GetSelectedIndex();
        answer.SetString(selected && *selected < combo->GetItemCount() ? combo->GetItemText(*selected)
                                                                       : String(TestAutomationCore::kNoItemSelected),
                         "selectedItem");
        answer.SetInt(combo->GetLabelGap(), "labelSpacing");
    } else if (dynamic_cast<UI::ScrollView*>(&window)) {
        SetClassName(answer, "ScrollView");
        mainWindow.HandleAutomationQuery(String(kGetInfoQuery), nullptr, answer);
    } else {
        SetClassName(answer, "class UI::Window * __ptr64");
    }
}

void Dispatch(void* handlerContext, const QvRPCRequest* request, const QvRPCAnswer* answer)
{
    const auto* entry = static_cast<const TestAutomationCore::Entry*>(handlerContext);
    if (!entry || !request || !answer)
        return;
    entry->handler(Request(*request), Answer(*answer));
}

} // namespace

const std::vector<TestAutomationCore::Entry>& TestAutomationCore::GetRequests()
{
    static const std::vector<Entry> requests{
        {"appAutomationRequest", &HandleAppAutomationRequest},
        {"windowAutomationRequest", &HandleWindowAutomationRequest},
        {"pluginAutomationRequest", &HandlePluginAutomationRequest},
        {"dualListBoxEnsureVis", &HandleDualListBoxEnsureVis},
        {"executeConsoleCommand", &HandleExecuteConsoleCommand},
        {"fileExplorerViewEnsureVis", &HandleFileExplorerViewEnsureVis},
        {"getWidgetInfo", &HandleGetWidgetInfo},
        {"getMenuBarInfo", &HandleGetMenuBarInfo},
        {"getPluginInfo", &HandleGetPluginInfo},
        {"getMetaDataTags", &HandleGetMetaDataTags},
    };
    return requests;
}

void TestAutomationCore::RegisterRequestHandlers(const QvRPCServer& server)
{
    for (const Entry& entry : GetRequests())
        server.RegisterRequest(server.context, entry.name, &Dispatch, const_cast<Entry*>(&entry));
}

UI::Window* TestAutomationCore::FindWidget(const String& path, const Answer& answer)
{
    const std::vector<String> names = SplitPath(path);
    if (UI::Canvas* canvas = GetCanvas()) {
        for (UI::Frame* frame : canvas->GetFrames()) {
            for (UI::Window* top : frame ? frame->GetTopLevelWindows() : std::vector<UI::Window*>()) {
                if (UI::Window* found = top ? Match(*top, names, 0) : nullptr) {
                    answer.SetString(Hierarchy(*found), "hierarchy");
                    return found;
                }
            }
        }
    }
    answer.SetError(String(kWidgetNotFoundError));
    return nullptr;
}

void TestAutomationCore::HandleAppAutomationRequest(const Request&, const Answer& answer)
{
    if (Begin(answer))
        answer.SetError(String(kNoApplicationWindowError));
}

void TestAutomationCore::HandleWindowAutomationRequest(const Request& request, const Answer& answer)
{
    if (!Begin(answer))
        return;
    UI::Window* window = FindWidget(request.GetString("widget"), answer);
    if (!window)
        return;
    const std::map<String, std::int64_t> arguments{
        {String(kFloatValue), static_cast<std::int64_t>(request.GetFloat(kFloatValue))}};
    std::map<String, std::int64_t> results;
    window->HandleAutomationQuery(request.GetString("request"), arguments, results);
    for (const auto& [name, value] : results) {
        const char* key = name.Bytes().c_str();
        if (BoolResults().count(name))
            answer.SetBool(value != 0, key);
        else if (name == kFloatValue)
            answer.SetFloat(static_cast<float>(value), key);
        else
            answer.SetInt(static_cast<std::int32_t>(value), key);
    }
}

void TestAutomationCore::HandlePluginAutomationRequest(const Request& request, const Answer& answer)
{
    const checked_value<Targets> targets = Begin(answer);
    if (!targets)
        return;
    answer.SetBool(targets->mainWindow->HandleAutomationQuery(request.GetString("req"), nullptr, answer), "Handled");
}

void TestAutomationCore::HandleDualListBoxEnsureVis(const Request& request, const Answer& answer)
{
    const checked_value<Targets> targets = Begin(answer);
    if (!targets || !FindWidget(request.GetString("widget"), answer))
        return;
    const String query =
        String(kEnsureVisibleQuery).Arg(request.GetBool("leftSide") ? "L" : "R").Arg(request.GetString("item"));
    targets->mainWindow->HandleAutomationQuery(query, &request, answer);
}

void TestAutomationCore::HandleExecuteConsoleCommand(const Request& request, const Answer& answer)
{
    if (const checked_value<Targets> targets = Begin(answer))
        targets->mainWindow->ExecuteConsoleCommand(request.GetString("command"));
}

void TestAutomationCore::HandleFileExplorerViewEnsureVis(const Request& request, const Answer& answer)
{
    if (!Begin(answer))
        return;
    UI::Window* window = FindWidget(request.GetString("widget"), answer);
    auto* list = dynamic_cast<UI::ListBox*>(window);
    if (!list) {
        answer.SetError(String(kWrongControlError));
        return;
    }
    const String item = request.GetString("item");
    const UI::Point screen = list->GetFrame() ? list->GetFrame()->GetScreenPosition() : UI::Point();
    const std::int32_t parentLeft = list->GetParent() ? list->GetParent()->GetRect().left : 0;
    bool matched = false;
    for (unsigned int i = 0; i < list->GetItemCount(); ++i) {
        if (!(list->GetItemText(i).View() == item.View()))
            continue;
        list->ScrollToItem(i);
        list->Invalidate();
        const UI::ListBoxItem* row = list->GetItem(i);
        const std::int32_t width = row ? row->GetRect().Width() : 0;
        const std::int32_t top = row ? row->GetAbsolutePosition().y : 0;
        answer.SetInt(screen.x + parentLeft + width / 2, "x");
        answer.SetInt(screen.y + top + kItemTopOffset, "y");
        matched = true;
    }
    if (!matched)
        answer.SetError(String(kListItemNotFoundError).Arg(item));
}

void TestAutomationCore::HandleGetWidgetInfo(const Request& request, const Answer& answer)
{
    const checked_value<Targets> targets = Begin(answer);
    if (!targets)
        return;
    UI::Window* window = FindWidget(request.GetString("widget"), answer);
    if (!window)
        return;
    const UI::Point screen = window->GetFrame() ? window->GetFrame()->GetScreenPosition() : UI::Point();
    answer.SetInt(screen.x + window->GetAbsolutePosition().x, "x");
    answer.SetInt(screen.y + window->GetAbsolutePosition().y, "y");
    answer.SetInt(window->GetRect().Width(), "width");
    answer.SetInt(window->GetRect().Height(), "height");
    answer.SetBool(window->IsVisible(), "visible");
    answer.SetBool(window->IsEnabled(), "enabled");
    answer.SetBool(window->IsFocused(), "focus");
    AnswerWidgetKind(*window, *targets->mainWindow, answer);
}

void TestAutomationCore::HandleGetMenuBarInfo(const Request&, const Answer& answer)
{
    Begin(answer);
}

void TestAutomationCore::HandleGetPluginInfo(const Request& request, const Answer& answer)
{
    const checked_value<Targets> targets = Begin(answer);
    if (!targets)
        return;
    answer.SetInt(kCodeModDate, "CodeModDate");
    answer.SetString(String(kCodeBranch), "CodeBranch");
    targets->mainWindow->HandleAutomationQuery(String(kPluginInfoQuery), &request, answer);
}

void TestAutomationCore::HandleGetMetaDataTags(const Request& request, const Answer& answer)
{
    const checked_value<Targets> targets = Begin(answer);
    if (!targets)
        return;
    answer.SetString(String("none"), "tags");
    targets->mainWindow->HandleAutomationQuery(String(kMetaDataTagsQuery), &request, answer);
}

} // namespace TestAutomation
