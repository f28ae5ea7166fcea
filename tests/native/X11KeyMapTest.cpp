#include "ui/native/x11/X11KeyMap.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(X11KeyMap, KeySymsBecomeTheGuisVirtualKeys)
{
    struct Case
    {
        unsigned long keySym;
        std::uint32_t virtualKey;
    };
    const Case cases[] = {
        {XK_Tab, 9},          {XK_ISO_Left_Tab, 9}, {XK_Return, 13},
        {XK_KP_Enter, 4096},  {XK_Escape, 27},      {XK_BackSpace, 8},
        {XK_Delete, 46},      {XK_KP_Delete, 46},   {XK_Left, 37},
        {XK_Up, 38},          {XK_Right, 39},       {XK_Down, 40},
        {XK_KP_Left, 37},     {XK_Home, 36},        {XK_End, 35},
        {XK_Page_Up, 33},     {XK_Page_Down, 34},   {XK_Insert, 45},
        {XK_space, 32},       {XK_F1, 112},         {XK_F12, 123},
        {XK_F24, 135},        {XK_a, 'A'},          {XK_Z, 'Z'},
        {XK_0, '0'},          {XK_9, '9'},          {XK_KP_0, 96},
        {XK_KP_9, 105},       {XK_KP_Add, 107},     {XK_KP_Divide, 111},
        {XK_Shift_L, 16},     {XK_Shift_R, 16},     {XK_Control_R, 17},
        {XK_Alt_L, 18},       {XK_Super_L, 91},     {XK_Caps_Lock, 20},
        {XK_comma, 188},      {XK_minus, 189},      {XK_bracketleft, 219},
        {XK_apostrophe, 222}, {XK_dead_acute, 0},   {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::Native::X11::VirtualKeyFromKeySym(c.keySym), c.virtualKey) << std::hex << c.keySym;
}

} // namespace
