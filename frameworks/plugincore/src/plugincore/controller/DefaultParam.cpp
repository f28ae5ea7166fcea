#include "plugincore/controller/DefaultParam.h"

namespace Controller {

template class DefaultParam<bool>;
template class DefaultParam<unsigned int>;
template class DefaultParam<float>;
template class DefaultParam<String>;

} // namespace Controller
