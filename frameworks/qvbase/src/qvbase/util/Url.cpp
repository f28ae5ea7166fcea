#include "qvbase/util/Url.h"

#include "qvbase/util/HexDigit.h"

#include <string>

namespace Util::Url {

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";
constexpr const char* kLocalHost = "localhost";
constexpr unsigned kSchemeSeparatorLength = 3;

bool IsAsciiAlphanumeric(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsBlank(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool IsUnreservedOrSlash(unsigned char c)
{
    return IsAsciiAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
}

void AppendEscaped(std::string& out, unsigned char c)
{
    out += '%';
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 0x0F];
}

// Where the host starts: after the first "://", or at the start when there is none.
unsigned HostStart(const String& url)
{
    const checked_value<unsigned> separator = url.Find(kSchemeSeparator);
    return separator ? *separator + kSchemeSeparatorLength : 0;
}

} // namespace

String GetScheme(const String& url)
{
    if (!url.Find(kSchemeSeparator))
        return String("");
    return url.Left(url.Find(':').Value());
}

String GetHost(const String& url)
{
    const unsigned start = HostStart(url);
    const checked_value<unsigned> end = url.Find('/', start);
    return end ? url.Mid(start, *end - start) : url.Mid(start);
}

String GetPath(const String& url)
{
    const checked_value<unsigned> end = url.Find('/', HostStart(url));
    return end ? url.Mid(*end) : String("");
}

String Escape(const String& text, const String& blankReplacement)
{
    std::string out;
    out.reserve(text.Length());
    for (const char byte : text.View()) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsAsciiAlphanumeric(c))
            out += byte;
        else if (IsBlank(c))
            out += blankReplacement.View();
        else
            AppendEscaped(out, c);
    }
    return String::FromStd(out);
}

String Unescape(const String& text)
{
    const std::string_view in = text.View();
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int high = in[i] == '%' && i + 2 < in.size() ? HexDigitValue(in[i + 1]) : -1;
        const int low = high >= 0 ? HexDigitValue(in[i + 2]) : -1;
        if (low < 0) {
            out += in[i];
            continue;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return String::FromStd(out);
}

String FromLocalPath(const String& path)
{
    if (path.IsEmpty() || path[0] != '/')
        return String();
    std::string out = kFileScheme;
    for (const char byte : path.View()) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsUnreservedOrSlash(c))
            out += byte;
        else
            AppendEscaped(out, c);
    }
    return String::FromStd(out);
}

checked_value<String> ToLocalPath(const String& url)
{
    if (!url.StartsWith(kFileScheme))
        return {};
    String rest = url.Mid(String(kFileScheme).Length());
    if (rest.StartsWith(kLocalHost, false))
        rest = rest.Mid(String(kLocalHost).Length());
    if (rest.IsEmpty() || rest[0] != '/')
        return {};
    const std::string_view view = rest.View();
    const String path = Unescape(String::FromStd(view.substr(0, view.find_first_of("?#"))));
    if (path.View().find('\0') != std::string_view::npos)
        return {};
    return path;
}

} // namespace Util::Url
