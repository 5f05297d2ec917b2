// Refusals an honest client meets by timing or latency: a suicide key held over the respawn, a
// respawn asked again as the server's own respawn came, the victim placement of an aligned attack
// that reaches the server after its attack ended. The server
// changes nothing and logs them, but a fair player who makes them 200 times within the refusal window
// stays connected; an impossible claim is still counted and closes the connection.
#include "RKGame/Pawn/PawnDamageTestSupport.h"

#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Net/NetConnection.h"
#include "Net/NetDriver.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"

#include <functional>

class QPlayerControllerHonestRefusalsTest : public FPawnDamageNetTest
{
protected:
    AQPlayerController* Remote(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
};

TEST_F(QPlayerControllerHonestRefusalsTest, AFairPlayerRefusedTwoHundredTimesInTheWindowStaysAndAnImpossibleClaimStillCounts)
{
    StartServer(1);
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(Remote(0), nullptr);
    APawn* ownPawn = FindClientCopy(0, static_cast<APawn*>(pawn));
    ASSERT_NE(ownPawn, nullptr);
    ASSERT_EQ(ServerControllerOf(0)->CheatManager, nullptr);
    ASSERT_EQ(ServerDriver()->MaxRefusedCalls, UNetDriver::DefaultMaxRefusedCalls);
    ASSERT_LT(UNetDriver::DefaultMaxRefusedCalls, 200);
    pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);  // no floor: it stays where it is
    const float health = pawn->GetHealth();
    const FVector at = pawn->GetActorLocation();

    struct FCase
    {
        const char* Name;
        std::function<void()> Call;
        const char* Reason;
        bool WhileYoung;  // the case needs a pawn that has not lived the suicide's least age
    };
    const FCase cases[] = {
        {"a suicide held over the respawn", [&] { Remote(0)->ServerSuicide(); }, "after its pawn", true},
        {"a respawn asked again after the server respawned the player", [&] { Remote(0)->ServerRestartPlayer(); }, "not waiting to restart", false},
        {"a victim placement after the aligned attack ended",
         [&] { Remote(0)->ServerTeleportTo(ownPawn, at + FVector(0.0f, 0.0f, 500.0f), FRotator::ZeroRotator, false, true); }, "outside an aligned attack", false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // each case gets the refusal log's lines (the young pawn's case comes first)
        if (&c != cases) AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
        m_log.Clear();
        // 200 calls within a second: inside one refusal window, while the pawn is still young
        for (int32 call = 0; call < 200; ++call)
        {
            c.Call();
            if (call % 10 == 9) AdvanceSeconds(0.05f);
        }
        TickFrames(3);
        if (c.WhileYoung)
        {
            ASSERT_LT(ServerWorld()->GetTimeSeconds() - pawn->CreationTime, AQPlayerController::SuicideMinPawnAgeSeconds);
        }
        EXPECT_GE(m_log.Count(c.Reason), 1);
        ASSERT_NE(ServerConnectionOf(0), nullptr) << "an honest client stays";
        EXPECT_FALSE(pawn->IsDead());
        EXPECT_FLOAT_EQ(pawn->GetHealth(), health);
        EXPECT_LT(FVector::Dist(pawn->GetActorLocation(), at), 100.0f);
    }

    // a teleport of nothing is no client's honest call: counted, and past the bound it closes
    for (int32 call = 0; call <= UNetDriver::DefaultMaxRefusedCalls; ++call) Remote(0)->ServerTeleportTo(nullptr, at, FRotator::ZeroRotator, false, true);
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}
