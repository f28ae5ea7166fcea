#include "ui/properties/PropertyEnums.h"

namespace UI::PropertyEnums {

namespace {

const std::vector<String>& DefaultFontNames()
{
    static const std::vector<String> names{
        "DEFAULTFONT_NORMAL",
        "DEFAULTFONT_SMALL",
        "DEFAULTFONT_SMALLER",
        "DEFAULTFONT_TINY",
        "DEFAULTFONT_LARGE",
        "DEFAULTFONT_LARGER",
        "DEFAULTFONT_EVEN_LARGER",
        "DEFAULTFONT_HUGE",
        "DEFAULTFONT_SUPER_HUGE",
        "DEFAULTFONT_NORMAL_ITALIC",
        "DEFAULTFONT_NORMAL_BOLD",
        "DEFAULTFONT_LARGER_BOLD",
        "DEFAULTFONT_NORMAL_UNDERLINE",
        "DEFAULTFONT_NARROW",
        "DEFAULTFONT_UNICODE",
        "DEFAULTFONT_UNICODE_ITALIC",
        "DEFAULTFONT_MONOSPACE",
    };
    return names;
}

const std::vector<String>& LeftCenterRight()
{
    static const std::vector<String> names{"Left", "Center", "Right"};
    return names;
}

} // namespace

const EnumTypeNames& Cursor()
{
    static const EnumTypeNames type{"Cursor",
                                    {"Arrow",
                                     "Hourglass",
                                     "Hand",
                                     "Arrow All",
                                     "Arrow NE-SW",
                                     "Arrow N-S",
                                     "Arrow NW-SE",
                                     "Arrow W-E",
                                     "Blank",
                                     "I-Beam",
                                     "H-Beam",
                                     "Cross",
                                     "Zoom In",
                                     "Zoom Out",
                                     "Custom I-Beam",
                                     "Custom H-Beam",
                                     "Custom Cross",
                                     "Hand Grab Open",
                                     "Hand Grab Closed",
                                     "Lasso",
                                     "Magic Wand",
                                     "Custom"}};
    return type;
}

const EnumTypeNames& Font()
{
    static const EnumTypeNames type{"Font", DefaultFontNames()};
    return type;
}

const EnumTypeNames& DefaultFontType()
{
    static const EnumTypeNames type{"Default Font", DefaultFontNames()};
    return type;
}

const EnumTypeNames& Orientation()
{
    static const EnumTypeNames type{"Orientation", {"Horizontal", "Vertical"}};
    return type;
}

const EnumTypeNames& ScaleType()
{
    static const EnumTypeNames type{
        "Scale Type",
        {"Linear", "Log", "Ratio - Linear", "Ratio - Log", "Square Root", "Cube Root", "Quartic Root", "Mirrored Log"}};
    return type;
}

const EnumTypeNames& TextHAlignment()
{
    static const EnumTypeNames type{"TextHAlignment", LeftCenterRight()};
    return type;
}

const EnumTypeNames& MultiTextJustification()
{
    static const EnumTypeNames type{"MultiTextJustification", LeftCenterRight()};
    return type;
}

const EnumTypeNames& HAlignment()
{
    static const EnumTypeNames type{"HAlignment", LeftCenterRight()};
    return type;
}

const EnumTypeNames& BorderStyle()
{
    static const EnumTypeNames type{"Border Style",
                                    {"None", "Outline", "Shadow From Top", "Shadow From Top Left", "Rounded Rect",
                                     "Rounded Rect Shadow Bottom Right"}};
    return type;
}

const EnumTypeNames& ButtonMode()
{
    static const EnumTypeNames type{"Button Mode",
                                    {"MODE_DEFAULT", "MODE_STICKY", "MODE_EMITONMOUSEPRESS", "MODE_TOGGLEONMOUSEPRESS",
                                     "MODE_TOGGLEONMOUSERELEASE"}};
    return type;
}

const EnumTypeNames& MouseOverButtonStyle()
{
    static const EnumTypeNames type{
        "MouseOverButtonStyle", {"HelpSolid",   "HelpHover",     "WrenchSolid",  "WrenchHover",   "Close",
                                 "CloseLight",  "DropDownLight", "DropDownDark", "BatchAdd",      "BatchRemove",
                                 "BatchCancel", "ShuttleHelp",   "ShuttleTrash", "PaperAirplane", "ShuttleDownArrow",
                                 "TabCollapse", "TabExpand",     "Override",     "Presets",       "History"}};
    return type;
}

const EnumTypeNames& ComboBoxStyle()
{
    static const EnumTypeNames type{"ComboBoxStyle", {"Normal", "Gear", "Fade", "SpinButtons", "Popover"}};
    return type;
}

const EnumTypeNames& LabelPosition()
{
    static const EnumTypeNames type{"LabelPosition", {"Left", "Above"}};
    return type;
}

const EnumTypeNames& PushButtonStyle()
{
    static const EnumTypeNames type{"PushButtonStyle", {"Dark", "Light", "Popover"}};
    return type;
}

const EnumTypeNames& PopoverBackgroundArrow()
{
    static const EnumTypeNames type{"PopoverBackgroundArrow", {"None", "Left", "Right", "Bottom", "Bottom Right"}};
    return type;
}

const EnumTypeNames& TabStyle()
{
    static const EnumTypeNames type{"TabStyle", {"Normal", "Popover", "File"}};
    return type;
}

const EnumTypeNames& LabelStyle()
{
    static const EnumTypeNames type{"LabelStyle", {"Normal", "Bright", "Blue"}};
    return type;
}

std::vector<const EnumTypeNames*> All()
{
    return {&Cursor(),
            &Font(),
            &DefaultFontType(),
            &Orientation(),
            &ScaleType(),
            &TextHAlignment(),
            &MultiTextJustification(),
            &HAlignment(),
            &BorderStyle(),
            &ButtonMode(),
            &MouseOverButtonStyle(),
            &ComboBoxStyle(),
            &LabelPosition(),
            &PushButtonStyle(),
            &PopoverBackgroundArrow(),
            &TabStyle(),
            &LabelStyle()};
}

} // namespace UI::PropertyEnums
