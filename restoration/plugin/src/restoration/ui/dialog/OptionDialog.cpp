#include "restoration/ui/dialog/OptionDialog.h"

#include "restoration/ui/dialog/GeneralOptionTab.h"

#include "plugincore/Plugin.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/FrameAnimator.h"
#include "Canvas/UI/WindowStack.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/MouseOverButton.h"
#include "ui/rodudod/NinePartImage.h"
#include "ui/rodudod/PopoverBackground.h"
#include "ui/rodudod/PushButtons.h"
#include "ui/rodudod/Tab.h"

#include "qvbase/util/ConfigFile.h"

namespace UI::Dialog {

// --- Pages ---------------------------------------------------------------------------------------------------

namespace WXOptionTab {

Base::Base(Frame* frame, Window* parent, const String& caption, std::uint32_t helpTopic, std::size_t pushButtons,
           std::size_t comboBoxes, std::size_t otherControls, std::size_t checkBoxes)
    : Window(frame, parent, String(kNameFormat).Arg(caption)),
      m_pageButtons(pushButtons),
      m_pageComboBoxes(comboBoxes),
      m_pageControls(otherControls),
      m_pageCheckBoxes(checkBoxes),
      m_caption(caption),
      m_helpTopic(helpTopic)
{
}

Base::~Base() = default;

void Base::ResetToDefaults()
{
    for (ComboBox* box : m_pageComboBoxes)
        if (box)
            box->GetParam()->ResetToDefault();
    for (ParamView<float>* control : m_pageControls)
        if (control)
            control->GetParam()->ResetToDefault();
    for (CheckBox* box : m_pageCheckBoxes)
        if (box)
            box->GetParam()->ResetToDefault();
    OnReset();
}

} // namespace WXOptionTab

// --- The tabbed popover --------------------------------------------------------------------------------------

WXOptionBase::WXOptionBase(Frame* frame, Window* parent, Plugin& plugin)
    : Base(frame, parent, String(kName), String(kCaption), kSlideFromBelow, false, false), m_plugin(plugin)
{
    UseOwnBackground();
    SetAnimateCaption(false);
    SetLayoutRole(LayoutRole::Unplaced);

    m_background = new Rodudod::PopoverBackground(frame, this, String("Option Popover Background"),
                                                  Rodudod::PopoverBackground::ArrowStyle::Right, 5);
    m_background->SendToBack();
    m_tabView = new Rodudod::TabView(frame, this, String("Option TabView"), 1);

    m_resetButton = new Rodudod::PushButton(frame, this, String("Reset Button"), String("Reset"),
                                            Rodudod::PushButton::Style::Popover);
    Util::ConnectTrackedSlot(
        m_resetButton->clicked, [this] { OnResetClicked(); }, *this);

    m_helpButton =
        new Rodudod::MouseOverButton(frame, this, String("Help Button"), Rodudod::MouseOverButton::Style::HelpSolid);
    Util::ConnectTrackedSlot(
        m_helpButton->clicked, [this] { OnHelpClicked(); }, *this);
    ExtraFadeWindows().push_back(m_helpButton);

    m_versionText =
        new Text(frame, this, String("Version Text"), plugin.GetVersionString(false), {}, Text::kInternalDesignRole);
    if (const checked_value<std::uint32_t> colour = GetPaletteColor(String(kVersionColor)))
        m_versionText->SetColor(*colour);
    m_versionText->SetLayoutRole(LayoutRole::Placed);

    m_tabParent = new Window(frame, this, String("Tab Parent"));
    AddFadeRoot(m_tabParent);
    m_tabStack = new WindowStack(frame, this, String("Option Tab Stack"));
}

WXOptionBase::~WXOptionBase() = default;

void WXOptionBase::RestoreLastTab()
{
    CreateTabs();
    m_resetButton->BringToFront();
    m_helpButton->BringToFront();
    const Util::ConfigFile* settings = m_plugin.GetSettings();
    // Read as unsigned, so that a negative value is out of range too.
    const auto stored = static_cast<unsigned int>(settings ? settings->GetInt(String(kLastTabSetting), 0) : 0);
    m_currentTab = stored < m_pages.size() ? stored : 0;
    if (!m_pages.empty())
        m_tabStack->SetCurrentById(m_currentTab);
    UpdateTabs();
}

void WXOptionBase::AddTab(WXOptionTab::Base* page)
{
    const auto index = static_cast<unsigned int>(m_pages.size());
    auto* button = new Rodudod::Tab(GetFrame(), m_tabParent, String(kTabNameFormat).Arg(page->GetCaption()),
                                    page->GetCaption(), Rodudod::Tab::Style::Popover);
    const std::int32_t left = m_tabButtons.empty() ? 0 : m_tabButtons.back()->GetRect().right + 1;
    button->SetRect(left, 0, button->GetWidth(), button->GetHeight());
    m_tabParent->SetSize(button->GetRect().right + 1, button->GetHeight());
    Util::ConnectTrackedSlot(
        button->clicked, [this, index] { SelectTab(index); }, *this);
    m_tabButtons.push_back(button);

    m_tabStack->AddWindow(page, index);
    m_pages.push_back(page);
    Util::ConnectTrackedSlot(
        page->HelpRequested(), [this](unsigned int topic) { HelpRequested()(topic); }, *this);
    AddFadeRoot(page);
    UpdateTabs();
}

void WXOptionBase::ShowAtTab(checked_value<unsigned int> index)
{
    if (index)
        SelectTab(*index);
    Show();
}

void WXOptionBase::SelectTab(unsigned int index)
{
    if (index == m_currentTab || index >= m_pages.size())
        return;
    m_currentTab = index;
    m_tabStack->SetCurrentById(index);
    m_pages[index]->OnSelected();
    UpdateTabs();
    std::vector<Window*> order;
    GetTabOrder(order);
    GetFrame()->SetFocusList(order);
    if (Util::ConfigFile* settings = m_plugin.GetSettings())
        (void)settings->SetInt(String(kLastTabSetting), static_cast<std::int32_t>(index));
}

void WXOptionBase::UpdateTabs()
{
    for (unsigned int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->SetActive(i == m_currentTab);
    if (m_currentTab < m_tabButtons.size()) {
        Rodudod::Tab* active = m_tabButtons[m_currentTab];
        active->BringToFront();
        const Rect extent = active->GetAbsoluteRect();
        m_tabView->SetArrowAnchor({extent.left, extent.right}, {kTabGapRowOffset, true});
    }
    m_tabView->BringToFront();
    m_resetButton->BringToFront();
    m_versionText->BringToFront();
    m_tabStack->BringToFront();
}

WXOptionTab::Base* WXOptionBase::CurrentPage() const
{
    return m_currentTab < m_pages.size() ? m_pages[m_currentTab] : nullptr;
}

void WXOptionBase::GetTabOrder(std::vector<Window*>& order)
{
    order.insert(order.end(), m_tabButtons.begin(), m_tabButtons.end());
    if (WXOptionTab::Base* page = CurrentPage())
        page->GetTabOrder(order);
    order.push_back(m_helpButton);
    order.push_back(m_resetButton);
}

bool WXOptionBase::OnDialogKeyDown(std::uint32_t key, std::uint32_t modifiers, bool repeat)
{
    const bool step = (modifiers & ModifierFlags::kCtrl) && (key == kKeyPageUp || key == kKeyPageDown);
    if (!step)
        return Base::OnDialogKeyDown(key, modifiers, repeat);
    const auto count = static_cast<unsigned int>(m_pages.size());
    if (count > 0)
        SelectTab(key == kKeyPageUp ? (m_currentTab + count - 1) % count : (m_currentTab + 1) % count);
    return true;
}

void WXOptionBase::OnHelpClicked()
{
    if (WXOptionTab::Base* page = CurrentPage())
        HelpRequested()(page->GetHelpTopic());
}

void WXOptionBase::OnResetClicked()
{
    if (WXOptionTab::Base* page = CurrentPage())
        page->ResetToDefaults();
    m_plugin.RequestEditorRefresh();
}

void WXOptionBase::OnShowing()
{
    if (WXOptionTab::Base* page = CurrentPage())
        page->OnSelected();
}

void WXOptionBase::OnShown()
{
    for (unsigned int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->OnPopoverShown(i);
}

void WXOptionBase::FadeInBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    FadeBackground(&FrameAnimator::FadeIn, tag, duration, after);
    if (WXOptionTab::Base* page = CurrentPage())
        page->FadeInPage(tag, duration, after);
}

void WXOptionBase::FadeOutBackground(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    FadeBackground(&FrameAnimator::FadeOut, tag, duration, after);
    if (WXOptionTab::Base* page = CurrentPage())
        page->FadeOutPage(tag, duration, after);
}

void WXOptionBase::FadeBackground(Fade fade, std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    FrameAnimator& animator = GetFrame()->GetAnimator();
    for (Window* window : {static_cast<Window*>(m_background), static_cast<Window*>(m_tabView)})
        (animator.*fade)(tag, window, duration, after, {}, false, false);
}

void WXOptionBase::OnHideFinished(std::uint32_t tag, std::uint32_t duration, std::uint32_t after)
{
    for (WXOptionTab::Base* page : m_pages)
        page->OnPopoverHideFinished(tag, duration, after);
}

void WXOptionBase::OnResize()
{
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    m_tabStack->SetRect(0, 0, w, h);
    Base::OnResize();
    m_background->SetRect(0, 0, w, h);
    if (Text* caption = GetCaptionText())
        caption->MoveTo(10, 7);
    UpdateTabs();
}

// --- This plug-in's settings popover -------------------------------------------------------------------------

Option::Option(Frame* frame, Window* parent, Plugin& plugin, std::int32_t generalHelpTopic)
    : WXOptionBase(frame, parent, plugin), m_generalHelpTopic(generalHelpTopic)
{
    RestoreLastTab();
    SetLayoutKey(String(kLayoutKey));
    (void)LoadLayout();
}

Option::~Option() = default;

void Option::CreateTabs()
{
    const auto topic = static_cast<std::uint32_t>(m_generalHelpTopic);
    auto* general = new WXOptionTab::General(GetFrame(), this, GetPlugin(), topic);
    Util::ConnectTrackedSlot(
        general->UpdaterRequested(), [this] { m_updaterRequested(); }, *this);
    AddTab(general);
}

void Option::CenterHostPerformancePopovers(Point point)
{
    if (GetPages().empty())
        return;
    if (auto* general = dynamic_cast<WXOptionTab::General*>(GetPages().front()))
        general->CenterPopoversAt(point);
}

} // namespace UI::Dialog
