// The hit feedback's blood-overlay state: the level an opacity falls in over the thresholds and its
// announcement, what a repeat, a bad number or missing thresholds leave, the initialisation; and on a
// client the pawn's own feedback follows and fades while the dedicated server keeps its copy idle.
#include "GUI/HUD/QHUDHitFeedbackComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Logs each announced level in order, so a test can check how often the level was announced as
// well as its last value.
class UQTestBloodOverlay : public UQHUDHitFeedbackComponent
{
    DECLARE_CLASS(UQTestBloodOverlay, UQHUDHitFeedbackComponent)

public:
    using Super::Super;
    void ReceiveTresholdChanged(int32 index) override { m_levels.Add(index); }
    TArray<int32> m_levels;
};

class AQBloodTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQBloodTestPawn, AQPawnPlayer)

public:
    // The pawn's feedback comes from this class setting, so it has to name the test overlay for
    // the cast in Overlay() to succeed; with another class Overlay() gives null.
    explicit AQBloodTestPawn(const FObjectInitializer& init) : Super(init) { m_hudHitFeedbackBlueprint = UQTestBloodOverlay::StaticClass(); }
    UQTestBloodOverlay* Overlay() const { return Cast<UQTestBloodOverlay>(GetHUDHitFeedback()); }
};

class AQBloodTestGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQBloodTestGameInfo, AQTestGameInfo)

public:
    explicit AQBloodTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQBloodTestPawn::StaticClass(); }
};
}
IMPLEMENT_CLASS(UQTestBloodOverlay, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQBloodTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQBloodTestGameInfo, "/Script/RKGameTests", CLASS_None)

TEST(QHUDHitFeedbackComponentTest, TheLevelCountsTheThresholdsAtOrBelowTheOpacity)
{
    auto* overlay = NewObject<UQTestBloodOverlay>();
    overlay->m_opacityThreshholds = {0.2f, 0.5f, 0.8f};
    struct FCase
    {
        float Opacity;
        int32 Level;
    };
    // At 0.5 the thresholds 0.2 and 0.5 count, giving level 2, and 0.8 meets the top one exactly,
    // giving 3. Opacities outside 0 to 1 are stored as they are, not clamped. Neighbouring cases
    // differ in opacity, since a repeated value would announce nothing.
    const FCase cases[] = {{0.5f, 2}, {0.1f, 0}, {0.9f, 3}, {0.8f, 3}, {0.2f, 1}, {-1.0f, 0}, {7.0f, 3}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Opacity);
        overlay->m_levels.Reset();
        overlay->SetCurrentBloodOpacity(c.Opacity);
        EXPECT_FLOAT_EQ(overlay->GetCurrentBloodOpacity(), c.Opacity);
        EXPECT_EQ(overlay->GetCurrentThresholdIndex(), c.Level);
        EXPECT_EQ(overlay->m_levels, TArray<int32>{c.Level});
    }
    // unordered thresholds: the last one at or below decides
    overlay->m_opacityThreshholds = {0.9f, 0.1f, 0.5f, 0.95f};
    // At 0.6 both 0.1 and 0.5 are at or below. The later of them has index 2, so the level is 2 +
    // 1 = 3, where a plain count would give 2.
    overlay->SetCurrentBloodOpacity(0.6f);
    EXPECT_EQ(overlay->GetCurrentThresholdIndex(), 3);
}

TEST(QHUDHitFeedbackComponentTest, ARepeatABadNumberOrNoThresholdsAnnounceNothing)
{
    auto* overlay = NewObject<UQTestBloodOverlay>();
    overlay->m_opacityThreshholds = {0.2f, 0.5f, 0.8f};
    overlay->SetCurrentBloodOpacity(0.6f);
    overlay->SetCurrentBloodOpacity(0.6f);
    EXPECT_EQ(overlay->m_levels, TArray<int32>{2});
    overlay->SetCurrentBloodOpacity(0.7f);  // a new value in the same band is announced again
    EXPECT_EQ(overlay->m_levels, (TArray<int32>{2, 2}));

    // NaN is unequal even to itself, so a test for repeats alone would let it through. The call
    // must leave the opacity at 0.7 and announce nothing.
    overlay->SetCurrentBloodOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(overlay->GetCurrentBloodOpacity(), 0.7f);
    EXPECT_EQ(overlay->m_levels.Num(), 2);

    auto* bare = NewObject<UQTestBloodOverlay>();
    // Without thresholds the opacity is still stored, but the level stays 0 and is not announced.
    bare->SetCurrentBloodOpacity(0.4f);
    EXPECT_FLOAT_EQ(bare->GetCurrentBloodOpacity(), 0.4f);
    EXPECT_EQ(bare->GetCurrentThresholdIndex(), 0);
    EXPECT_TRUE(bare->m_levels.IsEmpty());

    // the reduce speed is kept for the script
    bare->SetOpacityReduceSpeed(0.3f);
    EXPECT_FLOAT_EQ(bare->GetOpacityReduceSpeed(), 0.3f);
}

