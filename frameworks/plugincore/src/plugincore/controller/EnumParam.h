#pragma once

// Controller::EnumParam: a parameter over value indexes, each of which may have a name.

#include "plugincore/controller/DefaultParam.h"

#include "qvbase/util/String.h"

namespace Controller {

class EnumParam : public DefaultParam<unsigned int>
{
public:
    explicit EnumParam(std::unique_ptr<ParamStorage<unsigned int>> storage);

    // The text that names a value: here its decimal digits.
    virtual String GetValueText(unsigned int index) const;
};

} // namespace Controller
