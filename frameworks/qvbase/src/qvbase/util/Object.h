#pragma once

// Object: the named base of controller parameters, link controllers, windows and the GUI's other objects.
// It is Trackable, so slots tracked by it expire when it dies. An object may own child objects: a child
// leaves its owner's list through RemoveChild, by being destroyed itself, or is destroyed by its owner, so
// the list never holds a dead child. UI thread only.

#include "qvbase/util/String.h"
#include "qvbase/util/Trackable.h"

#include <memory>
#include <vector>

class Object : public Trackable
{
public:
    explicit Object(const String& objectName);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    // Marks the object destroyed, then destroys its children in the order they were added.
    virtual ~Object();

    const String& GetObjectName() const { return m_objectName; }
    const String& GetName() const { return m_objectName; }
    // True from the start of the destructor on: children being destroyed can see their owner is dying.
    bool IsDestroyed() const { return m_destroyed; }
    Object* GetOwner() const { return m_owner; }
    const std::vector<std::unique_ptr<Object>>& GetChildren() const { return m_children; }

    // Takes ownership of child and answers it; null for a null child. The child must not be this object
    // or one of its owners.
    Object* AddChild(std::unique_ptr<Object> child);
    // Gives up ownership of child; null when it is not a child of this object.
    std::unique_ptr<Object> RemoveChild(Object* child);

    // Makes owner the owner of a heap object that has none yet, so that it dies with the owner. False and
    // nothing changed for a null argument, an object that already has an owner, or an owner that is the
    // object itself or one of its descendants.
    static bool AdoptObject(Object* owner, Object* object);

private:
    String m_objectName;
    bool m_destroyed = false;
    Object* m_owner = nullptr;
    std::vector<std::unique_ptr<Object>> m_children;
};
