// The player camera over the loopback co-op game: on the owning client it follows the player's pawn and
// runs its modifiers; the server's copy of a remote player's camera does no work at all.
#include "Camera/QCameraModifier_CameraShake.h"
#include "Camera/QCameraModifier_LadderClimb.h"
#include "Camera/QPlayerCamera.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

class QPlayerCameraNetTest : public FGameFrameworkNetTest
{
protected:
    // Ticks until client 0's pawn has reached it.
    APawn* StartWithPawn()
    {
        StartServer(1);
        for (int32 frame = 0; frame < 60 && !(ServerControllerOf(0) && ServerControllerOf(0)->GetPawn()); ++frame) Tick();
        TickFrames(5);
        return ClientController(0) ? ClientController(0)->GetPawn() : nullptr;
    }
};

TEST_F(QPlayerCameraNetTest, TheOwningClientsCameraFollowsItsPawnAndBlendsItsModifiers)
{
    APawn* pawn = StartWithPawn();
    ASSERT_NE(pawn, nullptr);
    APlayerController* client = ClientController(0);
    AQPlayerCamera* camera = Cast<AQPlayerCamera>(client->PlayerCameraManager);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->GetShakeModifier(), nullptr);
    EXPECT_EQ(camera->GetViewTarget(), pawn);
    ASSERT_TRUE(camera->HasCachedView());

    // the pawn moves on the client: the next frame's view is at its eyes
    pawn->SetActorLocation(pawn->GetActorLocation() + FVector(0.0f, 300.0f, 0.0f));
    Tick();
    FVector eyes;
    FRotator eyesRotation;
    pawn->GetActorEyesViewPoint(eyes, eyesRotation);
    EXPECT_NEAR(camera->GetCameraLocation().X, eyes.X, 1.0f);
    EXPECT_NEAR(camera->GetCameraLocation().Y, eyes.Y, 1.0f);

    // a ladder view blends in over its time on the client's own frames
    UQCameraModifier_LadderClimb* ladder = Cast<UQCameraModifier_LadderClimb>(camera->AddNewCameraModifier(UQCameraModifier_LadderClimb::StaticClass()));
    ASSERT_NE(ladder, nullptr);
    ladder->SetTargets(FVector2D(10.0f, 10.0f), FVector2D(10.0f, 10.0f));
    ladder->SetBlendTimes(0.3f, 0.3f);
    ladder->SetInitialRotation(FRotator(0.0f, 123.0f, 0.0f));
    ladder->EnableModifier();
    Tick();
    EXPECT_GT(ladder->Alpha, 0.0f);
    EXPECT_LT(ladder->Alpha, 1.0f);
    EXPECT_GT(FMath::Abs(FRotator::NormalizeAxis(camera->GetCameraRotation().Yaw - 123.0f)), 1.0f);
    AdvanceSeconds(0.5f);
    EXPECT_FLOAT_EQ(ladder->Alpha, 1.0f);
    EXPECT_NEAR(FRotator::NormalizeAxis(camera->GetCameraRotation().Yaw), 123.0f, 1e-3f);
    ladder->DisableModifier();
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(ladder->IsDisabled());
    EXPECT_GT(FMath::Abs(FRotator::NormalizeAxis(camera->GetCameraRotation().Yaw - 123.0f)), 1.0f);
}

TEST_F(QPlayerCameraNetTest, TheServersCameraOfARemotePlayerStaysIdle)
{
    ASSERT_NE(StartWithPawn(), nullptr);
    AQPlayerCamera* camera = Cast<AQPlayerCamera>(ServerControllerOf(0)->PlayerCameraManager);
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->HasCachedView());
    camera->SetCustomFOV(60.0f, 1.0f, VTBlend_Linear);
    AdvanceSeconds(2.0f);
    EXPECT_FALSE(camera->HasCachedView());
    EXPECT_TRUE(camera->IsCustomFOVBlending());
    EXPECT_FLOAT_EQ(camera->m_customFOVData.m_blendTimeToGo, 1.0f);
    EXPECT_FALSE(camera->IsUsingVehicleCamera());
    // a shake here would never run out: it is not kept
    camera->PlayCameraShake(UCameraShake::StaticClass(), 1.0f);
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(camera->GetActiveCameraShakes().IsEmpty());
}
