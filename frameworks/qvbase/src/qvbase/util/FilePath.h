#pragma once

// FilePath: a file or folder path. Holds the text it was made from, made absolute when it is made
// (a leading "~" from HOME, a relative text against the current folder), and computes canonical forms on
// demand: a forward-slash form for comparison and display, and the native form handed to the OS.
// '/' and '\' are both read as separators. A null path means no path. A plain value without shared
// state; ExpandHome reads the process's environment and current folder.

#include "qvbase/util/String.h"

#include <utility>

namespace Util {

// The text before the last '.', or the whole text when it has none.
String RemoveExtension(const String& name);
// The text after the last '.' (null when the '.' is the last character); empty, not null, without a '.'.
String GetExtension(const String& name);

} // namespace Util

class FilePath
{
public:
    static constexpr const char* kLongPathPrefix = "\\\\?\\";
    static constexpr const char* kHomeVariable = "HOME";

    FilePath() = default; // null
    // A blank text (empty after Simplified) gives a null path; otherwise the text passed through ExpandHome.
    FilePath(const String& text);
    FilePath(const char* text);

    // A blank text gives a null path; otherwise ExpandHome, then "/" appended unless the text already
    // ends with a separator.
    static FilePath AsDirectory(const String& text);
    // A leading "~" becomes the home folder; a relative text is made absolute against the current folder.
    static String ExpandHome(const String& text);

    const String& GetText() const { return m_text; }
    bool IsNull() const { return m_text.IsNull(); }
    bool IsEmpty() const { return m_text.IsEmpty(); }

    // --- Joining (the text is appended as it is; no separator is inserted) -----------------------
    friend FilePath operator+(const FilePath& path, const String& text);
    friend FilePath operator+(const FilePath& path, const char* text) { return path + String(text); }
    FilePath AppendDirectory(const String& name) const;
    // Null for an empty path; otherwise the parent in directory form.
    FilePath GetParentDirectory() const;

    // --- Canonical forms ---------------------------------------------------------------------------
    String ToLongPath() const { return ToLongPath(m_text); }
    static String ToLongPath(const String& text);
    // Forward slashes, no trailing or repeated separator (a leading "//" stays), ".." resolved.
    static String ResolveDots(const String& text);
    // ResolveDots, then exactly one trailing "/".
    static String Normalize(const String& text);
    String Normalized() const;
    // Normalized without its trailing "/" (the root stays "/").
    String ToString() const;
    // The OS form in directory form: ends in the separator.
    String ToNative() const;
    // The OS form without a trailing separator (the root stays "/"): the text handed to the file calls.
    String ToNativeString() const;
    static String ReplaceSlashesWithBackslashes(const String& text);
    static String ReplaceBackslashesWithSlashes(const String& text);
    // The "file://" URL of the path; null for a null or empty path.
    String ToFileUrl() const;
    // The "file://" URL of FilePath(text); null for a blank text and for a text that already is a URL.
    static String ToFileUrl(const String& text);

    // --- Names and tests (trailing separators are ignored) -----------------------------------------
    // False for an empty text and for a text that begins with a separator; true otherwise.
    static bool IsRelative(const String& text);
    String GetFileName() const { return GetFileName(m_text); }
    static String GetFileName(const String& text);
    void GetFileNameInto(String& name) const { name = GetFileName(); }
    String GetBaseName() const { return Util::RemoveExtension(GetFileName()); }
    String GetExtension() const { return Util::GetExtension(GetFileName()); }
    // The parent folder's text: "/" for a top-level entry, "." when the text has no separator.
    String GetParent() const { return GetParent(m_text); }
    static String GetParent(const String& text);

    // Equal texts (String equality).
    friend bool operator==(const FilePath& a, const FilePath& b) { return a.m_text == b.m_text; }
    // Case-insensitive order of the normalised forms; paths that differ only in case are ordered by
    // their exact normalised bytes, so that they stay apart.
    friend bool operator<(const FilePath& a, const FilePath& b);

private:
    struct Expanded
    {
    };
    FilePath(Expanded, String text) : m_text(std::move(text)) {}

    String m_text;
};
