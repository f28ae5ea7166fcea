#pragma once
// Its own layer through the include root, and every layer below.
#include "widgets/Widget.h"
#include "../engine/Engine.h"
#include "model/Model.h"
