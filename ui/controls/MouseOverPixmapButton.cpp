#include "ui/controls/MouseOverPixmapButton.h"

#include "Canvas/UI/Canvas.h"
#include "ui/controls/UndoEntry.h"
#include "ui/draw/DrawContext.h"
#include "ui/properties/PropertyTypeRegistry.h"

namespace UI {

// --- Internal pixmap --------------------------------------------------------------------------------

MouseOverPixmapButton::InternalPixmap::InternalPixmap(Frame* frame, Window* parent, const String& name)
    : Window(frame, parent, name)
{
}

MouseOverPixmapButton::InternalPixmap::~InternalPixmap() = default;

void MouseOverPixmapButton::InternalPixmap::SetImage(std::shared_ptr<Image> image)
{
    m_image = std::move(image);
    Invalidate();
}

void MouseOverPixmapButton::InternalPixmap::Draw(DrawContext& context)
{
    if (m_image)
        context.DrawImageAtIfAny(m_image, {0, 0}, GetDrawnOpacity());
    Window::Draw(context);
}

// --- Construction -----------------------------------------------------------------------------------

MouseOverPixmapButton::MouseOverPixmapButton(Frame* frame, Window* parent, const String& name)
    : Button(frame, parent, name, MODE_DEFAULT), ParamView<bool>(this, Unbound{}, true)
{
    SetLayoutRole(LayoutRole::Placed);
    // Owned by the window tree: the button deletes it with its children.
    m_pixmap = new InternalPixmap(frame, this, name + kInternalPixmapSuffix);
    m_pixmap->SetLayoutRole(LayoutRole::Placed);
    AddStyleClass(kClassName);
    SetTracksHover(true);
    emitsPressRelease = true;
    SyncFromParam();
    RegisterProperties();
    UpdateImages();
    UpdateSize();
    Util::ConnectTrackedSlot(
        clicked, [this] { OnClicked(); }, *this);
    Util::ConnectTrackedSlot(
        stateChanged, [this](State) { m_pixmap->SetImage(GetCurrentImage()); }, *this);
}

MouseOverPixmapButton::~MouseOverPixmapButton() = default;

void MouseOverPixmapButton::RegisterProperties()
{
    PropertyTypeRegistry& registry = GetCanvas()->GetPropertyTypeRegistry();
    const EnumTypeNames& modeType = PropertyEnums::ButtonMode();
    if (!registry.HasType(modeType.typeName))
        registry.RegisterEnum<Mode>(modeType.typeName, modeType.valueNames);

    auto connect = [this](Property* property, auto handler) {
        if (property)
            Util::ConnectTrackedSlot(property->Changed(), std::move(handler), *this);
    };
    auto images = [this] { UpdateImages(); };
    auto overlay = [&](const char* name) {
        connect(AddProperty<checked_value<std::uint32_t>>(name, "Checked Color", {}), images);
    };
    connect(AddStringProperty(kPressedImageProperty, "Image", ""), images);
    connect(AddStringProperty(kPressedHoverImageProperty, "Image", ""), images);
    connect(AddStringProperty(kNormalImageProperty, "Image", ""), [this] {
        UpdateImages();
        UpdateSize();
    });
    connect(AddStringProperty(kNormalHoverImageProperty, "Image", ""), images);
    connect(AddProperty<Mode>(kButtonModeProperty, modeType.typeName, MODE_DEFAULT), [this] { OnButtonModeChanged(); });
    connect(AddBoolProperty(kUseOverlaysProperty, "Bool", false), images);
    overlay(kPressedOverlayProperty);
    overlay(kPressedHoverOverlayProperty);
    overlay(kNormalOverlayProperty);
    overlay(kNormalHoverOverlayProperty);
    connect(AddUIntProperty(kDisabledAlphaProperty, "UInt", kDefaultDisabledAlpha), [this] { UpdateOpacity(); });
    connect(AddBoolProperty(kInvertProperty, "Bool", false), [this] { OnInvertChanged(); });
    AddBoolProperty(kAutoResizeProperty, "Bool", false);
    connect(AddBoolProperty(kUsePressedStateProperty, "Bool", false), [this] { OnUsePressedStateChanged(); });
}

bool MouseOverPixmapButton::GetBool(const char* name) const
{
    return GetPropertyValue<bool>(name).ValueOr(false);
}

// --- State ------------------------------------------------------------------------------------------

bool MouseOverPixmapButton::ApplyInvert(bool value) const
{
    return GetBool(kInvertProperty) ? !value : value;
}

void MouseOverPixmapButton::SetIsOn(bool state)
{
    if (IsLatching())
        SetOn(state);
    if (state == IsOn())
        return;
    GetParam()->SetValue(ApplyInvert(state));
    EmitState();
}

MouseOverPixmapButton::State MouseOverPixmapButton::GetState() const
{
    return {IsEnabled(), Button::IsOn(), m_mouseOver, IsOn()};
}

void MouseOverPixmapButton::EmitState()
{
    stateChanged(GetState());
}

void MouseOverPixmapButton::OnParamValueChanged(bool value)
{
    SetIsOn(ApplyInvert(value));
    EmitState();
}

void MouseOverPixmapButton::OnClicked()
{
    if (!IsLatching())
        return;
    GetParam()->SetValue(ApplyInvert(Button::IsOn()));
    RecordUndo();
}

void MouseOverPixmapButton::RecordUndo()
{
    EmitSwitchUndoEntry(*this, GetParam()->LoadValue());
}

void MouseOverPixmapButton::OnButtonModeChanged()
{
    mode = GetPropertyValue<Mode>(kButtonModeProperty).ValueOr(MODE_DEFAULT);
    if (IsLatching())
        SetOn(IsOn());
}

void MouseOverPixmapButton::OnInvertChanged()
{
    if (IsLatching())
        SetOn(IsOn());
    EmitState();
}

void MouseOverPixmapButton::OnUsePressedStateChanged()
{
    m_usePressedState = GetBool(kUsePressedStateProperty);
}

// --- Enablement and hover ---------------------------------------------------------------------------

void MouseOverPixmapButton::OnEnabledChanged(bool enabled)
{
    m_pixmap->SetEnabled(enabled);
    UpdateOpacity();
    EmitState();
}

void MouseOverPixmapButton::UpdateOpacity()
{
    const std::uint32_t disabled = GetPropertyValue<std::uint32_t>(kDisabledAlphaProperty).ValueOr(0u);
    SetOpacity(IsEnabled() ? 255 : static_cast<std::uint8_t>(disabled & 0xFFu));
}

void MouseOverPixmapButton::OnMouseEnter()
{
    m_mouseOver = true;
    EmitState();
}

void MouseOverPixmapButton::OnMouseLeave()
{
    m_mouseOver = false;
    EmitState();
}

// --- Images -----------------------------------------------------------------------------------------

std::shared_ptr<Image> MouseOverPixmapButton::GetCurrentImage() const
{
    const bool down = m_usePressedState ? Button::IsOn() : IsOn();
    const bool hover = IsEnabled() && m_mouseOver;
    const std::shared_ptr<Image>& chosen =
        down ? (hover ? m_pressedHoverImage : m_pressedImage) : (hover ? m_normalHoverImage : m_normalImage);
    return chosen ? chosen : m_normalImage;
}

void MouseOverPixmapButton::LoadStateImage(const char* imageProperty, const char* overlayProperty, bool overlays,
                                           std::shared_ptr<Image>& image)
{
    String name = GetStringProperty(imageProperty).ValueOr(String(""));
    if (name.IsEmpty())
        name = GetStringProperty(kNormalImageProperty).ValueOr(String(""));
    if (name.IsEmpty())
        return;
    image = Image::Create(name);
    const checked_value<std::uint32_t> tint =
        GetPropertyValue<checked_value<std::uint32_t>>(overlayProperty).ValueOr(checked_value<std::uint32_t>());
    if (image && overlays && tint)
        image->SetTint(*tint, false);
}

void MouseOverPixmapButton::UpdateImages()
{
    const bool overlays = GetBool(kUseOverlaysProperty);
    LoadStateImage(kNormalImageProperty, kNormalOverlayProperty, overlays, m_normalImage);
    LoadStateImage(kNormalHoverImageProperty, kNormalHoverOverlayProperty, overlays, m_normalHoverImage);
    LoadStateImage(kPressedImageProperty, kPressedOverlayProperty, overlays, m_pressedImage);
    LoadStateImage(kPressedHoverImageProperty, kPressedHoverOverlayProperty, overlays, m_pressedHoverImage);
    m_pixmap->SetImage(GetCurrentImage());
    Invalidate();
}

void MouseOverPixmapButton::UpdateSize()
{
    if (!m_normalImage)
        return;
    const Size size = m_normalImage->GetSize();
    m_pixmap->SetSize(size.width, size.height);
    if (GetBool(kAutoResizeProperty))
        SetSize(size.width, size.height);
}

} // namespace UI
