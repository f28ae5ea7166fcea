#pragma once

// UI::PulseOverlayTimer: the shared pulse that makes overlays blink. While it has clients it ramps an
// intensity from 0 up to 255 and back down again through the frame's animator, and tells every client
// about each change. It is a hidden window of its frame. UI::PulseOverlayTimerClient is what the
// clients implement. UI thread.

#include "Canvas/UI/Window.h"

#include <cstdint>
#include <vector>

namespace UI {

class PulseOverlayTimerClient
{
public:
    virtual ~PulseOverlayTimerClient() = default;
    // state is kStateOff, kStateRising or kStateFalling; intensity 0 to 255.
    virtual void OnPulse(std::int32_t state, std::uint8_t intensity) = 0;
};

class PulseOverlayTimer : public Window
{
public:
    static constexpr std::int32_t kStateOff = 0;
    static constexpr std::int32_t kStateRising = 1;
    static constexpr std::int32_t kStateFalling = 2;
    static constexpr std::uint32_t kDefaultRampMs = 500;

    PulseOverlayTimer(Frame* frame, const String& name, std::uint32_t rampMs = kDefaultRampMs);
    ~PulseOverlayTimer() override;

    // A client is registered once; the first one starts the pulse when start is set.
    void AddClient(PulseOverlayTimerClient* client, bool start);
    // The last one to leave stops the pulse.
    void RemoveClient(PulseOverlayTimerClient* client);
    // 0 while the pulse is off.
    std::uint8_t GetIntensity(const PulseOverlayTimerClient* client) const;
    std::int32_t GetState() const { return m_state; }

    void OnAnimatedValue() override;

private:
    void Start();
    void Stop();
    void Ramp(bool up);
    void Notify();

    std::uint32_t m_rampMs;
    std::vector<PulseOverlayTimerClient*> m_clients;
    std::int32_t m_state = kStateOff;
    std::uint8_t m_intensity = 0;
    std::uint32_t m_animation = 0;
};

} // namespace UI
