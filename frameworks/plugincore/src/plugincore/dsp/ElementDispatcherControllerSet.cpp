#include "plugincore/dsp/ElementDispatcherControllerSet.h"

#include "plugincore/dsp/DispatchTable.h"
#include "plugincore/dsp/ElementDispatcher.h"
#include "plugincore/dsp/ElementDispatcherController.h"
#include "plugincore/dsp/ElementDispatcherParam.h"

#include <map>
#include <variant>

namespace Controller {

namespace {

// Feeds the controller's value signal from the record's UI-value signal, for as long as both live. A
// record without that signal leaves the controller without forwarding.
template <typename C>
void ForwardRecordValues(C& controller)
{
    using T = typename C::Value;
    const auto* impl = controller.GetImpl();
    DSP::DispatchTable* table = impl->GetTable();
    Signal<T>* recordSignal = table ? table->template GetValueSignal<T>(impl->GetIndex()) : nullptr;
    if (!recordSignal)
        return;
    C* forwardTo = &controller;
    Util::ConnectTrackedSlot(
        *recordSignal, [forwardTo](T value) { forwardTo->GetValueSignal()(value); }, controller);
}

} // namespace

struct ElementDispatcherControllerSet::Record
{
    using Cached = std::variant<std::shared_ptr<ElementDispatcherFloatController>,
                                std::shared_ptr<ElementDispatcherBoolController>,
                                std::shared_ptr<ElementDispatcherEnumController>>;

    // The cached controller of the name when it is a C; else, when the name is not cached and the
    // dispatcher has an implementation of C's type, a new controller.
    template <typename C, typename FindImpl>
    C* Get(const String& name, FindImpl findImpl)
    {
        const auto found = cache.find(name);
        if (found != cache.end()) {
            const auto* held = std::get_if<std::shared_ptr<C>>(&found->second);
            return held ? held->get() : nullptr;
        }
        typename C::Implementation* impl = dispatcher ? (dispatcher->*findImpl)(name) : nullptr;
        if (!impl)
            return nullptr;
        auto controller = std::make_shared<C>(impl);
        cache.emplace(name, controller);
        ForwardRecordValues(*controller);
        return controller.get();
    }

    DSP::ElementDispatcher* dispatcher;
    std::map<String, Cached> cache;
};

ElementDispatcherControllerSet::ElementDispatcherControllerSet(DSP::ElementDispatcher* dispatcher)
    : m_record(std::make_unique<Record>(Record{dispatcher, {}}))
{
}

ElementDispatcherControllerSet::~ElementDispatcherControllerSet()
{
    m_record->cache.clear();
}

FloatParam* ElementDispatcherControllerSet::GetFloatController(const String& name)
{
    return m_record->Get<ElementDispatcherFloatController>(name, &DSP::ElementDispatcher::GetFloatParamImpl);
}

BoolParam* ElementDispatcherControllerSet::GetBoolController(const String& name)
{
    return m_record->Get<ElementDispatcherBoolController>(name, &DSP::ElementDispatcher::GetBoolParamImpl);
}

EnumParam* ElementDispatcherControllerSet::GetEnumController(const String& name)
{
    return m_record->Get<ElementDispatcherEnumController>(name, &DSP::ElementDispatcher::GetEnumParamImpl);
}

} // namespace Controller
