/*
 * Draws frames for a local player and reads the result back from the canvas's list of draw records
 * instead of from pixels; it also covers how a player gets a controller, and the stat and debug
 * switches. The fixture ties a viewport client to a world and a local player, but adds no game
 * mode. SpawnPlayActor depends on that: with authority it logs in to the world's game mode, while
 * a client gets a controller without one. The drawing tests therefore switch to NM_Client before
 * they ask for a player.
 */
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDevice.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/GameplayStatics.h"
#include "GameFramework/HUD.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
// Marks a world point with its name where it lands on the screen.
class AMarkerHUD : public AHUD
{
    DECLARE_CLASS(AMarkerHUD, AHUD)
public:
    using AHUD::AHUD;
    void DrawHUD() override
    {
        // Counted before the visibility check, so a hidden HUD that was called can be told from
        // one that was not called at all.
        ++m_drawCalls;
        if (!bShowHUD) return;
        const FVector screen = Project(m_marker);
        DrawText("marker", FLinearColor::White, screen.X, screen.Y);
        // Gives each visible frame a second record, of another kind than the text.
        DrawRect(FLinearColor::Red, 0.0f, 0.0f, 10.0f, 5.0f);
    }
    FVector m_marker = FVector(500.0f, 0.0f, 0.0f);
    int32 m_drawCalls = 0;
};

// Exec needs somewhere to write; the tests look only at its return value and the stat state, so
// the text is dropped.
class FNullOutput : public FOutputDevice
{
public:
    void Serialize(const char*, ELogVerbosity::Type, const char*) override {}
};

// Refuses players whose URL asks for it.
class ARefusingGameMode : public AGameMode
{
    DECLARE_CLASS(ARefusingGameMode, AGameMode)
public:
    using AGameMode::AGameMode;
    FString InitNewPlayer(APlayerController* pc, const TSharedPtr<const FUniqueNetId>& uniqueId, const FString& options, const FString& portal) override
    {
        // A non-empty text refuses the login and becomes the caller's error. The parent is
        // skipped, so nothing is set up for a refused player.
        if (UGameplayStatics::HasOption(options, "Refuse")) return "refused";
        return Super::InitNewPlayer(pc, uniqueId, options, portal);
    }
};
}

IMPLEMENT_CLASS(AMarkerHUD, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ARefusingGameMode, "/Script/EngineTests", CLASS_None)

class GameViewportClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ViewportTest");
        m_viewport = NewObject<UGameViewportClient>();
        m_viewport->Init(nullptr, m_world);
        m_player = NewObject<ULocalPlayer>();
        // Also links the player back to the viewport, which the first drawing test checks through
        // ViewportClient.
        m_viewport->NotifyPlayerAdded(0, m_player);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // The player's controller (which brings its camera), told to show a marker HUD.
    AMarkerHUD* SetUpPlayer()
    {
        FString error;
        // ASSERT macros work only in functions that return void, so this helper uses EXPECT and
        // returns null for the calling test to assert on.
        EXPECT_TRUE(m_player->SpawnPlayActor("", error, m_world)) << *error;
        APlayerController* pc = m_player->PlayerController;
        if (!pc) return nullptr;
        EXPECT_NE(pc->PlayerCameraManager, nullptr);
        pc->ClientSetHUD(AMarkerHUD::StaticClass());
        return Cast<AMarkerHUD>(pc->MyHUD);
    }
    UWorld* m_world = nullptr;
    UGameViewportClient* m_viewport = nullptr;
    ULocalPlayer* m_player = nullptr;
};

TEST_F(GameViewportClientTest, DrawsEachLocalPlayersHUDThroughItsView)
{
    // Must come before SetUpPlayer: with authority and no game mode, SpawnPlayActor would fail and
    // there would be no HUD.
    m_world->SetNetMode(NM_Client);
    AMarkerHUD* hud = SetUpPlayer();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetOwningPlayerController(), m_player->PlayerController);
    EXPECT_EQ(m_player->ViewportClient, m_viewport);

    m_viewport->DrawFrame();
    const TArray<FCanvasDrawRecord>& list = m_viewport->GetCanvas()->GetDrawList();
    // The records keep the order of the calls in DrawHUD: the text first, then the rectangle.
    ASSERT_EQ(list.Num(), 2);
    EXPECT_EQ(list[0].Text, "marker");
    // The controller stands at the origin looking along +X: the marker is straight ahead.
    EXPECT_NEAR(list[0].Position.X, 640.0f, 1e-3f);
    // 640 and 360 are half of the 1280 by 720 viewport.
    EXPECT_NEAR(list[0].Position.Y, 360.0f, 1e-3f);
    EXPECT_EQ(list[1].Kind, ECanvasDrawKind::Tile);
    EXPECT_EQ(hud->Canvas, nullptr);  // only during the frame

    // Hidden: DrawHUD still runs, and draws nothing.
    hud->ShowHUD();
    m_viewport->DrawFrame();
    // One call from the visible frame and one from the hidden frame.
    EXPECT_EQ(hud->m_drawCalls, 2);
    EXPECT_TRUE(m_viewport->GetCanvas()->GetDrawList().IsEmpty());
}

