/*
 * Checks that debug draw calls are stored per world with their parameters, that they end by world
 * time or by a flush, and that on-screen messages are replaced, ordered and timed. The tests draw
 * through the free helper functions and read the result back from the recorder or the message
 * list. World time moves by SetWorldTime, message time by Tick, so no test waits for a real clock.
 * The recording switch, the recorders and the messages outlive a single test, so the fixture
 * resets them on both sides of each one.
 */
#include "Debug/DebugDrawRecorder.h"
#include "Debug/DrawDebugHelpers.h"
#include "Debug/OnScreenDebugMessages.h"

#include <gtest/gtest.h>

namespace
{
// Worlds are only keys to the recorder; any distinct addresses do.
const UWorld* WorldA() { static int a; return reinterpret_cast<const UWorld*>(&a); }
// There is no UWorld behind the address, so the pointer may be compared but must not be
// dereferenced.
const UWorld* WorldB() { static int b; return reinterpret_cast<const UWorld*>(&b); }

class DebugDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDebugDrawRecorder::SetRecordingEnabled(true);
        FDebugDrawRecorder::RemoveWorld(WorldA());
        FDebugDrawRecorder::RemoveWorld(WorldB());
        ClearOnScreenDebugMessages();
    }
    void TearDown() override
    {
        FDebugDrawRecorder::RemoveWorld(WorldA());
        FDebugDrawRecorder::RemoveWorld(WorldB());
        ClearOnScreenDebugMessages();
        // Recording goes off last, so tests outside this fixture do not inherit it switched on.
        FDebugDrawRecorder::SetRecordingEnabled(false);
    }
};
}

TEST_F(DebugDrawTest, NothingIsRecordedUnlessRecordingIsOn)
{
    // Undoes what SetUp switched on.
    FDebugDrawRecorder::SetRecordingEnabled(false);
    EXPECT_FALSE(FDebugDrawRecorder::IsRecordingEnabled());
    DrawDebugLine(WorldA(), FVector(0, 0, 0), FVector(1, 0, 0), FColor::Red);
    AddOnScreenDebugMessage(-1, 1.0f, FColor::White, "dropped");
    // Null rather than an empty recorder: neither the dropped draw nor the lookup creates one.
    EXPECT_EQ(FDebugDrawRecorder::Find(WorldA()), nullptr);
    EXPECT_EQ(FOnScreenDebugMessages::Get().Num(), 0);
    // Has no expectation after it; the test only needs the call with a null world to return.
    DrawDebugLine(nullptr, FVector(0, 0, 0), FVector(1, 0, 0), FColor::Red);
}

TEST_F(DebugDrawTest, ShapesAreRecordedPerWorldWithTheirParameters)
{
    // The values after the colour are persistence, life time, depth priority and thickness, as the
    // checks on the line and the sphere below show.
    DrawDebugLine(WorldA(), FVector(1, 2, 3), FVector(4, 5, 6), FColor::Blue, false, -1.f, 0, 2.0f);
    DrawDebugSphere(WorldA(), FVector(0, 0, 100), 16.0f, 20, FColor::Green, true, 5.0f, 1);
    DrawDebugCapsule(WorldA(), FVector(10, 0, 0), 88.0f, 34.0f, FQuat::Identity, FColor::Red);
    DrawDebugBox(WorldA(), FVector(1, 1, 1), FVector(2, 3, 4), FColor::Red);
    DrawDebugSolidBox(WorldA(), FBox(FVector(0, 0, 0), FVector(16, 16, 16)), FColor::Green);
    DrawDebugCone(WorldA(), FVector(0, 0, 0), FVector(1, 0, 0), 600.0f, 0.5f, 0.25f, 12, FColor::Yellow);
    DrawDebugString(WorldB(), FVector(0, 0, 50), "hello", nullptr, FColor::White, 2.0f);

    FDebugDrawRecorder* a = FDebugDrawRecorder::Find(WorldA());
    ASSERT_NE(a, nullptr);
    // The string went to WorldB, so just the six shapes count here.
    EXPECT_EQ(a->GetItems().Num(), 6);
    // Asking for one shape gives pointers to the items, while the plain GetItems gives the items
    // themselves. Nothing is drawn while these references are in use.
    const FDebugDrawItem& line = *a->GetItems(EDebugDrawShape::Line)[0];
    EXPECT_EQ(line.Points[0], FVector(1, 2, 3));
    EXPECT_EQ(line.Points[1], FVector(4, 5, 6));
    EXPECT_EQ(line.Color, FColor::Blue);
    EXPECT_FLOAT_EQ(line.Thickness, 2.0f);
    EXPECT_FALSE(line.bPersistent);
    const FDebugDrawItem& sphere = *a->GetItems(EDebugDrawShape::Sphere)[0];
    EXPECT_FLOAT_EQ(sphere.Size, 16.0f);
    EXPECT_EQ(sphere.Segments, 20);
    EXPECT_TRUE(sphere.bPersistent);
    EXPECT_FLOAT_EQ(sphere.LifeTime, 5.0f);
    EXPECT_EQ(sphere.DepthPriority, 1);
    const FDebugDrawItem& capsule = *a->GetItems(EDebugDrawShape::Capsule)[0];
    // The call passed 88 and then 34: the first becomes the Z extent, the second fills X and Y.
    EXPECT_EQ(capsule.Extent, FVector(34.0f, 34.0f, 88.0f));
    const FDebugDrawItem& solid = *a->GetItems(EDebugDrawShape::SolidBox)[0];
    // A box given by its corners is kept as centre and half size: (0 + 16) / 2 = 8 and (16 - 0) /
    // 2 = 8 on each axis.
    EXPECT_EQ(solid.Points[0], FVector(8, 8, 8));
    EXPECT_EQ(solid.Extent, FVector(8, 8, 8));
    EXPECT_EQ(a->GetItems(EDebugDrawShape::Cone)[0]->Segments, 12);
    EXPECT_EQ(a->Num(EDebugDrawShape::String), 0);

    FDebugDrawRecorder* b = FDebugDrawRecorder::Find(WorldB());
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Num(EDebugDrawShape::String), 1);
    EXPECT_EQ(b->GetItems()[0].Text, "hello");
}

