#pragma once
// Below it, through the include root lib/src.
#include "foundation/Foundation.h"
