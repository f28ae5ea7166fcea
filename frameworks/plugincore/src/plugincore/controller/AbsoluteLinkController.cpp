#include "plugincore/controller/AbsoluteLinkController.h"

namespace Controller {

template class LinkedParam<FloatParam>;
template class AbsoluteLinkController<FloatParam>;

} // namespace Controller
