#pragma once

// Controller::GrabbedParamHandle<T>: one open edit gesture on a parameter, held through a shared pointer
// for the length of a drag, so that every SetValue of the drag falls into that gesture. Releasing the last
// pointer ends the gesture; a handle whose parameter died first touches nothing. UI thread only.

#include "plugincore/controller/Param.h"

#include "qvbase/util/Trackable.h"

#include <memory>

namespace Controller {

template <typename T>
class GrabbedParamHandle : public Trackable
{
public:
    // Opens the gesture: marks the parameter's gesture open and calls its BeginGesture. A null parameter
    // gives a handle that does nothing.
    static std::shared_ptr<GrabbedParamHandle> Create(Param<T>* param)
    {
        return std::make_shared<GrabbedParamHandle>(CreateKey(), param);
    }

    // Only Create can make the key, so every handle lives in a shared pointer.
    class CreateKey
    {
        friend class GrabbedParamHandle;
        CreateKey() = default;
    };

    GrabbedParamHandle(CreateKey, Param<T>* param) : m_param(param)
    {
        if (!m_param)
            return;
        m_active = true;
        m_param->m_gestureOpen = true;
        m_param->BeginGesture();
        Util::ConnectTrackedSlot(
            m_param->GetDestroyedSignal(), [this] { m_active = false; }, *this);
    }
    GrabbedParamHandle(const GrabbedParamHandle&) = delete;
    GrabbedParamHandle& operator=(const GrabbedParamHandle&) = delete;
    ~GrabbedParamHandle() override
    {
        if (!m_active)
            return;
        m_param->EndGesture();
        m_param->m_gestureOpen = false;
    }

    bool IsActive() const { return m_active; }
    Param<T>* GetParam() const { return m_active ? m_param : nullptr; }

private:
    Param<T>* m_param;
    bool m_active = false;
};

} // namespace Controller
