// The player camera's modifiers on a local player's camera: the ladder view with its blends and
// asymmetric look limits, and the struggle view that takes over only with a rotation of its own.
#include "Camera/QCameraModifier_LadderClimb.h"
#include "Camera/QCameraModifier_QTE.h"
#include "RKGame/TestSupport/LocalPlayerCameraTest.h"

class QCameraModifierTest : public FLocalPlayerCameraTest
{
protected:
    static constexpr float Frame = 0.25f;
    void SetUp() override
    {
        FLocalPlayerCameraTest::SetUp();
        if (HasFatalFailure()) return;
        // the player's own view, which the modifiers change
        m_controller->SetControlRotation(PlayerView);
    }
    // One camera frame; the view it produced.
    FRotator ViewAfterFrame()
    {
        m_camera->UpdateCamera(Frame);
        const FRotator view = m_camera->GetCameraRotation();
        return FRotator(FRotator::NormalizeAxis(view.Pitch), FRotator::NormalizeAxis(view.Yaw), FRotator::NormalizeAxis(view.Roll));
    }
    static inline const FRotator PlayerView{5.0f, 0.0f, 7.0f};
};

TEST_F(QCameraModifierTest, TheLadderViewBlendsInThenFollowsTheLookInputWithinItsLimitsAndBlendsOut)
{
    UQCameraModifier_LadderClimb* ladder = Cast<UQCameraModifier_LadderClimb>(m_camera->AddNewCameraModifier(UQCameraModifier_LadderClimb::StaticClass()));
    ASSERT_NE(ladder, nullptr);
    ladder->SetTargets(FVector2D(10.0f, 20.0f), FVector2D(30.0f, 40.0f));  // up 10, down 20; left 30, right 40
    ladder->SetBlendTimes(0.5f, 0.5f);
    ladder->SetInitialRotation(FRotator(0.0f, 90.0f, 0.0f));
    ladder->EnableModifier();
    ladder->UpdateViewRotation(FRotator(15.0f, -50.0f, 0.0f));

    // blending in for half a second: the player's view stays
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
    EXPECT_FLOAT_EQ(ladder->Alpha, 0.5f);
    // then it jumps to the start rotation plus the offset, stopped at the limits
    struct FStep
    {
        FRotator m_input;
        FRotator m_expectedView;
    };
    const FStep steps[] = {
        {FRotator(15.0f, -50.0f, 0.0f), FRotator(10.0f, 60.0f, 0.0f)},   // up to 10, left to 30
        {FRotator(-40.0f, 100.0f, 0.0f), FRotator(-20.0f, 130.0f, 0.0f)}, // down to 20, right to 40
        {FRotator(5.0f, -10.0f, 0.0f), FRotator(-15.0f, 120.0f, 0.0f)},   // within the limits
    };
    for (const FStep& step : steps)
    {
        ladder->UpdateViewRotation(step.m_input);
        EXPECT_TRUE(ViewAfterFrame().Equals(step.m_expectedView, 1e-3f)) << step.m_expectedView.Pitch << ", " << step.m_expectedView.Yaw;
    }

    // disabling: the offset shrinks by Alpha each frame on top of the blend, the look input no longer counts
    ladder->UpdateViewRotation(FRotator(10.0f, 10.0f, 0.0f));
    ladder->DisableModifier();
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(-7.5f, 105.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(0.0f, 90.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(ladder->IsDisabled());
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));

    // the next climb starts from the start rotation and blends in again
    ladder->SetInitialRotation(FRotator(0.0f, -45.0f, 0.0f));
    ladder->EnableModifier();
    EXPECT_FLOAT_EQ(ladder->Alpha, 0.0f);
    EXPECT_TRUE(ladder->GetCurrentRotation().IsZero());
    ladder->UpdateViewRotation(FRotator::ZeroRotator);
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(0.0f, -45.0f, 0.0f), 1e-3f));
}

TEST_F(QCameraModifierTest, ALadderViewWithoutBlendTimesTakesOverAtOnce)
{
    UQCameraModifier_LadderClimb* ladder = Cast<UQCameraModifier_LadderClimb>(m_camera->AddNewCameraModifier(UQCameraModifier_LadderClimb::StaticClass()));
    ASSERT_NE(ladder, nullptr);
    ladder->SetTargets(FVector2D(10.0f, 10.0f), FVector2D(10.0f, 10.0f));
    ladder->SetInitialRotation(FRotator(0.0f, 30.0f, 0.0f));
    ladder->EnableModifier();
    ladder->UpdateViewRotation(FRotator(3.0f, 4.0f, 0.0f));
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(3.0f, 34.0f, 0.0f), 1e-3f));
    ladder->DisableModifier();
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(0.0f, 30.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(ladder->IsDisabled());
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
}

TEST_F(QCameraModifierTest, TheStruggleViewTakesOverPitchAndYawOnlyWithARotationOfItsOwn)
{
    UQCameraModifier_QTE* qte = Cast<UQCameraModifier_QTE>(m_camera->AddNewCameraModifier(UQCameraModifier_QTE::StaticClass()));
    ASSERT_NE(qte, nullptr);
    EXPECT_TRUE(qte->m_rotation.IsZero());
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
    qte->m_rotation = FRotator(0.0f, 360.0f, 0.00005f);  // zero after folding
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
    qte->m_rotation = FRotator(-20.0f, 135.0f, 0.0f);
    EXPECT_TRUE(ViewAfterFrame().Equals(FRotator(-20.0f, 135.0f, PlayerView.Roll), 1e-3f));  // the roll stays
    // removed when the struggle ends: the player's view is back
    EXPECT_TRUE(m_camera->RemoveCameraModifier(qte));
    EXPECT_TRUE(ViewAfterFrame().Equals(PlayerView, 1e-3f));
    // a modifier added again starts without a rotation
    qte = Cast<UQCameraModifier_QTE>(m_camera->AddNewCameraModifier(UQCameraModifier_QTE::StaticClass()));
    ASSERT_NE(qte, nullptr);
    EXPECT_TRUE(qte->m_rotation.IsZero());
}
