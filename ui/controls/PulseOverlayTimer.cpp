#include "ui/controls/PulseOverlayTimer.h"

#include "Canvas/UI/Frame.h"
#include "Canvas/UI/MapRange.h"

#include <algorithm>

namespace UI {

namespace {

int NextState(int state)
{
    return state == PulseOverlayTimer::kFadingIn ? PulseOverlayTimer::kHoldingFull : state + 1;
}

std::uint8_t RoundToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(RoundHalfAwayFromZero(v), 0, 255));
}

} // namespace

PulseOverlayTimer::PulseOverlayTimer(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
    // Never shown, so that it takes no mouse event from the windows beneath it.
    Hide();
    SetEnabled(false);
}

PulseOverlayTimer::~PulseOverlayTimer()
{
    // No pulse animation, and so no completion, outlives the timer.
    GetFrame()->GetAnimator().RemoveWindow(this);
}

const PulseOverlayTimer::Entry* PulseOverlayTimer::Find(const PulseOverlayTimerClient* client) const
{
    const auto found =
        std::find_if(m_clients.begin(), m_clients.end(), [&](const Entry& e) { return e.client == client; });
    return found == m_clients.end() ? nullptr : &*found;
}

void PulseOverlayTimer::AddClient(PulseOverlayTimerClient* client, bool startDark)
{
    if (!client || Find(client))
        return;
    const bool midCycle =
        !m_clients.empty() && (m_state == kFadingOut || m_state == kHoldingZero || m_state == kFadingIn);
    m_clients.push_back({client, midCycle});
    if (m_clients.size() == 1)
        SetState(startDark ? kHoldingZero : kHoldingFull);
}

void PulseOverlayTimer::RemoveClient(PulseOverlayTimerClient* client)
{
    const auto found =
        std::find_if(m_clients.begin(), m_clients.end(), [&](const Entry& e) { return e.client == client; });
    if (found == m_clients.end())
        return;
    m_clients.erase(found);
    if (!m_clients.empty())
        return;
    GetFrame()->GetAnimator().RemoveByTag(kPulseTag);
    if (m_state != kOff)
        SetState(kOff);
}

std::uint8_t PulseOverlayTimer::GetIntensity(const PulseOverlayTimerClient* client) const
{
    if (m_state == kOff)
        return 0;
    if (!m_pulsingEnabled)
        return kFull;
    const Entry* entry = Find(client);
    return entry && entry->joinedMidCycle ? kFull : m_intensity;
}

int PulseOverlayTimer::GetClientState(const PulseOverlayTimerClient* client) const
{
    if (m_state == kOff)
        return kOff;
    if (!m_pulsingEnabled)
        return kHoldingZero;
    const Entry* entry = Find(client);
    return entry && entry->joinedMidCycle ? kHoldingFull : m_state;
}

void PulseOverlayTimer::SetPulsingEnabled(bool enabled)
{
    if (enabled == m_pulsingEnabled)
        return;
    m_pulsingEnabled = enabled;
    NotifyClients();
}

void PulseOverlayTimer::SetState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    switch (state) {
    case kOff:
        m_intensity = 0;
        break;
    case kHoldingFull:
        m_intensity = kFull;
        Animate(kFull, kFull);
        break;
    case kFadingOut:
        m_intensity = kFull;
        Animate(kFull, 0.0f);
        for (Entry& entry : m_clients)
            entry.joinedMidCycle = false;
        break;
    case kHoldingZero:
        m_intensity = 0;
        Animate(0.0f, 0.0f);
        break;
    case kFadingIn:
        m_intensity = 0;
        Animate(0.0f, kFull);
        break;
    default:
        return;
    }
    NotifyClients();
}

void PulseOverlayTimer::Animate(float from, float to)
{
    const int state = m_state;
    GetFrame()->GetAnimator().AnimateValue(
        kPulseTag, this, kStepDuration, from, to, 0, [this, state] { SetState(NextState(state)); }, true);
}

void PulseOverlayTimer::OnAnimatedValue()
{
    m_intensity = RoundToByte(GetAnimatedValue());
    NotifyClients();
}

void PulseOverlayTimer::NotifyClients()
{
    // A client may leave from its call; the others are still told, the one gone no more.
    const std::vector<Entry> clients = m_clients;
    for (const Entry& listed : clients) {
        const Entry* present = Find(listed.client);
        if (!present)
            continue;
        const Entry entry = *present;
        if (!m_pulsingEnabled)
            entry.client->OnPulse(kHoldingZero, 0);
        else if (entry.joinedMidCycle && m_state != kOff)
            entry.client->OnPulse(kHoldingFull, kFull);
        else
            entry.client->OnPulse(m_state, m_intensity);
    }
}

} // namespace UI
