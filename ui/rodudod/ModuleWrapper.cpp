#include "ui/rodudod/ModuleWrapper.h"

#include "ui/controls/Bitmap.h"
#include "ui/controls/Box.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Text.h"
#include "ui/rodudod/GammaHandler.h"

#include <cmath>
#include <limits>

namespace UI::Rodudod {

namespace {

constexpr std::int32_t kTitleDrop = 4;
constexpr std::uint32_t kAlignBottomLeft = 2;
constexpr std::uint32_t kAlignLeftCentre = 7;

bool IsButton(const Window* window)
{
    return dynamic_cast<const Button*>(window) || dynamic_cast<const UI::CheckBox*>(window);
}

// The window itself, else its first direct child that is a button, else the first found inside a child.
Window* FirstButton(Window* window)
{
    if (IsButton(window))
        return window;
    for (Window* child : window->GetChildren())
        if (IsButton(child))
            return child;
    for (Window* child : window->GetChildren())
        if (Window* found = FirstButton(child))
            return found;
    return nullptr;
}

std::vector<Window*> TabOrder(const std::vector<Window*>& left, Window* centre, const std::vector<Window*>& right)
{
    std::vector<Window*> order;
    for (Window* window : left)
        if (Window* button = FirstButton(window))
            order.push_back(button);
    if (centre)
        order.push_back(centre);
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        if (Window* button = FirstButton(*it))
            order.push_back(button);
    return order;
}

} // namespace

ModuleWrapper::ModuleWrapper(Frame* frame, Window* parent, const String& name)
    : ModuleWrapper(frame, parent, name, checked_value<String>())
{
}

ModuleWrapper::ModuleWrapper(Frame* frame, Window* parent, const String& name, checked_value<String> headerImage)
    : UI::ModuleWrapper(frame, parent, name)
{
    m_headerImage = new Bitmap(frame, this, name + String(kHeaderImageSuffix), static_cast<int>(LayoutRole::Unplaced));
    m_headerTitle = new Text(frame, this, name + String(kHeaderTitleSuffix), String(""), DEFAULTFONT_LARGER,
                             static_cast<int>(LayoutRole::Unplaced), {}, {}, {}, true);
    m_gamma = std::make_unique<GammaHandler>(false, frame);
    Util::ConnectTrackedSlot(
        m_gamma->changed, [this] { SetGammaCorrection(m_gamma->GetValue()); }, *this);
    if (std::fabs(m_gamma->GetValue()) > std::numeric_limits<float>::epsilon())
        SetGammaCorrection(m_gamma->GetValue());
    SetHeaderImage(headerImage);
    AddHeaderWindowLeft(m_headerImage);
    m_headerTitle->SetParent(m_headerImage->GetParent(), frame);
    if (const checked_value<std::uint32_t> tint = GetTintColor()) {
        m_headerImage->SetColorOverlay(tint);
        m_headerTitle->SetColor(*tint);
    }
}

ModuleWrapper::~ModuleWrapper() = default;

checked_value<std::uint32_t> ModuleWrapper::GetTintColor() const
{
    const auto colour = GetPropertyValue<checked_value<std::uint32_t>>(kTintColorProperty);
    return colour ? *colour : checked_value<std::uint32_t>();
}

std::int32_t ModuleWrapper::GetSize(const char* name) const
{
    return static_cast<std::int32_t>(GetPropertyValue<std::uint32_t>(name).ValueOr(0u));
}

void ModuleWrapper::SetHeaderImage(checked_value<String> path)
{
    if (path) {
        m_headerImage->SetImage(*path);
        m_headerImage->Show();
        if (const checked_value<std::uint32_t> tint = GetTintColor())
            m_headerImage->SetColorOverlay(tint);
    } else {
        m_headerImage->Hide();
    }
    LayoutHeader();
}

void ModuleWrapper::SetTitle(const String& text)
{
    m_headerTitle->SetText(text);
    LayoutHeader();
}

void ModuleWrapper::ApplyTintColor(checked_value<std::uint32_t> colour)
{
    if (!colour || !m_headerImage)
        return;
    m_headerImage->SetColorOverlay(colour);
    m_headerTitle->SetColor(*colour);
}

void ModuleWrapper::LayoutHeader()
{
    UI::ModuleWrapper::LayoutHeader();
    if (!m_headerImage || !m_headerTitle)
        return;
    if (m_headerImage->IsVisible()) {
        const Rect image = m_headerImage->GetRect();
        const std::int32_t x = image.left + m_headerImage->GetWidth() - 1 + GetSize(kHeaderSpacingProperty);
        const std::int32_t y = image.top + m_headerImage->GetHeight() - 1 + kTitleDrop;
        m_headerTitle->SetPositionAligned(x, y, kAlignBottomLeft);
    } else {
        const std::int32_t half = m_headerBox ? m_headerBox->GetHeight() / 2 : 0;
        m_headerTitle->SetPositionAligned(GetSize(kHeaderPaddingProperty), half, kAlignLeftCentre);
    }
}

std::vector<Window*> ModuleWrapper::GetHeaderTabOrder() const
{
    return TabOrder(GetHeaderLeftWindows(), GetHeaderWindow(), GetHeaderRightWindows());
}

std::vector<Window*> ModuleWrapper::GetFooterTabOrder() const
{
    return TabOrder(GetFooterLeftWindows(), GetFooterCenterWindow(), GetFooterRightWindows());
}

} // namespace UI::Rodudod
