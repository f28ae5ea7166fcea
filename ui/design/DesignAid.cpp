#include "ui/design/DesignAid.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/FocusIndicator.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/BoolParamConfigFile.h"
#include "plugincore/controller/FloatParamConfigFile.h"
#include "plugincore/controller/StringParamConfigFile.h"
#include "plugincore/controller/ValueRange.h"
#include "qvbase/util/File.h"
#include "qvbase/util/MessageBox.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/SimpleEdit.h"
#include "ui/controls/SimpleSliderGroup.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Text.h"
#include "ui/design/Design.h"
#include "ui/design/PixelZoom.h"
#include "ui/design/PropertyEditor.h"
#include "ui/design/WindowMaker.h"
#include "ui/design/WindowTree.h"
#include "ui/draw/Image.h"
#include "ui/draw/PNG.h"
#include "ui/native/dialogs/FileDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace UI {

static_assert(DesignAid::kDefaultWidth >= PixelZoom::kFittingWidth);

namespace {

using BoolStorage = Controller::BoolParamConfigFile::Storage;
using FloatStorage = Controller::FloatParamConfigFile::Storage;

constexpr value_range<float> kOpacityRange{0.0f, 100.0f};
constexpr std::int32_t kCheckBoxSize = 14;
constexpr std::int32_t kPointerEditInitialWidth = 150, kPointerEditWidth = 120, kPointerLabelWidth = 10;
constexpr std::int32_t kGeometryEditWidth = 48;
constexpr std::int32_t kPathEditWidth = 200;
constexpr std::int32_t kButtonWidth = 190;
constexpr std::int32_t kCaptionPadding = 10;
constexpr std::int32_t kSliderWidth = 200, kSliderHeight = 15;
constexpr Point kSliderLabelOffset{-133, 1}, kSliderUnitLabelOffset{36, 0};
constexpr std::int32_t kLoupeReserve = 52;
constexpr Point kGeometryLabelPosition{3, 3};
constexpr int kRightAligned = 2;
constexpr std::uint32_t kMessageBoxIcon = 0;

constexpr const char* kWindowNameTextName = "Window Name Text";
constexpr const char* kPointerLabelName = "Window Ptr label";
constexpr const char* kPointerLabelText = "&";
constexpr const char* kPointerEditName = "Window ptr Edit";
constexpr const char* kInfoTextName = "ObjectInfoText";
constexpr const char* kGeometryEditNames[] = {"Geometry Edit X", "Geometry Edit Y", "Geometry Edit Width",
                                              "Geometry Edit Height"};
constexpr const char* kGeometryLabels[] = {"x", "y", "w", "h"};
constexpr const char* kGeometryLabelSuffix = "Text";
constexpr const char* kHideCheckBoxName = "Hide Window CheckBox";
constexpr const char* kHideCaption = "Hide Window";
constexpr const char* kSnapCheckBoxName = "Snap To Guides CheckBox";
constexpr const char* kSnapCaption = "Snap to guides (G) [?]";
constexpr const char* kGuideHelpText =
    "Double click in your UI to add a vertical guide.\nAlt+double click to add a horizontal guide. Click and drag "
    "to move guides.\nPress delete or backspace to delete the highlighted guide.\nTurn this option on to snap to "
    "guides when moving and resizing windows,\nand to snap guides to selected windows when moving guides.\nThis "
    "will also enable snapping to the edges and centers of selected windows\nwhen dragging a single selected "
    "window (cmd/ctrl+drag).";
constexpr const char* kForceCheckBoxName = "Force Design Enabled CheckBox";
constexpr const char* kForceCaption = "Force design mode on (D) [?]";
constexpr const char* kForceToolTip =
    "Forces live design mode to remain on while the checkbox is checked, so that caps lock can be turned off.";
constexpr const char* kResourcePathLabelName = "Resource Path Label";
constexpr const char* kResourcePathLabelText = "Resource Override Path";
constexpr const char* kResourcePathEditName = "Resource Path Edit";
constexpr const char* kResourcePathEditToolTip = "Resource Folder";
constexpr const char* kResourceBrowseName = "Resource Path Browse Button";
constexpr const char* kResourceBrowseToolTip = "Browse for Resource Override folder";
constexpr const char* kResourceClearName = "Resource Path Clear Button";
constexpr const char* kResourceClearToolTip = "Clear Resource Override folder";
constexpr const char* kGuideImageLabelName = "Guide Image Path Label";
constexpr const char* kGuideImageLabelText = "Guide Image Path";
constexpr const char* kGuideImageEditName = "GuideImage Path Edit";
constexpr const char* kGuideImageEditToolTip = "Guide Image Path";
constexpr const char* kGuideImageBrowseName = "GuideImage Path Browse Button";
constexpr const char* kGuideImageBrowseToolTip = "Browse for Guide Image path";
constexpr const char* kGuideImageClearName = "GuideImage Path Clear Button";
constexpr const char* kGuideImageClearToolTip = "Clear Guide Image path";
constexpr const char* kBrowseCaption = "...";
constexpr const char* kClearCaption = "Clear";
constexpr const char* kOpacitySliderName = "GuideImage Opacity Slider";
constexpr const char* kOpacitySliderLabel = "Guide Image Opacity";
constexpr const char* kOpacityUnit = "%";

struct ButtonTexts
{
    const char* name;
    const char* caption;
};
constexpr ButtonTexts kButtons[DesignAid::kButtonCount] = {
    {"Edit Properties Button", "Show/hide property editor (E)"},
    {"Save Layout Button", "Save All layout files (shift+S)"},
    {"Save Current Layout Button", "Save current layout file (Alt+shift+S)"},
    {"Toggle Visibility Button", "Show/hide design aid (H)"},
    {"More Options Button", "More options..."},
};

constexpr const char* kPropertyEditorHostName = "Property Editor Host Window";
constexpr const char* kWindowMakerHostName = "Window Maker Host Window";
constexpr const char* kWindowTreeHostName = "Window Tree Host Window";

void PlaceAt(Window* window, std::int32_t x, std::int32_t y)
{
    window->MoveTo(x, y);
}

// The window's width from its right edge to the next one's left, as the controls' rows lay them out.
std::int32_t Right(const Window* window)
{
    return window->GetRect().right;
}
std::int32_t Bottom(const Window* window)
{
    return window->GetRect().bottom;
}

// Half away from zero.
std::int32_t RoundHalfAway(float value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

DesignAid::DesignAid(Frame* frame) : Window(frame, nullptr, String(kName))
{
    Canvas* canvas = frame->GetCanvas();
    Util::ConfigFile* config = canvas ? canvas->GetConfigFile().get() : nullptr;

    if (FocusIndicator* indicator = frame->GetFocusIndicator()) {
        indicator->SetHighlighted(false);
        indicator->SetColor(kLabelColor);
    }

    m_infoText = MakeToolText(frame, this, String(kInfoTextName), String(""));
    m_windowNameText = MakeToolText(frame, this, String(kWindowNameTextName), String(""));
    m_pointerLabel = MakeToolText(frame, this, String(kPointerLabelName), String(kPointerLabelText));

    m_pointerEdit = new SimpleEdit(frame, this, String(kPointerEditName), String(""));
    m_pointerEdit->SetRect(m_pointerEdit->GetRect().left, m_pointerEdit->GetRect().top, kPointerEditInitialWidth,
                           m_pointerEdit->GetHeight());
    Util::ConnectTrackedSlot(
        m_pointerEdit->edited, [this] { OnWindowPointerEdited(); }, *this);

    m_pixelZoom = new PixelZoom(frame, config);

    for (std::size_t i = 0; i < kGeometryCount; ++i) {
        auto* edit = new SimpleEdit(frame, this, String(kGeometryEditNames[i]), String(""));
        Util::ConnectTrackedSlot(
            edit->edited, [this] { OnGeometryEdited(); }, *this);
        edit->alignment = kRightAligned;
        edit->Invalidate();
        edit->SetRect(edit->GetRect().left, edit->GetRect().top, kGeometryEditWidth, edit->GetHeight());
        Text* label =
            MakeToolText(frame, edit, String(kGeometryEditNames[i]) + kGeometryLabelSuffix, String(kGeometryLabels[i]));
        label->MoveTo(kGeometryLabelPosition.x, kGeometryLabelPosition.y);
        m_geometryEdits.push_back(edit);
    }

    m_snapToGuides = std::make_shared<Controller::BoolParamConfigFile>(true, config, String(kSnapToGuidesKey),
                                                                       BoolStorage::WriteOnDestroy);
    m_snapCheckBox = new CheckBox(frame, this, String(kSnapCheckBoxName), String(kSnapCaption), m_snapToGuides.get());
    m_snapCheckBox->SetToolTip(String(kGuideHelpText));
    m_snapCheckBox->SetSize(kCheckBoxSize, kCheckBoxSize);

    m_forceCheckBox = new CheckBox(frame, this, String(kForceCheckBoxName), String(kForceCaption), nullptr);
    m_forceCheckBox->SetToolTip(String(kForceToolTip));
    m_forceCheckBox->SetSize(kCheckBoxSize, kCheckBoxSize);

    m_hideCheckBox = new CheckBox(frame, this, String(kHideCheckBoxName), String(kHideCaption), nullptr);
    m_hideCheckBox->SetSize(kCheckBoxSize, kCheckBoxSize);
    Util::ConnectTrackedSlot(
        m_hideCheckBox->toggled, [this] { OnHideWindowToggled(); }, *this);

    m_propertyEditorVisible = std::make_shared<Controller::BoolParamConfigFile>(
        false, config, String(kPropertyEditorVisibleKey), BoolStorage::WriteOnDestroy);
    ApplyPropertyEditorVisibility();

    const auto makeButton = [&](const char* name, const char* caption, const char* toolTip,
                                std::function<void()> onClick) {
        auto* button = new SimplePushButton(frame, this, String(name), String(caption));
        button->SetRect(button->GetRect().left, button->GetRect().top, button->GetCaptionWidth() + kCaptionPadding,
                        button->GetHeight());
        button->SetToolTip(String(toolTip));
        Util::ConnectTrackedSlot(button->clicked, std::move(onClick), *this);
        return button;
    };
    // A path edit follows both the commit and every change of its text.
    const auto makePathEdit = [&](const char* name, const char* toolTip, std::function<void()> onChange) {
        auto* edit = new SimpleEdit(frame, this, String(name), String(""));
        Util::ConnectTrackedSlot(edit->edited, onChange, *this);
        Util::ConnectTrackedSlot(edit->textChanged, onChange, *this);
        edit->SetToolTip(String(toolTip));
        return edit;
    };
    m_resourcePathLabel = MakeToolText(frame, this, String(kResourcePathLabelName), String(kResourcePathLabelText));
    m_resourcePathEdit =
        makePathEdit(kResourcePathEditName, kResourcePathEditToolTip, [this] { OnResourcePathChanged(); });
    m_resourceBrowseButton = makeButton(kResourceBrowseName, kBrowseCaption, kResourceBrowseToolTip,
                                        [this] { OnSelectResourceDirectory(); });
    m_resourceClearButton =
        makeButton(kResourceClearName, kClearCaption, kResourceClearToolTip, [this] { OnClearResourceDirectory(); });

    m_guideImagePathLabel = MakeToolText(frame, this, String(kGuideImageLabelName), String(kGuideImageLabelText));
    m_guideImagePathEdit =
        makePathEdit(kGuideImageEditName, kGuideImageEditToolTip, [this] { OnGuideImagePathChanged(); });
    m_guideImageBrowseButton =
        makeButton(kGuideImageBrowseName, kBrowseCaption, kGuideImageBrowseToolTip, [this] { OnSelectGuideImage(); });
    m_guideImageClearButton =
        makeButton(kGuideImageClearName, kClearCaption, kGuideImageClearToolTip, [this] { OnClearGuideImage(); });

    m_guideImageOpacity = std::make_shared<Controller::FloatParamConfigFile>(
        kDefaultGuideImageOpacity, kOpacityRange, config, String(kGuideImageOpacityKey), FloatStorage::WriteOnChange);
    Util::ConnectTrackedSlot(
        m_guideImageOpacity->GetValueSignal(), [this](const float& value) { OnGuideImageOpacityChanged(value); },
        *this);
    m_opacitySlider = new SimpleSliderGroup(frame, this, String(kOpacitySliderName), String(kOpacitySliderLabel), 0,
                                            m_guideImageOpacity.get());
    m_opacitySlider->SetSize(kSliderWidth, kSliderHeight);
    m_opacitySlider->SetLabelOffset(kSliderLabelOffset.x, kSliderLabelOffset.y);
    m_opacitySlider->SetUnitLabelText(String(kOpacityUnit));
    m_opacitySlider->SetUnitLabelOffset(kSliderUnitLabelOffset.x, kSliderUnitLabelOffset.y);

    for (std::size_t i = 0; i < kButtonCount; ++i) {
        auto* button = new SimplePushButton(frame, this, String(kButtons[i].name), String(kButtons[i].caption));
        // A caption longer than the usual width widens its button instead of being cut off.
        const std::int32_t width = std::max(kButtonWidth, button->GetCaptionWidth() + kCaptionPadding);
        button->SetRect(button->GetRect().left, button->GetRect().top, width, button->GetHeight());
        Util::ConnectTrackedSlot(
            button->clicked, [this, i] { OnButton(i); }, *this);
        m_buttons.push_back(button);
    }

    frame->SetBackgroundColor(kBackgroundColor, true);
    frame->SetDesignMode(true); // the designer never works on the Design Aid itself
    frame->SetActive(true);
    frame->SetRootWindow(this);

    SetSelection({});
    SetFocusOrder();

    if (Controller::StringParamConfigFile* overridePath = canvas ? canvas->GetStringParam() : nullptr) {
        Util::ConnectTrackedSlot(
            overridePath->GetValueSignal(), [this](const String& value) { OnResourceOverridePathChanged(value); },
            *this);
        m_resourcePathEdit->SetText(overridePath->LoadValue());
    }
    UpdateSaveButtons();
}

DesignAid::~DesignAid()
{
    m_snapToGuides.reset();
    m_propertyEditorVisible.reset();
    m_guideImageOpacity.reset();
    // Each tool goes before its host window.
    delete m_windowTree;
    m_windowTreeHost.reset();
    delete m_windowMaker;
    m_windowMakerHost.reset();
    delete m_propertyEditor;
    m_propertyEditorHost.reset();
}

void DesignAid::SetFocusOrder()
{
    std::vector<Window*> order;
    m_pixelZoom->AppendTabOrder(order);
    order.push_back(m_pointerEdit);
    order.insert(order.end(), m_geometryEdits.begin(), m_geometryEdits.end());
    for (Window* window : std::initializer_list<Window*>{
             m_hideCheckBox, m_snapCheckBox, m_forceCheckBox, m_resourcePathEdit, m_resourceBrowseButton,
             m_resourceClearButton, m_guideImagePathEdit, m_guideImageBrowseButton, m_guideImageClearButton})
        order.push_back(window);
    order.insert(order.end(), m_buttons.begin(), m_buttons.end());
    GetFrame()->SetFocusList(order);
}

// --- Layout --------------------------------------------------------------------------------------------

void DesignAid::OnResize()
{
    if (!m_pixelZoom || m_buttons.size() != kButtonCount)
        return; // still being built
    std::int32_t zoomHeight =
        GetHeight() - kLoupeReserve - static_cast<std::int32_t>(kButtonCount) * m_buttons[0]->GetHeight();
    for (const Window* below :
         std::initializer_list<const Window*>{m_infoText, m_opacitySlider, m_guideImagePathEdit, m_resourcePathEdit,
                                              m_forceCheckBox, m_snapCheckBox, m_windowNameText, m_geometryEdits[kX]})
        zoomHeight -= below->GetHeight();
    m_pixelZoom->SetRect(0, 0, GetWidth(), zoomHeight);

    PlaceAt(m_windowNameText, 5, Bottom(m_pixelZoom) + 4);
    PlacePointerControls();

    PlaceAt(m_geometryEdits[kX], m_windowNameText->GetRect().left, Bottom(m_windowNameText) + 5);
    for (std::size_t i = 1; i < kGeometryCount; ++i)
        PlaceAt(m_geometryEdits[i], Right(m_geometryEdits[i - 1]) + 5, m_geometryEdits[i - 1]->GetRect().top);
    PlaceAt(m_hideCheckBox, Right(m_geometryEdits[kHeight]) + 5, m_geometryEdits[kHeight]->GetRect().top);

    PlaceAt(m_snapCheckBox, m_geometryEdits[kX]->GetRect().left, Bottom(m_geometryEdits[kX]) + 5);
    PlaceAt(m_forceCheckBox, m_snapCheckBox->GetRect().left, Bottom(m_snapCheckBox) + 5);
    PlaceAt(m_resourcePathLabel, m_forceCheckBox->GetRect().left, Bottom(m_forceCheckBox) + 5);
    // The path rows are as tall as their edits, which are taller than the labels.
    const std::int32_t pathGap = 5 + std::max(0, m_resourcePathEdit->GetHeight() - m_resourcePathLabel->GetHeight());
    PlaceAt(m_guideImagePathLabel, m_resourcePathLabel->GetRect().left, Bottom(m_resourcePathLabel) + pathGap);
    PlaceAt(m_opacitySlider, m_guideImagePathLabel->GetRect().left, Bottom(m_guideImagePathLabel) + pathGap);

    PlaceAt(m_buttons[0], m_opacitySlider->GetRect().left, Bottom(m_opacitySlider) + 5);
    for (std::size_t i = 1; i < kButtonCount; ++i)
        PlaceAt(m_buttons[i], m_buttons[i - 1]->GetRect().left, Bottom(m_buttons[i - 1]) + 3);
    PlaceAt(m_infoText, m_buttons[kButtonCount - 1]->GetRect().left, Bottom(m_buttons[kButtonCount - 1]) + 5);

    // Each path row: the edit right of its label, centred on it, then the two buttons centred on the edit.
    const auto placeRow = [](Window* label, Window* edit, Window* browse, Window* clear, std::int32_t editLeft) {
        edit->SetRect(editLeft, label->GetRect().top - (edit->GetHeight() - label->GetHeight()) / 2, kPathEditWidth,
                      edit->GetHeight());
        PlaceAt(browse, Right(edit) + 4, edit->GetRect().top - (browse->GetHeight() - edit->GetHeight()) / 2);
        PlaceAt(clear, Right(browse) + 4, edit->GetRect().top - (clear->GetHeight() - edit->GetHeight()) / 2);
    };
    placeRow(m_resourcePathLabel, m_resourcePathEdit, m_resourceBrowseButton, m_resourceClearButton,
             Right(m_resourcePathLabel) + 4);
    placeRow(m_guideImagePathLabel, m_guideImagePathEdit, m_guideImageBrowseButton, m_guideImageClearButton,
             m_resourcePathEdit->GetRect().left);
    PlaceAt(m_opacitySlider, m_guideImagePathEdit->GetRect().left, m_opacitySlider->GetRect().top);
    // The slider's readout, a sibling, follows the move.
    if (Slider* slider = m_opacitySlider->GetSlider())
        slider->PlaceReadout();
}

void DesignAid::PlacePointerControls()
{
    m_pointerLabel->SetRect(Right(m_windowNameText) + 51, m_windowNameText->GetRect().top, kPointerLabelWidth,
                            m_windowNameText->GetHeight());
    m_pointerEdit->SetRect(Right(m_pointerLabel) + 3, m_pointerLabel->GetRect().top, kPointerEditWidth,
                           m_pointerLabel->GetHeight());
}

// --- Showing and hiding --------------------------------------------------------------------------------

Native::HostWindow* DesignAid::GetHostWindow() const
{
    return GetFrame()->GetHostWindow();
}

NativeWindow DesignAid::GetOwnerWindow() const
{
    return GetFrame()->GetNativeHandle();
}

void DesignAid::SetUpHostWindow()
{
    Native::HostWindow* host = GetHostWindow();
    const Native::HostWindowPlacement placement = Native::HostWindowPlacement::ResizableToolWindow();
    const Rect client(kDefaultLeft, kDefaultLeft + kDefaultWidth - 1, kDefaultTop, kDefaultTop + kDefaultHeight - 1);
    const Rect defaultRect = Native::PlatformSupport::ClientToWindowRect(client, false, placement);
    Canvas* canvas = GetFrame()->GetCanvas();
    Frame* mainFrame = canvas ? canvas->GetMainFrame() : nullptr;
    host->SetGeometryName(String(kGeometryName));
    host->OpenWithSavedGeometry(mainFrame ? mainFrame->GetNativeHandle() : 0, 0, String(kTitle), defaultRect, false,
                                false, placement, false, true);
    Util::ConnectTrackedSlot(
        host->CloseRequested(),
        [this] {
            if (Native::HostWindow* own = GetHostWindow())
                own->CancelClose();
            HideDesignAid();
        },
        *this);
    host->SetSizeLimits(kMinClientWidth, 0, {}, {});
    host->SetTitle(String(kTitle), false);
    m_hostReady = true;
}

void DesignAid::ShowDesignAid()
{
    Native::HostWindow* host = GetHostWindow();
    if (!host)
        return;
    if (!m_hostReady)
        SetUpHostWindow();
    host->RaiseToTop(false, false);
    host->Show(true);
    if (Canvas* canvas = GetFrame()->GetCanvas()) {
        for (Frame* frame : canvas->GetFrames()) {
            Native::HostWindow* frameHost = frame->GetHostWindow();
            if (frameHost && frameHost->IsMouseOver() && !frame->IsDesignMode())
                m_pixelZoom->SetTargetFrame(frame);
        }
    }
    UpdateStatusText();
}

void DesignAid::HideDesignAid()
{
    if (!m_hostReady)
        return;
    if (Native::HostWindow* host = GetHostWindow())
        host->Hide();
    m_forceCheckBox->SetChecked(false);
}

void DesignAid::OnDesignDeactivated()
{
    HideDesignAid();
    HideTools();
}

void DesignAid::HideTools()
{
    for (Native::HostWindow* host : {m_propertyEditorHost.get(), m_windowMakerHost.get(), m_windowTreeHost.get()})
        if (host)
            host->Hide();
}

bool DesignAid::HandleFreezeLoupeKey(int kind, std::uint32_t key)
{
    if (!IsDesignAidShown() || kind != Frame::kKeyDown || key != kKeyF || !IsAltKeyDown())
        return false;
    m_pixelZoom->ToggleFreeze();
    return true;
}

// --- Live frame and selection --------------------------------------------------------------------------

Design* DesignAid::GetLiveDesign() const
{
    return m_designFrame ? static_cast<Design*>(m_designFrame->GetDesign()) : nullptr;
}

bool DesignAid::IsDesignAidShown() const
{
    const Native::HostWindow* host = GetHostWindow();
    return m_hostReady && host && host->IsVisible();
}

void DesignAid::SetDesignFrame(Frame* frame)
{
    if (frame == m_designFrame)
        return;
    m_designFrame = frame;
    m_selection.clear();
    m_designFrameChanged();
    UpdateStatusText();
}

void DesignAid::SetSelection(std::vector<Window*> selection)
{
    if (!selection.empty() && selection.front()->GetFrame() != m_designFrame)
        SetDesignFrame(selection.front()->GetFrame());
    m_selection = std::move(selection);
    UpdateStatusText();
    m_selectionChanged();
}

void DesignAid::SetInfoText(const String& text)
{
    m_infoText->SetText(text);
}

String DesignAid::GetInfoText() const
{
    return m_infoText->GetText();
}

// --- Switches ------------------------------------------------------------------------------------------

bool DesignAid::IsForceDesignOn() const
{
    return m_forceCheckBox->IsChecked();
}

void DesignAid::ToggleForceDesign()
{
    m_forceCheckBox->SetChecked(!m_forceCheckBox->IsChecked());
}

bool DesignAid::IsSnapToGuides() const
{
    return m_snapToGuides->LoadValue();
}

void DesignAid::ToggleSnapToGuides()
{
    m_snapToGuides->SetValue(!m_snapToGuides->LoadValue());
}

void DesignAid::TogglePropertyEditor()
{
    m_propertyEditorVisible->SetValue(!m_propertyEditorVisible->LoadValue());
    if (m_propertyEditorVisible->LoadValue()) {
        ShowPropertyEditor();
        return;
    }
    OnPropertyEditorClosed();
}

void DesignAid::ApplyPropertyEditorVisibility()
{
    if (m_propertyEditorVisible->LoadValue()) {
        ShowPropertyEditor();
        return;
    }
    OnPropertyEditorClosed();
}

void DesignAid::OnPropertyEditorClosed()
{
    if (m_propertyEditorHost)
        m_propertyEditorHost->Hide();
    m_propertyEditorVisible->SetValue(false);
}

// --- Tool windows --------------------------------------------------------------------------------------

namespace {

// The tool's host window, made on first demand; hidden, never destroyed, by its close box.
Native::HostWindow* EnsureToolHost(Canvas* canvas, std::unique_ptr<Native::HostWindow>& host, const char* name,
                                   const Trackable& owner, std::function<void()> onClose)
{
    if (host)
        return host.get();
    if (!canvas)
        return nullptr;
    host = Native::PlatformSupport::CreateHostWindow(canvas, String(name), nullptr, canvas->GetConfigFile().get());
    if (!host)
        return nullptr;
    Native::HostWindow* made = host.get();
    Util::ConnectTrackedSlot(
        made->CloseRequested(),
        [made, onClose = std::move(onClose)] {
            made->CancelClose();
            onClose();
        },
        owner);
    return made;
}

void RaiseAndShow(Native::HostWindow* host)
{
    if (!host)
        return;
    host->RaiseToTop(false, true);
    host->Show(true);
}

} // namespace

void DesignAid::ShowPropertyEditor()
{
    Design* design = GetLiveDesign();
    if (!design || !design->IsActive())
        return;
    Native::HostWindow* host = EnsureToolHost(GetFrame()->GetCanvas(), m_propertyEditorHost, kPropertyEditorHostName,
                                              *this, [this] { OnPropertyEditorClosed(); });
    if (host && host->GetHostFrame() && !m_propertyEditor)
        m_propertyEditor = new PropertyEditor(host->GetHostFrame(), *this); // opens the host window
    RaiseAndShow(host);
    m_propertyEditorVisible->SetValue(true);
}

void DesignAid::ShowWindowMaker()
{
    Native::HostWindow* host = EnsureToolHost(GetFrame()->GetCanvas(), m_windowMakerHost, kWindowMakerHostName, *this,
                                              [this] { m_windowMakerHost->Hide(); });
    if (host && host->GetHostFrame() && !m_windowMaker)
        m_windowMaker = new WindowMaker(host->GetHostFrame(), *this); // opens the host window
    RaiseAndShow(host);
}

WindowTree* DesignAid::GetWindowTree() const
{
    return static_cast<WindowTree*>(m_windowTree);
}

void DesignAid::ShowWindowTree()
{
    Native::HostWindow* host = EnsureToolHost(GetFrame()->GetCanvas(), m_windowTreeHost, kWindowTreeHostName, *this,
                                              [this] { m_windowTreeHost->Hide(); });
    if (host && host->GetHostFrame() && !m_windowTree)
        m_windowTree = new WindowTree(host->GetHostFrame(), *this); // opens the host window
    RaiseAndShow(host);
}

// --- Buttons -------------------------------------------------------------------------------------------

void DesignAid::OnButton(std::size_t index)
{
    Design* design = GetLiveDesign();
    if (!design)
        return;
    switch (index) {
    case kEditPropertiesButton:
        TogglePropertyEditor();
        break;
    case kSaveLayoutButton:
        design->SaveLayout(false);
        break;
    case kSaveCurrentLayoutButton:
        design->SaveLayout(true);
        break;
    case kToggleVisibilityButton:
        design->ToggleDesignAid();
        break;
    case kMoreOptionsButton:
        ShowMoreOptionsMenu();
        break;
    default:
        break;
    }
}

// --- Status --------------------------------------------------------------------------------------------

String DesignAid::PointerText(const Window* window) const
{
    return String(kPointerFormat).Arg(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window)), 16, 16u);
}

