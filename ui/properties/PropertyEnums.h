#pragma once

// The enumerations that window properties hold, and the value names by which layout files and the style
// sheet write every enumerated property type. A type's names are in value order: name i is value i.
// Controls register the types with their canvas's PropertyTypeRegistry (RegisterEnum) under the names below.

#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {

// The shapes a window's "Cursor" property selects.
enum class CursorShape : std::int32_t {
    Arrow,
    Hourglass,
    Hand,
    ArrowAll,
    ArrowNESW,
    ArrowNS,
    ArrowNWSE,
    ArrowWE,
    Blank,
    IBeam,
    HBeam,
    Cross,
    ZoomIn,
    ZoomOut,
    CustomIBeam,
    CustomHBeam,
    CustomCross,
    HandGrabOpen,
    HandGrabClosed,
    Lasso,
    MagicWand,
    Custom,
};

// The canvas's named fonts; the values are the font ids of the canvas's font table.
enum DefaultFont : std::int32_t {
    DEFAULTFONT_NORMAL,
    DEFAULTFONT_SMALL,
    DEFAULTFONT_SMALLER,
    DEFAULTFONT_TINY,
    DEFAULTFONT_LARGE,
    DEFAULTFONT_LARGER,
    DEFAULTFONT_EVEN_LARGER,
    DEFAULTFONT_HUGE,
    DEFAULTFONT_SUPER_HUGE,
    DEFAULTFONT_NORMAL_ITALIC,
    DEFAULTFONT_NORMAL_BOLD,
    DEFAULTFONT_LARGER_BOLD,
    DEFAULTFONT_NORMAL_UNDERLINE,
    DEFAULTFONT_NARROW,
    DEFAULTFONT_UNICODE,
    DEFAULTFONT_UNICODE_ITALIC,
    DEFAULTFONT_MONOSPACE,
};

enum class Orientation : std::int32_t { Horizontal, Vertical };

enum class SliderScaleType : std::int32_t {
    Linear,
    Log,
    RatioLinear,
    RatioLog,
    SquareRoot,
    CubeRoot,
    QuarticRoot,
    MirroredLog,
};

// One enumerated property type: its type name and its value names in value order.
struct EnumTypeNames
{
    const char* typeName;
    std::vector<String> valueNames;
};

namespace PropertyEnums {

const EnumTypeNames& Cursor();          // "Cursor": CursorShape
const EnumTypeNames& Font();            // "Font": DefaultFont
const EnumTypeNames& DefaultFontType(); // "Default Font": DefaultFont, the same names
const EnumTypeNames& Orientation();     // "Orientation": UI::Orientation
const EnumTypeNames& ScaleType();       // "Scale Type": SliderScaleType
const EnumTypeNames& TextHAlignment();
const EnumTypeNames& MultiTextJustification();
const EnumTypeNames& HAlignment();
const EnumTypeNames& BorderStyle(); // "Border Style"
const EnumTypeNames& ButtonMode();  // "Button Mode"
const EnumTypeNames& MouseOverButtonStyle();
const EnumTypeNames& ComboBoxStyle();
const EnumTypeNames& LabelPosition();
const EnumTypeNames& PushButtonStyle();
const EnumTypeNames& PopoverBackgroundArrow();
const EnumTypeNames& TabStyle();
const EnumTypeNames& LabelStyle();

// Every type above, in the order listed.
std::vector<const EnumTypeNames*> All();

} // namespace PropertyEnums

} // namespace UI
