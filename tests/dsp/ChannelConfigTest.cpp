#include "plugincore/dsp/ChannelConfig.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Layout
{
    DSP::ChannelConfig value;
    unsigned channels;
    const char* name;
};

const Layout kLayouts[] = {
    {0, 1, "Mono"},      {1, 2, "Stereo"},   {2, 2, "Mid-Side"},  {3, 3, "LRC"},      {4, 3, "LRS"},
    {5, 4, "LCRS"},      {6, 4, "Quad"},     {7, 5, "5.0"},       {8, 6, "5.1"},      {9, 7, "7.0"},
    {10, 7, "7.0 SDDS"}, {11, 8, "7.1"},     {12, 8, "7.1 SDDS"}, {13, 3, "3->3"},    {14, 4, "4->4"},
    {15, 5, "5->5"},     {16, 6, "6->6"},    {17, 7, "7->7"},     {18, 8, "8->8"},    {19, 9, "9->9"},
    {20, 10, "10->10"},  {21, 11, "11->11"}, {22, 12, "12->12"},  {23, 13, "13->13"}, {24, 14, "14->14"},
    {25, 15, "15->15"},  {26, 16, "16->16"}, {27, 17, "17->17"},  {28, 18, "18->18"}, {29, 19, "19->19"},
    {30, 20, "20->20"},  {31, 21, "21->21"}, {32, 22, "22->22"},  {33, 23, "23->23"}, {34, 24, "24->24"},
    {35, 0, "?"},        {36, 3, "LCR"},     {37, 6, "5.1"},      {38, 6, "5.1 DTS"}, {39, 6, "5.1 FILM"},
    {40, 8, "7.1 DTS"},  {41, 0, "?"},       {-1, 0, "?"},        {1000, 0, "?"},     {INT_MIN, 0, "?"},
    {INT_MAX, 0, "?"},
};

TEST(ChannelConfig, CountsAndNamesEveryValue)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.value);
        EXPECT_EQ(DSP::GetChannelCount(layout.value), layout.channels);
        EXPECT_EQ(DSP::GetChannelConfigName(layout.value), layout.name);
    }
}

} // namespace
