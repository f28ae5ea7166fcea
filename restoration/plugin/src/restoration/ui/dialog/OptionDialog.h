#pragma once

// The settings popover and its pages. UI::Dialog::WXOptionBase is the tabbed popover: a row of tab
// buttons over a tab view, one page per tab in a window stack, Help, Reset and the version text. It
// remembers the open tab in "LastOptionTab"; Ctrl+Page Up and Ctrl+Page Down step through the tabs.
// UI::Dialog::Option is this plug-in's, with the General page only; the layout "Layout_OptionDialog"
// places its windows. UI::Dialog::WXOptionTab::Base is the base of a page: it keeps the page's buttons
// and parameter-bound controls, which Reset puts back to their defaults. UI thread; built once per
// editor, hidden.

#include "restoration/ui/dialog/DialogBase.h"

#include "Canvas/UI/FrameAnimator.h"

#include "ui/controls/ParamView.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

class Plugin;

namespace UI {
class CheckBox;
class ComboBox;
class Text;
class WindowStack;
namespace Rodudod {
class MouseOverButton;
class PopoverBackground;
class PushButton;
class Tab;
class TabView;
} // namespace Rodudod
} // namespace UI

namespace UI::Dialog {

namespace WXOptionTab {

class Base : public UI::Window
{
public:
    static constexpr const char* kNameFormat = "Option Tab %1";

    // The four lists start with that many empty entries, which the page fills.
    Base(Frame* frame, Window* parent, const String& caption, std::uint32_t helpTopic, std::size_t pushButtons,
         std::size_t comboBoxes, std::size_t otherControls, std::size_t checkBoxes);
    ~Base() override;

    String GetCaption() const { return m_caption; }
    std::uint32_t GetHelpTopic() const { return m_helpTopic; }
    Signal<unsigned int>& HelpRequested() { return m_helpRequested; }

    // Every bound control's parameter back to its default, through its setter; then OnReset.
    void ResetToDefaults();

    // Appends, in Tab order, the page's windows that Tab cycles through.
    virtual void GetTabOrder(std::vector<Window*>& order) = 0;
    virtual void OnSelected() {}
    virtual void OnPopoverShown(unsigned int /*pageIndex*/) {}
    virtual void OnReset() {}
    virtual void FadeInPage(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}
    virtual void FadeOutPage(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}
    virtual void OnPopoverHideFinished(std::uint32_t /*tag*/, std::uint32_t /*duration*/, std::uint32_t /*after*/) {}

protected:
    std::vector<Rodudod::PushButton*> m_pageButtons;
    std::vector<ComboBox*> m_pageComboBoxes;
    std::vector<ParamView<float>*> m_pageControls;
    std::vector<CheckBox*> m_pageCheckBoxes;

private:
    String m_caption;
    std::uint32_t m_helpTopic;
    Signal<unsigned int> m_helpRequested;
};

} // namespace WXOptionTab

class WXOptionBase : public Base
{
public:
    static constexpr const char* kName = "Option";
    static constexpr const char* kCaption = "Settings";
    static constexpr const char* kLastTabSetting = "LastOptionTab";
    static constexpr const char* kTabNameFormat = "%1 Tab";
    static constexpr const char* kVersionColor = "DialogActiveTextColor";
    static constexpr std::uint32_t kKeyPageUp = 0x21;
    static constexpr std::uint32_t kKeyPageDown = 0x22;
    // The tab view's frame line is left open under the active tab from this row of its top image.
    static constexpr std::int32_t kTabGapRowOffset = 2;

    WXOptionBase(Frame* frame, Window* parent, Plugin& plugin);
    ~WXOptionBase() override;

    // Selects the tab when an index is given, then opens the popover.
    void ShowAtTab(checked_value<unsigned int> index = {});
    void SelectTab(unsigned int index);
    unsigned int GetCurrentTab() const { return m_currentTab; }
    const std::vector<WXOptionTab::Base*>& GetPages() const { return m_pages; }
    const std::vector<Rodudod::Tab*>& GetTabButtons() const { return m_tabButtons; }
    Rodudod::PushButton* GetResetButton() const { return m_resetButton; }
    Rodudod::MouseOverButton* GetHelpButton() const { return m_helpButton; }
    Rodudod::TabView* GetTabView() const { return m_tabView; }
    Text* GetVersionText() const { return m_versionText; }

    bool OnDialogKeyDown(std::uint32_t key, std::uint32_t modifiers, bool repeat) override;
    void OnResize() override;

protected:
    // Creates the pages and hands each to AddTab.
    virtual void CreateTabs() = 0;
    void AddTab(WXOptionTab::Base* page);
    // The pages, then the tab of "LastOptionTab" (the first when out of range).
    void RestoreLastTab();
    Plugin& GetPlugin() const { return m_plugin; }

    void OnShowing() override;
    void GetTabOrder(std::vector<Window*>& order) override;
    void OnShown() override;
    void FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;
    void FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;
    void OnHideFinished(std::uint32_t tag, std::uint32_t duration, std::uint32_t after) override;

private:
    using Fade = std::uint32_t (FrameAnimator::*)(FrameAnimator::Tag, Window*, std::uint32_t, std::uint32_t,
                                                  FrameAnimator::Completion, bool, bool);

    // The background, then the tab view.
    void FadeBackground(Fade fade, std::uint32_t tag, std::uint32_t duration, std::uint32_t after);
    void UpdateTabs();
    void OnHelpClicked();
    void OnResetClicked();
    WXOptionTab::Base* CurrentPage() const;

    Plugin& m_plugin;
    Rodudod::PopoverBackground* m_background = nullptr;
    Rodudod::TabView* m_tabView = nullptr;
    Rodudod::PushButton* m_resetButton = nullptr;
    Rodudod::MouseOverButton* m_helpButton = nullptr;
    Text* m_versionText = nullptr;
    Window* m_tabParent = nullptr;
    std::vector<Rodudod::Tab*> m_tabButtons;
    WindowStack* m_tabStack = nullptr;
    std::vector<WXOptionTab::Base*> m_pages;
    unsigned int m_currentTab = 0;
};

class Option : public WXOptionBase
{
public:
    static constexpr const char* kLayoutKey = "Layout_OptionDialog";

    Option(Frame* frame, Window* parent, Plugin& plugin, std::int32_t generalHelpTopic);
    ~Option() override;

    // Centres the General page's host-performance popovers on the point (frame coordinates).
    void CenterHostPerformancePopovers(Point point);
    // The General page's "Check Now": the main window starts the updater, not silently.
    Signal<>& UpdaterRequested() { return m_updaterRequested; }

protected:
    void CreateTabs() override;

private:
    std::int32_t m_generalHelpTopic;
    Signal<> m_updaterRequested;
};

} // namespace UI::Dialog
