#pragma once

// UI::WindowStack: a container that shows one of its pages at a time, like the pages of a tabbed panel.
// Every page fills the stack; children made with the stack as parent become pages in creation order, and
// code may register a child under an id of its choice. Callers switch pages by id or by window. UI thread.

#include "Canvas/UI/Window.h"

#include <cstdint>
#include <map>
#include <optional>

namespace UI {

class WindowStack : public Window
{
public:
    WindowStack(Frame* frame, Window* parent, const String& name);
    ~WindowStack() override;

    Signal<unsigned int>& CurrentIdChanged() { return m_currentIdChanged; }
    Signal<Window*>& CurrentWindowChanged() { return m_currentWindowChanged; }
    const std::map<std::uint32_t, Window*>& GetPages() const { return m_pages; }

    // Makes the window a child when it is not one and registers it under the id (the largest in use plus
    // one when none is given). An id already taken leaves the window an unregistered child.
    void AddWindow(Window* window, std::optional<std::uint32_t> id = std::nullopt);
    // Shows the page of the id and hides the others; an id without a page hides them all.
    void SetCurrentById(std::uint32_t id);
    // Shows the page (none for null or a window that is no page) and hides every other one.
    void ShowOnly(Window* window);

    void OnChildAdded(Window* child) override;
    void OnChildRemoved(Window* child) override;
    void OnResize() override;

private:
    void ErasePage(const Window* window);
    void FillStack(Window& page) { page.SetRect(0, 0, GetWidth(), GetHeight()); }

    Signal<unsigned int> m_currentIdChanged;
    Signal<Window*> m_currentWindowChanged;
    std::map<std::uint32_t, Window*> m_pages;
    bool m_adding = false;
};

} // namespace UI
