#include "qvbase/util/FilePath.h"

#include "qvbase/util/Url.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace Util {

String RemoveExtension(const String& name)
{
    const checked_value<unsigned> dot = name.ReverseFind('.');
    return dot ? name.Left(*dot) : name;
}

String GetExtension(const String& name)
{
    const checked_value<unsigned> dot = name.ReverseFind('.');
    if (!dot)
        return String("");
    return name.Mid(*dot + 1); // null when the '.' is the last character
}

} // namespace Util

namespace {

constexpr char kSlash = '/';
constexpr char kBackslash = '\\';
constexpr const char* kHomeShorthand = "~";
constexpr std::size_t kInitialCwdBuffer = 1024;

bool IsSeparator(char c)
{
    return c == kSlash || c == kBackslash;
}

// Byte-wise replacement that keeps every byte, NULs included (a NUL must reach the checks of the
// OS calls rather than silently shorten the path).
std::string ReplaceBytes(std::string_view text, char from, char to)
{
    std::string out(text);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// The text without its trailing '/' and '\'; null stays null.
String WithoutTrailingSeparators(const String& text)
{
    if (text.IsNull())
        return text;
    std::string_view view = text.View();
    while (!view.empty() && IsSeparator(view.back()))
        view.remove_suffix(1);
    return String::FromStd(view);
}

checked_value<unsigned> LastSeparator(const String& text)
{
    const std::size_t at = text.View().find_last_of("/\\");
    if (at == std::string_view::npos)
        return {};
    return static_cast<unsigned>(at);
}

String CurrentFolder()
{
    std::vector<char> buffer(kInitialCwdBuffer);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return String();
        buffer.resize(buffer.size() * 2);
    }
    return String(buffer.data());
}

// Removes each ".." with the piece before it, walking from the first; "." pieces stay.
// A ".." right after the root is dropped alone: the root has no parent, and removing the root
// would turn an absolute path into a relative one.
void ResolveDotDot(std::vector<std::string_view>& pieces)
{
    for (std::size_t i = 0; i < pieces.size();) {
        if (pieces[i] != ".." || i == 0) {
            ++i;
            continue;
        }
        if (pieces[i - 1].empty()) {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i - 1),
                     pieces.begin() + static_cast<std::ptrdiff_t>(i + 1));
        --i;
    }
}

// Normalized without its trailing separator; the root keeps its "/".
String WithoutDirectorySeparator(const String& normalized)
{
    if (normalized.Length() <= 1)
        return normalized;
    return normalized.Left(normalized.Length() - 1);
}

bool IsSchemeCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '+' || c == '-' || c == '.';
}

// True when the text begins with a URL scheme followed by "://".
bool LooksLikeUrl(const String& text)
{
    const String scheme = Util::Url::GetScheme(text);
    return !scheme.IsEmpty() && std::isalpha(static_cast<unsigned char>(scheme[0])) &&
           std::all_of(scheme.View().begin(), scheme.View().end(), IsSchemeCharacter);
}

} // namespace

// --- Construction and joining --------------------------------------------------------------------

FilePath::FilePath(const String& text)
{
    if (!text.Simplified().IsEmpty())
        m_text = ExpandHome(text);
}

FilePath::FilePath(const char* text) : FilePath(String(text))
{
}

FilePath FilePath::AsDirectory(const String& text)
{
    if (text.Simplified().IsEmpty())
        return FilePath();
    String expanded = ExpandHome(text);
    if (expanded.IsEmpty() || !IsSeparator(expanded[expanded.Length() - 1]))
        expanded += String("/");
    return FilePath(Expanded{}, std::move(expanded));
}

String FilePath::ExpandHome(const String& text)
{
    const String source = text.View() == kHomeShorthand ? String("~/") : text;
    if (source.Length() >= 2 && source[0] == '~' && IsSeparator(source[1])) {
        const char* home = std::getenv(kHomeVariable);
        const String prefix = home ? String(home) + "/" : String("/");
        return prefix + source.Mid(2);
    }
    if (!IsRelative(source))
        return source;
    const String folder = CurrentFolder();
    return (folder.IsNull() ? String("/") : folder + "/") + source;
}

FilePath operator+(const FilePath& path, const String& text)
{
    return FilePath(path.m_text + text);
}

