#include "ui/controls/PulseOverlayTimer.h"

#include "Canvas/UI/Frame.h"

#include <algorithm>
#include <cmath>

namespace UI {

PulseOverlayTimer::PulseOverlayTimer(Frame* frame, const String& name, std::uint32_t rampMs)
    : Window(frame, nullptr, name), m_rampMs(rampMs)
{
    Hide();
}

PulseOverlayTimer::~PulseOverlayTimer()
{
    m_clients.clear();
    Stop();
}

void PulseOverlayTimer::AddClient(PulseOverlayTimerClient* client, bool start)
{
    if (!client || std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end())
        return;
    m_clients.push_back(client);
    if (m_clients.size() == 1 && start)
        Start();
}

void PulseOverlayTimer::RemoveClient(PulseOverlayTimerClient* client)
{
    const auto found = std::find(m_clients.begin(), m_clients.end(), client);
    if (found == m_clients.end())
        return;
    m_clients.erase(found);
    if (m_clients.empty())
        Stop();
}

std::uint8_t PulseOverlayTimer::GetIntensity(const PulseOverlayTimerClient*) const
{
    return m_state == kStateOff ? 0 : m_intensity;
}

void PulseOverlayTimer::Start()
{
    if (m_state != kStateOff)
        return;
    m_intensity = 0;
    SetAnimatedValue(0.0f);
    Ramp(true);
    Notify();
}

void PulseOverlayTimer::Stop()
{
    if (m_state == kStateOff)
        return;
    m_state = kStateOff;
    m_intensity = 0;
    if (m_animation)
        GetFrame()->GetAnimator().Stop(m_animation, true);
    m_animation = 0;
    Notify();
}

void PulseOverlayTimer::Ramp(bool up)
{
    m_state = up ? kStateRising : kStateFalling;
    // Forced, so the pulse runs even where animations are switched off; each ramp chains the next.
    m_animation = GetFrame()->GetAnimator().AnimateValue({}, this, m_rampMs, up ? 0.0f : 255.0f,
                                                         up ? 255.0f : 0.0f, 0,
                                                         [this, up] {
                                                             m_animation = 0;
                                                             if (m_state != kStateOff)
                                                                 Ramp(!up);
                                                         },
                                                         true);
}

void PulseOverlayTimer::OnAnimatedValue()
{
    if (m_state == kStateOff)
        return;
    const auto value = static_cast<std::uint8_t>(std::clamp(std::lround(GetAnimatedValue()), 0L, 255L));
    if (value == m_intensity)
        return;
    m_intensity = value;
    Notify();
}

void PulseOverlayTimer::Notify()
{
    // A client may leave while it is told.
    const std::vector<PulseOverlayTimerClient*> clients = m_clients;
    for (PulseOverlayTimerClient* client : clients)
        if (std::find(m_clients.begin(), m_clients.end(), client) != m_clients.end())
            client->OnPulse(m_state, m_intensity);
}

} // namespace UI
