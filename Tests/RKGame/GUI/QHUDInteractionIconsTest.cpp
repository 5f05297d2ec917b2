// The HUD's world interaction icons on a player's machine: which icons it tracks (those waiting for
// its check, placed before it began or coming later, until they deactivate or go), its line-of-sight
// pass (in sight and range: fade in, show, the owner updates for the player; behind a wall, too far or
// hidden by the owner: fade out and hide) and the per-frame material step.
#include "Components/BoxComponent.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Interaction/QInterface_Interact.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

// An interactable that is only an icon; it counts the HUD's updates for the player.
class AQTestHUDIconActor : public AActor, public IQInterface_Interact
{
    DECLARE_CLASS(AQTestHUDIconActor, AActor)

public:
    explicit AQTestHUDIconActor(const FObjectInitializer& init) : Super(init)
    {
        m_icon = CreateDefaultSubobject<UQInteractionIconComponent>("Icon");
        m_icon->m_checkPlayerVisibility = true;
        RootComponent = m_icon;
    }
    void UpdateForPlayer(AQPlayerController* localPlayer) override { m_updatedFor.Add(localPlayer); }
    UQInteractionIconComponent* m_icon = nullptr;
    TArray<AQPlayerController*> m_updatedFor;
};
IMPLEMENT_CLASS(AQTestHUDIconActor, "/Script/RKGameTests", CLASS_None)

// A wall that blocks the interaction channel.
class AQTestHUDIconWall : public AActor
{
    DECLARE_CLASS(AQTestHUDIconWall, AActor)

public:
    explicit AQTestHUDIconWall(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Wall");
        box->BoxExtent = FVector(500.0f, 10.0f, 500.0f);  // across a line of sight along Y
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        box->SetCollisionResponseToAllChannels(ECR_Block);
        RootComponent = box;
    }
};
IMPLEMENT_CLASS(AQTestHUDIconWall, "/Script/RKGameTests", CLASS_None)

class AQTestHUDIconGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQTestHUDIconGameInfo, AQTestGameInfo)

public:
    explicit AQTestHUDIconGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQPawnPlayer::StaticClass(); }
};
IMPLEMENT_CLASS(AQTestHUDIconGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
class QHUDInteractionIconsTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = AQTestHUDIconGameInfo::StaticClass();
    }
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FGameFrameworkNetTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
        if (!bServer) m_placedOnClient = PlaceActor<AQTestHUDIconActor>(world, "PlacedIcon", FVector(0.0f, 0.0f, 5000.0f));
    }
    void Start()
    {
        StartServer(1);
        TickFrames(10);
        m_hud = Player() ? Player()->GetQHUD() : nullptr;
        ASSERT_NE(m_hud, nullptr);
        ASSERT_NE(Cast<AQPawn>(Player()->GetPawn()), nullptr);
    }
    AQPlayerController* Player() const { return Cast<AQPlayerController>(ClientController(0)); }
    FVector Eye() const { return Player()->GetPawn()->GetPawnViewLocation(); }
    template <typename T>
    T* SpawnOnClient(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ClientWorld(0)->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // Runs the HUD's pass now (it runs every m_iconRefreshInterval as the clock goes).
    void Pass() { m_hud->RefreshInteractionIcons(); }

    AQHUD* m_hud = nullptr;
    AQTestHUDIconActor* m_placedOnClient = nullptr;
};
}

TEST_F(QHUDInteractionIconsTest, TheHUDTracksTheIconsWaitingForItsCheckFromBeforeItBeganAndAfter)
{
    Start();
    ASSERT_NE(m_placedOnClient, nullptr);
    EXPECT_TRUE(m_hud->IsTrackingInteractionIcon(m_placedOnClient->m_icon)) << "placed before the HUD began";

    AQTestHUDIconActor* later = SpawnOnClient<AQTestHUDIconActor>(Eye() + FVector(300.0f, 0.0f, 0.0f));
    EXPECT_TRUE(m_hud->IsTrackingInteractionIcon(later->m_icon)) << "heard of through its activation";

    // not waiting for the check, or hidden in game: not the HUD's business
    AQTestHUDIconActor* unchecked = SpawnOnClient<AQTestHUDIconActor>(FVector::ZeroVector);
    unchecked->m_icon->m_checkPlayerVisibility = false;
    unchecked->m_icon->Deactivate();
    unchecked->m_icon->Activate();
    EXPECT_FALSE(m_hud->IsTrackingInteractionIcon(unchecked->m_icon));
    AQTestHUDIconActor* hiddenInGame = SpawnOnClient<AQTestHUDIconActor>(FVector::ZeroVector);
    hiddenInGame->m_icon->Deactivate();
    hiddenInGame->m_icon->SetHiddenInGame(true);
    hiddenInGame->m_icon->Activate();
    EXPECT_FALSE(m_hud->IsTrackingInteractionIcon(hiddenInGame->m_icon));

    later->m_icon->Deactivate();
    EXPECT_FALSE(m_hud->IsTrackingInteractionIcon(later->m_icon));
    later->m_icon->Activate();
    EXPECT_TRUE(m_hud->IsTrackingInteractionIcon(later->m_icon));
    later->Destroy();
    EXPECT_FALSE(m_hud->IsTrackingInteractionIcon(later->m_icon));
    Tick();  // a frame with an icon gone

    // the server has no HUD; its own icons reach nobody's
    FActorSpawnParameters serverParams;
    serverParams.bNoFail = true;
    AQTestHUDIconActor* onServer = ServerWorld()->SpawnActor<AQTestHUDIconActor>(AQTestHUDIconActor::StaticClass(), FVector::ZeroVector,
                                                                                FRotator::ZeroRotator, serverParams);
    EXPECT_FALSE(m_hud->IsTrackingInteractionIcon(onServer->m_icon));
}

