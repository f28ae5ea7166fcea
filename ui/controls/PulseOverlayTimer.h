#pragma once

// UI::PulseOverlayTimer drives one shared, slow blink for every control that shows a pulsing highlight:
// a 2-second cycle of 500 ms at full intensity, a 500 ms fade out, 500 ms dark and a 500 ms fade in, run
// on the frame animator while at least one client is registered and pushed to every client, so that all
// of them blink in step. It is a window only so that the animator can drive its value; it is never shown.
// One exists per editor. UI::PulseOverlayTimerClient is the interface a pulsing control implements.
// UI thread.

#include "Canvas/UI/Window.h"

#include "qvbase/util/String.h"

#include <cstdint>
#include <vector>

namespace UI {

class PulseOverlayTimerClient
{
public:
    virtual ~PulseOverlayTimerClient() = default;
    // Called on every change of the cycle's state or intensity.
    virtual void OnPulse(int state, std::uint8_t intensity) = 0;
};

class PulseOverlayTimer : public Window
{
public:
    enum State : std::int32_t { kOff = 0, kHoldingFull = 1, kFadingOut = 2, kHoldingZero = 3, kFadingIn = 4 };

    static constexpr std::uint32_t kPulseTag = 3214783;
    static constexpr std::uint32_t kStepDuration = 500;
    static constexpr std::uint8_t kFull = 255;

    PulseOverlayTimer(Frame* frame, Window* parent, const String& name);
    ~PulseOverlayTimer() override;

    // The first client starts the cycle, dark (state 3) when startDark, else lit (state 1).
    void AddClient(PulseOverlayTimerClient* client, bool startDark);
    // The last client to leave stops the cycle at state 0, intensity 0.
    void RemoveClient(PulseOverlayTimerClient* client);
    std::uint8_t GetIntensity(const PulseOverlayTimerClient* client) const;
    int GetClientState(const PulseOverlayTimerClient* client) const;
    void SetState(int state);
    int GetState() const { return m_state; }
    // Disabled, every client is told state 3 with intensity 0.
    void SetPulsingEnabled(bool enabled);
    bool IsPulsingEnabled() const { return m_pulsingEnabled; }
    std::size_t GetClientCount() const { return m_clients.size(); }

    void OnAnimatedValue() override;

private:
    struct Entry
    {
        PulseOverlayTimerClient* client;
        bool joinedMidCycle;
    };

    const Entry* Find(const PulseOverlayTimerClient* client) const;
    void Animate(float from, float to);
    void NotifyClients();

    bool m_pulsingEnabled = true;
    std::vector<Entry> m_clients;
    std::int32_t m_state = kOff;
    std::uint8_t m_intensity = 0;
};

} // namespace UI