TEST_F(GameViewportClientTest, SplitScreenOriginAndTransitionText)
{
    m_world->SetNetMode(NM_Client);
    SetUpPlayer();
    // Origin and Size are fractions of the viewport. Here the view starts at 0.5 * 1280 = 640 and
    // is 640 wide, so its centre is at 640 + 320 = 960.
    m_player->Origin = FVector2D(0.5f, 0.0f);
    m_player->Size = FVector2D(0.5f, 1.0f);
    m_viewport->TransitionType = ETransitionType::Paused;
    m_viewport->DrawFrame();
    const TArray<FCanvasDrawRecord>& list = m_viewport->GetCanvas()->GetDrawList();
    ASSERT_EQ(list.Num(), 4);  // marker, rectangle, the message's shadow and the message
    EXPECT_NEAR(list[0].Position.X, 640.0f + 320.0f, 1e-3f);  // the centre of the right half
    EXPECT_EQ(list[3].Text, "PAUSED");
    // The text starts at 616, 24 left of the centre, so the message counts as 48 wide. The
    // player's half of the screen does not move it.
    EXPECT_NEAR(list[3].Position.X, 640.0f - 24.0f, 1e-3f);  // centred on the whole viewport
    FVector2D size;
    // Reports the full viewport, not the part given to the player.
    m_viewport->GetViewportSize(size);
    EXPECT_EQ(size, FVector2D(1280.0f, 720.0f));
}

TEST_F(GameViewportClientTest, SpawnPlayActorOnServerAndClient)
{
    FString error;
    // Has to exist before the failing call, or the warning would not be captured.
    FLogCapture capture;
    EXPECT_FALSE(m_player->SpawnPlayActor("", error, m_world));  // authority world without a game mode
    EXPECT_EQ(error, "No game mode to log in to");
    EXPECT_TRUE(capture.Contains("No game mode", "LogLocalPlayer", ELogVerbosity::Warning));

    m_world->AuthorityGameMode = m_world->SpawnActor<ARefusingGameMode>();
    ASSERT_NE(m_world->AuthorityGameMode, nullptr);
    // The text from InitNewPlayer comes back in error. The player is left without a controller,
    // and the same player can still join on the next attempt.
    EXPECT_FALSE(m_player->SpawnPlayActor("/Game/Maps/Sample?Refuse", error, m_world));
    EXPECT_EQ(error, "refused");
    EXPECT_EQ(m_player->PlayerController, nullptr);
    EXPECT_TRUE(m_player->SpawnPlayActor("/Game/Maps/Sample", error, m_world)) << *error;
    ASSERT_NE(m_player->PlayerController, nullptr);
    // logged in as this machine's player: local, with the game mode's HUD and a player state
    EXPECT_TRUE(m_player->PlayerController->IsLocalController());
    EXPECT_EQ(m_player->PlayerController->Player, m_player);
    EXPECT_NE(m_player->PlayerController->PlayerState, nullptr);
    ASSERT_NE(m_player->PlayerController->MyHUD, nullptr);
    EXPECT_EQ(m_player->PlayerController->MyHUD->GetClass(), AHUD::StaticClass());

    m_world->SetNetMode(NM_Client);
    // Kept to show that the client path makes a new controller instead of reusing the one from the
    // login.
    APlayerController* serverOne = m_player->PlayerController;
    EXPECT_TRUE(m_player->SpawnPlayActor("", error, m_world));
    EXPECT_NE(m_player->PlayerController, serverOne);
    EXPECT_TRUE(m_player->PlayerController->HasAnyFlags(RF_Transient));
    EXPECT_EQ(m_player->GetWorld(), m_world);
    EXPECT_EQ(m_player->GetGameInstance(), nullptr);
    UGameInstance* gameInstance = NewObject<UGameInstance>();
    // The game instance is found through the object the player was created in. m_player was
    // created without one and has none.
    EXPECT_EQ(NewObject<ULocalPlayer>(gameInstance)->GetGameInstance(), gameInstance);
}

TEST_F(GameViewportClientTest, StatCommandsAndDebugDisplay)
{
    FNullOutput out;
    // The same command switches a stat on and then off again, and neither the command nor the stat
    // name depends on case.
    EXPECT_TRUE(m_viewport->Exec(m_world, "STAT Unit", out));
    EXPECT_TRUE(m_viewport->IsStatEnabled("Unit"));
    EXPECT_TRUE(m_viewport->Exec(m_world, "stat unit", out));
    EXPECT_FALSE(m_viewport->IsStatEnabled("Unit"));
    // False means the command was not handled: STAT needs a name, and OPEN is not one this
    // viewport deals with.
    EXPECT_FALSE(m_viewport->Exec(m_world, "STAT", out));
    EXPECT_FALSE(m_viewport->Exec(m_world, "OPEN Sample", out));

    AHUD* hud = m_world->SpawnActor<AHUD>();
    hud->ShowDebug("Camera");
    EXPECT_TRUE(hud->ShouldDisplayDebug("Camera"));
    // Each name is switched on its own, so turning Camera off below leaves Input on.
    hud->ShowDebug("Input");
    hud->ShowDebug("Camera");  // asked again: off
    EXPECT_FALSE(hud->ShouldDisplayDebug("Camera"));
    EXPECT_TRUE(hud->ShouldDisplayDebug("Input"));
    // Without a name the call acts on the debug display as a whole, not on one entry. "Reset" is a
    // special name too: it empties the list of names.
    hud->ShowDebug(NAME_None);
    EXPECT_FALSE(hud->bShowDebugInfo);
    hud->ShowDebug("Reset");
    EXPECT_TRUE(hud->DebugDisplay.IsEmpty());
}
