#pragma once

// UI::WindowMaker: the design tool that adds windows to a designed frame. It lists every type the
// canvas's window factory knows, with a live example of each, takes a name, and on "Create" arms the
// target frame's designer so that the next left click there makes the window (inside the window the
// Design Aid has selected, when exactly one is). It lives in a tool host window of its own. UI thread.

#include "Canvas/UI/Window.h"
#include "ui/design/ToolText.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <vector>

namespace UI {

class ComboBox;
class DesignAid;
class ScrollView;
class SimpleEdit;
class SimplePushButton;
class Text;

// One row of the example list: an example window of its type and the type's name.
class ExampleWindowItem : public Window
{
public:
    static constexpr std::int32_t kMaxExampleWidth = 100;
    static constexpr std::int32_t kMaxExampleHeight = 25;
    static constexpr std::int32_t kMinHeight = 20;
    static constexpr std::uint32_t kSelectedColor = 0xFFBBBBBB;
    static constexpr std::uint32_t kColor = 0xFFFFFFFF;

    ExampleWindowItem(Frame* frame, Window* parent, const String& name, const String& typeName);
    ~ExampleWindowItem() override;

    Signal<ExampleWindowItem*> clicked;

    String GetTypeName() const { return m_typeName; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // Null when the type's creator made nothing.
    Window* GetExampleWindow() const { return m_example; }

    void Draw(DrawContext& context) override;
    void OnResize() override;
    bool OnLeftButtonDown(Point point, std::uint32_t flags) override;

private:
    String m_typeName;
    bool m_selected = false;
    Window* m_example = nullptr;
};

class WindowMaker : public Window
{
public:
    static constexpr const char* kName = "WindowMaker";
    static constexpr const char* kTitle = "Window Maker";
    static constexpr const char* kGeometryName = "Window Maker";
    static constexpr std::uint32_t kBackgroundColor = 0xFFCCCCCD;
    static constexpr std::uint32_t kTextColor = kToolTextColor;
    static constexpr std::int32_t kMinWidth = 300;
    static constexpr std::int32_t kMinHeight = 150;
    static constexpr const char* kNoTypesText = "No window factory classes have been registered.";
    static constexpr const char* kNoTypesToolTip =
        "To create windows dynamically, you must register their classes with the window factory.\n"
        "See Canvas/UI/WindowFactoryRegistration for an example of how to do this.";
    static constexpr const char* kNoParentText = "No parent (select a window to use it as a parent)";
    static constexpr const char* kOneParentText = "No parent (select one window to use it as a parent)";
    static constexpr const char* kParentFormat = "Parent: %1";
    static constexpr const char* kPlacePromptFormat = "Click to place the new %1 '%2'";

    // Builds the tool as the root window of the frame, opens the frame's host window and follows the
    // Design Aid's selection and placements.
    WindowMaker(Frame* frame, DesignAid& designAid);
    ~WindowMaker() override;

    void OnResize() override;

    void BeginPlacement();
    void UpdateParentText();
    void OnTypeChosen();
    void OnExampleClicked(ExampleWindowItem* item);
    void OnNameCommitted();
    void OnPlacementEnded();
    void SyncSelection();
    void SetTabOrder();

    // The parts, for tests.
    Text* GetParentText() const { return m_parentText; }
    ComboBox* GetTypeComboBox() const { return m_typeComboBox; }
    SimpleEdit* GetNameEdit() const { return m_nameEdit; }
    SimplePushButton* GetCreateButton() const { return m_createButton; }
    Window* GetChosenParent() const { return m_chosenParent; }
    ScrollView* GetExampleList() const { return m_exampleList; }
    const std::vector<ExampleWindowItem*>& GetExampleItems() const { return m_exampleItems; }
    const String& GetCurrentType() const { return m_currentType; }

private:
    void OpenHostWindow();

    DesignAid& m_designAid;
    Text* m_parentText = nullptr;
    ComboBox* m_typeComboBox = nullptr;
    SimpleEdit* m_nameEdit = nullptr;
    SimplePushButton* m_createButton = nullptr;
    Window* m_chosenParent = nullptr;
    ScrollView* m_exampleList = nullptr;
    std::vector<ExampleWindowItem*> m_exampleItems;
    String m_currentType;
};

} // namespace UI