void DesignAid::UpdateStatusText()
{
    Design* design = GetLiveDesign();
    const auto setEnabled = [](std::initializer_list<Window*> windows, bool enabled) {
        for (Window* window : windows)
            window->SetEnabled(enabled);
    };
    if (m_selection.empty()) {
        m_hideCheckBox->SetEnabled(false);
        m_hideCheckBox->SetChecked(false);
        const bool live = design && design->IsActive();
        setEnabled({m_snapCheckBox, m_forceCheckBox}, live);
        for (SimplePushButton* button : m_buttons)
            button->SetEnabled(live);
        UpdateSaveButtons();
        if (!live)
            SetInfoText(String(""));
        m_windowNameText->SetText(String(live ? kNoSelectionText : kNoLiveFrameText));
        m_pointerEdit->SetText(String(""));
        PlacePointerControls();
        for (SimpleEdit* edit : m_geometryEdits) {
            edit->SetEnabled(false);
            edit->SetText(String(""));
        }
        if (!live)
            return;
        const std::vector<std::int32_t> vertical = design->GetSelectedGuidePositions(0);
        const std::vector<std::int32_t> horizontal = design->GetSelectedGuidePositions(1);
        const std::size_t count = vertical.size() + horizontal.size();
        if (count == 0)
            return;
        const char* kind = horizontal.empty() ? kVerticalWord : vertical.empty() ? kHorizontalWord : "";
        m_windowNameText->SetText(count == 1 ? String(kOneGuideFormat).Arg(kind)
                                             : String(kGuidesFormat).Arg(unsigned(count)).Arg(kind));
        PlacePointerControls();
        if (!vertical.empty()) {
            m_geometryEdits[kX]->SetEnabled(true);
            m_geometryEdits[kX]->SetText(String().Arg(int(vertical.front())));
        }
        if (!horizontal.empty()) {
            m_geometryEdits[kY]->SetEnabled(true);
            m_geometryEdits[kY]->SetText(String().Arg(int(horizontal.front())));
        }
        return;
    }

    const Window* first = m_selection.front();
    std::int32_t left = first->GetRect().left, top = first->GetRect().top;
    const std::int32_t width = first->GetWidth(), height = first->GetHeight();
    bool widthFixed = first->IsWidthLocked(), heightFixed = first->IsHeightLocked();
    bool allHidden = !first->IsVisible();
    bool sameWidth = true, sameHeight = true;
    if (m_selection.size() == 1) {
        m_windowNameText->SetText(first->GetName());
        m_pointerEdit->SetText(PointerText(first));
    } else {
        m_windowNameText->SetText(String(kWindowsSelectedFormat).Arg(unsigned(m_selection.size())));
        m_pointerEdit->SetText(String(""));
        for (const Window* window : m_selection) {
            left = std::min(left, window->GetRect().left);
            top = std::min(top, window->GetRect().top);
            sameWidth = sameWidth && window->GetWidth() == width;
            sameHeight = sameHeight && window->GetHeight() == height;
            widthFixed = widthFixed || window->IsWidthLocked();
            heightFixed = heightFixed || window->IsHeightLocked();
            allHidden = allHidden && !window->IsVisible();
        }
    }
    PlacePointerControls();
    m_geometryEdits[kX]->SetEnabled(true);
    m_geometryEdits[kX]->SetText(String().Arg(int(left)));
    m_geometryEdits[kY]->SetEnabled(true);
    m_geometryEdits[kY]->SetText(String().Arg(int(top)));
    m_geometryEdits[kWidth]->SetEnabled(!widthFixed);
    m_geometryEdits[kWidth]->SetText(sameWidth ? String().Arg(int(width)) : String(kMixedValueText));
    m_geometryEdits[kHeight]->SetEnabled(!heightFixed);
    m_geometryEdits[kHeight]->SetText(sameHeight ? String().Arg(int(height)) : String(kMixedValueText));
    setEnabled({m_snapCheckBox, m_forceCheckBox, m_hideCheckBox}, true);
    m_hideCheckBox->SetChecked(allHidden);
    for (SimplePushButton* button : m_buttons)
        button->SetEnabled(true);
    UpdateSaveButtons();
}

