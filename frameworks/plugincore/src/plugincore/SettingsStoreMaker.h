#pragma once

// SettingsStoreMaker: how a plug-in instance opens its settings stores (the plug-in's two and the
// analytics store). By default a plain Util::ConfigFile on the key path; a replacement maker (a test's
// recording store) serves every instance made after it is installed. Install it while no instance is
// being made.

#include "qvbase/util/ConfigFile.h"
#include "qvbase/util/String.h"

#include <functional>
#include <memory>

class SettingsStoreMaker
{
public:
    using Maker = std::function<std::unique_ptr<Util::ConfigFile>(const String& keyPath)>;

    static std::unique_ptr<Util::ConfigFile> Make(const String& keyPath);
    // An empty maker puts the plain store back. Answers the maker it replaced.
    static Maker Install(Maker maker);
};
