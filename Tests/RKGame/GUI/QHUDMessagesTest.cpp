// The HUD keeps the latest message boxes and toasts it was asked to show, never more than a screen.
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"

#include <gtest/gtest.h>

TEST(QHUDMessagesTest, KeepsTheLatestMessagesAndToastsInOrder)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/HUDMap");
    AQHUD* hud = world->SpawnActor<AQHUD>();
    ASSERT_NE(hud, nullptr);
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
    world->DestroyWorld();
    CollectGarbage();
}
