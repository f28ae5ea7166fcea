// Reads of dragged data through the drag info a window is offered.

#include "ui/native/dragdrop/DataObjectDragInfo.h"
#include "ui/native/dragdrop/DataTypes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace UI::Native;

std::shared_ptr<DataObject> SampleData()
{
    auto data = std::make_shared<DataObject>();
    data->Append(MakeTextEntry("String", "dragged text"));
    data->Append(MakeByteEntry("Waveform", {'1', '2', '3', '4'}));
    MemoryBlock shortBlock = MakeByteBlock({'a', 'b'});
    shortBlock[0] = 3; // announces one byte more than it holds
    data->Append({FormatEtcForType("Damaged"), MakeBlockMedium(shortBlock)});
    return data;
}

TEST(DragInfoReads, OffersTheAcceptedTypesTheDataHolds)
{
    const DataObjectDragInfo info(SampleData(), 0xFF, {"Waveform", "String", "Image"});
    EXPECT_EQ(info.GetTypes(), (std::set<String>{"String", "Waveform"}));
    EXPECT_EQ(info.GetAllowedEffects(), 7) << "masked to copy, move and link";
}

TEST(DragInfoReads, FixedDataNeedsABufferOfExactlyTheStoredLength)
{
    const DataObjectDragInfo info(SampleData(), 1, {"Waveform"});
    std::array<char, 5> buffer{};
    EXPECT_TRUE(info.GetFixedData("Waveform", buffer.data(), 4));
    EXPECT_EQ(std::string(buffer.data(), 4), "1234");
    EXPECT_FALSE(info.GetFixedData("Waveform", buffer.data(), 3)) << "one byte short";
    EXPECT_FALSE(info.GetFixedData("Waveform", buffer.data(), 5)) << "one byte long";
    EXPECT_FALSE(info.GetFixedData("Missing", buffer.data(), 0));
    EXPECT_EQ(info.GetDataSize("Waveform"), 4u);
}

TEST(DragInfoReads, ABlockAnnouncingMoreThanItHoldsReadsAsNothing)
{
    const DataObjectDragInfo info(SampleData(), 1, {"Damaged"});
    std::vector<char> bytes{'x'};
    EXPECT_FALSE(info.GetBytes("Damaged", bytes));
    EXPECT_EQ(bytes, std::vector<char>{'x'}) << "the output is left alone";
    EXPECT_EQ(info.GetDataSize("Damaged"), 0u);
    char two[2];
    EXPECT_FALSE(info.GetFixedData("Damaged", two, 2));
}

TEST(DragInfoReads, TextReadsTheWholeBlockAndAFailedReadIsReported)
{
    auto data = SampleData();
    MemoryBlock odd = MakeTextBlock("ab");
    odd.resize(5); // "ab" and half a unit: the last unit read is forced to NUL
    data->Append({FormatEtcForType("Odd"), MakeBlockMedium(odd)});
    Medium file;
    file.tymed = Ole::kMediumFile;
    data->Append({FormatEtcForType("OnDisk"), file});

    std::vector<String> diagnostics;
    SetDragDropDiagnostics([&](const String& message) { diagnostics.push_back(message); });
    const DataObjectDragInfo info(data, 1, {"String", "Odd", "OnDisk"});
    String text;
    EXPECT_TRUE(info.GetString("String", text));
    EXPECT_EQ(text, String("dragged text"));
    EXPECT_TRUE(info.GetString("Odd", text));
    EXPECT_EQ(text, String("ab"));
    EXPECT_FALSE(info.GetString("OnDisk", text)) << "offered, but not as a memory block";
    EXPECT_FALSE(info.GetString("Missing", text));
    SetDragDropDiagnostics({});
    EXPECT_EQ(diagnostics, std::vector<String>{"Can't get OLE drag and drop data: 0x80040064"});
}

} // namespace
