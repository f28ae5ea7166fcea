#include "qvbase/util/FileStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Util {

namespace {

using Exception::DataStreamIO;

template <typename T>
T Reversed(T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// A value as it shows in a message: decimal for the integers, the default formatting for floating
// point, the character itself for char.
template <typename T>
String WithValue(const String& text, T value)
{
    return text.Arg(value);
}

String WithValue(const String& text, unsigned char value)
{
    return text.Arg(static_cast<unsigned>(value));
}

String WithValue(const String& text, signed char value)
{
    return text.Arg(static_cast<int>(value));
}

// In extract messages a char shows as its code: a NUL character would cut the message short.
template <typename T>
String WithExtractValue(const String& text, T value)
{
    if constexpr (std::is_same_v<T, char>)
        return text.Arg(static_cast<int>(value));
    else
        return WithValue(text, value);
}

} // namespace

FileStream::FileStream(const FilePath& path, unsigned openFlags) : m_file(path)
{
    if (File::VoidResult opened = m_file.Open(openFlags); !opened)
        QV_THROW(DataStreamIO, String(kCantOpen).Arg(opened.GetError().GetMessage()));
}

template <typename T>
FileStream& FileStream::ExtractValue(T& value)
{
    Result<T, File::Error> read = m_file.ReadValue<T>();
    if (!read)
        QV_THROW(DataStreamIO, WithExtractValue(String(kCantExtract), value).Arg(read.GetError().GetMessage()));
    value = SwapsBytes() ? Reversed(read.Value()) : read.Value();
    return *this;
}

template <typename T>
FileStream& FileStream::InsertValue(T value)
{
    const T image = SwapsBytes() ? Reversed(value) : value;
    if (File::VoidResult written = m_file.WriteValue(image); !written)
        QV_THROW(DataStreamIO, WithValue(String(kCantInsert), value).Arg(written.GetError().GetMessage()));
    return *this;
}

FileStream& FileStream::Extract(double& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(float& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::uint64_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::int64_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::uint32_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::int32_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::uint16_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(std::int16_t& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(unsigned char& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(signed char& value)
{
    return ExtractValue(value);
}
FileStream& FileStream::Extract(char& value)
{
    return ExtractValue(value);
}

FileStream& FileStream::Extract(bool& value)
{
    unsigned char byte = 0;
    ExtractValue(byte);
    value = byte != 0;
    return *this;
}

FileStream& FileStream::Insert(double value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(float value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::uint64_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::int64_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::uint32_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::int32_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::uint16_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(std::int16_t value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(unsigned char value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(signed char value)
{
    return InsertValue(value);
}
FileStream& FileStream::Insert(char value)
{
    return InsertValue(value);
}

FileStream& FileStream::Insert(bool value)
{
    return Insert(static_cast<signed char>(value ? 1 : 0));
}

FileStream& FileStream::ExtractString(String& text)
{
    std::uint32_t count = 0;
    Extract(count);
    if (count > kMaxStringLength)
        QV_THROW(DataStreamIO, String(kImprobableStringLength).Arg(count));
    if (count == 0) {
        text = String();
        return *this;
    }
    std::vector<char> buffer(std::size_t{count} + 1);
    if (File::VoidResult read = m_file.Read(buffer.data(), count); !read)
        QV_THROW(DataStreamIO, String(kCantExtractString).Arg(read.GetError().GetMessage()));
    buffer[count] = '\0';
    text = String(buffer.data(), count); // up to the first zero byte
    return *this;
}

FileStream& FileStream::InsertString(const String& text)
{
    const auto count = static_cast<std::uint32_t>(text.Bytes().size());
    if (m_writeStringLength)
        Insert(count);
    if (count == 0)
        return *this;
    if (File::VoidResult written = m_file.Write(text.Bytes().data(), count); !written)
        QV_THROW(DataStreamIO, String(kCantInsert).Arg(text).Arg(written.GetError().GetMessage()));
    return *this;
}

FileStream& FileStream::ExtractBytes(Bytes& bytes)
{
    if (bytes.empty())
        return *this;
    if (File::VoidResult read = m_file.ReadInto(bytes); !read)
        QV_THROW(DataStreamIO,
                 String(kCantExtractBytes).Arg(std::uint64_t{bytes.size()}).Arg(read.GetError().GetMessage()));
    return *this;
}

void FileStream::ReadBytes(unsigned count, std::uint8_t* buffer)
{
    if (count == 0)
        return;
    if (File::VoidResult read = m_file.Read(buffer, count); !read)
        QV_THROW(DataStreamIO, String(kCantReadBytes).Arg(count).Arg(read.GetError().GetMessage()));
}

FileStream& FileStream::InsertBytes(const Bytes& bytes)
{
    // Write's count is 32-bit: larger blocks go out in pieces so that no byte is dropped.
    constexpr std::size_t kMaxPiece = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<std::uint32_t>(std::min(bytes.size() - done, kMaxPiece));
        if (File::VoidResult written = m_file.Write(bytes.data() + done, piece); !written)
            QV_THROW(DataStreamIO,
                     String(kCantInsertBytes).Arg(std::uint64_t{bytes.size()}).Arg(written.GetError().GetMessage()));
        done += piece;
    }
    return *this;
}

void FileStream::WriteBytes(unsigned count, const std::uint8_t* buffer)
{
    if (count == 0)
        return;
    if (File::VoidResult written = m_file.Write(buffer, count); !written)
        QV_THROW(DataStreamIO, String(kCantWriteBytes).Arg(count).Arg(written.GetError().GetMessage()));
}

void FileStream::Seek(std::uint64_t position)
{
    if (File::VoidResult moved = m_file.Seek(position); !moved)
        QV_THROW(DataStreamIO, String(kCantSeek).Arg(position).Arg(moved.GetError().GetMessage()));
}

} // namespace Util