void DesignAid::OnWindowPointerEdited()
{
    m_pointerEdit->SetText(m_selection.size() == 1 ? PointerText(m_selection.front()) : String(""));
}

// --- Editing -------------------------------------------------------------------------------------------

void DesignAid::OnGeometryEdited()
{
    std::array<checked_value<int>, kGeometryCount> values;
    for (std::size_t i = 0; i < kGeometryCount; ++i)
        m_geometryEdits[i]->GetText().ToIntInto(values[i]);
    Design* design = GetLiveDesign();
    if (!m_selection.empty()) {
        std::int32_t minLeft = std::numeric_limits<std::int32_t>::max();
        std::int32_t minTop = std::numeric_limits<std::int32_t>::max();
        for (const Window* window : m_selection) {
            minLeft = std::min(minLeft, window->GetRect().left);
            minTop = std::min(minTop, window->GetRect().top);
        }
        const std::int32_t dx = values[kX] ? *values[kX] - minLeft : 0;
        const std::int32_t dy = values[kY] ? *values[kY] - minTop : 0;
        if (design) {
            design->PushUndoState();
            for (Window* window : m_selection) {
                const std::int32_t newWidth = values[kWidth] ? *values[kWidth] : window->GetWidth();
                const std::int32_t newHeight = values[kHeight] ? *values[kHeight] : window->GetHeight();
                const Point topLeft(window->GetRect().left + dx, window->GetRect().top + dy);
                design->ApplyWindowRect(window, topLeft, Point(topLeft.x + newWidth - 1, topLeft.y + newHeight - 1), 0);
            }
        }
    } else if (design) {
        if (values[kX])
            design->MoveSelectedGuides(*values[kX], 0);
        if (values[kY])
            design->MoveSelectedGuides(*values[kY], 1);
    }
    UpdateStatusText();
}

