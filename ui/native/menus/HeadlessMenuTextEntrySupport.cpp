#include "ui/native/menus/HeadlessMenuTextEntrySupport.h"

#include "qvbase/util/RunLoop.h"

namespace UI::Native {

HeadlessMenuTextEntrySupport::HeadlessMenuTextEntrySupport() : m_previous(Install(this))
{
}

HeadlessMenuTextEntrySupport::~HeadlessMenuTextEntrySupport()
{
    if (Get() == this)
        Install(m_previous);
}

void HeadlessMenuTextEntrySupport::ScriptMenuChoice(int command)
{
    ScriptMenu([command](MenuTrackSession& session) { session.Choose(command); });
}

int HeadlessMenuTextEntrySupport::RunEditLoop(InlineEditSession& session)
{
    ++m_editCount;
    std::vector<InlineEditInput> script;
    if (!m_editScripts.empty()) {
        script = std::move(m_editScripts.front());
        m_editScripts.pop_front();
    }
    InlineEditController controller(session);
    if (m_editObserver)
        m_editObserver(session, controller);
    for (const InlineEditInput& input : script) {
        RunLoop::Current()->Dispatch();
        controller.Handle(input);
        if (controller.GetResult())
            break;
    }
    if (!controller.GetResult()) {
        InlineEditInput cancel;
        cancel.kind = InlineEditInput::Kind::Cancel;
        controller.Handle(cancel);
    }
    m_lastEdit = session;
    return *controller.GetResult();
}

std::optional<int> HeadlessMenuTextEntrySupport::Choose(const PopupMenu& menu, NativeWindow owner, Point screenPoint)
{
    ++m_menuCount;
    m_lastMenuOwner = owner;
    MenuTrackSession session(menu, screenPoint, kWorkArea);
    if (!m_menuScripts.empty()) {
        const MenuDriver driver = std::move(m_menuScripts.front());
        m_menuScripts.pop_front();
        driver(session);
    }
    return session.IsFinished() ? session.GetChoice() : std::nullopt;
}

} // namespace UI::Native
