#include "TestClasses.h"

#include <gtest/gtest.h>

namespace
{
class FHolder : public FGCObject
{
public:
    UObject* held = nullptr;
    void AddReferencedObjects(FReferenceCollector& collector) override { collector.AddReferencedObject(held); }
};
}

TEST(GarbageCollectionTest, KeepsReachableFreesTheRest)
{
    UTestObject* root = NewObject<UTestObject>();
    root->AddToRoot();
    UTestObject* byProperty = NewObject<UTestObject>();
    UTestObject* byArray = NewObject<UTestObject>();
    UTestObject* byNative = NewObject<UTestObject>();
    UTestObject* byHolder = NewObject<UTestObject>();
    UTestObject* orphan = NewObject<UTestObject>();
    root->m_target = byProperty;
    root->m_list.Add(byArray);
    root->m_unreflected = byNative;
    FHolder holder;
    holder.held = byHolder;

    TWeakObjectPtr<UTestObject> weakProperty(byProperty), weakArray(byArray), weakNative(byNative), weakHolder(byHolder),
        weakOrphan(orphan);
    TWeakObjectPtr<UTestComponent> weakOrphanComp(orphan->m_component);
    TWeakObjectPtr<UTestObject> weakOrphanAgain(orphan);
    CollectGarbage();

    EXPECT_TRUE(weakProperty.IsValid());
    EXPECT_TRUE(weakArray.IsValid());
    EXPECT_TRUE(weakNative.IsValid());
    EXPECT_TRUE(weakHolder.IsValid());
    EXPECT_TRUE(root->m_component != nullptr && root->m_component->GetOuter() == root);
    EXPECT_FALSE(weakOrphan.IsValid());
    EXPECT_FALSE(weakOrphanComp.IsValid());
    EXPECT_TRUE(weakOrphan.IsStale());
    EXPECT_EQ(weakOrphan, weakOrphanAgain);  // two stale pointers to one dead object are equal
    EXPECT_EQ(weakOrphan.Get(), nullptr);

    // a new object reusing the slot does not revive the stale pointer
    UTestObject* reuse = NewObject<UTestObject>();
    EXPECT_EQ(weakOrphan.Get(), nullptr);
    EXPECT_NE(weakOrphan, TWeakObjectPtr<UTestObject>(reuse));

    root->RemoveFromRoot();
    holder.held = nullptr;
    CollectGarbage();
    EXPECT_FALSE(weakProperty.IsValid());
    EXPECT_FALSE(weakNative.IsValid());
}

TEST(GarbageCollectionTest, ClearsReferencesToPendingKill)
{
    UTestObject* root = NewObject<UTestObject>();
    root->AddToRoot();
    UTestObject* doomed = NewObject<UTestObject>();
    root->m_target = doomed;
    root->m_list.Add(doomed);
    root->m_unreflected = doomed;
    FHolder holder;
    UTestObject* heldDoomed = NewObject<UTestObject>();
    holder.held = heldDoomed;
    TWeakObjectPtr<UTestObject> weak(doomed);
    doomed->MarkPendingKill();
    heldDoomed->MarkPendingKill();
    EXPECT_FALSE(weak.IsValid());                 // pending kill already reads as gone
    EXPECT_EQ(weak.Get(true), doomed);            // unless asked for
    const int32 destroyedBefore = UTestObject::s_destroyed;
    CollectGarbage();
    EXPECT_EQ(root->m_target, nullptr);
    ASSERT_EQ(root->m_list.Num(), 1);
    EXPECT_EQ(root->m_list[0], nullptr);
    EXPECT_EQ(root->m_unreflected, nullptr);
    EXPECT_TRUE(weak.IsStale());
    EXPECT_EQ(UTestObject::s_destroyed, destroyedBefore + 1);  // the object held natively stays
    EXPECT_EQ(holder.held, heldDoomed);
    root->RemoveFromRoot();
    holder.held = nullptr;
    CollectGarbage();
}

TEST(GarbageCollectionTest, PoolMarksSteerWhichReferencesAreCleared)
{
    UTestObject* keeper = NewObject<UTestObject>();
    keeper->AddToRoot();
    keeper->SetFlags(RF_PoolKeeper);
    UTestObject* user = NewObject<UTestObject>();
    user->AddToRoot();
    UTestObject* pooled = NewObject<UTestObject>(keeper);  // its outer is the keeper
    UTestObject* pooledElsewhere = NewObject<UTestObject>(user);
    pooled->SetFlags(RF_PoolPendingReturn);
    pooledElsewhere->SetFlags(RF_PoolPendingReturn);

    keeper->m_list.Add(pooled);
    keeper->m_list.Add(pooledElsewhere);  // the keeper's references stay
    user->m_target = pooled;              // a user's reference to a returned object is cleared
    user->m_list.Add(pooledElsewhere);    // but not when the user is the object's outer
    TWeakObjectPtr<UTestObject> weakPooled(pooled);

    CollectGarbage();
    EXPECT_EQ(keeper->m_list[0], pooled);
    EXPECT_EQ(keeper->m_list[1], pooledElsewhere);
    EXPECT_EQ(user->m_target, nullptr);
    EXPECT_EQ(user->m_list[0], pooledElsewhere);
    EXPECT_TRUE(weakPooled.IsValid());  // still reached through the keeper
    keeper->RemoveFromRoot();
    user->RemoveFromRoot();
    CollectGarbage();
    EXPECT_FALSE(weakPooled.IsValid());
}

TEST(GarbageCollectionTest, PostCollectionHandlerRunsAfterDestruction)
{
    TWeakObjectPtr<UTestObject> weak(NewObject<UTestObject>());
    bool sawDead = false;
    const int32 handle = FCoreUObjectDelegates::AddPostGarbageCollect([&] { sawDead = !weak.IsValid(); });
    CollectGarbage();
    FCoreUObjectDelegates::Remove(handle);
    EXPECT_TRUE(sawDead);
    EXPECT_GE(GetLastGarbageCollectionDestroyedCount(), 1);
}
