#pragma once

// Util::DataStream: the binary stream interface. Values go out as their raw little-endian images, one
// after another, with no tags, padding or framing; a byte-order setting above 1 reverses every 2-, 4-
// and 8-byte value. A String is a 32-bit byte count followed by its UTF-8 bytes. Every failure raises
// Util::Exception::DataStreamIO. A stream is used from one thread at a time.

#include "qvbase/util/Exception.h"
#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace Util {

namespace Exception {

// Raised by every failing stream operation.
class DataStreamIO : public ::Exception::Base
{
public:
    using ::Exception::Base::Base;
    String Describe() const override { return ::Exception::Base::Describe() + "\nDataStreamIO\n"; }
};

} // namespace Exception

class DataStream
{
public:
    using Bytes = std::vector<std::uint8_t>;

    DataStream() = default;
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    virtual std::int32_t GetByteOrder() const = 0;
    virtual void SetByteOrder(std::int32_t byteOrder) = 0;
    virtual bool GetWriteStringLength() const = 0;
    virtual void SetWriteStringLength(bool write) = 0;

    // Reads as many bytes as the vector holds.
    virtual DataStream& ExtractBytes(Bytes& bytes) = 0;
    virtual DataStream& ExtractString(String& text) = 0;

    // The 4-byte "long" values of the format are the 32-bit overloads.
    virtual DataStream& Extract(double& value) = 0;
    virtual DataStream& Extract(float& value) = 0;
    virtual DataStream& Extract(std::uint64_t& value) = 0;
    virtual DataStream& Extract(std::int64_t& value) = 0;
    virtual DataStream& Extract(std::uint32_t& value) = 0;
    virtual DataStream& Extract(std::int32_t& value) = 0;
    virtual DataStream& Extract(std::uint16_t& value) = 0;
    virtual DataStream& Extract(std::int16_t& value) = 0;
    virtual DataStream& Extract(unsigned char& value) = 0;
    virtual DataStream& Extract(signed char& value) = 0;
    virtual DataStream& Extract(char& value) = 0;
    virtual DataStream& Extract(bool& value) = 0;

    double ExtractDouble() { return ExtractAs<double>(); }
    float ExtractFloat() { return ExtractAs<float>(); }
    std::uint32_t ExtractULong() { return ExtractAs<std::uint32_t>(); }
    std::int32_t ExtractLong() { return ExtractAs<std::int32_t>(); }
    std::uint64_t ExtractUInt64() { return ExtractAs<std::uint64_t>(); }
    std::int64_t ExtractInt64() { return ExtractAs<std::int64_t>(); }
    std::uint32_t ExtractUInt() { return ExtractAs<std::uint32_t>(); }
    std::int32_t ExtractInt() { return ExtractAs<std::int32_t>(); }
    std::uint16_t ExtractUShort() { return ExtractAs<std::uint16_t>(); }
    std::int16_t ExtractShort() { return ExtractAs<std::int16_t>(); }
    unsigned char ExtractUChar() { return ExtractAs<unsigned char>(); }
    signed char ExtractSChar() { return static_cast<signed char>(ExtractAs<char>()); }
    char ExtractChar() { return ExtractAs<char>(); }
    bool ExtractBool() { return ExtractAs<bool>(); }

    virtual void ReadBytes(unsigned count, std::uint8_t* buffer) = 0;

    virtual DataStream& InsertBytes(const Bytes& bytes) = 0;
    virtual DataStream& InsertString(const String& text) = 0;

    virtual DataStream& Insert(double value) = 0;
    virtual DataStream& Insert(float value) = 0;
    virtual DataStream& Insert(std::uint64_t value) = 0;
    virtual DataStream& Insert(std::int64_t value) = 0;
    virtual DataStream& Insert(std::uint32_t value) = 0;
    virtual DataStream& Insert(std::int32_t value) = 0;
    virtual DataStream& Insert(std::uint16_t value) = 0;
    virtual DataStream& Insert(std::int16_t value) = 0;
    virtual DataStream& Insert(unsigned char value) = 0;
    virtual DataStream& Insert(signed char value) = 0;
    virtual DataStream& Insert(char value) = 0;
    virtual DataStream& Insert(bool value) = 0;

    virtual void WriteBytes(unsigned count, const std::uint8_t* buffer) = 0;

    virtual bool IsEOF() const = 0;
    virtual std::int64_t Tell() const = 0;
    virtual std::int64_t GetSize() const = 0;
    virtual std::int64_t BytesRemaining() const = 0;
    virtual void Seek(std::uint64_t position) = 0;

    // Moves count bytes on from the current position (in 64 bits: no wrap at 4 GiB).
    void Skip(unsigned count) { Seek(static_cast<std::uint64_t>(Tell()) + count); }

    virtual ~DataStream() = default;

private:
    template <typename T>
    T ExtractAs()
    {
        T value{};
        Extract(value);
        return value;
    }
};

} // namespace Util
