#pragma once
// A subfolder of an engine folder is the engine too; relative paths count as well.
#include "../../ui/Widgets.h"
