#include "plugincore/controller/Param.h"

namespace Controller {

template class Param<bool>;
template class Param<unsigned int>;
template class Param<float>;
template class Param<String>;

} // namespace Controller
