#include "Canvas/UI/WindowStack.h"

#include "qvbase/util/ScopedFlag.h"

namespace UI {

WindowStack::WindowStack(Frame* frame, Window* parent, const String& name) : Window(frame, parent, name)
{
}

// The children leave in the base destructor, where this stack's child hooks no longer run.
WindowStack::~WindowStack()
{
    m_pages.clear();
}

void WindowStack::AddWindow(Window* window, std::optional<std::uint32_t> id)
{
    if (!window)
        return;
    const ScopedFlag adding(m_adding);
    if (window->GetParent() != this) {
        window->SetParent(this, nullptr);
        // Refused: the window holds the stack itself.
        if (window->GetParent() != this)
            return;
    }
    ErasePage(window);
    const std::uint32_t pageId = id ? *id : m_pages.empty() ? 0 : m_pages.rbegin()->first + 1;
    if (m_pages.contains(pageId))
        return;
    if (m_pages.empty())
        window->Show();
    else
        window->Hide();
    m_pages.emplace(pageId, window);
}

void WindowStack::SetCurrentById(std::uint32_t id)
{
    const auto found = m_pages.find(id);
    ShowOnly(found != m_pages.end() ? found->second : nullptr);
}

void WindowStack::ShowOnly(Window* window)
{
    for (const auto& [pageId, page] : m_pages) {
        if (page != window)
            page->Hide();
    }
    checked_value<std::uint32_t> shownId;
    for (const auto& [pageId, page] : m_pages) {
        if (page == window) {
            page->Show();
            shownId = pageId;
        }
    }
    if (window)
        m_currentIdChanged(shownId.ValueOr(0));
    m_currentWindowChanged(window);
}

void WindowStack::OnChildAdded(Window* child)
{
    if (m_adding)
        return;
    FillStack(*child);
    AddWindow(child);
}

void WindowStack::OnChildRemoved(Window* child)
{
    if (!m_adding)
        ErasePage(child);
}

void WindowStack::OnResize()
{
    for (const auto& [pageId, page] : m_pages)
        FillStack(*page);
}

void WindowStack::ErasePage(const Window* window)
{
    std::erase_if(m_pages, [window](const auto& entry) { return entry.second == window; });
}

} // namespace UI