TEST_F(QHUDInteractionIconsTest, AnIconInSightFadesInEveryFrameAndItsOwnerUpdatesForThePlayer)
{
    Start();
    AQTestHUDIconActor* actor = SpawnOnClient<AQTestHUDIconActor>(Eye() + FVector(300.0f, 0.0f, 0.0f));
    UMaterialInstanceDynamic* material = UMaterialInstanceDynamic::Create(nullptr, nullptr);
    actor->m_icon->m_iconDynamic = material;
    ASSERT_FALSE(actor->m_icon->IsVisible()) << "hidden until the HUD's check";

    Tick();  // the clock's pass (every 0.2 s) and the frame's fade
    Pass();
    EXPECT_TRUE(actor->m_icon->IsVisible());
    ASSERT_FALSE(actor->m_updatedFor.IsEmpty());
    EXPECT_EQ(actor->m_updatedFor.Last(), Player());
    float last = material->K2_GetScalarParameterValue(FName("Opacity_Icon"));
    for (int32 frame = 0; frame < 3; ++frame)
    {
        Tick();
        const float now = material->K2_GetScalarParameterValue(FName("Opacity_Icon"));
        EXPECT_GT(now, last) << frame;
        last = now;
    }
    TickFrames(10);
    EXPECT_EQ(actor->m_icon->GetIconState(), QIIS_Visible);
    EXPECT_EQ(material->K2_GetScalarParameterValue(FName("Opacity_Icon")), 1.0f);
}

TEST_F(QHUDInteractionIconsTest, BehindAWallTooFarOrHiddenByItsOwnerTheIconFadesOutAndHides)
{
    Start();
    struct FCase
    {
        const char* what;
        float distance;
        bool wall;
        bool spriteHidden;
        bool shown;
    };
    const FCase cases[] = {
        {"in sight", 400.0f, false, false, true},
        {"behind a wall", 400.0f, true, false, false},
        {"beyond the check distance", 3500.0f, false, false, false},
        {"hidden by its owner", 400.0f, false, true, false},
    };
    for (const FCase& c : cases)
    {
        const FVector eye = Eye();
        AQTestHUDIconActor* actor = SpawnOnClient<AQTestHUDIconActor>(eye + FVector(0.0f, c.distance, 0.0f));
        AQTestHUDIconWall* wall = c.wall ? SpawnOnClient<AQTestHUDIconWall>(eye + FVector(0.0f, c.distance / 2.0f, 0.0f)) : nullptr;
        // first shown, as a pass in the open would
        actor->m_icon->SetVisibility(true, true);
        actor->m_icon->SetIconState(QIIS_Visible);
        if (c.spriteHidden) actor->m_icon->SetIsSpriteHidden(true);
        Pass();
        EXPECT_EQ(actor->m_icon->IsVisible(), c.shown) << c.what;
        EXPECT_EQ(actor->m_icon->GetIconState(), c.shown ? QIIS_Visible : QIIS_FadingOut) << c.what;
        EXPECT_EQ(actor->m_updatedFor.Num(), c.shown ? 1 : 0) << c.what;
        if (!c.shown)
        {
            for (int32 frame = 0; frame < 8; ++frame) actor->m_icon->UpdateIconMaterial();
            EXPECT_EQ(actor->m_icon->GetIconState(), QIIS_FadedOut) << c.what;
        }
        actor->Destroy();
        if (wall) wall->Destroy();
    }
}
