#pragma once

// Util::FileStream: the binary data stream over a file it owns. The constructor opens the file (and
// raises when it cannot), the destructor closes it. After a failure the stream keeps working from
// wherever its file stands.

#include "qvbase/util/DataStream.h"
#include "qvbase/util/File.h"
#include "qvbase/util/FilePath.h"

#include <cstdint>

namespace Util {

class FileStream : public DataStream
{
public:
    // Strings longer than this are refused on reading.
    static constexpr std::uint32_t kMaxStringLength = 200000;

    static constexpr const char* kCantOpen = "Can't open file: %1";
    static constexpr const char* kCantExtract = "Can't extract %1: %2";
    static constexpr const char* kImprobableStringLength = "Improbable string length %1";
    static constexpr const char* kCantExtractString = "Can't extract string: %2";
    static constexpr const char* kCantExtractBytes = "Can't extract %1 bytes: %2";
    static constexpr const char* kCantReadBytes = "Can't read %1 bytes: %2";
    static constexpr const char* kCantInsert = "Can't insert %1: %2";
    static constexpr const char* kCantInsertBytes = "Can't insert %1 bytes: %2";
    static constexpr const char* kCantWriteBytes = "Can't write %1 bytes: %2";
    static constexpr const char* kCantSeek = "Can't seek to %1: %2";

    // openFlags are File::OpenFlags: Read (2) to read an existing file, Write (4) to write a new one.
    FileStream(const FilePath& path, unsigned openFlags);
    ~FileStream() override = default;

    std::int32_t GetByteOrder() const override { return m_byteOrder; }
    void SetByteOrder(std::int32_t byteOrder) override { m_byteOrder = byteOrder; }
    bool GetWriteStringLength() const override { return m_writeStringLength; }
    void SetWriteStringLength(bool write) override { m_writeStringLength = write; }

    FileStream& ExtractBytes(Bytes& bytes) override;
    FileStream& ExtractString(String& text) override;

    FileStream& Extract(double& value) override;
    FileStream& Extract(float& value) override;
    FileStream& Extract(std::uint64_t& value) override;
    FileStream& Extract(std::int64_t& value) override;
    FileStream& Extract(std::uint32_t& value) override;
    FileStream& Extract(std::int32_t& value) override;
    FileStream& Extract(std::uint16_t& value) override;
    FileStream& Extract(std::int16_t& value) override;
    FileStream& Extract(unsigned char& value) override;
    FileStream& Extract(signed char& value) override;
    FileStream& Extract(char& value) override;
    FileStream& Extract(bool& value) override;

    void ReadBytes(unsigned count, std::uint8_t* buffer) override;

    FileStream& InsertBytes(const Bytes& bytes) override;
    FileStream& InsertString(const String& text) override;

    FileStream& Insert(double value) override;
    FileStream& Insert(float value) override;
    FileStream& Insert(std::uint64_t value) override;
    FileStream& Insert(std::int64_t value) override;
    FileStream& Insert(std::uint32_t value) override;
    FileStream& Insert(std::int32_t value) override;
    FileStream& Insert(std::uint16_t value) override;
    FileStream& Insert(std::int16_t value) override;
    FileStream& Insert(unsigned char value) override;
    FileStream& Insert(signed char value) override;
    FileStream& Insert(char value) override;
    FileStream& Insert(bool value) override;

    void WriteBytes(unsigned count, const std::uint8_t* buffer) override;

    bool IsEOF() const override { return m_file.IsEOF(); }
    std::int64_t Tell() const override { return m_file.Tell().ValueOr(0); }
    std::int64_t GetSize() const override { return m_file.GetSize().ValueOr(0); }
    std::int64_t BytesRemaining() const override { return GetSize() - Tell(); }
    void Seek(std::uint64_t position) override;

private:
    bool SwapsBytes() const { return static_cast<std::uint32_t>(m_byteOrder) > 1; }

    template <typename T>
    FileStream& ExtractValue(T& value);
    template <typename T>
    FileStream& InsertValue(T value);

    File m_file;
    std::int32_t m_byteOrder = 0;
    bool m_writeStringLength = true;
};

} // namespace Util
