#pragma once

// The styled combo box, its drop-down list and its spin buttons. ComboBox adds the look to the generic
// box: a nine-part background, dividers, an arrow, and per style a gear button (Gear), fade-curve icons
// (Fade, at most four items), up and down spin buttons stepping through numeric items (SpinButtons) or a
// three-piece face (Popover). ComboBoxPopup is the drop-down list every box of a styled canvas opens;
// ComboBoxSpinButton is one small recoloured arrow button. UI thread.

#include "ui/controls/ComboBox.h"
#include "ui/controls/ComboBoxPopup.h"
#include "ui/controls/PixmapButton.h"
#include "ui/draw/DIBits.h"
#include "ui/draw/Image.h"

#include "qvbase/util/Signal.h"
#include "qvbase/util/String.h"

#include <array>
#include <cstdint>
#include <memory>

namespace UI::Rodudod {

class ControlBackground;
class ControlBackgroundDivider;

class ComboBoxSpinButton : public PixmapButton
{
public:
    static constexpr const char* kUpImageProperty = "Up Image";
    static constexpr const char* kDownImageProperty = "Down Image";
    static constexpr const char* kNormalColorProperty = "Normal Color";
    static constexpr const char* kHighlightedColorProperty = "Highlighted Color";
    static constexpr std::uint32_t kNormalColor = 0xFF363636u;
    static constexpr std::uint32_t kHighlightedColor = 0xFFFFFFFFu;
    static constexpr int kWidth = 15, kHeight = 10;

    ComboBoxSpinButton(Frame* frame, Window* parent, const String& name, bool isDown);

    // A double click counts as two presses.
    bool OnLeftDoubleClick(Point point, std::uint32_t flags) override;
};

class ComboBox : public UI::ComboBox
{
public:
    static constexpr const char* kTypeName = "Rodudod ComboBox";
    static constexpr const char* kStyleClass = "Rodudod ComboBox";
    static constexpr const char* kBaseImageProperty = "ComboBox ControlBackground Base Image";
    static constexpr const char* kStyleProperty = "Style";
    static constexpr const char* kLabelPositionProperty = "Label Position";
    static constexpr const char* kFrameColor = "PopoverComboBoxPopupFrameColor";
    static constexpr const char* kArrowImage = "png/MDL MNU Arrow Black.png";
    static constexpr const char* kGearImage = "png/CommonControls/MDL Header ICO Presets.png";
    static constexpr std::uint32_t kTextColor = 0xFF000000u;
    static constexpr std::uint8_t kDisabledAlpha = 119;
    static constexpr int kTextInset = 5;
    static constexpr int kGearWidth = 31, kGearHeight = 21;
    static constexpr int kGearArrowZone = 32, kArrowZone = 22;
    static constexpr int kPopoverArrowReserve = 16;
    // The Fade style has an icon for each of the first four items only.
    static constexpr unsigned int kFadeItemLimit = 4;
    static constexpr int kFadeIconTop = 5;
    static constexpr unsigned int kMaxRowsWithoutScrolling = 10;

    enum Style : int { Normal = 0, Gear = 1, Fade = 2, SpinButtons = 3, Popover = 4 };
    enum LabelPosition : int { Left = 0, Above = 1 };

    ComboBox(Frame* frame, Window* parent, const String& name, const String& labelText = String(""),
             ParamType* param = nullptr, int style = Normal, int labelPosition = Left, int fadeDirection = 0);
    ~ComboBox() override;

    // The style's height: 18 Popover, 33 Fade, else 21.
    static int HeightOfStyle(Style style);

    Signal<> GearClicked;

    // The next or previous item; with none selected (or at the end of the list) the item nearest the
    // shown number in that direction. Items that are not numbers are skipped.
    void StepUp();
    void StepDown();