FilePath FilePath::AppendDirectory(const String& name) const
{
    return AsDirectory(m_text + name);
}

FilePath FilePath::GetParentDirectory() const
{
    if (IsEmpty())
        return FilePath();
    return AsDirectory(GetParent());
}

// --- Canonical forms -------------------------------------------------------------------------------

String FilePath::ToLongPath(const String& text)
{
    // No short names exist here: every path is already in its long form.
    return text;
}

String FilePath::ResolveDots(const String& text)
{
    if (text.IsEmpty())
        return text;
    std::string_view view = text.View();
    if (view.starts_with(kLongPathPrefix))
        view.remove_prefix(std::string_view(kLongPathPrefix).size());
    const std::string slashed = ReplaceBytes(view, kBackslash, kSlash);

    std::string_view trimmed = slashed;
    while (trimmed.size() > 1 && trimmed.back() == kSlash)
        trimmed.remove_suffix(1);

    // Runs of '/' become one, except a leading "//" (UNC).
    std::string collapsed;
    if (trimmed.starts_with("//")) {
        collapsed = "//";
        trimmed.remove_prefix(2);
    }
    for (const char c : trimmed)
        if (c != kSlash || collapsed.empty() || collapsed.back() != kSlash)
            collapsed += c;

    std::vector<std::string_view> pieces;
    std::string_view rest = collapsed;
    for (std::size_t at; (at = rest.find(kSlash)) != std::string_view::npos; rest.remove_prefix(at + 1))
        pieces.push_back(rest.substr(0, at));
    pieces.push_back(rest);
    ResolveDotDot(pieces);

    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            joined += kSlash;
        joined += pieces[i];
    }
    if (joined.empty() && collapsed.starts_with(kSlash))
        joined = kSlash; // only the root was left
    return String::FromStd(joined);
}

String FilePath::Normalize(const String& text)
{
    std::string out = ResolveDots(text).Bytes() + kSlash;
    while (out.ends_with("//"))
        out.pop_back();
    return String::FromStd(out);
}

String FilePath::Normalized() const
{
    // A null or empty path has no canonical form: it must never stand for the root folder.
    if (IsEmpty())
        return m_text;
    return Normalize(ToLongPath());
}

String FilePath::ToString() const
{
    return WithoutDirectorySeparator(Normalized());
}

String FilePath::ToNative() const
{
    return Normalized();
}

String FilePath::ToNativeString() const
{
    return WithoutDirectorySeparator(ToNative());
}

String FilePath::ReplaceSlashesWithBackslashes(const String& text)
{
    return text.Replace(kSlash, kBackslash);
}

String FilePath::ReplaceBackslashesWithSlashes(const String& text)
{
    return text.Replace(kBackslash, kSlash);
}

String FilePath::ToFileUrl() const
{
    if (IsEmpty())
        return String();
    const String url = Util::Url::FromLocalPath(ToNativeString());
    return url.IsEmpty() ? String() : url;
}

String FilePath::ToFileUrl(const String& text)
{
    if (LooksLikeUrl(text))
        return String();
    return FilePath(text).ToFileUrl();
}

// --- Names and tests -------------------------------------------------------------------------------

bool FilePath::IsRelative(const String& text)
{
    return !text.IsEmpty() && !IsSeparator(text[0]);
}

String FilePath::GetFileName(const String& text)
{
    const String trimmed = WithoutTrailingSeparators(text);
    const checked_value<unsigned> at = LastSeparator(trimmed);
    return at ? trimmed.Mid(*at + 1) : trimmed;
}

String FilePath::GetParent(const String& text)
{
    const String trimmed = WithoutTrailingSeparators(text);
    const checked_value<unsigned> at = LastSeparator(trimmed);
    if (!at)
        return String(".");
    return *at == 0 ? String("/") : trimmed.Left(*at);
}

bool operator<(const FilePath& a, const FilePath& b)
{
    const auto key = [](const FilePath& path) {
        return path.IsEmpty() ? String("") : FilePath::Normalize(path.m_text);
    };
    const String exactA = key(a);
    const String exactB = key(b);
    const String foldedA = FilePath::ToLongPath(exactA.ToLower());
    const String foldedB = FilePath::ToLongPath(exactB.ToLower());
    if (foldedA < foldedB || foldedB < foldedA)
        return foldedA < foldedB;
    return exactA < exactB;
}
