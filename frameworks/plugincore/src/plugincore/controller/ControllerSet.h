#pragma once

// Controller::ControllerSet: hands out the float, bool or enum controller of one element's parameter by
// name. The set owns what it hands out; callers keep plain pointers. A name with no parameter of the asked
// type gives null. UI thread only.

#include "qvbase/util/String.h"

namespace Controller {

class FloatParam;
class BoolParam;
class EnumParam;

class ControllerSet
{
public:
    ControllerSet() = default;
    ControllerSet(const ControllerSet&) = delete;
    ControllerSet& operator=(const ControllerSet&) = delete;

    virtual FloatParam* GetFloatController(const String& name) = 0;
    virtual BoolParam* GetBoolController(const String& name) = 0;
    virtual EnumParam* GetEnumController(const String& name) = 0;
    virtual ~ControllerSet() = default;
};

} // namespace Controller
