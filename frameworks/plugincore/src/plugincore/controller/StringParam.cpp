#include "plugincore/controller/StringParam.h"

namespace Controller {

StringParam::StringParam(std::unique_ptr<ParamStorage<String>> storage) : DefaultParam<String>(std::move(storage))
{
}

} // namespace Controller
