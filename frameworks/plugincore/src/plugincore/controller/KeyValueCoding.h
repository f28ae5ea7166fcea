#pragma once

// Controller::KeyValueCoding: makes an object's named values reachable by key and by dotted key path.
// A value that can be walked into is held as exactly a KeyValueCoding* (not owned); a parameter as a
// FloatParam*, BoolParam* or EnumParam*. Lookups never throw: a miss gives an empty value and the
// caller's cast decides. A mix-in: objects are deleted through their own classes, never through it.
// UI thread only; the objects on a path must not change while it is walked.

#include "qvbase/util/String.h"

#include <any>
#include <set>

namespace Controller {

class KeyValueCoding
{
public:
    // The value filed under the key; empty by default.
    virtual std::any ValueForKey(const String& key);
    // The path walk: the key before the first '.' is looked up here and the rest of the path is asked of
    // that value when it is a KeyValueCoding*; a path without '.' is one key.
    virtual std::any ValueForKeyPath(const String& path);
    // Every key, in String order; none by default.
    virtual std::set<String> AllKeys() const;

protected:
    KeyValueCoding() = default;
    KeyValueCoding(const KeyValueCoding&) = default;
    KeyValueCoding& operator=(const KeyValueCoding&) = default;
    ~KeyValueCoding() = default;
};

} // namespace Controller
