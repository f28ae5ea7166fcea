#pragma once

// A folder-listing pattern: split at its first '*' into a prefix and a suffix, compared ignoring ASCII
// case. Matches as a wildcard search followed by the prefix and suffix test would: without a '*' the whole
// name must match, and the prefix and the suffix never overlap. An empty pattern is "*".

#include "qvbase/util/String.h"

namespace Util {

class NamePattern
{
public:
    explicit NamePattern(const String& pattern)
    {
        const String text = pattern.IsEmpty() ? String("*") : pattern;
        const checked_value<unsigned> star = text.Find('*');
        m_hasStar = star.IsPresent();
        m_prefix = (star ? text.Left(*star) : text).ToLower();
        m_suffix = (star ? text.Mid(*star + 1) : String("")).ToLower();
    }

    bool Matches(const String& name) const
    {
        const String lower = name.ToLower();
        if (!m_hasStar)
            return lower.View() == m_prefix.View();
        return lower.Length() >= m_prefix.Length() + m_suffix.Length() && lower.StartsWith(m_prefix) &&
               lower.EndsWith(m_suffix);
    }

private:
    bool m_hasStar = false;
    String m_prefix;
    String m_suffix;
};

} // namespace Util
