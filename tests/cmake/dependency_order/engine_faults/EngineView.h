#pragma once
// The engine reaching up into the UI through the include root.
#include "widgets/Widget.h"
