#pragma once

// Controller::ElementDispatcherControllerSet: the controller set of an element dispatcher. It hands out
// one controller per parameter name and type, made on first request and kept for the life of the set;
// each controller re-emits its value signal whenever the parameter's dispatch record tells the UI of a
// new value (editor, host, preset, processing side). Owned by its dispatcher. UI thread only.

#include "plugincore/controller/ControllerSet.h"

#include "qvbase/util/String.h"

#include <memory>

namespace DSP {
class ElementDispatcher;
}

namespace Controller {

class ElementDispatcherControllerSet : public ControllerSet
{
public:
    // dispatcher: not owned; it owns the set.
    explicit ElementDispatcherControllerSet(DSP::ElementDispatcher* dispatcher);
    // The cached controllers go first.
    ~ElementDispatcherControllerSet() override;

    // Null when the dispatcher has no parameter of that name and type, or the name is already cached as
    // another type; a miss caches nothing.
    FloatParam* GetFloatController(const String& name) override;
    BoolParam* GetBoolController(const String& name) override;
    EnumParam* GetEnumController(const String& name) override;

private:
    struct Record;

    std::unique_ptr<Record> m_record;
};

} // namespace Controller
