#include "ui/controls/ModuleWrapper.h"

#include "ui/controls/Box.h"
#include "ui/properties/StyleSheet.h"

#include <vector>

namespace UI {

ModuleWrapper::ModuleWrapper(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    m_headerBox = CreateBox(" Header Background");
    m_controlsBox = CreateBox(" Controls Background");
    m_footerBox = CreateBox(" Footer Background");
    AddStyleClass(kStyleClass);
    RegisterProperties();
    LayoutHeader();
    Layout();
    LayoutFooter();
}

// The strip windows go while the lists that forget them still exist.
ModuleWrapper::~ModuleWrapper()
{
    DestroyChildren();
}

Box* ModuleWrapper::CreateBox(const char* suffix)
{
    Box::Settings settings;
    settings.borderWidth = 1;
    // The window tree owns the box.
    Box* box = new Box(GetFrame(), this, GetName() + suffix, settings);
    box->SetLayoutRole(LayoutRole::Unplaced);
    return box;
}

void ModuleWrapper::RegisterProperties()
{
    if (Property* tint = AddProperty<checked_value<std::uint32_t>>(kTintColorProperty, "Checked Color", {})) {
        Util::ConnectTrackedSlot(
            tint->Changed(),
            [this] {
                const auto colour = GetPropertyValue<checked_value<std::uint32_t>>(kTintColorProperty);
                ApplyTintColor(colour ? *colour : checked_value<std::uint32_t>());
            },
            *this);
    }
    AddSize(kHeaderHeightProperty, &ModuleWrapper::LayoutHeader, &ModuleWrapper::Layout);
    AddSize(kHeaderPaddingProperty, &ModuleWrapper::LayoutHeader, nullptr);
    AddSize(kHeaderSpacingProperty, &ModuleWrapper::LayoutHeader, nullptr);
    // The footer sits right below the body, down to the last row: the body goes first.
    AddSize(kFooterHeightProperty, &ModuleWrapper::Layout, &ModuleWrapper::LayoutFooter);
    AddSize(kFooterPaddingProperty, &ModuleWrapper::LayoutFooter, nullptr);
    AddSize(kFooterSpacingProperty, &ModuleWrapper::LayoutFooter, nullptr);
    AddBackground(kHeaderBackgroundProperty, m_headerBox);
    AddBackground(kBodyBackgroundProperty, m_controlsBox);
    AddBackground(kFooterBackgroundProperty, m_footerBox);
}

void ModuleWrapper::AddSize(const char* name, void (ModuleWrapper::*first)(), void (ModuleWrapper::*second)())
{
    Property* property = AddStyleOnlyUIntProperty(name, "UInt");
    if (!property) {
        const std::shared_ptr<const Util::StyleSheet>& sheet = GetStyleSheet();
        if (sheet && !sheet->IsEmpty())
            sheet->Report(String(kMissingStylePropertyFormat).Arg(name));
        return;
    }
    Util::ConnectTrackedSlot(
        property->Changed(),
        [this, first, second] {
            (this->*first)();
            if (second)
                (this->*second)();
        },
        *this);
}

void ModuleWrapper::AddBackground(const char* name, Box* box)
{
    Property* property = AddProperty<checked_value<std::uint32_t>>(name, "Checked Color", {});
    if (!property)
        return;
    const auto copy = [this, name, box] {
        const auto colour = GetPropertyValue<checked_value<std::uint32_t>>(name);
        box->SetBackgroundColor(colour ? *colour : checked_value<std::uint32_t>());
    };
    copy();
    Util::ConnectTrackedSlot(
        property->Changed(),
        [this, copy] {
            copy();
            Invalidate();
        },
        *this);
}

std::int32_t ModuleWrapper::GetSize(const char* name) const
{
    const checked_value<std::uint32_t> value = GetPropertyValue<std::uint32_t>(name);
    return value ? static_cast<std::int32_t>(*value) : 0;
}

// --- Layout -----------------------------------------------------------------------------------------

void ModuleWrapper::Layout()
{
    const std::int32_t header = GetSize(kHeaderHeightProperty);
    const std::int32_t footer = GetSize(kFooterHeightProperty);
    m_controlsBox->SetRect(0, header, GetWidth(), GetHeight() - header - footer);
}

void ModuleWrapper::LayoutHeader()
{
    LayoutStrip({m_headerBox, m_headerWindow, m_headerLeft, m_headerRight, GetSize(kHeaderHeightProperty),
                 GetSize(kHeaderPaddingProperty), GetSize(kHeaderSpacingProperty)},
                0);
}

void ModuleWrapper::LayoutFooter()
{
    LayoutStrip({m_footerBox, m_footerCenterWindow, m_footerLeft, m_footerRight, GetSize(kFooterHeightProperty),
                 GetSize(kFooterPaddingProperty), GetSize(kFooterSpacingProperty)},
                m_controlsBox->GetRect().bottom + 1);
}

void ModuleWrapper::LayoutStrip(const Strip& strip, std::int32_t top)
{
    const std::int32_t width = GetWidth();
    strip.box->SetRect(0, top, width, strip.height);
    const std::int32_t yc = strip.height / 2;
    std::int32_t x = strip.padding;
    for (Window* window : strip.left) {
        window->SetRect(x, yc - window->GetHeight() / 2, window->GetWidth(), window->GetHeight());
        x = window->GetRect().right + strip.spacing;
    }
    if (Window* centre = strip.centre)
        centre->SetRect(width / 2 - centre->GetWidth() / 2, yc - centre->GetHeight() / 2, centre->GetWidth(),
                        centre->GetHeight());
    std::int32_t right = width - strip.padding - 1;
    for (Window* window : strip.right) {
        window->SetRect(right - window->GetWidth() + 1, yc - window->GetHeight() / 2, window->GetWidth(),
                        window->GetHeight());
        right = window->GetRect().left - strip.spacing - 1;
    }
}

void ModuleWrapper::OnResize()
{
    LayoutHeader();
    Layout();
    LayoutFooter();
}

// --- Windows ----------------------------------------------------------------------------------------

void ModuleWrapper::AddToStrip(Window* window, Box* box, std::vector<Window*>& list, void (ModuleWrapper::*layout)())
{
    if (!window)
        return;
    window->SetLayoutRole(LayoutRole::Unplaced);
    window->SetParent(box, GetFrame());
    list.push_back(window);
    // A window its owner destroys leaves the list, so no later layout touches it.
    Util::ConnectTrackedSlot(
        window->Destroyed(), [&list, window] { std::erase(list, window); }, *this);
    (this->*layout)();
}

void ModuleWrapper::AddHeaderWindowLeft(Window* window)
{
    AddToStrip(window, m_headerBox, m_headerLeft, &ModuleWrapper::LayoutHeader);
}

void ModuleWrapper::AddHeaderWindowRight(Window* window)
{
    AddToStrip(window, m_headerBox, m_headerRight, &ModuleWrapper::LayoutHeader);
}

void ModuleWrapper::AddFooterWindowLeft(Window* window)
{
    AddToStrip(window, m_footerBox, m_footerLeft, &ModuleWrapper::LayoutFooter);
}

void ModuleWrapper::AddFooterWindowRight(Window* window)
{
    AddToStrip(window, m_footerBox, m_footerRight, &ModuleWrapper::LayoutFooter);
}

void ModuleWrapper::SetHeaderWindow(Window* window)
{
    m_headerWindow = window;
    if (window) {
        window->SetParent(m_headerBox, GetFrame());
        Util::ConnectTrackedSlot(
            window->Destroyed(),
            [this, window] {
                if (m_headerWindow == window)
                    m_headerWindow = nullptr;
            },
            *this);
    }
    LayoutHeader();
}

void ModuleWrapper::SetGammaCorrection(float value)
{
    for (Box* box : {m_headerBox, m_controlsBox, m_footerBox})
        box->SetGammaCorrection(value);
}

} // namespace UI