    Style GetStyle() const { return m_style; }
    LabelPosition GetLabelPosition() const { return m_labelPosition; }
    int GetFadeDirection() const { return m_fadeDirection; }
    int GetArrowZoneWidth() const { return m_arrowZone; }
    ControlBackground* GetBackground() const { return m_background; }
    ControlBackgroundDivider* GetDivider() const { return m_divider; }
    ControlBackgroundDivider* GetSecondDivider() const { return m_secondDivider; }
    PixmapButton* GetGearButton() const { return m_gearButton; }
    ComboBoxSpinButton* GetSpinUpButton() const { return m_spinUp; }
    ComboBoxSpinButton* GetSpinDownButton() const { return m_spinDown; }
    // The Fade icon of item index under the box's fade direction; null past the fourth item.
    std::shared_ptr<DIBits> GetFadeIcon(unsigned int index) const;
    // The left, centre and right popover pieces, pressed or not; null until the style is Popover.
    const std::shared_ptr<DIBits>& GetPopoverPiece(int piece, bool pressed) const
    {
        return m_popoverPieces[static_cast<std::size_t>(pressed ? 3 + piece : piece)];
    }

    void Draw(DrawContext& context) override;
    void OnEnabledChanged(bool enabled) override;
    void OnResize() override;
    void ApplyPalette() override;
    void OnPopupOpened() override;
    void OnPopupClosed() override;
    int GetMaxPopupHeight() const override;
    Rect GetTextEntryRect() const override;
    unsigned int GetMaxItemCount() const override;

private:
    void ApplyBaseImage();
    void ApplyStyle();
    void ApplyLabelPosition();
    // Items past the style's limit go; the selection goes with them.
    void DropItemsPastLimit();
    void Step(bool up);
    // With nothing selected: the item to step to from the shown number, upwards or downwards; empty
    // where the list ends or no item is a number on that side.
    checked_value<unsigned int> ItemAbove(float shown) const;
    checked_value<unsigned int> ItemBelow(float shown) const;
    void DrawPopoverFace(DrawContext& context);
    // The number item index reads as, empty when it is not one.
    checked_value<float> NumberOfItem(unsigned int index) const;

    Style m_style;
    LabelPosition m_labelPosition;
    int m_fadeDirection;
    int m_arrowZone = 0;
    std::shared_ptr<Image> m_arrow;
    std::shared_ptr<Image> m_openArrow;
    std::array<std::shared_ptr<DIBits>, 6> m_popoverPieces;
    ControlBackground* m_background = nullptr;
    ControlBackgroundDivider* m_divider = nullptr;
    ControlBackgroundDivider* m_secondDivider = nullptr;
    PixmapButton* m_gearButton = nullptr;
    ComboBoxSpinButton* m_spinUp = nullptr;
    ComboBoxSpinButton* m_spinDown = nullptr;
};

class ComboBoxPopup : public UI::ComboBoxPopup
{
public:
    static constexpr const char* kDividerImage = "png/ComboBoxPopup_Divider.png";
    static constexpr int kFadeRowHeight = 36;
    static constexpr int kOffsetBelowBox = 5;
    static constexpr int kItemRectPitch = 21;
    static constexpr int kScrollBarZone = 16;
    static constexpr int kFadeIconMargin = 5;
    static constexpr int kFadeIconAlpha = 192;

    // frame is the pop-up host's frame.
    ComboBoxPopup(Frame* frame, UI::ComboBox* owner);

    // The control kit's pop-up creator; null without a host frame or a combo-box owner.
    static Window* CreateForKit(Frame* frame, Window* owner);

    const std::shared_ptr<DIBits>& GetDividerBits() const { return m_divider; }

    void Draw(DrawContext& context) override;
    Size GetPreferredSize() const override;
    Point GetPopupOffset() const override;
    Rect GetItemRect(int index) const override;
    int GetOwnerHeight() const override;
    checked_value<int> ItemAtPoint(Point point) const override;

private:
    // The owner's style; Normal for a box of another look.
    ComboBox::Style GetOwnerStyle() const;
    const ComboBox* GetStyledOwner() const;

    std::shared_ptr<DIBits> m_divider;
};

} // namespace UI::Rodudod
