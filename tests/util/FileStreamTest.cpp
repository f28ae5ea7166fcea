#include "qvbase/util/FileStream.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using Util::DataStream;
using Util::FileStream;
using Util::Exception::DataStreamIO;
using Flags = Util::File::OpenFlags;

class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }

    std::string Name() const { return m_folder / "stream.dat"; }
    FilePath Path() const { return FilePath(String::FromStd(Name())); }
    std::string Contents() const { return TempFolder::Read(Name()); }

    // Writes through a fresh stream with the given byte order and answers the file's bytes.
    std::string Written(std::int32_t byteOrder, const std::function<void(DataStream&)>& write) const
    {
        {
            FileStream stream(Path(), Flags::Write);
            stream.SetByteOrder(byteOrder);
            write(stream);
        }
        return Contents();
    }

    // A stream reading the given bytes.
    std::unique_ptr<FileStream> Reading(const std::string& bytes, std::int32_t byteOrder = 0) const
    {
        TempFolder::Write(Name(), bytes);
        auto stream = std::make_unique<FileStream>(Path(), Flags::Read);
        stream->SetByteOrder(byteOrder);
        return stream;
    }

    TempFolder m_folder;
};

std::string Reversed(std::string bytes)
{
    return std::string(bytes.rbegin(), bytes.rend());
}

