#include "plugincore/ThreadController.h"

#include "plugincore/PluginCoreBlocks.h"

ThreadController::BothLocks::BothLocks(ThreadController& controller)
    : m_locks(controller.GetProcessingLock(), controller.GetUILock())
{
}

ThreadController::ThreadController(const String& name)
    : m_name(name),
      m_processingLock(std::make_shared<Atomic::CriticalSection>(String(kProcessingLockNamePattern).Arg(name))),
      m_uiLock(std::make_shared<Atomic::CriticalSection>(String(kUILockNamePattern).Arg(name)))
{
}

ThreadController::~ThreadController() = default;

const std::shared_ptr<Atomic::CriticalSection>& ThreadController::GetLock(std::int32_t context) const
{
    return context == PluginCoreContexts::kUI ? m_uiLock : m_processingLock;
}
