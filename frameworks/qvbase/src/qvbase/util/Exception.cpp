#include "qvbase/util/Exception.h"

namespace Exception {

Base::Base(const String& message) : m_message(message)
{
    m_what = m_message.Bytes();
}

void Base::SetThrowSite(const char* sourceFile, std::int32_t line, std::uint32_t osError)
{
    m_sourceFile = String(sourceFile);
    m_line = line;
    m_osError = osError;
}

String Base::Describe() const
{
    const String site = String("%1 (%2): Thrown, GetLastError(): %3\n")
                            .Arg(m_sourceFile)
                            .Arg(static_cast<int>(m_line))
                            .Arg(static_cast<unsigned>(m_osError));
    return String("Base:\n\t") + m_message + "\n\t" + site;
}

const char* Base::what() const noexcept
{
    return m_what.c_str();
}

} // namespace Exception
