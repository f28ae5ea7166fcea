#pragma once

// UI::CanvasUICodeToken: what the editor's canvas holds to bracket UI code that the host did not start
// (timer ticks, window messages): GetLock names the lock the bracket holds, BeginUICode and EndUICode
// enter and leave it. Its use count (Util::UseCounted) makes nested uses enter once; a token is also
// the lock owner of the UI timers (UI::SimpleTimer), whose ticks run inside the same bracket.

#include "qvbase/util/SimpleTimer.h"

namespace UI {

class CanvasUICodeToken : public SimpleTimerLockOwner
{
public:
    Atomic::CriticalSection* GetLock() override = 0;
};

} // namespace UI
