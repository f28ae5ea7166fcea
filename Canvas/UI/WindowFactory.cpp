#include "Canvas/UI/WindowFactory.h"

#include "Canvas/UI/Window.h"

bool WindowFactory::Register(const String& typeName, Creator&& creator, const std::type_info& type)
{
    Creator consumed = std::move(creator);
    creator = nullptr;
    if (m_byName.contains(typeName) || m_byType.contains(std::type_index(type)))
        return false;
    m_byName.emplace(typeName, std::move(consumed));
    m_byType.emplace(std::type_index(type), typeName);
    return true;
}

UI::Window* WindowFactory::Create(const String& typeName, UI::Frame* frame, UI::Window* parent,
                                  const String& name) const
{
    const auto found = m_byName.find(typeName);
    if (found == m_byName.end() || !found->second)
        return nullptr;
    UI::Window* window = found->second(frame, parent, name);
    if (window) {
        window->SetCreatedByFactory(true);
        window->SetLayoutRole(UI::LayoutRole::Placed);
    }
    return window;
}

std::vector<String> WindowFactory::GetTypeNames() const
{
    std::vector<String> names;
    names.reserve(m_byName.size());
    for (const auto& entry : m_byName)
        names.push_back(entry.first);
    return names;
}

std::optional<String> WindowFactory::GetTypeName(const UI::Window* window) const
{
    if (!window)
        return std::nullopt;
    const auto found = m_byType.find(std::type_index(typeid(*window)));
    if (found == m_byType.end())
        return std::nullopt;
    return found->second;
}