TEST(QHUDHitFeedbackComponentTest, InitialisationResetsTheLevelAndKeepsTheRest)
{
    auto* overlay = NewObject<UQTestBloodOverlay>();
    EXPECT_TRUE(overlay->bWantsInitializeComponent);
    overlay->m_opacityThreshholds = {0.2f, 0.5f};
    overlay->SetCurrentBloodOpacity(0.6f);
    // Called by hand because this overlay is never registered. The reset announces level 0 but
    // leaves the opacity at 0.6, above both thresholds, so level and opacity disagree until the
    // next opacity is set.
    overlay->InitializeComponent();
    EXPECT_EQ(overlay->GetCurrentThresholdIndex(), 0);
    EXPECT_EQ(overlay->m_levels, (TArray<int32>{2, 0}));
    EXPECT_FLOAT_EQ(overlay->GetCurrentBloodOpacity(), 0.6f);
    EXPECT_EQ(overlay->m_opacityThreshholds.Num(), 2);
}

// GoogleTest wants one fixture class per suite, so the network test can't share the suite name of
// the plain tests above.
class QHUDHitFeedbackNetTest : public FGameFrameworkNetTest
{
};

TEST_F(QHUDHitFeedbackNetTest, OnAClientThePawnsOverlayFollowsAndFadesWhileTheServersStaysIdle)
{
    // Chosen before the server starts, so that the players' pawns are of the test class.
    m_gameModeClass = AQBloodTestGameInfo::StaticClass();
    StartServer(1);
    auto* clientPawn = Cast<AQBloodTestPawn>(ClientController(0)->GetPawn());
    auto* serverPawn = Cast<AQBloodTestPawn>(ServerControllerOf(0)->GetPawn());
    ASSERT_TRUE(clientPawn && serverPawn);
    ASSERT_EQ(clientPawn->GetWorld()->GetNetMode(), NM_Client);
    UQTestBloodOverlay* client = clientPawn->Overlay();
    UQTestBloodOverlay* server = serverPawn->Overlay();
    ASSERT_TRUE(client && server);

    for (UQTestBloodOverlay* overlay : {client, server})
    {
        // each pawn registers its overlay: initialised, level 0 announced
        EXPECT_TRUE(overlay->IsRegistered());
        EXPECT_EQ(overlay->m_levels, TArray<int32>{0});
        // Drops the level 0 from initialisation, so the log holds only what this test causes.
        overlay->m_levels.Reset();
        // The thresholds go in before the opacity; with none set, 0.8 would leave the level at 0
        // and announce nothing.
        overlay->m_opacityThreshholds = {0.25f, 0.5f, 0.75f};
        overlay->SetOpacityReduceSpeed(0.5f);
        overlay->SetCurrentBloodOpacity(0.8f);
        EXPECT_EQ(overlay->GetCurrentThresholdIndex(), 3);
    }
    clientPawn->TriggerHUDFeedbackEvent(12.0f, FVector::ZeroVector, FVector::ZeroVector);

    AdvanceSeconds(1.0f);
    // One second at a reduce speed of 0.5 takes 0.8 down to 0.3. The tolerance leaves room for the
    // frame steps.
    EXPECT_NEAR(client->GetCurrentBloodOpacity(), 0.3f, 0.02f);
    EXPECT_LT(client->GetCurrentThresholdIndex(), 3);
    // The first entry is the 3 from setting 0.8, so more than one means the fade announced levels
    // too. On the server that 3 stays the only entry.
    EXPECT_GT(client->m_levels.Num(), 1);
    EXPECT_FLOAT_EQ(server->GetCurrentBloodOpacity(), 0.8f);
    EXPECT_EQ(server->m_levels, TArray<int32>{3});

    // a new hit on the client sets the level at once
    client->SetCurrentBloodOpacity(0.55f);
    // 0.55 is past 0.25 and 0.5 but not 0.75, hence level 2, with no frame needed in between.
    EXPECT_EQ(client->GetCurrentThresholdIndex(), 2);
    EXPECT_EQ(client->m_levels.Last(), 2);
}
