// The owning client moves its own character and reports the moves; the server runs them itself,
// corrects a client that ends elsewhere, refuses reports it can not believe, and brings the client
// what the server did to the pawn. Other clients see the server's pawn move.
#include "Core/Config/ConfigCacheIni.h"
#include "GameFramework/Character.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/NetTestFixture.h"
#include "TestUtilities/TestGeometry.h"

#include <functional>
#include <limits>

namespace
{
class ANetMoveCharacter : public ACharacter
{
    DECLARE_CLASS(ANetMoveCharacter, ACharacter)

public:
    explicit ANetMoveCharacter(const FObjectInitializer& init) : Super(init) { bAlwaysRelevant = true; }
    void FaceRotation(FRotator newControlRotation, float deltaTime) override
    {
        m_facedYaws.Add(newControlRotation.Yaw);
        Super::FaceRotation(newControlRotation, deltaTime);
    }
    TArray<float> m_facedYaws;  // every view the pawn was turned to, in order
};

// the capsule's centre standing on the test floor (top at z -100)
constexpr float NetMoveStandZ = -100.0f + 88.0f + 2.15f;
}
IMPLEMENT_CLASS(ANetMoveCharacter, "/Script/EngineTests", CLASS_None)

class CharacterMoveNetworkingTest : public FNetTestFixture
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override { AddTestFloor(*world->PersistentLevel); }

    // Client 0's character standing on the floor, known to both clients.
    void SpawnOwnedCharacter(const FVector& at = FVector(0.0f, 0.0f, 0.0f))
    {
        StartServer(2);
        m_server = SpawnReplicated<ANetMoveCharacter>(at);
        m_server->SetReplicateMovement(true);
        ServerControllerOf(0)->Possess(m_server);
        AdvanceSeconds(1.0f);
        m_own = FindClientCopy(0, m_server);
        m_other = FindClientCopy(1, m_server);
        ASSERT_NE(m_own, nullptr);
        ASSERT_NE(m_other, nullptr);
        ASSERT_EQ(m_own->Role, ROLE_AutonomousProxy);
        ASSERT_EQ(m_other->Role, ROLE_SimulatedProxy);
        ASSERT_TRUE(m_own->GetCharacterMovement()->IsOwningClientMovement());
        ASSERT_TRUE(m_server->GetCharacterMovement()->IsMovedByRemoteClient());
    }
    // Frames of the owning client's input along direction.
    void Walk(const FVector& direction, int32 frames)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            m_own->AddMovementInput(direction, 1.0f);
            Tick();
        }
    }
    UCharacterMovementComponent* ServerMovement() const { return m_server->GetCharacterMovement(); }
    UCharacterMovementComponent* OwnMovement() const { return m_own->GetCharacterMovement(); }
    // A report made by hand on the owning client (its own reports stopped).
    void Report(float timeStamp, const TArray<FCharacterNetMove>& moves, const FVector& location, uint8 mode = MOVE_Walking)
    {
        m_own->ServerMovePacked(timeStamp, moves, location, mode);
    }
    static TArray<FCharacterNetMove> Moves(int32 count, float deltaTime, const FVector& acceleration = FVector(2048.0f, 0.0f, 0.0f))
    {
        TArray<FCharacterNetMove> moves;
        for (int32 i = 0; i < count; ++i)
        {
            FCharacterNetMove& move = moves.Emplace_GetRef();
            move.DeltaTime = deltaTime;
            move.Acceleration = acceleration;
        }
        return moves;
    }

    ANetMoveCharacter* m_server = nullptr;
    ANetMoveCharacter* m_own = nullptr;
    ANetMoveCharacter* m_other = nullptr;
};

