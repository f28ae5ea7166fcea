#pragma once
// Below it, from the root; its own folder; a header of the system; a generated one the tree lacks.
#include "model/Model.h"
#include "EngineParts.h"
#include <vector>
#include "generated/Version.h"
