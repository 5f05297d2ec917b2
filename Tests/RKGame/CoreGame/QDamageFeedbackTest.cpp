// Damage feedback numbers: the level scaling, and who of three players sees which number.
#include "CoreGame/QDamageFeedback.h"

#include "Components/QActorLevelComponentPerPlayer.h"
#include "GUI/HUD/QHUD.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"

// The factor is raised to the power of the level: 10 x 1.1 x 1.1 = 12.1 for a player at level 2,
// and 10 x 1.15 = 11.5 for an AI at level 1. Level 0 leaves the value as it is.
TEST(QDamageFeedback, ScaleByLevel)
{
    const struct
    {
        float value;
        int32 level;
        bool bAI;
        float expected;
    } cases[] = {
        {10.0f, 0, false, 10.0f},
        {10.0f, 2, false, 12.1f},
        {10.0f, 1, true, 11.5f},
        {10.0f, -1, false, 10.0f},  // no such level: unscaled, never a huge power
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(QScaleByLevel(c.value, c.level, c.bAI, 1.1f, 1.15f), c.expected, 1e-4f);
    }
}

class QDamageFeedbackTest : public FProgressionNetTest
{
protected:
    // Each client gets its HUD directly, because Shown reads the numbers from there. The toggle is
    // made on the client and must reach the server before a test sends anything, which is what the
    // frames at the end are for.
    void SetUpViewers()
    {
        StartServer(3);
        for (int32 client = 0; client < 3; ++client) ClientController(client)->ClientSetHUD_Implementation(AQHUD::StaticClass());
        // players 0 and 1 watch the numbers (the display is on from the start), player 2 switched it off
        Cast<AQPlayerController>(ClientController(2))->ToggleDamageDisplay();
        TickFrames(3);
    }
    TArray<int32> Shown(int32 client) const
    {
        TArray<int32> amounts;
        for (const FQHUDDamageText& text : Cast<AQHUD>(ClientController(client)->GetHUD())->GetDamageTexts()) amounts.Add(text.m_damage);
        return amounts;
    }
};

// The source's level follows each viewer's own, so one hit shows different numbers: level 1 gives
// 11, and level 3 gives 13.31, cut to 13. Player 2 gets nothing, as his display is off.
TEST_F(QDamageFeedbackTest, EachViewerSeesTheAmountScaledByTheSourcesLevelForHim)
{
    SetUpViewers();
    ServerGameState()->m_levelScalingFactorAI = 1.1f;
    AQPawnAI* source = SpawnAI(10.0f, 0);
    ServerState(0)->SetLevel(1);
    ServerState(1)->SetLevel(3);

    QSendDamageFeedbackToPlayers(FVector(1, 2, 3), 10.0f, QDF_CriticalDamage, source);
    TickFrames(3);
    EXPECT_EQ(Shown(0), TArray<int32>({11}));  // 10 x 1.1
    EXPECT_EQ(Shown(1), TArray<int32>({13}));  // 10 x 1.331, from the amount passed in
    EXPECT_EQ(Shown(2), TArray<int32>());
    const FQHUDDamageText& text = Cast<AQHUD>(ClientController(0)->GetHUD())->GetDamageTexts()[0];
    EXPECT_EQ(text.m_type, QDF_CriticalDamage);
    EXPECT_EQ(text.m_displayPosition, FVector(1, 2, 3));
}

// Player 1 tells the cases apart: of the three calls he sees only the 7, so the zero amount and
// the call without a source were dropped for everyone. Player 0 owns the source pawn and does not
// even see the 7.
TEST_F(QDamageFeedbackTest, TheSourcesOwnPlayerAndZeroAmountsGetNothing)
{
    SetUpViewers();
    APawn* source = ServerPlayer(0)->GetPawn();
    ASSERT_NE(source, nullptr);
    // the player pawn has a fixed level component of level 0 here: unscaled
    QSendDamageFeedbackToPlayers(FVector::ZeroVector, 7.0f, QDF_Healing, source);
    QSendDamageFeedbackToPlayers(FVector::ZeroVector, 0.0f, QDF_Healing, source);
    QSendDamageFeedbackToPlayers(FVector::ZeroVector, 5.0f, QDF_Healing, nullptr);
    TickFrames(3);
    EXPECT_EQ(Shown(0), TArray<int32>());
    EXPECT_EQ(Shown(1), TArray<int32>({7}));
}

// The fraction is cut off, not rounded: 9.9 shows as 9, and 0.4 becomes 0 and is then dropped like
// any zero amount. The barrel belongs to no player, so both viewers see the 9.
TEST_F(QDamageFeedbackTest, WithoutALevelComponentAmountsAreTruncated)
{
    SetUpViewers();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* barrel = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    QSendDamageFeedbackToPlayers(FVector::ZeroVector, 0.4f, QDF_Healing, barrel);
    QSendDamageFeedbackToPlayers(FVector::ZeroVector, 9.9f, QDF_FireDamage, barrel);
    TickFrames(3);
    EXPECT_EQ(Shown(0), TArray<int32>({9}));
    EXPECT_EQ(Shown(1), TArray<int32>({9}));
}

// Of the first four calls only the first shows: player 2 has his display off, the third amount is
// zero and the fourth has no player.
TEST_F(QDamageFeedbackTest, OneViewerGetsOnlyWhatIsSentToHimWhileHisDisplayIsOn)
{
    SetUpViewers();
    QSendDamageFeedbackToPlayer(ServerPlayer(1), FVector::ZeroVector, 42, QDF_NormalDamage);
    QSendDamageFeedbackToPlayer(ServerPlayer(2), FVector::ZeroVector, 42, QDF_NormalDamage);
    QSendDamageFeedbackToPlayer(ServerPlayer(1), FVector::ZeroVector, 0, QDF_NormalDamage);
    QSendDamageFeedbackToPlayer(nullptr, FVector::ZeroVector, 5, QDF_NormalDamage);
    TickFrames(3);
    EXPECT_EQ(Shown(0), TArray<int32>());
    EXPECT_EQ(Shown(1), TArray<int32>({42}));
    EXPECT_EQ(Shown(2), TArray<int32>());
    // switched off again, nothing more arrives
    Cast<AQPlayerController>(ClientController(1))->ToggleDamageDisplay();
    TickFrames(3);
    // Sending happens on the server, so it is the server's copy of the switch that counts.
    EXPECT_FALSE(ServerPlayer(1)->IsDamageDisplayEnabled());
    QSendDamageFeedbackToPlayer(ServerPlayer(1), FVector::ZeroVector, 42, QDF_NormalDamage);
    TickFrames(3);
    // The single 42 is the one from before the switch; a second entry would mean that the later
    // call got through.
    EXPECT_EQ(Shown(1), TArray<int32>({42}));
}
