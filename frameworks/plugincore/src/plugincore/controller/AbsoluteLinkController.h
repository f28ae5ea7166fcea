#pragma once

// Controller::AbsoluteLinkController<P>: ties a group of parameters together behind a bool link switch.
// It makes one view per member (GetLinkedParam); controls bind to the views. With the switch off a view
// edits its own member only; with the switch on a value set through any view is set on every member, the
// same value on each, and an edit gesture on any view holds every member for its length. The switch is
// read whenever it matters; switching it changes no value. Made through a shared pointer by its user,
// which keeps it alive for as long as the views are used. UI thread only.

#include "plugincore/controller/BoolParam.h"
#include "plugincore/controller/FloatParam.h"
#include "plugincore/controller/GrabbedParamHandle.h"
#include "plugincore/controller/LinkedParam.h"

#include "qvbase/util/Object.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace Controller {

template <typename P>
class AbsoluteLinkController : public Object
{
public:
    static constexpr const char* kObjectName = "AbsoluteLinkController";

    using Value = ParamValueType<P>;
    using View = LinkedParam<P>;

    // Neither the members nor the switch are owned; a null switch counts as off.
    AbsoluteLinkController(std::span<P* const> members, BoolParam* linkSwitch)
        : Object(kObjectName), m_members(members.begin(), members.end()), m_linkSwitch(linkSwitch)
    {
        m_views.reserve(m_members.size());
        for (std::size_t i = 0; i < m_members.size(); ++i)
            m_views.push_back(MakeView(i));
        if (m_linkSwitch)
            Util::ConnectTrackedSlot(
                m_linkSwitch->GetValueSignal(), [this](const bool&) { OnLinkChanged(); }, *this);
    }
    // Ends the held gestures first, then releases the views.
    ~AbsoluteLinkController() override = default;

    // The view of the member at index; null when there is no such member.
    View* GetLinkedParam(std::size_t index) const { return index < m_views.size() ? m_views[index].get() : nullptr; }
    BoolParam* GetLinkSwitch() const { return m_linkSwitch; }

    // With the link on: every member, in order; else the member at index only.
    void SetMemberValue(std::size_t index, Value value)
    {
        if (!IsLinked()) {
            if (index < m_members.size())
                m_members[index]->SetValue(value);
            return;
        }
        for (P* member : m_members)
            member->SetValue(value);
    }

    // With the link off: a gesture on that member. With it on: a gesture on every member, unless every
    // member is in a gesture already.
    void BeginMemberGesture(P* member)
    {
        if (!IsLinked()) {
            m_openHandles.push_back(GrabbedParamHandle<Value>::Create(member));
            return;
        }
        if (!AnyMemberFree())
            return;
        for (P* each : m_members)
            m_openHandles.push_back(GrabbedParamHandle<Value>::Create(each));
    }

    // Ends every gesture the controller holds, in the order they were opened.
    void EndGestures()
    {
        std::vector<std::shared_ptr<GrabbedParamHandle<Value>>> closing;
        closing.swap(m_openHandles);
        for (auto& handle : closing)
            handle.reset();
    }

    // Takes effect with the next set or gesture through a view.
    void OnLinkChanged() {}

private:
    bool IsLinked() const { return m_linkSwitch && m_linkSwitch->LoadValue(); }

    bool AnyMemberFree() const
    {
        for (const P* member : m_members) {
            if (!member->IsGestureOpen())
                return true;
        }
        return false;
    }

    std::shared_ptr<View> MakeView(std::size_t index)
    {
        P* member = m_members[index];
        auto view = std::make_shared<View>(
            member, [this, index](Value value) { SetMemberValue(index, value); },
            [this, member] { BeginMemberGesture(member); }, [this] { EndGestures(); });
        View* raw = view.get();
        Util::ConnectTrackedSlot(
            member->GetValueSignal(), [raw](const Value&) { raw->NotifyValueChanged(); }, *raw);
        return view;
    }

    std::vector<P*> m_members;
    BoolParam* m_linkSwitch;
    std::vector<std::shared_ptr<View>> m_views;
    std::vector<std::shared_ptr<GrabbedParamHandle<Value>>> m_openHandles;
};

extern template class LinkedParam<FloatParam>;
extern template class AbsoluteLinkController<FloatParam>;

} // namespace Controller
