// Data types, memory blocks, the data object with its format enumerator, and drag packages.

#include "ui/native/dragdrop/DataObject.h"
#include "ui/native/dragdrop/DataTypes.h"
#include "ui/native/dragdrop/HostWindowDropSource.h"
#include "ui/native/dragdrop/MemoryBlocks.h"

#include <gtest/gtest.h>

namespace {

using namespace UI::Native;

TEST(DragDataTypes, FixedNamesMapToTheirFormatsAndOthersToOneRegisteredFormatEach)
{
    EXPECT_EQ(ClipboardFormatForType("String"), 13u);
    EXPECT_EQ(ClipboardFormatForType("FilePaths"), 15u);
    const std::uint32_t custom = ClipboardFormatForType("Waveform");
    EXPECT_GE(custom, kFirstRegisteredFormat);
    EXPECT_EQ(ClipboardFormatForType("Waveform"), custom) << "the same number on every call";
    EXPECT_EQ(RegisterClipboardFormat("com.vendaro.datatypes.Waveform"), custom) << "registered under the prefix";
    EXPECT_NE(ClipboardFormatForType("string"), 13u) << "names compare byte-wise";
    EXPECT_NE(ClipboardFormatForType("Waveform2"), custom);

    const FormatEtc entry = FormatEtcForType("String");
    EXPECT_EQ(entry.aspect, 1u);
    EXPECT_EQ(entry.index, -1);
    EXPECT_EQ(entry.tymed, 1u);
    EXPECT_FALSE(entry.targetDevice);
}

TEST(DragDataBlocks, LayoutsAndSizesRoundTrip)
{
    const String text("h\xC3\xA9llo \xF0\x9F\x8E\xB5"); // "héllo" and one character outside the BMP
    const MemoryBlock textBlock = MakeTextBlock(text);
    EXPECT_EQ(textBlock.size(), 2u * 8 + 2) << "eight UTF-16 units and a NUL";
    EXPECT_EQ(ReadTextBlock(textBlock), text);

    const MemoryBlock bytes = MakeByteBlock({'a', '\0', 'b'});
    ASSERT_EQ(bytes.size(), 3u + 8);
    EXPECT_EQ(bytes[0], 3u);
    EXPECT_EQ(bytes[7], 0u) << "a little-endian 64-bit length";
    EXPECT_EQ(ReadByteBlockLength(bytes), 3u);

    const MemoryBlock one = MakeFileListBlock({"/tmp/a.wav"});
    EXPECT_EQ(one.size(), 2u * 10 + 26);
    EXPECT_EQ(one[0], 20u) << "the list starts after the header";
    EXPECT_EQ(one[16], 1u) << "wide names";
    EXPECT_EQ(ReadFileListBlock(one), (std::vector<String>{"/tmp/a.wav"}));
    const std::vector<String> three{"/a", "/b c/d", "/\xC3\xA9"};
    EXPECT_EQ(ReadFileListBlock(MakeFileListBlock(three)), three);
}

TEST(DragDataBlocks, DamagedBlocksAreRefused)
{
    MemoryBlock announcesMore = MakeByteBlock({'a', 'b'});
    announcesMore[0] = 3;
    EXPECT_FALSE(ReadByteBlockLength(announcesMore));
    EXPECT_FALSE(ReadByteBlockLength(MemoryBlock(7, 0)));
    announcesMore[7] = 0xFF;
    EXPECT_FALSE(ReadByteBlockLength(announcesMore)) << "a length near 2^64 does not wrap";

    EXPECT_FALSE(ReadFileListBlock(MemoryBlock(19, 0)));
    MemoryBlock badOffset = MakeFileListBlock({"/a"});
    badOffset[0] = 0xFF;
    EXPECT_FALSE(ReadFileListBlock(badOffset));
    MemoryBlock unterminated = MakeFileListBlock({"/ab"});
    unterminated.resize(20 + 6);
    EXPECT_EQ(ReadFileListBlock(unterminated), (std::vector<String>{"/ab"})) << "the block's end ends the list";

    MemoryBlock narrow(20, 0);
    narrow[0] = 20;
    for (char c : std::string("/x\0/y\0\0", 7))
        narrow.push_back(static_cast<std::uint8_t>(c));
    EXPECT_EQ(ReadFileListBlock(narrow), (std::vector<String>{"/x", "/y"}));
}

DragData StringAndCustomPackage()
{
    DragData package;
    package.byteProviders["Waveform"] = [](std::vector<char>& bytes) { bytes = {'w', 'v'}; };
    package.textProviders["String"] = [] { return String("text"); };
    return package;
}

TEST(DragDataObject, AStringAndACustomPackageKeepTheirOrder)
{
    const std::shared_ptr<DataObject> data = MakePackageDataObject(StringAndCustomPackage());
    const std::vector<DataEntry>& entries = data->GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].format.format, 13u);
    EXPECT_EQ(*entries[0].medium.block, MakeTextBlock("text"));
    EXPECT_EQ(entries[1].format.format, ClipboardFormatForType("Waveform"));
    EXPECT_EQ(*entries[1].medium.block, MakeByteBlock({'w', 'v'}));
    for (const DataEntry& entry : entries) {
        EXPECT_EQ(entry.format.tymed, 1u);
        EXPECT_EQ(entry.medium.tymed, 1u);
        EXPECT_FALSE(entry.medium.releaseObject);
    }

    std::unique_ptr<EnumFormatEtc> formats;
    ASSERT_EQ(data->EnumFormats(Ole::kDirectionGet, &formats), Ole::kOk);
    FormatEtc got[10];
    std::uint32_t fetched = 0;
    EXPECT_EQ(formats->Next(10, got, &fetched), Ole::kFalse);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(got[0].format, 13u);
    EXPECT_EQ(got[1].format, ClipboardFormatForType("Waveform"));
    EXPECT_EQ(formats->Reset(), Ole::kOk);
    EXPECT_EQ(formats->Skip(3), Ole::kFalse);
    formats->Reset();
    EXPECT_EQ(formats->Skip(1), Ole::kOk);
    std::unique_ptr<EnumFormatEtc> clone;
    ASSERT_EQ(formats->Clone(&clone), Ole::kOk);
    EXPECT_EQ(clone->Next(1, got, nullptr), Ole::kOk);
    EXPECT_EQ(got[0].format, ClipboardFormatForType("Waveform")) << "a clone keeps the position";
    EXPECT_EQ(formats->Clone(nullptr), Ole::kInvalidArgument);
    EXPECT_EQ(data->EnumFormats(Ole::kDirectionSet, &formats), Ole::kNotImplemented);
    EXPECT_EQ(data->EnumFormats(Ole::kDirectionGet, nullptr), Ole::kInvalidArgument);
}

