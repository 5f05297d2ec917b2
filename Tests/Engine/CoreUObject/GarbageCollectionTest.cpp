#include "TestClasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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

// More objects than one block of the object array holds: every weak pointer finds its own object,
// pending kill reads as gone, and once collected the slots are reused without an old pointer
// finding the new object.
TEST(GarbageCollectionTest, WeakPointersAcrossManySlotsAndTheirReuse)
{
    constexpr int32 Count = 70000;
    TArray<UTestObject*> objects;
    TArray<TWeakObjectPtr<UTestObject>> weak;
    for (int32 i = 0; i < Count; ++i)
    {
        UTestObject* object = NewObject<UTestObject>();
        objects.Add(object);
        weak.Add(object);
    }
    for (int32 i = 0; i < Count; i += 2) objects[i]->MarkPendingKill();
    int32 wrong = 0;
    for (int32 i = 0; i < Count; ++i)
    {
        const bool bGone = i % 2 == 0;
        if (weak[i].Get() != (bGone ? nullptr : objects[i]) || weak[i].Get(true) != objects[i]) ++wrong;
    }
    EXPECT_EQ(wrong, 0);

    for (int32 i = 1; i < Count; i += 2) objects[i]->AddToRoot();
    CollectGarbage();
    TArray<UTestObject*> reused;
    for (int32 i = 0; i < Count / 2; ++i) reused.Add(NewObject<UTestObject>());
    for (int32 i = 0; i < Count; ++i)
    {
        const bool bGone = i % 2 == 0;
        if (weak[i].Get(true) != (bGone ? nullptr : objects[i]) || weak[i].IsStale() != bGone) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(weak[0], TWeakObjectPtr<UTestObject>(reused.Last()));
    for (int32 i = 1; i < Count; i += 2) objects[i]->RemoveFromRoot();
    CollectGarbage();
}

// Weak pointers read on another thread while this one makes objects (and the object array grows by
// whole blocks) keep finding their objects.
TEST(GarbageCollectionTest, WeakPointersReadWhileObjectsAreMade)
{
    TArray<UTestObject*> held;
    TArray<TWeakObjectPtr<UTestObject>> weak;
    for (int32 i = 0; i < 64; ++i)
    {
        held.Add(NewObject<UTestObject>());
        held.Last()->AddToRoot();
        weak.Add(held.Last());
    }
    std::atomic<bool> stop{false};
    std::atomic<int32> wrong{0};
    std::atomic<int32> reads{0};
    std::thread reader([&] {
        while (!stop.load())
        {
            for (int32 i = 0; i < weak.Num(); ++i)
            {
                if (weak[i].Get() != held[i]) wrong.fetch_add(1);
            }
            reads.fetch_add(1);
        }
    });
    for (int32 i = 0; i < 140000; ++i) NewObject<UTestObject>();
    // at least one full pass after the last object
    const int32 readsAtEnd = reads.load();
    while (reads.load() < readsAtEnd + 2) std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    for (UTestObject* object : held) object->RemoveFromRoot();
    CollectGarbage();
}