void DesignAid::OnHideWindowToggled()
{
    const bool hide = m_hideCheckBox->IsChecked();
    for (Window* window : m_selection) {
        if (hide)
            window->Hide();
        else
            window->Show();
        window->SetLayoutHidden(hide);
    }
}

void DesignAid::UpdateSaveButtons()
{
    const bool folderSet = !m_resourcePathEdit->GetText().IsEmpty();
    m_buttons[kSaveLayoutButton]->SetEnabled(folderSet);
    m_buttons[kSaveLayoutButton]->SetToolTip(String(folderSet ? kSaveAllToolTip : kNoOverrideFolderToolTip));
    m_buttons[kSaveCurrentLayoutButton]->SetToolTip(String(folderSet ? kSaveCurrentToolTip : kNoOverrideFolderToolTip));
}

// --- Resource override folder --------------------------------------------------------------------------

void DesignAid::OnResourcePathChanged()
{
    Canvas* canvas = GetFrame()->GetCanvas();
    if (Controller::StringParamConfigFile* overridePath = canvas ? canvas->GetStringParam() : nullptr)
        overridePath->SetValue(m_resourcePathEdit->GetText());
}

void DesignAid::OnClearResourceDirectory()
{
    Canvas* canvas = GetFrame()->GetCanvas();
    if (Controller::StringParamConfigFile* overridePath = canvas ? canvas->GetStringParam() : nullptr)
        overridePath->SetValue(String(""));
}

