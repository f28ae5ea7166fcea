#include "qvbase/util/Error.h"

namespace Util {

BasicErrorBase::BasicErrorBase(const String& category, std::int32_t code, const char* format)
    : m_category(category), m_code(code), m_format(format)
{
}

void BasicErrorBase::AppendArg(const String& text)
{
    m_args.push_back(String("%1").Arg(text));
}

BasicErrorBase& BasicErrorBase::AddArg(const String& arg)
{
    // A null argument is stored as an empty text.
    AppendArg(arg.IsNull() ? String("") : arg);
    return *this;
}

BasicErrorBase& BasicErrorBase::AddArg(std::uint32_t arg)
{
    AppendArg(String::Number(static_cast<unsigned>(arg)));
    return *this;
}

BasicErrorBase& BasicErrorBase::AddArg(std::uint64_t arg)
{
    AppendArg(String::Number(arg));
    return *this;
}

ErrorArgs BasicErrorBase::GetArgs() const
{
    if (m_args.empty())
        return {};
    return {m_args.data(), static_cast<unsigned>(m_args.size())};
}

String BasicErrorBase::BuildMessage() const
{
    String message = GetFormat();
    const ErrorArgs args = GetArgs();
    for (unsigned i = 0; i < args.count; ++i)
        message = message.Arg(args.data[i]);
    return message;
}

} // namespace Util
