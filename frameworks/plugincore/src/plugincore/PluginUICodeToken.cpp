#include "plugincore/PluginUICodeToken.h"

#include "plugincore/PluginCore.h"

#include <utility>

PluginUICodeToken::PluginUICodeToken(std::shared_ptr<Atomic::CriticalSection> uiLock, PluginCore* core)
    : m_uiLock(std::move(uiLock)), m_core(core)
{
}

PluginUICodeToken::~PluginUICodeToken()
{
    m_beginHook = nullptr;
    m_endHook = nullptr;
    m_uiLock.reset();
}

void PluginUICodeToken::BeginUICode()
{
    if (PluginCore* core = GetLinkedCore())
        core->SendBeginUICode();
    if (m_uiLock)
        m_uiLock->Enter();
    Run(m_beginHook);
    m_nestingDepth = 0;
    m_insideUICode = true;
    m_uiCodeThread.store(std::this_thread::get_id(), std::memory_order_release);
}

void PluginUICodeToken::EndUICode()
{
    m_uiCodeThread.store(std::thread::id(), std::memory_order_release);
    m_insideUICode = false;
    Run(m_endHook);
    if (m_uiLock)
        m_uiLock->Leave();
    if (PluginCore* core = GetLinkedCore())
        core->SendEndUICode();
}

bool PluginUICodeToken::IsCallerInside() const
{
    return m_uiCodeThread.load(std::memory_order_acquire) == std::this_thread::get_id() && m_insideUICode;
}

void PluginUICodeToken::BeforeHostCall()
{
    if (!IsCallerInside())
        return;
    ++m_nestingDepth;
    Run(m_endHook);
}

void PluginUICodeToken::AfterHostCall()
{
    if (!IsCallerInside())
        return;
    if (m_nestingDepth > 0)
        --m_nestingDepth;
    if (m_nestingDepth == 0)
        Run(m_beginHook);
}

void PluginUICodeToken::Release()
{
    if (GetUseCount() != 0)
        m_orphaned = true;
    else
        m_core = nullptr;
}

// An orphaned token keeps its link only as a record: the core behind it is being destroyed.
PluginCore* PluginUICodeToken::GetLinkedCore() const
{
    return m_orphaned.load() ? nullptr : m_core.load();
}

void PluginUICodeToken::Run(const Hook& hook)
{
    if (hook)
        hook();
}