void DesignAid::OnResourceOverridePathChanged(const String& value)
{
    m_resourcePathEdit->SetText(value);
    UpdateSaveButtons();
}

void DesignAid::OnSelectResourceDirectory()
{
    const FilePath start = FilePath::AsDirectory(m_resourcePathEdit->GetText());
    const FilePath folder = Native::BrowseForFolder(start, String(kSelectResourceTitle), GetOwnerWindow());
    if (folder.IsEmpty())
        return;
    Canvas* canvas = GetFrame()->GetCanvas();
    if (Controller::StringParamConfigFile* overridePath = canvas ? canvas->GetStringParam() : nullptr)
        overridePath->SetValue(folder.ToNative());
}

// --- Guide image ---------------------------------------------------------------------------------------

void DesignAid::OnGuideImagePathChanged()
{
    LoadGuideImage(FilePath(m_guideImagePathEdit->GetText()));
}

void DesignAid::OnClearGuideImage()
{
    m_guideImagePathEdit->SetText(String(""));
}

void DesignAid::OnSelectGuideImage()
{
    const FilePath current(m_guideImagePathEdit->GetText());
    Native::FileDialogOptions options;
    options.title = String(kSelectGuideImageTitle);
    options.owner = GetOwnerWindow();
    options.filterDescriptions = String(kPngFilterName);
    options.filterPatterns = String(kPngFilterPattern);
    if (!current.IsEmpty()) {
        options.initialFolder = current.GetParentDirectory();
        options.initialFileName = current.GetFileName();
    }
    const FilePath chosen = Native::OpenFileDialog(options);
    if (chosen.IsEmpty())
        return;
    m_guideImagePathEdit->SetText(chosen.ToNativeString());
}