TEST_F(CharacterMoveNetworkingTest, TheServersPawnFollowsTheOwningClientsInputAndOtherClientsSeeIt)
{
    SpawnOwnedCharacter();
    EXPECT_NEAR(m_server->GetActorLocation().Z, NetMoveStandZ, 1.0f);
    const FVector start = m_server->GetActorLocation();
    const int32 correctionsBefore = ServerMovement()->GetCorrectionsSent();

    Walk(FVector(1.0f, 0.0f, 0.0f), 45);
    Walk(FVector(0.0f, 1.0f, 0.0f).GetSafeNormal(), 15);
    // the server runs the client's last move in the next frame
    const FVector own = m_own->GetActorLocation();
    Tick();
    const FVector server = m_server->GetActorLocation();
    EXPECT_GT(server.X - start.X, 500.0f);
    EXPECT_GT(server.Y - start.Y, 50.0f);
    EXPECT_LT(FVector::Dist(own, server), 0.5f);
    EXPECT_GT(ServerMovement()->Velocity.Size(), 100.0f);
    // the same moves give the same result: nothing to correct
    EXPECT_EQ(ServerMovement()->GetCorrectionsSent(), correctionsBefore);
    EXPECT_EQ(ServerMovement()->GetRefusedMoveReports(), 0);
    // the other client sees the server's pawn where it comes to rest
    AdvanceSeconds(0.5f);
    EXPECT_LT(FVector::Dist(m_other->GetActorLocation(), m_server->GetActorLocation()), 1.0f);

    // a jump pressed on the owning client is the server's too
    const float groundZ = m_server->GetActorLocation().Z;
    m_own->Jump();
    TickFrames(6);
    EXPECT_GT(m_server->GetActorLocation().Z, groundZ + 30.0f);
    EXPECT_TRUE(ServerMovement()->IsFalling());
    m_own->StopJumping();
    AdvanceSeconds(1.5f);
    EXPECT_NEAR(m_server->GetActorLocation().Z, groundZ, 1.0f);
    EXPECT_LT(FVector::Dist(m_own->GetActorLocation(), m_server->GetActorLocation()), 0.5f);
    EXPECT_EQ(ServerMovement()->GetRefusedMoveReports(), 0);
}

TEST_F(CharacterMoveNetworkingTest, ReportsTheServerCanNotBelieveAreRefusedAndCorrected)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* name;
        // sends the report; base: a time stamp after everything the server took
        std::function<void(float base, const FVector& at)> send;
    };
    const FCase cases[] = {
        {"time stamp not a number", [&](float base, const FVector& at) { Report(nan, Moves(1, 0.03f), at); }},
        {"move time not a number", [&](float base, const FVector& at) { Report(base + 0.03f, Moves(1, nan), at); }},
        {"move longer than allowed", [&](float base, const FVector& at) { Report(base + 0.3f, Moves(1, 0.3f), at); }},
        {"move shorter than allowed", [&](float base, const FVector& at) { Report(base + 0.03f, Moves(30, 0.0001f), at); }},
        {"no moves", [&](float base, const FVector& at) { Report(base + 0.03f, {}, at); }},
        {"too many moves", [&](float base, const FVector& at) { Report(base + 0.3f, Moves(100, 0.003f), at); }},
        {"movement mode out of range", [&](float base, const FVector& at) { Report(base + 0.03f, Moves(1, 0.03f), at, 15); }},
        {"moves longer than their time stamps", [&](float base, const FVector& at) { Report(base + 0.03f, Moves(3, 0.06f), at); }},
        {"old time stamp", [&](float base, const FVector& at) { Report(base - 0.5f, Moves(1, 0.03f), at); }},
        {"teleported far ahead", [&](float base, const FVector& at) { Report(base + 0.03f, Moves(1, 0.03f, FVector::ZeroVector), at + FVector(2000.0f, 0.0f, 0.0f)); }},
    };
    SpawnOwnedCharacter();
    // the owning client's own reports stop; each case reports by hand from there
    OwnMovement()->SetComponentTickEnabled(false);
    Tick();
    float base = OwnMovement()->GetClientMoveTime();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FVector before = m_server->GetActorLocation();
        const int32 refused = ServerMovement()->GetRefusedMoveReports();
        const int32 corrections = OwnMovement()->GetCorrectionsApplied();
        // the client thinks it is elsewhere
        m_own->SetActorLocation(before + FVector(0.0f, 40.0f, 0.0f));
        c.send(base, before);
        TickFrames(2);
        EXPECT_EQ(ServerMovement()->GetRefusedMoveReports(), refused + 1);
        EXPECT_LT(FVector::Dist(m_server->GetActorLocation(), before), 0.5f);
        // and is told where it is
        EXPECT_EQ(OwnMovement()->GetCorrectionsApplied(), corrections + 1);
        EXPECT_LT(FVector::Dist(m_own->GetActorLocation(), before), 0.5f);
        // a good report after it is taken
        base += 0.2f;
        AdvanceSeconds(0.2f);
        Report(base, Moves(1, 0.03f, FVector::ZeroVector), m_server->GetActorLocation());
        TickFrames(2);
        EXPECT_EQ(ServerMovement()->GetRefusedMoveReports(), refused + 1);
        base += 0.1f;
        AdvanceSeconds(0.1f);
    }
}