// Runs a call that must raise and answers the message.
std::string RaisedMessage(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DataStreamIO& e) {
        EXPECT_TRUE(e.Describe().EndsWith("\nDataStreamIO\n"));
        return e.GetMessage().Bytes();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

TEST_F(FileStreamTest, ValuesAreTheirLittleEndianImagesAndReverseAboveByteOrderOne)
{
    struct Case
    {
        const char* type;
        std::function<void(DataStream&)> insert;
        std::function<bool(DataStream&)> extractsIt;
        std::string image;
    };
    const Case cases[] = {
        {"double", [](DataStream& s) { s.Insert(1.5); }, [](DataStream& s) { return s.ExtractDouble() == 1.5; },
         std::string("\0\0\0\0\0\0\xF8\x3F", 8)},
        {"float", [](DataStream& s) { s.Insert(1.5f); }, [](DataStream& s) { return s.ExtractFloat() == 1.5f; },
         std::string("\0\0\xC0\x3F", 4)},
        {"uint64", [](DataStream& s) { s.Insert(std::uint64_t{0x0102030405060708}); },
         [](DataStream& s) { return s.ExtractUInt64() == 0x0102030405060708u; }, "\x08\x07\x06\x05\x04\x03\x02\x01"},
        {"int64", [](DataStream& s) { s.Insert(std::int64_t{-2}); },
         [](DataStream& s) { return s.ExtractInt64() == -2; }, "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF"},
        {"uint32", [](DataStream& s) { s.Insert(std::uint32_t{0x01020304}); },
         [](DataStream& s) { return s.ExtractUInt() == 0x01020304u; }, "\x04\x03\x02\x01"},
        {"long", [](DataStream& s) { s.Insert(std::int32_t{-2}); }, [](DataStream& s) { return s.ExtractLong() == -2; },
         "\xFE\xFF\xFF\xFF"},
        {"ulong", [](DataStream& s) { s.Insert(std::uint32_t{0xA0B0C0D0}); },
         [](DataStream& s) { return s.ExtractULong() == 0xA0B0C0D0u; }, "\xD0\xC0\xB0\xA0"},
        {"ushort", [](DataStream& s) { s.Insert(std::uint16_t{258}); },
         [](DataStream& s) { return s.ExtractUShort() == 258; }, "\x02\x01"},
        {"short", [](DataStream& s) { s.Insert(std::int16_t{-2}); },
         [](DataStream& s) { return s.ExtractShort() == -2; }, "\xFE\xFF"},
        {"uchar", [](DataStream& s) { s.Insert(static_cast<unsigned char>(0xAB)); },
         [](DataStream& s) { return s.ExtractUChar() == 0xAB; }, "\xAB"},
        {"schar", [](DataStream& s) { s.Insert(static_cast<signed char>(-1)); },
         [](DataStream& s) { return s.ExtractSChar() == -1; }, "\xFF"},
        {"char", [](DataStream& s) { s.Insert('A'); }, [](DataStream& s) { return s.ExtractChar() == 'A'; }, "A"},
        {"bool", [](DataStream& s) { s.Insert(true); }, [](DataStream& s) { return s.ExtractBool(); }, "\x01"},
    };
    for (const Case& c : cases) {
        for (const std::int32_t order : {0, 1, 2, 7, -1}) {
            SCOPED_TRACE(std::string(c.type) + " byte order " + std::to_string(order));
            const std::string expected = order == 0 || order == 1 ? c.image : Reversed(c.image);
            EXPECT_EQ(Written(order, c.insert), expected);
            EXPECT_TRUE(c.extractsIt(*Reading(expected, order)));
        }
    }
}

TEST_F(FileStreamTest, ReadingUsesTheStreamsOwnByteOrder)
{
    EXPECT_EQ(Reading("\x01\x02", 0)->ExtractUShort(), 513);
    EXPECT_EQ(Reading("\x01\x02", 2)->ExtractUShort(), 258);
    EXPECT_TRUE(Reading("\x7F")->ExtractBool());
    EXPECT_FALSE(Reading(std::string(1, '\0'))->ExtractBool());
}

TEST_F(FileStreamTest, MixedValuesRoundTripInOrder)
{
    const std::string bytes = Written(0, [](DataStream& s) {
        s.Insert(std::int32_t{-7}).Insert(2.25).InsertString("Name").Insert(false).InsertBytes({1, 2, 3});
        s.Insert(std::uint64_t{1} << 40);
    });
    EXPECT_EQ(bytes.size(), 4u + 8u + 8u + 1u + 3u + 8u);

    auto stream = Reading(bytes);
    std::int32_t i = 0;
    double d = 0;
    String name;
    bool flag = true;
    DataStream::Bytes block(3);
    stream->Extract(i).Extract(d).ExtractString(name).Extract(flag).ExtractBytes(block);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(name, "Name");
    EXPECT_FALSE(flag);
    EXPECT_EQ(block, (DataStream::Bytes{1, 2, 3}));
    EXPECT_EQ(stream->ExtractUInt64(), std::uint64_t{1} << 40);
    EXPECT_EQ(stream->BytesRemaining(), 0);
}

TEST_F(FileStreamTest, StringsAreACountAndTheirBytes)
{
    struct Case
    {
        const char* what;
        String text;
        bool writeLength;
        std::int32_t order;
        std::string bytes;
    };
    const Case cases[] = {
        {"null", String(), true, 0, std::string(4, '\0')},
        {"empty", String(""), true, 0, std::string(4, '\0')},
        {"text", String("h\xC3\xA9"), true, 0, std::string("\x03\0\0\0h\xC3\xA9", 7)},
        {"swapped count", String("ab"), true, 2,
         std::string("\0\0\0\x02"
                     "ab",
                     6)},
        {"no count", String("ab"), false, 0, "ab"},
        {"no count, empty", String(""), false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Written(c.order,
                          [&](DataStream& s) {
                              s.SetWriteStringLength(c.writeLength);
                              s.InsertString(c.text);
                          }),
                  c.bytes);
    }

    String read("unchanged");
    Reading(std::string(4, '\0'))->ExtractString(read);
    EXPECT_TRUE(read.IsNull());
    Reading(std::string("\0\0\0\x02"
                        "ab",
                        6),
            2)
        ->ExtractString(read);
    EXPECT_EQ(read, "ab");
}

TEST_F(FileStreamTest, AZeroByteEndsAStoredText)
{
    String read;
    Reading(std::string("\x05\0\0\0ab\0cd", 9))->ExtractString(read);
    EXPECT_EQ(read.Bytes(), "ab");

    auto stream = Reading(std::string("\x03\0\0\0\0xy", 7));
    stream->ExtractString(read);
    EXPECT_TRUE(read.IsEmpty());
    EXPECT_FALSE(read.IsNull());
    EXPECT_EQ(stream->Tell(), 7);
}

TEST_F(FileStreamTest, StringLengthsAboveTheLimitAreRefusedAfterTheirCount)
{
    const std::string longest(200000, 'x');
    const std::string tooLong(200001, 'y');
    const std::string bytes = Written(0, [&](DataStream& s) {
        s.InsertString(String::FromStd(longest));
        s.InsertString(String::FromStd(tooLong));
    });
    auto stream = Reading(bytes);
    String read;
    stream->ExtractString(read);
    EXPECT_EQ(read.Bytes(), longest);
    const std::int64_t before = stream->Tell();
    EXPECT_EQ(RaisedMessage([&] { stream->ExtractString(read); }), "Improbable string length 200001");
    EXPECT_EQ(stream->Tell(), before + 4);
    EXPECT_EQ(read.Bytes(), longest);
}

TEST_F(FileStreamTest, TruncatedDataRaisesAndLeavesTheDestinationAsItWas)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::function<void(DataStream&)> read;
        const char* message;
    };
    const Case cases[] = {
        {"uint32", "\x01\x02",
         [](DataStream& s) {
             std::uint32_t v = 7;
             s.Extract(v);
             EXPECT_EQ(v, 7u);
         },
         "Can't extract 7: Attempt to read 4 bytes, only read 2 bytes"},
        {"double", "\x01\x02", [](DataStream& s) { s.ExtractDouble(); },
         "Can't extract 0.000000: Attempt to read 8 bytes, only read 2 bytes"},
        {"bool", "",
         [](DataStream& s) {
             bool b = true;
             s.Extract(b);
             EXPECT_TRUE(b);
         },
         "Can't extract 0: Attempt to read 1 bytes, only read 0 bytes"},
        {"char", "", [](DataStream& s) { s.ExtractChar(); },
         "Can't extract 0: Attempt to read 1 bytes, only read 0 bytes"},
        {"string count", "\x01\x02",
         [](DataStream& s) {
             String t("kept");
             s.ExtractString(t);
             EXPECT_EQ(t, "kept");
         },
         "Can't extract 0: Attempt to read 4 bytes, only read 2 bytes"},
        {"string text", std::string("\x0A\0\0\0abc", 7),
         [](DataStream& s) {
             String t("kept");
             s.ExtractString(t);
             EXPECT_EQ(t, "kept");
         },
         "Can't extract string: Attempt to read 10 bytes, only read 3 bytes"},
        {"bytes", "\x01\x02",
         [](DataStream& s) {
             DataStream::Bytes b(5);
             s.ExtractBytes(b);
         },
         "Can't extract 5 bytes: Attempt to read 5 bytes, only read 2 bytes"},
        {"read bytes", "\x01\x02",
         [](DataStream& s) {
             std::uint8_t b[5];
             s.ReadBytes(5, b);
         },
         "Can't read 5 bytes: Attempt to read 5 bytes, only read 2 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stream = Reading(c.bytes);
        EXPECT_EQ(RaisedMessage([&] { c.read(*stream); }), c.message);
        EXPECT_TRUE(stream->IsEOF());
        // The stream goes on working from where its file stands.
        stream->Seek(0);
        EXPECT_FALSE(stream->IsEOF());
        EXPECT_EQ(stream->BytesRemaining(), static_cast<std::int64_t>(c.bytes.size()));
    }
}