void DesignAid::LoadGuideImage(const FilePath& path)
{
    Design* design = GetLiveDesign();
    if (!design)
        return;
    if (path.IsEmpty()) {
        design->SetGuideImage(nullptr);
        return;
    }
    if (!Util::File(path).Exists()) {
        design->SetGuideImage(nullptr);
        ShowMessageBox(GetOwnerWindow(), String(kFileNotFoundTitle),
                       String(kFileNotFoundFormat).Arg(path.ToNativeString()), false, kMessageBoxIcon);
        return;
    }
    const Util::File::BytesResult bytes = Util::File::ReadAll(path);
    if (!bytes) {
        design->SetGuideImage(nullptr);
        ShowMessageBox(GetOwnerWindow(), String(kImageLoadFailedTitle),
                       String(kImageLoadFailedFormat).Arg(path.ToNativeString()).Arg(bytes.GetError().BuildMessage()),
                       false, kMessageBoxIcon);
        return;
    }
    std::shared_ptr<DIBits> bits = DecodePNGAtScale(bytes.Value().data(), bytes.Value().size());
    design->SetGuideImage(std::make_shared<Image>(std::move(bits)));
}

void DesignAid::OnGuideImageOpacityChanged(float value)
{
    if (Design* design = GetLiveDesign())
        design->SetGuideImageOpacity(
            static_cast<std::uint8_t>(std::clamp(RoundHalfAway(value / 100.0f * 255.0f), 0, 255)));
}

} // namespace UI
