#include "qvbase/util/Object.h"

#include "qvbase/util/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A child that records, as it dies, its name and whether its owner was already marked destroyed.
class RecordingObject : public Object
{
public:
    RecordingObject(const char* name, std::vector<std::string>& log) : Object(name), m_log(log) {}
    ~RecordingObject() override
    {
        const bool ownerDying = GetOwner() && GetOwner()->IsDestroyed();
        m_log.push_back(std::string(GetObjectName().View()) + (ownerDying ? " (owner dying)" : ""));
    }

private:
    std::vector<std::string>& m_log;
};

TEST(ObjectTest, KeepsItsNameAndStartsAlone)
{
    const Object object("Param");
    EXPECT_EQ(object.GetObjectName(), "Param");
    EXPECT_FALSE(object.IsDestroyed());
    EXPECT_EQ(object.GetOwner(), nullptr);
    EXPECT_TRUE(object.GetChildren().empty());
}

TEST(ObjectTest, OwnerDestroysItsChildrenInOrderAfterMarkingItselfDestroyed)
{
    std::vector<std::string> log;
    {
        Object owner("owner");
        Object* first = owner.AddChild(std::make_unique<RecordingObject>("first", log));
        Object* second = first->AddChild(std::make_unique<RecordingObject>("grandchild", log));
        owner.AddChild(std::make_unique<RecordingObject>("last", log));
        ASSERT_EQ(owner.GetChildren().size(), 2u);
        EXPECT_EQ(first->GetOwner(), &owner);
        EXPECT_EQ(second->GetOwner(), first);
    }
    // The grandchild dies in the Object part of its owner's destruction, after the derived part.
    EXPECT_EQ(log, (std::vector<std::string>{"first (owner dying)", "grandchild (owner dying)", "last (owner dying)"}));
}

TEST(ObjectTest, RemovedChildLeavesTheListAndSurvivesItsFormerOwner)
{
    std::vector<std::string> log;
    std::unique_ptr<Object> removed;
    {
        Object owner("owner");
        Object* child = owner.AddChild(std::make_unique<RecordingObject>("child", log));
        owner.AddChild(std::make_unique<RecordingObject>("sibling", log));
        removed = owner.RemoveChild(child);
        ASSERT_EQ(removed.get(), child);
        EXPECT_EQ(child->GetOwner(), nullptr);
        ASSERT_EQ(owner.GetChildren().size(), 1u);
        EXPECT_EQ(owner.GetChildren()[0]->GetObjectName(), "sibling");
        EXPECT_EQ(owner.RemoveChild(child), nullptr); // no longer a child
    }
    EXPECT_EQ(log, (std::vector<std::string>{"sibling (owner dying)"}));
    removed.reset();
    EXPECT_EQ(log.back(), "child");
}

TEST(ObjectTest, RejectsNullChildren)
{
    Object owner("owner");
    EXPECT_EQ(owner.AddChild(nullptr), nullptr);
    EXPECT_EQ(owner.RemoveChild(nullptr), nullptr);
    EXPECT_TRUE(owner.GetChildren().empty());
}

TEST(ObjectTest, SlotsTrackedByAnObjectExpireWithIt)
{
    Signal<int> signal;
    int calls = 0;
    auto object = std::make_unique<Object>("tracker");
    Util::ConnectTrackedSlot(
        signal, [&calls](int) { ++calls; }, *object);
    signal(1);
    object.reset();
    signal(2);
    EXPECT_EQ(calls, 1);
}

} // namespace

namespace {

TEST(ObjectTest, AdoptedObjectDiesWithItsOwnerAndIsAdoptedOnce)
{
    std::vector<std::string> log;
    {
        Object owner("owner");
        Object other("other");
        auto* group = new RecordingObject("group", log);
        EXPECT_TRUE(Object::AdoptObject(&owner, group));
        EXPECT_EQ(group->GetOwner(), &owner);
        EXPECT_FALSE(Object::AdoptObject(&owner, group));
        EXPECT_FALSE(Object::AdoptObject(&other, group));
        EXPECT_EQ(owner.GetChildren().size(), 1u);
        EXPECT_TRUE(other.GetChildren().empty());
        EXPECT_FALSE(Object::AdoptObject(nullptr, &other));
        EXPECT_FALSE(Object::AdoptObject(&owner, nullptr));
        // An owner may not adopt itself or one of its owners.
        EXPECT_FALSE(Object::AdoptObject(group, &owner));
        EXPECT_FALSE(Object::AdoptObject(&owner, &owner));
        EXPECT_EQ(owner.GetName(), "owner");
    }
    EXPECT_EQ(log, (std::vector<std::string>{"group (owner dying)"}));
}

TEST(ObjectTest, AChildDeletedDirectlyLeavesItsOwnersList)
{
    std::vector<std::string> log;
    Object owner("owner");
    auto* first = new RecordingObject("first", log);
    Object::AdoptObject(&owner, first);
    owner.AddChild(std::make_unique<RecordingObject>("second", log));
    delete first;
    ASSERT_EQ(owner.GetChildren().size(), 1u);
    EXPECT_EQ(owner.GetChildren()[0]->GetName(), "second");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

} // namespace
