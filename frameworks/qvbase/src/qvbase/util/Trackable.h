#pragma once

// Trackable: base of every object that owns signal slots. Destroying it expires every slot it tracks,
// except one that an emission is calling at that moment, which finishes its call.

#include <memory>

namespace qv_signal_detail {

struct TrackableInternals
{
};

} // namespace qv_signal_detail

class Trackable
{
public:
    Trackable() : m_internals(std::make_shared<qv_signal_detail::TrackableInternals>()) {}
    // A copy is a new owner: it does not inherit the slots of the original.
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::shared_ptr<void> GetTracker() const { return m_internals; }

private:
    std::shared_ptr<qv_signal_detail::TrackableInternals> m_internals;
};