TEST_F(CharacterMoveNetworkingTest, AClientWhoseClockRunsFastIsRefusedAndTheServersPawnKeepsItsSpeed)
{
    SpawnOwnedCharacter();
    OwnMovement()->SetComponentTickEnabled(false);
    Tick();
    const FVector start = m_server->GetActorLocation();
    float timeStamp = OwnMovement()->GetClientMoveTime();
    // three times the real time in moves, reported every frame
    const int32 frames = 60;
    for (int32 i = 0; i < frames; ++i)
    {
        timeStamp += 0.1f;
        Report(timeStamp, Moves(1, 0.1f), m_own->GetActorLocation());
        Tick();
    }
    EXPECT_GT(ServerMovement()->GetRefusedMoveReports(), frames / 2);
    const float seconds = frames * FrameSeconds;
    EXPECT_LE(FVector::Dist2D(m_server->GetActorLocation(), start), ServerMovement()->MaxWalkSpeed * (seconds + 0.35f) + 1.0f);
    EXPECT_GT(OwnMovement()->GetCorrectionsApplied(), 0);
}

TEST_F(CharacterMoveNetworkingTest, ManyReportsEachAHairAheadOfTheirTimeStampsGainNoTime)
{
    SpawnOwnedCharacter();
    OwnMovement()->SetComponentTickEnabled(false);
    Tick();
    const FVector start = m_server->GetActorLocation();
    float timeStamp = OwnMovement()->GetClientMoveTime();
    // each report's time stamp advances a tenth of a millisecond, its moves almost a hundred times that;
    // a hundred reports, below the refusals that would close the connection
    const int32 frames = 5;
    for (int32 i = 0; i < frames; ++i)
    {
        for (int32 r = 0; r < 20; ++r)
        {
            timeStamp += 0.0001f;
            Report(timeStamp, Moves(3, 0.0033f), m_own->GetActorLocation());
        }
        Tick();
    }
    EXPECT_GT(ServerMovement()->GetRefusedMoveReports(), frames * 15);
    const float seconds = frames * FrameSeconds;
    EXPECT_LE(FVector::Dist2D(m_server->GetActorLocation(), start), ServerMovement()->MaxWalkSpeed * (seconds + 0.35f) + 1.0f);
}

