// The HUD keeps the latest message boxes and toasts it was asked to show, never more than a screen, and
// the struggle widget's arrow and display state.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"

#include <gtest/gtest.h>

#include <limits>

TEST(QHUDMessagesTest, KeepsTheLatestMessagesAndToastsInOrder)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/HUDMap");
    AQHUD* hud = world->SpawnActor<AQHUD>();
    ASSERT_NE(hud, nullptr);
    // Six more than the HUD keeps, so entries 0 to 5 are pushed out and "message 6" becomes the
    // oldest one left. Taking the count from MaxKeptEntries keeps this true if the limit changes.
    const int32 shown = AQHUD::MaxKeptEntries + 6;
    for (int32 i = 0; i < shown; ++i)
    {
        hud->ShowGenericMessage(FText::GetEmpty(), FText::FromString(FString::Printf("message %d", i)), 2.0f, 0);
        hud->ShowToasterMessage(3.0f, FText::FromString("Hint"), FText::FromString(FString::Printf("hint %d", i)), FText::GetEmpty(), 0, 0, NAME_None);
    }
    ASSERT_EQ(hud->GetGenericMessages().Num(), AQHUD::MaxKeptEntries);
    ASSERT_EQ(hud->GetToasterMessages().Num(), AQHUD::MaxKeptEntries);
    EXPECT_EQ(hud->GetGenericMessages()[0].m_message.ToString(), "message 6");
    EXPECT_EQ(hud->GetGenericMessages().Last().m_message.ToString(), FString::Printf("message %d", shown - 1));
    EXPECT_EQ(hud->GetToasterMessages().Last().m_caption.ToString(), "Hint");
    EXPECT_FLOAT_EQ(hud->GetToasterMessages().Last().m_timeSeconds, 3.0f);
    // The HUD belongs to this world, so it must not be used from here on. The collection then
    // clears out the destroyed world's objects before another test makes a world of the same name.
    world->DestroyWorld();
    CollectGarbage();
}

TEST(QHUDMessagesTest, TheStruggleArrowPointsAlongItsDirectionAndTheStateRestartsItsTimersOnlyOnAChange)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/HUDMap");
    AQHUD* hud = world->SpawnActor<AQHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetQTEArrowVisibility(), EQHUDWidgetVisibility::Hidden);
    struct FArrowCase
    {
        bool visible;
        FVector2D direction;
        EQHUDWidgetVisibility shown;
        float angle;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Angles are in degrees from the X axis towards Y, within -180 to 180: (0, 2) gives 90
    // whatever its length, and (-1, -1) gives -135 rather than 225. A hidden arrow still takes its
    // direction's angle, as (-3, 0) shows with 180. A zero or NaN direction gives 0, so the angle
    // stays a usable number.
    const FArrowCase cases[] = {
        {true, FVector2D(1.0f, 0.0f), EQHUDWidgetVisibility::Visible, 0.0f},
        {true, FVector2D(0.0f, 2.0f), EQHUDWidgetVisibility::Visible, 90.0f},
        {true, FVector2D(-1.0f, -1.0f), EQHUDWidgetVisibility::Visible, -135.0f},
        {false, FVector2D(-3.0f, 0.0f), EQHUDWidgetVisibility::Hidden, 180.0f},
        {false, FVector2D::ZeroVector, EQHUDWidgetVisibility::Hidden, 0.0f},
        {true, FVector2D(nan, 1.0f), EQHUDWidgetVisibility::Visible, 0.0f},
    };
    for (const FArrowCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.direction.X << ", " << c.direction.Y);
        hud->SetQTEDirection(c.visible, c.direction);
        EXPECT_EQ(hud->GetQTEArrowVisibility(), c.shown);
        EXPECT_NEAR(hud->GetQTEArrowAngle(), c.angle, 1e-3f);
    }

    EXPECT_FALSE(hud->IsQTEActive());
    // Turning the state on sets time left and total time alike. The world is not ticked here, so
    // the time left can be compared exactly.
    hud->SetQTEState(true, 5.0f);
    EXPECT_TRUE(hud->IsQTEActive());
    EXPECT_FLOAT_EQ(hud->GetQTETimeLeft(), 5.0f);
    EXPECT_FLOAT_EQ(hud->GetQTETimeTotal(), 5.0f);
    hud->SetQTEState(true, 9.0f);  // no change of state: the timers run on
    EXPECT_FLOAT_EQ(hud->GetQTETimeTotal(), 5.0f);
    // Switching off is a change of state as well, so both timers take the new 2 seconds although
    // the widget is no longer active.
    hud->SetQTEState(false, 2.0f);
    EXPECT_FALSE(hud->IsQTEActive());
    EXPECT_FLOAT_EQ(hud->GetQTETimeLeft(), 2.0f);
    EXPECT_FLOAT_EQ(hud->GetQTETimeTotal(), 2.0f);
    world->DestroyWorld();
    CollectGarbage();
}
