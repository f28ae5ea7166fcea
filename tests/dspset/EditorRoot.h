#pragma once

// DSPSetTesting::EditorRoot: the editor's key-value root as the tests need it: the element set under
// "dsp", so that "dsp.<element>.<parameter>" paths can be walked.

#include "plugincore/controller/KeyValueCoding.h"
#include "plugincore/dspset/DSPSetBase.h"

#include <any>

namespace DSPSetTesting {

class EditorRoot : public Controller::KeyValueCoding
{
public:
    explicit EditorRoot(DSP::DSPSetBase& set) : m_set(set) {}
    std::any ValueForKey(const String& key) override
    {
        if (key == "dsp")
            return static_cast<Controller::KeyValueCoding*>(&m_set);
        return {};
    }

private:
    DSP::DSPSetBase& m_set;
};

} // namespace DSPSetTesting
