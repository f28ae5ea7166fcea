#include "ui/controls/ColorPicker.h"

#include "Canvas/UI/Canvas.h"
#include "Canvas/UI/Frame.h"
#include "Canvas/UI/HostWindow.h"
#include "Canvas/UI/MapRange.h"
#include "Canvas/UI/PlatformSupport.h"
#include "plugincore/controller/FloatParamMemory.h"
#include "ui/controls/Box.h"
#include "ui/controls/ButtonGroup.h"
#include "ui/controls/ColorPickerGradient.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/Edit.h"
#include "ui/controls/HSV.h"
#include "ui/controls/MultiText.h"
#include "ui/controls/RGBASlider.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/SimpleControls.h"
#include "ui/controls/Text.h"
#include "qvbase/util/ScopedFlag.h"
#include "ui/properties/PropertyText.h"

#include <cmath>

namespace UI {

namespace {

constexpr std::uint32_t kCheckerDark = 0xFF646464u;
constexpr std::uint32_t kCheckerLight = 0xFF969696u;
constexpr std::uint32_t kNoteColor = 0xFF666666u;
constexpr int kComponentButtonHeight = 14;
constexpr const char* kComponentNames[] = {"Hue", "Saturation", "Value"};
// U+00B0 DEGREE SIGN.
constexpr const char* kDegreeSign = "\xC2\xB0";
constexpr const char* kUnitPercent = "%";

std::uint8_t ByteOf(std::uint32_t colour, unsigned shift)
{
    return static_cast<std::uint8_t>((colour >> shift) & 0xFFu);
}

// A rectangle's inclusive right and bottom edges.
std::int32_t RightOf(const Window& w)
{
    return w.GetRect().right;
}
std::int32_t BottomOf(const Window& w)
{
    return w.GetRect().bottom;
}

} // namespace

ColorPicker::ColorPicker(Frame* frame, Window* parent, const String& name, const SwatchList& swatches)
    : Window(frame, parent, name)
{
    BuildControls(swatches);
}

// The channel parameters go before the child windows; their views let go of them.
ColorPicker::~ColorPicker() = default;

// --- Building ------------------------------------------------------------------------------------------

void ColorPicker::BuildControls(const SwatchList& swatches)
{
    BuildGradients();
    BuildChannels();
    BuildSwatch();
    BuildTextEntry();
    BuildButtons();
    BuildComponentButtons();
    m_hsvNote = new MultiText(GetFrame(), this, "Inaccurate HSV Text", kInaccurateHSVText,
                              checked_value<DefaultFont>(DEFAULTFONT_SMALL), false, 0, 0);
    m_hsvNote->SetToolTip(kInaccurateHSVToolTip);
    m_hsvNote->SetColor(kNoteColor);
    m_hsvNote->SetRect(325, 150, 70, 40);
    BuildLists(swatches);
    LinkGradients();
    OnControlModeChanged();
}

void ColorPicker::BuildGradients()
{
    m_gradient1D = new ColorPickerGradient1D(GetFrame(), this, "ColorPicker Gradient 1D");
    m_gradient2D = new ColorPickerGradient2D(GetFrame(), this, "ColorPicker Gradient 2D");
}

void ColorPicker::BuildChannels()
{
    for (int i = 0; i < 4; ++i) {
        auto param = std::make_shared<Controller::FloatParamMemory>(i == RGBASlider::kAlpha ? 255.0f : 0.0f,
                                                                    value_range<float>{0.0f, 255.0f}, String(""));
        Util::ConnectTrackedSlot(
            param->GetValueSignal(), [this](const float&) { OnChannelChanged(); }, *this);
        m_sliderGroups.push_back(
            new RGBASliderGroup(GetFrame(), this, String("RGBASliderGroup %1").Arg(i), i, param.get()));
        m_channelParams.push_back(std::move(param));
    }
}

void ColorPicker::BuildSwatch()
{
    const int role = static_cast<int>(LayoutRole::Unplaced);
    for (int i = 0; i < kCheckerCount; ++i) {
        auto* box = new Box(GetFrame(), this, String("Checker %1").Arg(i), false, role);
        box->SetColor((i + i / kCheckerColumns) % 2 == 0 ? kCheckerDark : kCheckerLight);
        m_checkerBoxes.push_back(box);
    }
    m_swatch = new Box(GetFrame(), this, "ColorPicker Box", false, role);
}

void ColorPicker::BuildTextEntry()
{
    m_colorEdit = new Edit(GetFrame(), this, "Color Edit", "", false);
    m_alphaEdit = new Edit(GetFrame(), this, "Alpha Edit", "", false);
    for (Edit* edit : {m_colorEdit, m_alphaEdit})
        Util::ConnectTrackedSlot(
            edit->edited, [this] { OnColorTextEdited(); }, *this);
    m_alphaLabel = new Text(GetFrame(), this, "Alpha Label", kAlphaLabelText, checked_value<DefaultFont>(),
                            Text::kInternalDesignRole, checked_value<Point>(), checked_value<std::uint32_t>(),
                            checked_value<String>(), true);
}

void ColorPicker::BuildButtons()
{
    m_acceptButton = new SimplePushButton(GetFrame(), this, "Accept Button", String(kAcceptCaption));
    m_acceptButton->SetRect(325, 250, 70, 20);
    Util::ConnectTrackedSlot(
        m_acceptButton->clicked, [this] { accepted(); }, *this);
    m_cancelButton = new SimplePushButton(GetFrame(), this, "Reject Button", String(kCancelCaption));
    m_cancelButton->SetRect(325, 275, 70, 20);
    Util::ConnectTrackedSlot(
        m_cancelButton->clicked, [this] { cancelled(); }, *this);
}

void ColorPicker::BuildComponentButtons()
{
    m_componentGroup = new ButtonGroup(GetFrame(), this, "HSV ButtonGroup", true);
    for (unsigned int id = 0; id < 3; ++id) {
        auto* button = new RadioButton(GetFrame(), this, String("%1 Button").Arg(kComponentNames[id]), String(""));
        button->SetHeight(kComponentButtonHeight);
        m_componentGroup->AddButton(button, id);
        m_componentButtons.push_back(button);
    }
    m_componentGroup->SetSelectedId(static_cast<unsigned int>(m_component));
    Util::ConnectTrackedSlot(
        m_componentGroup->selectionChanged, [this](unsigned int id) { SelectComponent(id); }, *this);
}

ComboBox* ColorPicker::MakeList(const char* name, const char* label)
{
    auto* list = new ComboBox(GetFrame(), this, name, label, nullptr, {}, ComboBox::kPopupModeOwn);
    return list;
}

void ColorPicker::BuildLists(const SwatchList& swatches)
{
    m_swatchList = MakeList("Swatches ComboBox", kSwatchesLabel);
    std::vector<String> texts;
    for (const auto& [colour, count] : swatches) {
        m_swatchColors.push_back(colour);
        texts.push_back(ColorToString(colour, false));
    }
    m_swatchList->SetItems(texts);
    m_swatchList->SetItemColors(m_swatchColors);
    m_swatchList->SetPopup(new ComboBoxPopup(m_swatchList->GetPopupHostWindow(), m_swatchList));
    m_swatchList->SetLabelOffset(60, -20);
    Util::ConnectTrackedSlot(
        m_swatchList->selectionChanged, [this] { OnSwatchSelected(); }, *this);

    m_modeList = MakeList("Control Mode ComboBox", "");
    m_modeList->SetItems({String(kGradientMode), String(kSlidersMode)});
    m_modeList->SetSelectedIndex(0u);
    m_modeList->SetPopup(new ComboBoxPopup(m_modeList->GetPopupHostWindow(), m_modeList));
    Util::ConnectTrackedSlot(
        m_modeList->selectionChanged, [this] { OnControlModeChanged(); }, *this);
}

// Each gradient's partner updates before the picker does.
void ColorPicker::LinkGradients()
{
    ColorPickerGradient1D* g1 = m_gradient1D;
    ColorPickerGradient2D* g2 = m_gradient2D;
    Util::ConnectTrackedSlot(
        g1->valueChanged, [g2](double v, bool user) { g2->SetFixedComponent(v, user); }, *g2);
    Util::ConnectTrackedSlot(
        g2->valueChanged, [g1](double x, double y, bool user) { g1->SetFixedComponents(x, y, user); }, *g1);
    Util::ConnectTrackedSlot(
        g1->valueChanged, [this](double v, bool user) { OnGradient1DChanged(v, user); }, *this);
    Util::ConnectTrackedSlot(
        g2->valueChanged, [this](double x, double y, bool user) { OnGradient2DChanged(x, y, user); }, *this);
}

// --- Layout --------------------------------------------------------------------------------------------

void ColorPicker::OnResize()
{
    if (!m_cancelButton || !m_modeList)
        return;
    const std::int32_t w = GetWidth(), h = GetHeight();
    m_gradient2D->SetRect(5, 5, w - 110, h - 10);
    m_gradient1D->SetRect(RightOf(*m_gradient2D) + 5, 5, 15, m_gradient2D->GetHeight());

    std::int32_t y = 72;
    for (RGBASliderGroup* group : m_sliderGroups) {
        group->SetRect(30, y, w - 180, 25);
        y = BottomOf(*group) + 16;
    }

    m_swatch->SetRect(RightOf(*m_gradient1D) + 5, 5, 60, 60);
    const Rect s = m_swatch->GetRect();
    for (int i = 0; i < kCheckerCount; ++i)
        m_checkerBoxes[static_cast<std::size_t>(i)]->SetRect(s.left + (i % kCheckerColumns) * kCheckerCellSize,
                                                             s.top + (i / kCheckerColumns) * kCheckerCellSize,
                                                             kCheckerCellSize, kCheckerCellSize);

    m_colorEdit->SetRect(s.left + 5, s.bottom + 11, 60, 18);
    const std::int32_t left = m_colorEdit->GetRect().left;
    m_alphaEdit->SetRect(RightOf(*m_colorEdit) - 20, BottomOf(*m_colorEdit) + 2, 20, 18);
    m_alphaLabel->MoveTo(left + 2, m_alphaEdit->GetRect().top + 2);

    y = BottomOf(*m_alphaEdit) + 6;
    for (RadioButton* button : m_componentButtons) {
        button->MoveTo(left, y);
        y += button->GetHeight() + 2;
    }
    const std::int32_t buttonsBottom = BottomOf(*m_componentButtons.back());
    m_hsvNote->MoveTo(left, buttonsBottom + 5);
    if (h > kNoteMinHeight)
        m_hsvNote->Show();
    else
        m_hsvNote->Hide();

    m_swatchList->SetRect(left, (m_hsvNote->IsVisible() ? BottomOf(*m_hsvNote) : buttonsBottom) + 25, 68, 20);
    m_modeList->SetRect(left, BottomOf(*m_swatchList) + 6, m_swatchList->GetWidth(), m_swatchList->GetHeight());

    m_acceptButton->MoveTo(left, h - 50);
    m_cancelButton->MoveTo(left, BottomOf(*m_acceptButton) + 3);
}

// --- Colour --------------------------------------------------------------------------------------------

std::uint32_t ColorPicker::GetColor() const
{
    const auto byte = [this](int channel) {
        return static_cast<std::uint32_t>(
                   RoundHalfAwayFromZero(m_channelParams[static_cast<std::size_t>(channel)]->LoadValue())) &
               0xFFu;
    };
    return (byte(RGBASlider::kAlpha) << 24) | (byte(RGBASlider::kRed) << 16) | (byte(RGBASlider::kGreen) << 8) |
           byte(RGBASlider::kBlue);
}

void ColorPicker::SetColor(std::uint32_t colour)
{
    ApplyColor(colour, false);
}

void ColorPicker::EmitChanged(bool edited)
{
    const std::uint32_t colour = GetColor();
    colorChanged(colour);
    if (edited)
        colorEdited(colour);
}

void ColorPicker::ApplyColor(std::uint32_t colour, bool byUser)
{
    if (colour == GetColor())
        return;
    RGBToHSV(ByteOf(colour, 16), ByteOf(colour, 8), ByteOf(colour, 0), m_hsv[0], m_hsv[1], m_hsv[2]);
    const unsigned shifts[] = {16, 8, 0, 24};
    {
        // The colours on the way (one channel set, the others not yet) are not the user's: a chosen swatch
        // keeps its selection when its colour arrives whole.
        ScopedFlag applying{m_applyingColor};
        for (int channel = 0; channel < 4; ++channel)
            m_channelParams[static_cast<std::size_t>(channel)]->SetValue(
                static_cast<float>(ByteOf(colour, shifts[channel])));
    }
    m_gradient1D->SetValue(m_hsv[static_cast<std::size_t>(m_component)]);
    m_gradient2D->SetValues(m_hsv[static_cast<std::size_t>(XComponent())],
                            m_hsv[static_cast<std::size_t>(YComponent())]);
    ClearSwatchSelectionUnless(GetColor());
    colorChanged(colour);
    if (byUser)
        colorEdited(colour);
}

void ColorPicker::OnChannelChanged()
{
    const std::uint32_t c = GetColor();
    RGBToHSV(ByteOf(c, 16), ByteOf(c, 8), ByteOf(c, 0), m_hsv[0], m_hsv[1], m_hsv[2]);
    m_gradient1D->SetPosition(
        static_cast<int>((m_gradient1D->GetHeight() - 1) * m_hsv[static_cast<std::size_t>(m_component)]), false);
    m_gradient1D->Invalidate();
    m_gradient2D->SetValues(m_hsv[static_cast<std::size_t>(XComponent())],
                            m_hsv[static_cast<std::size_t>(YComponent())]);
    EmitChanged(true);
}

void ColorPicker::OnGradient1DChanged(double value, bool byUser)
{
    m_hsv[static_cast<std::size_t>(m_component)] = value;
    Refresh(byUser);
    EmitChanged(byUser);
}

void ColorPicker::OnGradient2DChanged(double x, double y, bool byUser)
{
    double& hx = m_hsv[static_cast<std::size_t>(XComponent())];
    double& hy = m_hsv[static_cast<std::size_t>(YComponent())];
    if (x == hx && y == hy)
        return;
    hx = x;
    hy = y;
    Refresh(byUser);
    EmitChanged(byUser);
}

void ColorPicker::Refresh(bool applyHSV)
{
    if (applyHSV) {
        double rgb[3] = {0, 0, 0};
        HSVToRGB(m_hsv[0], m_hsv[1], m_hsv[2], rgb[0], rgb[1], rgb[2]);
        for (int channel = 0; channel < 3; ++channel)
            m_channelParams[static_cast<std::size_t>(channel)]->SetValue(static_cast<float>(rgb[channel]));
    }
    const std::uint32_t c = GetColor();
    for (RGBASliderGroup* group : m_sliderGroups)
        if (RGBASlider* slider = group->GetRGBASlider()) {
            slider->baseColor = c;
            slider->Invalidate();
        }
    m_swatch->SetColor(c);
    m_swatch->SetAlpha(c >> 24);
    m_colorEdit->SetText(ColorToString(c | 0xFF000000u, false));
    m_alphaEdit->SetText(String("%1").Arg(c >> 24, 16, 2u).ToUpper());
    RefreshComponentLabels();
    if (!m_applyingColor)
        ClearSwatchSelectionUnless(c);
}

void ColorPicker::ClearSwatchSelectionUnless(std::uint32_t colour)
{
    const checked_value<unsigned int> selected = m_swatchList->GetSelectedIndex();
    if (selected && *selected < m_swatchColors.size() && m_swatchColors[*selected] != colour)
        m_swatchList->SetSelectedIndex({});
}

void ColorPicker::RefreshComponentLabels()
{
    for (std::size_t i = 0; i < m_componentButtons.size(); ++i) {
        const bool hue = i == 0;
        const String letter = String(kComponentNames[i]).Left(1);
        m_componentButtons[i]->SetLabelText(String("%1: %2%3")
                                                .Arg(letter)
                                                .Arg(m_hsv[i] * (hue ? 360.0 : 100.0), 0, 'f')
                                                .Arg(hue ? kDegreeSign : kUnitPercent));
    }
}

void ColorPicker::SelectComponent(unsigned int id)
{
    if (id > 2 || static_cast<std::int32_t>(id) == m_component)
        return;
    m_component = static_cast<std::int32_t>(id);
    m_gradient1D->SetComponentMode(m_component);
    m_gradient1D->Invalidate();
    m_gradient1D->SetValue(m_hsv[id]);
    m_gradient2D->SetFixedComponent(m_hsv[id], false);
    m_gradient2D->SetComponentMode(m_component);
    m_gradient2D->Invalidate();
    m_gradient2D->SetValues(m_hsv[static_cast<std::size_t>(XComponent())],
                            m_hsv[static_cast<std::size_t>(YComponent())]);
}

// --- Text, swatches, mode ------------------------------------------------------------------------------

void ColorPicker::OnColorTextEdited()
{
    const String typed = m_colorEdit->GetText();
    const Parsed<std::uint32_t> parsed = ColorFromString(typed);
    if (!parsed.ok) {
        // Only the edits are rewritten: the colour itself stays exactly as it was.
        Refresh(false);
        return;
    }
    std::uint32_t colour = parsed.value;
    // Nine characters carry their own alpha ("RRGGBB.AA"); otherwise the alpha edit gives it.
    if (typed.Length() != 9) {
        checked_value<unsigned> alpha;
        m_alphaEdit->GetText().ToUnsignedInto(alpha, 16);
        if (alpha)
            colour = (colour & 0x00FFFFFFu) | ((*alpha & 0xFFu) << 24);
    }
    ApplyColor(colour, true);
}

void ColorPicker::OnSwatchSelected()
{
    const checked_value<unsigned int> selected = m_swatchList->GetSelectedIndex();
    if (selected && *selected < m_swatchColors.size())
        ApplyColor(m_swatchColors[*selected], true);
}

void ColorPicker::OnControlModeChanged()
{
    const bool gradient = m_modeList->GetSelectedIndex().ValueOr(0u) == 0;
    if (gradient)
        m_gradient2D->Show();
    else
        m_gradient2D->Hide();
    for (RGBASliderGroup* group : m_sliderGroups) {
        group->SetReadoutVisible(!gradient);
        if (gradient)
            group->Hide();
        else
            group->Show();
    }
}

// --- Host window ---------------------------------------------------------------------------------------

void ColorPicker::CreateHostWindow(Canvas& canvas, const SwatchList& swatches,
                                   std::unique_ptr<Native::HostWindow>& host, ColorPicker*& picker)
{
    host.reset();
    picker = nullptr;
    auto frame = std::make_unique<Frame>(&canvas, 0, nullptr, Point(), String(kFrameName), Rect(0, 0, 0, 0));
    auto* created = new ColorPicker(frame.get(), nullptr, String(kName), swatches);
    frame->SetRootWindow(created);
    frame->SetActive(true);
    frame->SetDesignMode(true);
    std::unique_ptr<Native::HostWindow> window = Native::PlatformSupport::CreateHostWindow(
        &canvas, String(kHostWindowName), frame.get(), canvas.GetConfigFile().get());
    if (!window)
        return;
    frame.release(); // the host window owns it now
    Native::HostWindow* hostWindow = window.get();
    for (Signal<>* signal : {&created->accepted, &created->cancelled})
        Util::ConnectTrackedSlot(
            *signal, [hostWindow] { hostWindow->Hide(); }, *hostWindow);

    const Native::HostWindowPlacement placement = Native::HostWindowPlacement::ResizableToolWindow();
    const Rect rect = Native::PlatformSupport::ClientToWindowRect({100, 499, 100, 399}, false, placement);
    const Frame* mainFrame = canvas.GetMainFrame();
    const Native::HostWindow* mainHost = mainFrame ? mainFrame->GetHostWindow() : nullptr;
    window->SetGeometryName(String(kGeometryName));
    window->OpenWithSavedGeometry(mainHost ? mainHost->GetNativeWindow() : 0, 0, String(kTitle), rect, false, true,
                                  placement, false, true);
    // The title-bar close hides the window as Accept and Cancel do.
    Util::ConnectTrackedSlot(
        window->CloseRequested(), [hostWindow] { hostWindow->CancelClose(); }, *hostWindow);
    Util::ConnectTrackedSlot(
        window->CloseRequested(), [hostWindow] { hostWindow->Hide(); }, *hostWindow);
    window->SetTitle(String(kTitle), false);
    window->SetMinClientSize(kMinClientSize, kMinClientSize);
    window->SizeLimitsChanged()();
    host = std::move(window);
    picker = created;
}

} // namespace UI