TEST_F(CharacterMoveNetworkingTest, AClientWalkingFasterThanItMayIsPulledBack)
{
    SpawnOwnedCharacter();
    OwnMovement()->MaxWalkSpeed = 3000.0f;
    const FVector start = m_server->GetActorLocation();
    Walk(FVector(1.0f, 0.0f, 0.0f), 60);
    const float seconds = 60 * FrameSeconds;
    EXPECT_LE(m_server->GetActorLocation().X - start.X, ServerMovement()->MaxWalkSpeed * seconds + 1.0f);
    EXPECT_LE(ServerMovement()->Velocity.Size(), ServerMovement()->MaxWalkSpeed + 1.0f);
    EXPECT_GT(OwnMovement()->GetCorrectionsApplied(), 10);
    // a frame or two of its own speed ahead at most
    EXPECT_LT(FVector::Dist(m_own->GetActorLocation(), m_server->GetActorLocation()), 250.0f);
    // walking back at the allowed speed it is where the server has it
    OwnMovement()->MaxWalkSpeed = ServerMovement()->MaxWalkSpeed;
    Walk(FVector(-1.0f, 0.0f, 0.0f), 30);
    AdvanceSeconds(1.0f);
    EXPECT_LT(FVector::Dist(m_own->GetActorLocation(), m_server->GetActorLocation()), 0.5f);
}

TEST_F(CharacterMoveNetworkingTest, AServerTeleportReachesTheOwningClient)
{
    struct FCase
    {
        const char* name;
        bool bWalking;
        std::function<void(ACharacter*, const FVector&)> teleport;
    };
    const FCase cases[] = {
        {"SetActorLocation standing", false, [](ACharacter* c, const FVector& to) { c->SetActorLocation(to); }},
        {"TeleportTo standing", false, [](ACharacter* c, const FVector& to) { c->TeleportTo(to, c->GetActorRotation()); }},
        {"TeleportTo walking", true, [](ACharacter* c, const FVector& to) { c->TeleportTo(to, c->GetActorRotation()); }},
    };
    SpawnOwnedCharacter();
    float x = 1000.0f;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FVector to(x, -700.0f, NetMoveStandZ + 50.0f);
        x += 1000.0f;
        c.teleport(m_server, to);
        if (c.bWalking) Walk(FVector(0.0f, 1.0f, 0.0f), 10);
        AdvanceSeconds(1.5f);
        EXPECT_LT(FVector::Dist2D(m_server->GetActorLocation(), to), c.bWalking ? 400.0f : 1.0f);
        EXPECT_NEAR(m_server->GetActorLocation().Z, NetMoveStandZ, 1.0f);
        EXPECT_LT(FVector::Dist(m_own->GetActorLocation(), m_server->GetActorLocation()), 0.5f);
        EXPECT_LT(FVector::Dist(m_other->GetActorLocation(), m_server->GetActorLocation()), 1.0f);
    }
    // the server's own doing is no reason to refuse anything
    EXPECT_EQ(ServerMovement()->GetRefusedMoveReports(), 0);
    EXPECT_GE(OwnMovement()->GetCorrectionsApplied(), 3);
}

TEST_F(CharacterMoveNetworkingTest, WithoutReportsTheServerMovesThePawnItselfAgain)
{
    SpawnOwnedCharacter();
    OwnMovement()->SetComponentTickEnabled(false);
    // the reports on their way arrive
    TickFrames(2);
    m_server->LaunchCharacter(FVector(0.0f, 0.0f, 500.0f), false, true);
    AdvanceSeconds(0.1f);
    EXPECT_NEAR(m_server->GetActorLocation().Z, NetMoveStandZ, 1.0f);
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(ServerMovement()->IsFalling());
    EXPECT_GT(m_server->GetActorLocation().Z, NetMoveStandZ + 20.0f);
}

