#pragma once

// PluginUICodeToken: the instance's UI code token. BeginUICode tells the host that UI code starts (host
// opcode 5 in the UI context), enters the instance's UI lock and runs the begin hook; EndUICode undoes
// that in reverse (end hook, lock, host opcode 4). While inside, the instance's host calls run the end
// hook before and the begin hook after them (BeforeHostCall, AfterHostCall), however deeply they nest.
//
// The token may outlive its instance (the canvas or a timer still holds it): Release cuts the link to
// the core, after which the bracket still enters and leaves the lock it holds but calls the host no
// more. UI thread; the core link is atomic because the instance may be released from another thread.
// Host calls come from the processing thread too: only those of the thread inside the bracket leave
// and re-enter it, so the depth and the inside flag are touched by that thread alone.

#include "Canvas/UI/CanvasUICodeToken.h"

#include "qvbase/util/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class PluginCore;

class PluginUICodeToken : public UI::CanvasUICodeToken
{
public:
    using Hook = std::function<void()>;

    // uiLock: the UI critical section of the instance's thread controller, kept alive here.
    PluginUICodeToken(std::shared_ptr<Atomic::CriticalSection> uiLock, PluginCore* core);
    ~PluginUICodeToken() override;

    Atomic::CriticalSection* GetLock() override { return m_uiLock.get(); }
    void BeginUICode() override;
    void EndUICode() override;

    // Installed by the canvas; empty hooks do nothing.
    void SetBeginHook(Hook hook) { m_beginHook = std::move(hook); }
    void SetEndHook(Hook hook) { m_endHook = std::move(hook); }

    // Around every host call of the instance, from any thread; nothing unless the calling thread is
    // inside the bracket.
    void BeforeHostCall();
    void AfterHostCall();

    // The instance goes: in use, the token is marked orphaned; otherwise its core link is cut. Either
    // way it calls the host no more.
    void Release();

    bool IsOrphaned() const { return m_orphaned.load(); }
    bool IsCoreLinked() const { return m_core.load() != nullptr; }
    // On the thread that runs the bracket.
    bool IsInsideUICode() const { return m_insideUICode; }
    std::uint32_t GetNestingDepth() const { return m_nestingDepth; }

private:
    // The core to tell the host through; null once the instance is gone.
    PluginCore* GetLinkedCore() const;
    // The calling thread is between BeginUICode and EndUICode.
    bool IsCallerInside() const;
    static void Run(const Hook& hook);

    std::shared_ptr<Atomic::CriticalSection> m_uiLock;
    std::atomic<PluginCore*> m_core;
    std::atomic<bool> m_orphaned{false};
    // The thread between BeginUICode and EndUICode, or none.
    std::atomic<std::thread::id> m_uiCodeThread{};
    std::uint32_t m_nestingDepth = 0;
    bool m_insideUICode = false;
    Hook m_beginHook;
    Hook m_endHook;
};
