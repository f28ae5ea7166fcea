#include "plugincore/controller/BoolParam.h"

namespace Controller {

BoolParam::BoolParam(std::unique_ptr<ParamStorage<bool>> storage) : DefaultParam<bool>(std::move(storage))
{
    AssignRange({false, true});
}

} // namespace Controller