TEST_F(DebugDrawTest, ItemsExpireLikeTheEnginesLineBatchers)
{
    // SetUp removed this world, so Get is used to create its recorder; Find would return null
    // here.
    FDebugDrawRecorder* recorder = FDebugDrawRecorder::Get(WorldA());
    // Set before drawing, because life times count from the current world time: the point ends at
    // 10 + 1 = 11 and the cylinder at 10 + 2 = 12.
    recorder->SetWorldTime(10.0);
    DrawDebugLine(WorldA(), FVector(0, 0, 0), FVector(1, 0, 0), FColor::Red);                    // one frame
    DrawDebugPoint(WorldA(), FVector(0, 0, 0), 4.0f, FColor::Red, false, 1.0f);                  // one second
    DrawDebugDirectionalArrow(WorldA(), FVector(0, 0, 0), FVector(1, 0, 0), 8.0f, FColor::Red, true);  // until flushed
    DrawDebugCylinder(WorldA(), FVector(0, 0, 0), FVector(0, 0, 1), 5.0f, 8, FColor::Red, true, 2.0f);  // persistent, 2 s
    DrawDebugString(WorldA(), FVector(0, 0, 0), "frame", nullptr);
    EXPECT_EQ(recorder->GetItems().Num(), 5);

    recorder->SetWorldTime(10.0);
    EXPECT_EQ(recorder->GetItems().Num(), 5) << "the same frame";
    // Half a second ends the line and the string, which were given no life time, while the point
    // still has until 11.
    recorder->SetWorldTime(10.5);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Line), 0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::String), 0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Point), 1);
    // An item is already gone at the exact moment its time is up, not one step later.
    recorder->SetWorldTime(11.0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Point), 0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Cylinder), 1);
    // A life time wins over the persistent flag: the cylinder has both and still ends at 12.
    recorder->SetWorldTime(12.0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Cylinder), 0);
    recorder->SetWorldTime(1000.0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::DirectionalArrow), 1);

    // Both have time left and the clock stays at 1000, so what disappears below is removed by the
    // flushes and not by age.
    DrawDebugString(WorldA(), FVector(0, 0, 0), "long", nullptr, FColor::White, 100.0f);
    DrawDebugBox(WorldA(), FVector(0, 0, 0), FVector(1, 1, 1), FColor::Red, true, 50.0f);
    FlushPersistentDebugLines(WorldA());
    EXPECT_EQ(recorder->Num(EDebugDrawShape::DirectionalArrow), 0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::Box), 0);
    EXPECT_EQ(recorder->Num(EDebugDrawShape::String), 1) << "strings have their own flush";
    FlushDebugStrings(WorldA());
    EXPECT_TRUE(recorder->GetItems().IsEmpty());
}

TEST_F(DebugDrawTest, OnScreenMessagesReplaceByKeyAndExpire)
{
    FOnScreenDebugMessages& messages = FOnScreenDebugMessages::Get();
    AddOnScreenDebugMessage(7, 1.0f, FColor::Red, "first");
    // Uses up half of the first message's second, so the zero checked below can only come from a
    // restart.
    messages.Tick(0.5f);
    AddOnScreenDebugMessage(7, 1.0f, FColor::Green, "second");
    // Key -1 replaces nothing: both messages are kept, in the priority list and not among the
    // keyed ones.
    AddOnScreenDebugMessage(-1, 0.05f, FColor::White, "waiting 1");
    AddOnScreenDebugMessage(-1, 0.05f, FColor::White, "waiting 2");
    ASSERT_EQ(messages.GetKeyedMessages().Num(), 1);
    const FScreenMessageString* keyed = messages.FindMessage(7);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->ScreenMessage, "second");
    EXPECT_EQ(keyed->DisplayColor, FColor::Green);
    EXPECT_FLOAT_EQ(keyed->CurrentTimeDisplayed, 0.0f) << "a replacement restarts the timer";
    ASSERT_EQ(messages.GetPriorityMessages().Num(), 2);
    EXPECT_EQ(messages.GetPriorityMessages()[0].ScreenMessage, "waiting 2") << "newer on top";

    messages.Tick(0.05f);
    EXPECT_TRUE(messages.GetPriorityMessages().IsEmpty());
    EXPECT_TRUE(messages.OnScreenDebugMessageExists(7));
    // The keyed message has now been shown for 0.05 + 0.9 = 0.95 of its one second, and the next
    // 0.05 ends it. Had the replacement kept the old timer, it would stand at 1.45 and be gone
    // already.
    messages.Tick(0.9f);
    EXPECT_TRUE(messages.OnScreenDebugMessageExists(7));
    messages.Tick(0.05f);
    EXPECT_FALSE(messages.OnScreenDebugMessageExists(7));

    AddOnScreenDebugMessage(1, 5.0f, FColor::Red, "a");
    AddOnScreenDebugMessage(2, 5.0f, FColor::Red, "b");
    messages.RemoveOnScreenDebugMessage(1);
    EXPECT_EQ(messages.Num(), 1);
    ClearOnScreenDebugMessages();
    EXPECT_EQ(messages.Num(), 0);
}
