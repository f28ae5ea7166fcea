#include "qvbase/util/FreedMemory.h"

#include <malloc.h>

namespace Util {

void ReturnFreedMemory()
{
    malloc_trim(0);
}

} // namespace Util