TEST(DragDataObject, ATextProviderUnderFilePathsGivesATextBlock)
{
    DragData package;
    package.textProviders["FilePaths"] = [] { return String("/a"); };
    package.byteProviders["FilePaths"] = [](std::vector<char>&) { ADD_FAILURE() << "the text provider wins"; };
    const std::shared_ptr<DataObject> data = MakePackageDataObject(package);
    ASSERT_EQ(data->GetEntries().size(), 1u);
    EXPECT_EQ(data->GetEntries()[0].format.format, 15u);
    EXPECT_EQ(*data->GetEntries()[0].medium.block, MakeTextBlock("/a"));
}

TEST(DragDataObject, ReadsGiveCopiesOfMatchingEntriesOnly)
{
    DataObject data;
    data.Append(MakeTextEntry("String", "abc"));
    Medium medium;
    ASSERT_EQ(data.GetData(FormatEtcForType("String"), medium), Ole::kOk);
    medium.block->assign(2, 0);
    Medium again;
    data.GetData(FormatEtcForType("String"), again);
    EXPECT_EQ(ReadTextBlock(*again.block), String("abc")) << "the reader's copy is its own";

    struct Case
    {
        const char* what;
        std::uint32_t format, aspect, tymed;
    };
    for (const Case& c : {Case{"another format", 15, 1, 1}, Case{"another aspect", 13, 2, 1},
                          Case{"another medium", 13, 1, Ole::kMediumStream}}) {
        FormatEtc request;
        request.format = c.format;
        request.aspect = c.aspect;
        request.tymed = c.tymed;
        EXPECT_EQ(data.QueryGetData(request), Ole::kBadFormat) << c.what;
        EXPECT_EQ(data.GetData(request, medium), Ole::kBadFormat) << c.what;
    }
    FormatEtc any = FormatEtcForType("String");
    any.tymed = Ole::kMediumGlobal | Ole::kMediumStream;
    EXPECT_EQ(data.QueryGetData(any), Ole::kOk) << "media kinds need only share a bit";
}

TEST(DragDataObject, SetDataReplacesOrAppendsAndDropsAReferenceToItself)
{
    auto data = std::make_shared<DataObject>();
    data->Append(MakeTextEntry("String", "old"));
    EXPECT_EQ(data->SetData(FormatEtcForType("String"), MakeBlockMedium(MakeTextBlock("new")), false),
              Ole::kNotImplemented);

    Medium selfReleased = MakeBlockMedium(MakeTextBlock("new"));
    selfReleased.releaseObject = data;
    EXPECT_EQ(data->SetData(FormatEtcForType("String"), selfReleased, true), Ole::kOk);
    selfReleased = {};
    ASSERT_EQ(data->GetEntries().size(), 1u);
    EXPECT_EQ(ReadTextBlock(*data->GetEntries()[0].medium.block), String("new"));
    EXPECT_EQ(data.use_count(), 1) << "the entry holds no reference to its own object";

    EXPECT_EQ(data->SetData(FormatEtcForType("Waveform"), MakeBlockMedium(MakeByteBlock({'x'})), true), Ole::kOk);
    EXPECT_EQ(data->GetEntries().size(), 2u);
}

} // namespace
