#include "qvbase/util/Object.h"

#include <algorithm>

Object::Object(const String& objectName) : m_objectName(objectName)
{
}

Object::~Object()
{
    m_destroyed = true;
    // Deleted directly while owned: leave the owner's list. While the owner itself is being destroyed its
    // list has been moved away, so nothing is found.
    if (m_owner) {
        std::vector<std::unique_ptr<Object>>& siblings = m_owner->m_children;
        const auto self = std::find_if(siblings.begin(), siblings.end(),
                                       [this](const std::unique_ptr<Object>& entry) { return entry.get() == this; });
        if (self != siblings.end()) {
            (void)self->release();
            siblings.erase(self);
        }
    }
    // Destroy from a local list so that a child's destructor never walks a list that is being torn down.
    std::vector<std::unique_ptr<Object>> children = std::move(m_children);
    m_children.clear();
    for (std::unique_ptr<Object>& child : children)
        child.reset();
}

Object* Object::AddChild(std::unique_ptr<Object> child)
{
    if (!child)
        return nullptr;
    child->m_owner = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<Object> Object::RemoveChild(Object* child)
{
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [child](const std::unique_ptr<Object>& entry) { return entry.get() == child; });
    if (found == m_children.end())
        return nullptr;
    std::unique_ptr<Object> removed = std::move(*found);
    m_children.erase(found);
    removed->m_owner = nullptr;
    return removed;
}

bool Object::AdoptObject(Object* owner, Object* object)
{
    if (!owner || !object || object->m_owner)
        return false;
    for (const Object* ancestor = owner; ancestor; ancestor = ancestor->m_owner) {
        if (ancestor == object)
            return false;
    }
    object->m_owner = owner;
    owner->m_children.emplace_back(object);
    return true;
}
