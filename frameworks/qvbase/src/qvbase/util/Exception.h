#pragma once

// Exception::Base: the root of the exceptions the system throws for its own reasons (streams, parsers,
// history files, the network client). It carries the message and the throw site: source file, line and
// the OS error code (errno) read at the throw.

#include "qvbase/util/String.h"

#include <cerrno>
#include <cstdint>
#include <exception>

namespace Exception {

class Base : public std::exception
{
public:
    static constexpr std::uint32_t kNoOsError = 4294967295u;

    explicit Base(const String& message);
    Base(const Base&) = default;
    Base& operator=(const Base&) = default;
    ~Base() override = default;

    virtual String Describe() const;
    const char* what() const noexcept override;

    const String& GetMessage() const { return m_message; }
    const String& GetSourceFile() const { return m_sourceFile; }
    std::int32_t GetLine() const { return m_line; }
    std::uint32_t GetOsError() const { return m_osError; }

    void SetThrowSite(const char* sourceFile, std::int32_t line, std::uint32_t osError);

private:
    String m_message;
    String m_sourceFile;
    std::int32_t m_line = -1;
    std::uint32_t m_osError = kNoOsError;
    std::string m_what;
};

// Fills in the throw site of a freshly built exception and throws it.
template <typename E>
[[noreturn]] void ThrowAt(E exception, const char* sourceFile, std::int32_t line, int osError)
{
    exception.SetThrowSite(sourceFile, line, static_cast<std::uint32_t>(osError));
    throw exception;
}

} // namespace Exception

// Throws ExceptionType(message) with this source file, line and the current errno.
#define QV_THROW(ExceptionType, message)                                                                               \
    do {                                                                                                               \
        const int qvThrowErrno = errno;                                                                                \
        ::Exception::ThrowAt(ExceptionType(message), __FILE__, __LINE__, qvThrowErrno);                                \
    } while (0)
