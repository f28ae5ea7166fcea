#pragma once

// The analytics manager lives in the analytics library; this header keeps older includes working.

#include "analytics/AnalyticsManager.h"
