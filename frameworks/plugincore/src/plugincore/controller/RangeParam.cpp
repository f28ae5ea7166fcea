#include "plugincore/controller/RangeParam.h"

namespace Controller {

template class RangeParam<bool>;
template class RangeParam<unsigned int>;
template class RangeParam<float>;

} // namespace Controller