TEST_F(CharacterMoveNetworkingTest, TheRulesComeFromTheEnginesConfig)
{
    FEngineConfigScope configScope("CharacterMoveNetworkingTestEngine.ini");
    FConfigCacheIni& config = configScope.Config();
    const char* section = "/Script/Engine.GameNetworkManager";
    config.SetFloat(section, "MaxLocationError", 7.5f, GEngineIni);
    config.SetFloat(section, "MaxClientTimeAhead", 0.6f, GEngineIni);
    config.SetInt(section, "MaxMovesPerReport", 12, GEngineIni);
    config.SetFloat(section, "MinMoveDeltaTime", 0.004f, GEngineIni);
    // nonsense keeps the default
    config.SetFloat(section, "ClientMoveTimeout", -1.0f, GEngineIni);
    const FCharacterNetMoveSettings settings = FCharacterNetMoveSettings::FromConfig();
    configScope.Restore();
    const FCharacterNetMoveSettings defaults;
    EXPECT_EQ(settings.MaxLocationError, 7.5f);
    EXPECT_EQ(settings.MaxClientTimeAhead, 0.6f);
    EXPECT_EQ(settings.MaxMovesPerReport, 12);
    EXPECT_EQ(settings.MinMoveDeltaTime, 0.004f);
    EXPECT_EQ(settings.ClientMoveTimeout, defaults.ClientMoveTimeout);
    EXPECT_EQ(settings.MaxPlausibleLocationError, defaults.MaxPlausibleLocationError);
}

// Each reported move carries the view it was made with: the server turns its controller and its pawn
// with each in turn, not only with the report's last.
TEST_F(CharacterMoveNetworkingTest, MovesWithATurningViewArriveWithTheirRotation)
{
    SpawnOwnedCharacter();
    OwnMovement()->SetComponentTickEnabled(false);  // the report below is the only one
    AdvanceSeconds(0.2f);
    TArray<FCharacterNetMove> moves = Moves(4, FrameSeconds);
    const float yaws[] = {10.0f, 40.0f, 80.0f, 120.0f};
    for (int32 i = 0; i < 4; ++i) moves[i].SetView(FRotator(-5.0f, yaws[i], 0.0f));
    m_server->m_facedYaws.Reset();
    Report(OwnMovement()->GetClientMoveTime() + 4 * FrameSeconds, moves, m_own->GetActorLocation());
    TickFrames(2);
    ASSERT_GE(m_server->m_facedYaws.Num(), 4);
    for (int32 i = 0; i < 4; ++i) EXPECT_NEAR(m_server->m_facedYaws[i], yaws[i], 0.01f) << i;
    EXPECT_NEAR(m_server->GetActorRotation().Yaw, 120.0f, 0.01f);
    EXPECT_NEAR(ServerControllerOf(0)->GetControlRotation().Yaw, 120.0f, 0.01f);
    EXPECT_NEAR(FRotator::NormalizeAxis(ServerControllerOf(0)->GetControlRotation().Pitch), -5.0f, 0.01f);
    // the others see the pawn turned
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(m_other->GetActorRotation().Yaw, 120.0f, 0.5f);
}

// A correction brings the server's place and facing of the corrected move; the moves made since face
// their own views again, so the pawn ends where the player looks and the player's view never moves.
TEST_F(CharacterMoveNetworkingTest, ACorrectionKeepsThePlayersView)
{
    SpawnOwnedCharacter();
    AController* controller = m_own->GetController();
    ASSERT_NE(controller, nullptr);
    // too fast for the server: corrected again and again while turning
    OwnMovement()->MaxWalkSpeed = 3000.0f;
    FRotator view(0.0f, 0.0f, 0.0f);
    for (int32 frame = 0; frame < 45; ++frame)
    {
        view.Yaw = FRotator::ClampAxis(view.Yaw + 4.0f);
        controller->SetControlRotation(view);
        m_own->FaceRotation(view, FrameSeconds);
        m_own->AddMovementInput(FVector(1.0f, 0.0f, 0.0f), 1.0f);
        Tick();
        // after every frame, corrected or not, the view is the player's own and the pawn faces it
        ASSERT_EQ(controller->GetControlRotation(), view) << frame;
        ASSERT_NEAR(FRotator::NormalizeAxis(m_own->GetActorRotation().Yaw - view.Yaw), 0.0f, 0.01f) << frame;
    }
    EXPECT_GT(OwnMovement()->GetCorrectionsApplied(), 5);
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(FRotator::NormalizeAxis(m_server->GetActorRotation().Yaw - view.Yaw), 0.0f, 0.01f);
}
