#pragma once

// DestructorObserver: a base that emits its destroyed signal from its destructor. As the second base of a
// parameter it fires after the parameter's own members (its storage among them) are gone, so a holder that
// does not own the parameter learns to drop its pointer without being able to read it any more.

#include "qvbase/util/Signal.h"

class DestructorObserver
{
public:
    DestructorObserver() = default;
    DestructorObserver(const DestructorObserver&) = delete;
    DestructorObserver& operator=(const DestructorObserver&) = delete;
    virtual ~DestructorObserver() { m_destroyedSignal(); }

    Signal<>& GetDestroyedSignal() { return m_destroyedSignal; }

private:
    Signal<> m_destroyedSignal;
};