TEST_F(FileStreamTest, FailedWritesNameTheValueAndTheFileError)
{
    struct Case
    {
        const char* what;
        std::function<void(DataStream&)> write;
        const char* message;
    };
    const Case cases[] = {
        {"ushort", [](DataStream& s) { s.Insert(std::uint16_t{258}); },
         "Can't insert 258: Attempt to write 2 bytes, only wrote 0 bytes"},
        {"swapped ushort",
         [](DataStream& s) {
             s.SetByteOrder(2);
             s.Insert(std::uint16_t{258});
         },
         "Can't insert 258: Attempt to write 2 bytes, only wrote 0 bytes"},
        {"int64", [](DataStream& s) { s.Insert(std::int64_t{-5}); },
         "Can't insert -5: Attempt to write 8 bytes, only wrote 0 bytes"},
        {"schar", [](DataStream& s) { s.Insert(static_cast<signed char>(-3)); },
         "Can't insert -3: Attempt to write 1 bytes, only wrote 0 bytes"},
        {"char", [](DataStream& s) { s.Insert('x'); }, "Can't insert x: Attempt to write 1 bytes, only wrote 0 bytes"},
        {"bool", [](DataStream& s) { s.Insert(true); }, "Can't insert 1: Attempt to write 1 bytes, only wrote 0 bytes"},
        {"string count", [](DataStream& s) { s.InsertString("abc"); },
         "Can't insert 3: Attempt to write 4 bytes, only wrote 0 bytes"},
        {"string text",
         [](DataStream& s) {
             s.SetWriteStringLength(false);
             s.InsertString("abc");
         },
         "Can't insert abc: Attempt to write 3 bytes, only wrote 0 bytes"},
        {"bytes",
         [](DataStream& s) {
             s.InsertBytes({1, 2, 3});
         },
         "Can't insert 3 bytes: Attempt to write 3 bytes, only wrote 0 bytes"},
        {"write bytes",
         [](DataStream& s) {
             const std::uint8_t b[3] = {};
             s.WriteBytes(3, b);
         },
         "Can't write 3 bytes: Attempt to write 3 bytes, only wrote 0 bytes"},
        {"seek", [](DataStream& s) { s.Seek(std::numeric_limits<std::uint64_t>::max()); },
         "Can't seek to 18446744073709551615: Seek to 18446744073709551615 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto readOnly = Reading("abc");
        EXPECT_EQ(RaisedMessage([&] { c.write(*readOnly); }), c.message);
    }
}

TEST_F(FileStreamTest, EmptyTransfersTouchNothing)
{
    auto stream = Reading("");
    DataStream::Bytes none;
    stream->ExtractBytes(none);
    stream->ReadBytes(0, nullptr);
    stream->WriteBytes(0, nullptr);
    stream->InsertBytes(none);
    EXPECT_EQ(stream->Tell(), 0);
    EXPECT_FALSE(stream->IsEOF());
}

TEST_F(FileStreamTest, OpeningAMissingFileRaises)
{
    EXPECT_EQ(RaisedMessage([&] { FileStream stream(Path(), Flags::Read); }), "Can't open file: Error opening file");
}

TEST_F(FileStreamTest, PositionAndSizeOfAStreamBeingWritten)
{
    FileStream stream(Path(), Flags::Write);
    stream.Insert(std::uint32_t{1}).Insert(std::uint16_t{2});
    EXPECT_EQ(stream.Tell(), 6);
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.BytesRemaining(), 0);
    stream.Seek(2);
    EXPECT_EQ(stream.BytesRemaining(), 4);
}

TEST_F(FileStreamTest, SkipCountsPastFourGibibytesWithoutWrapping)
{
    constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
    auto stream = Reading("");
    stream->Seek(kFourGiB - 16);
    stream->Skip(32);
    EXPECT_EQ(stream->Tell(), static_cast<std::int64_t>(kFourGiB + 16));
    stream->Skip(0);
    EXPECT_EQ(stream->Tell(), static_cast<std::int64_t>(kFourGiB + 16));
}

} // namespace
