// The controller's developer commands over the loopback network, with one client the server allows
// cheats ("id-0") and one it does not: what each server call does for the first, that the second is
// refused and changes nothing, and the checks of the values a client sends.
#include "AI/PawnComponent/QAISuiciderComponent.h"
#include "Audio/QCommentatorComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Net/NetLogLimiter.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "QPlayerController.h"
#include "RKGameModule.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassData.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "TestUtilities/TestGeometry.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// Sends developer commands from two clients to a loopback server and checks their effect on the
// server's world, the clients' worlds and the log. Join gives the first client cheats and the
// second none; tests then call through a client's controller, tick a few frames so the call
// arrives, and inspect the server's copy. Some call the server's function body directly, to pass
// values the network would not deliver. Refusals are recognised by their log lines, so the log is
// cleared before a case is counted. The small actor classes give the spawn commands something to
// create that can be counted by class.
class AQTestDevVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestDevVehicle, AQVehicle)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(AQTestDevVehicle, "/Script/RKGameTests", CLASS_None)

class AQTestSuiciderPawn : public AQPawnAI
{
    DECLARE_CLASS(AQTestSuiciderPawn, AQPawnAI)
public:
    explicit AQTestSuiciderPawn(const FObjectInitializer& init) : Super(init)
    {
        // Made in the constructor, so the server's pawn and each client's copy have the component,
        // and a client can name its copy in ServerSpawnAcid.
        m_suicider = CreateDefaultSubobject<UQAISuiciderComponent>("Suicider");
    }
    UQAISuiciderComponent* m_suicider = nullptr;
};
IMPLEMENT_CLASS(AQTestSuiciderPawn, "/Script/RKGameTests", CLASS_None)

class AQTestAcidActor : public AActor
{
    DECLARE_CLASS(AQTestAcidActor, AActor)
public:
    explicit AQTestAcidActor(const FObjectInitializer& init) : Super(init)
    {
        // An actor has no place of its own without a root component, and one test uses this class
        // as a teleport destination.
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    }
};
IMPLEMENT_CLASS(AQTestAcidActor, "/Script/RKGameTests", CLASS_None)

namespace
{
// The indices follow the order of joining, which Join asserts. The first client to join is the one
// with the id "id-0".
constexpr int32 CheatClient = 0;
constexpr int32 PlainClient = 1;

class QPlayerControllerDevCommandsTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // Must be set before the server starts, as it is used to fill the server's world. The
        // floor gives pawns and vehicles ground to stand on.
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        // the commands' replies are at Log
        LogQVehicle.SetVerbosity(ELogVerbosity::Log);
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);
    }
    void TearDown() override
    {
        // Log categories are global, so the raised verbosity would carry over into other tests.
        LogQVehicle.ResetVerbosity();
        LogQPlayerController.ResetVerbosity();
        FPawnDamageNetTest::TearDown();
    }
    // The dedicated server allows cheats to "id-0" only; both clients join and get their pawns.
    void Join()
    {
        // Starts without clients so that the cheat list is filled before the first one joins.
        StartServer(0);
        GameMode()->m_cheatPlayerIds = {"id-0"};
        ASSERT_EQ(AddClient(), CheatClient);
        ASSERT_EQ(AddClient(), PlainClient);
        TickFrames(5);
        // The premise of the whole suite: one player with cheats, one without. If both had the
        // same right, the refusal checks would mean nothing.
        ASSERT_TRUE(Server(CheatClient)->AreCheatsAllowed());
        ASSERT_FALSE(Server(PlainClient)->AreCheatsAllowed());
        ASSERT_NE(ServerPawn(CheatClient), nullptr);
        ASSERT_NE(ServerPawn(PlainClient), nullptr);
    }
    AQPlayerController* Server(int32 client) const { return ServerPlayer(client); }
    // The client's copy of the controller; calls made on it travel to the server and take effect
    // only after some frames.
    AQPlayerController* Remote(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    APawn* RemotePawn(int32 client) const { return Remote(client)->GetPawn(); }
    // Counts live actors of T and of classes derived from it, so asking for AQVehicle also finds
    // an AQTestDevVehicle. Actors already being destroyed are left out.
    template <typename T>
    static int32 CountActors(UWorld* world)
    {
        TArray<AActor*> actors;
        world->GetAllActors(actors);
        int32 count = 0;
        for (const AActor* actor : actors) count += actor && actor->IsA(T::StaticClass()) && !actor->IsPendingKillPending() ? 1 : 0;
        return count;
    }
    template <typename T>
    int32 CountServerActors() const
    {
        return CountActors<T>(ServerWorld());
    }
    // what a client's machine spawned of its own
    template <typename T>
    int32 CountClientActors(int32 client) const
    {
        return CountActors<T>(Remote(client)->GetWorld());
    }
    // Returns the first test vehicle found, or null; a test that needs exactly one checks the
    // count as well.
    AQTestDevVehicle* FindServerVehicle() const
    {
        TArray<AActor*> actors;
        ServerWorld()->GetAllActors(actors);
        for (AActor* actor : actors)
        {
            if (AQTestDevVehicle* vehicle = Cast<AQTestDevVehicle>(actor)) return vehicle;
        }
        return nullptr;
    }
    // The refusals of the call logged with the reason.
    int32 Refusals(const char* call, const char* reason) const
    {
        // The colon and blank after the call's name keep a longer name with the same beginning
        // from matching. A line counts only if it holds both this head and the reason, so a
        // refusal on other grounds is not mistaken for the expected one.
        const FString head = FString::Printf("AQPlayerController::%s: ", call);
        int32 count = 0;
        for (const FString& text : m_log.Texts("LogQPlayerController", ELogVerbosity::Warning))
            count += text.Contains(head) && text.Contains(reason) ? 1 : 0;
        return count;
    }
};
}  // namespace

TEST_F(QPlayerControllerDevCommandsTest, EveryServerCallIsRefusedForAPlayerWithoutCheatsAndChangesNothing)
{
    Join();
    AQTestSuiciderPawn* suicider = SpawnReplicated<AQTestSuiciderPawn>(FVector(800.0f, 0.0f, 100.0f));
    TickFrames(5);
    // A client can name only actors it knows, so the calls below pass its own copies, which the
    // network maps back to the server's actors.
    AQTestSuiciderPawn* suiciderCopy = FindClientCopy(PlainClient, suicider);
    ASSERT_NE(suiciderCopy, nullptr);
    APawn* ownPawn = RemotePawn(PlainClient);
    // The cast makes the template look for an APawn, the type the calls take.
    APawn* otherPawn = FindClientCopy(PlainClient, static_cast<APawn*>(ServerPawn(CheatClient)));
    ASSERT_NE(ownPawn, nullptr);
    ASSERT_NE(otherPawn, nullptr);

    struct FCase
    {
        const char* call;
        std::function<void(AQPlayerController&)> send;
    };
    // The arguments are ones a cheat player could send, so the lack of cheats is the only ground
    // for refusal.
    const FCase cases[] = {
        {"HandleServerBugItGoOnServer", [](AQPlayerController& pc) { pc.HandleServerBugItGoOnServer(FVector(0, 0, 5000), FRotator(0, 90, 0)); }},
        {"HandleServerBugItGoRestorePlayer", [](AQPlayerController& pc) { pc.HandleServerBugItGoRestorePlayer(); }},
        {"DebugTeleportPlayer", [&](AQPlayerController& pc) { pc.DebugTeleportPlayer(otherPawn); }},
        {"ServerSpawnAcid",
         [&](AQPlayerController& pc) {
             pc.ServerSpawnAcid(suiciderCopy, FVector(0, 0, 0), FVector(0, 0, 1), AQTestAcidActor::StaticClass(), AQTestAcidActor::StaticClass());
         }},
        {"ServerSpawnVehicle", [&](AQPlayerController& pc) { pc.ServerSpawnVehicle(AQTestDevVehicle::StaticClass(), ownPawn); }},
    };
    AQPawnPlayer* serverPawn = ServerPawn(PlainClient);
    // Set explicitly, because collision being switched off is one of the traces the fly command
    // would leave.
    serverPawn->SetActorEnableCollision(true);
    const FVector before = serverPawn->GetActorLocation();
    for (const FCase& c : cases)
    {
        // Refusals may be held back within the limiter's interval; without this wait a later case
        // could find no line and count 0 instead of 1.
        AdvanceSeconds(FNetLogLimiter::DefaultIntervalSeconds);  // each refusal gets its line
        m_log.Clear();
        c.send(*Remote(PlainClient));
        TickFrames(5);
        EXPECT_EQ(Refusals(c.call, "asked for a developer command without cheats; ignored"), 1) << c.call;
        EXPECT_TRUE(serverPawn->GetActorLocation().Equals(before, 1.0f)) << c.call;
        EXPECT_TRUE(serverPawn->GetActorEnableCollision()) << c.call;
        EXPECT_EQ(CountServerActors<AQTestDevVehicle>(), 0) << c.call;
        EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 0) << c.call;
        // Acid is spawned by each machine for itself, so an empty server world alone would not
        // prove that nothing happened.
        EXPECT_EQ(CountClientActors<AQTestAcidActor>(PlainClient), 0) << c.call;
    }
}

TEST_F(QPlayerControllerDevCommandsTest, BugItGoFliesTheCheatPlayersPawnToThePoseAndRestoreWalksAgain)
{
    Join();
    APawn* ownPawn = RemotePawn(CheatClient);
    // The arguments are the location (300, 200, 400) followed by pitch, yaw and roll; only the yaw
    // of 90 is not zero, and it is checked on the control rotation.
    Remote(CheatClient)->ServerBugItGo(300.0f, 200.0f, 400.0f, 0.0f, 90.0f, 0.0f);
    // Checked before any frame has run, so this can only be the client's own doing and not the
    // server's answer.
    EXPECT_FALSE(ownPawn->GetActorEnableCollision()) << "the client's own copy flies at once";
    TickFrames(5);
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    EXPECT_TRUE(pawn->GetActorLocation().Equals(FVector(300.0f, 200.0f, 400.0f), 1.0f)) << *pawn->GetActorLocation().ToString();
    EXPECT_FALSE(pawn->GetActorEnableCollision());
    EXPECT_TRUE(pawn->GetCharacterMovement()->bCheatFlying);
    EXPECT_EQ(pawn->GetCharacterMovement()->MovementMode, MOVE_Flying);
    EXPECT_NEAR(Server(CheatClient)->GetControlRotation().Yaw, 90.0f, 1e-3f);

    Remote(CheatClient)->ServerBugItGoRestorePlayer();
    TickFrames(5);
    EXPECT_TRUE(pawn->GetActorEnableCollision());
    EXPECT_FALSE(pawn->GetCharacterMovement()->bCheatFlying);
    // Only flying is ruled out: the pawn was left in the air, so it may be falling or already
    // walking by now.
    EXPECT_NE(pawn->GetCharacterMovement()->MovementMode, MOVE_Flying);
    EXPECT_TRUE(ownPawn->GetActorEnableCollision()) << "the owning client walks again too";
}

TEST_F(QPlayerControllerDevCommandsTest, APoseThatIsNotFiniteIsRefusedEvenWithCheats)
{
    Join();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    const FVector before = pawn->GetActorLocation();
    // Locations and rotations pair up by index: the first two cases spoil only the location, with
    // NaN and then infinity, and the third spoils only the yaw.
    const FVector locations[] = {FVector(nan, 0, 0), FVector(0, inf, 0), FVector(0, 0, 0)};
    const FRotator rotations[] = {FRotator::ZeroRotator, FRotator::ZeroRotator, FRotator(0, nan, 0)};
    for (int32 i = 0; i < 3; ++i)
    {
        m_log.Clear();
        // the server's own check: a rotator the network carries arrives finite anyway
        Server(CheatClient)->HandleServerBugItGoOnServer_Implementation(locations[i], rotations[i]);
        EXPECT_EQ(Refusals("HandleServerBugItGoOnServer", "sent a pose that is not finite; ignored"), 1) << i;
        EXPECT_TRUE(pawn->GetActorLocation().Equals(before, 1.0f)) << i;
        EXPECT_TRUE(pawn->GetActorEnableCollision()) << i;
    }
}

TEST_F(QPlayerControllerDevCommandsTest, BugItGoWithoutAPawnOnlyWarns)
{
    Join();
    AQPlayerController* server = Server(CheatClient);
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    // The pawn pointer is taken before this, because the controller can no longer lead to the pawn
    // once it is released.
    server->UnPossess();
    m_log.Clear();
    server->ServerBugItGo(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_log.Count("AQPlayerController::ServerBugItGo() : could not get pawn", "LogQPawn", ELogVerbosity::Warning), 1);
    // The command stops at the missing pawn, so the server call behind it leaves no line.
    EXPECT_FALSE(m_log.Contains("HandleServerBugItGoOnServer"));
    EXPECT_TRUE(pawn->GetActorEnableCollision());
}

TEST_F(QPlayerControllerDevCommandsTest, DebugTeleportTakesTheDriverOutOfItsVehicleToTheDestination)
{
    Join();
    AQTestDevVehicle* vehicle = SpawnReplicated<AQTestDevVehicle>(FVector(0.0f, 600.0f, 100.0f));
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    // Puts the pawn at the wheel by setting the field directly; the test needs the state, not the
    // way into it.
    pawn->m_vehicleDriving = vehicle;
    // Any replicated actor will do as a destination; this one only marks a place the client can
    // name.
    AQTestAcidActor* destination = SpawnReplicated<AQTestAcidActor>(FVector(300.0f, -600.0f, 300.0f));
    destination->SetActorRotation(FRotator(0.0f, 45.0f, 0.0f));
    TickFrames(5);
    AQTestAcidActor* copy = FindClientCopy(CheatClient, destination);
    ASSERT_NE(copy, nullptr);
    Remote(CheatClient)->DebugTeleportPlayer(copy);
    TickFrames(2);
    EXPECT_FALSE(pawn->m_vehicleDriving.IsValid()) << "the driver left the vehicle";
    // Height is left out of the comparison, as the pawn can drop during the two frames.
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), destination->GetActorLocation()), 1.0f) << *pawn->GetActorLocation().ToString();

    // a destination the client names but the server does not know is none
    m_log.Clear();
    // Null is what the server sees for an actor it can't resolve. The caller has cheats, so the
    // warning comes from the missing destination and not from a refusal.
    Server(CheatClient)->DebugTeleportPlayer_Implementation(nullptr);
    EXPECT_EQ(m_log.Count("AQPlayerController::DebugTeleportPlayer: No destination actor specified for debug teleport!", "LogQPawn",
                          ELogVerbosity::Warning),
              1);
}

TEST_F(QPlayerControllerDevCommandsTest, ACheatPlayersVehicleSpawnsAheadOfItsOwnPawnOnly)
{
    Join();
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    // Worked out before any spawn. The view direction is normalised, so the point lies exactly
    // SpawnVehicleDistance from the pawn.
    const FVector ahead = pawn->GetActorLocation() + pawn->GetViewDirection().GetSafeNormal() * AQPlayerController::SpawnVehicleDistance;
    APawn* ownPawn = RemotePawn(CheatClient);
    APawn* otherPawn = FindClientCopy(CheatClient, static_cast<APawn*>(ServerPawn(PlainClient)));
    ASSERT_NE(otherPawn, nullptr);

    struct FCase
    {
        const char* what;
        UClass* cls;
        APawn* target;
        const char* expectLine;  // in LogQVehicle, else a refusal
    };
    // Each case has one thing wrong. The first three are the caller's mistakes and get a reply at
    // Log; naming another player's pawn is refused with a warning.
    const FCase refused[] = {
        {"no target", AQTestDevVehicle::StaticClass(), nullptr, "Command failed: Missing local pawn"},
        {"no class", nullptr, ownPawn, "Command failed: Missing vehicle blueprint"},
        {"an actor class that is no vehicle", AQTestAcidActor::StaticClass(), ownPawn, "Command failed: Missing vehicle blueprint"},
        {"another player's pawn", AQTestDevVehicle::StaticClass(), otherPawn, nullptr},
    };
    for (const FCase& c : refused)
    {
        m_log.Clear();
        Remote(CheatClient)->ServerSpawnVehicle(c.cls, c.target);
        TickFrames(5);
        if (c.expectLine)
        {
            EXPECT_EQ(m_log.Count(c.expectLine, "LogQVehicle", ELogVerbosity::Log), 1) << c.what;
        }
        else
        {
            EXPECT_EQ(Refusals("ServerSpawnVehicle", "which is not its own pawn; ignored"), 1) << c.what;
        }
        EXPECT_EQ(CountServerActors<AQTestDevVehicle>(), 0) << c.what;
        // Catches the case of the plain actor class, which would spawn an acid actor and no
        // vehicle.
        EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 0) << c.what;
    }

    // The same call with a proper class and the caller's own pawn, right after the refused ones,
    // shows that they left the command usable.
    Remote(CheatClient)->ServerSpawnVehicle(AQTestDevVehicle::StaticClass(), ownPawn);
    TickFrames(5);
    AQTestDevVehicle* vehicle = FindServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(CountServerActors<AQTestDevVehicle>(), 1);
    // the teleport-spot search may move it a little out of the way
    EXPECT_LT(FVector::Dist2D(vehicle->GetActorLocation(), ahead), 150.0f) << *vehicle->GetActorLocation().ToString() << " vs " << *ahead.ToString();
}

TEST_F(QPlayerControllerDevCommandsTest, SpawnVehicleNeedsAKnownWordAndALoadedClass)
{
    Join();
    struct FCase
    {
        const char* type;
        const char* expectLine;
    };
    // The cases fail one step later each time: no word, an unknown word, and a known word whose
    // blueprint is not loaded in this test.
    const FCase cases[] = {
        {"", "Command failed: Missing vehicle argument. Valid are: rv, atv, tundra"},
        {"car", "Command failed: Invalid vehicle argument. Valid are: rv, atv, tundra"},
        {"Priest", "Command failed: Invalid vehicle blueprint or vehicle asset not loaded yet. Vehicle type Priest"},
    };
    for (const FCase& c : cases)
    {
        m_log.Clear();
        Remote(CheatClient)->SpawnVehicle(c.type);
        TickFrames(5);
        EXPECT_EQ(m_log.Count(c.expectLine, "LogQVehicle", ELogVerbosity::Log), 1) << c.type;
        // Counts the base class, so a vehicle of any kind would be noticed and not just the test's
        // own.
        EXPECT_EQ(CountServerActors<AQVehicle>(), 0) << c.type;
    }
    // the words, in any case; the reply lists only three of them
    const char* priest = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Priest/VH_Priest_BP.VH_Priest_BP_C'";
    const char* tundra = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/TEMP_Tundra/VH_Tundra_Drivable.VH_Tundra_Drivable_C'";
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("PRIEST"), FString(priest));
    // Several words may lead to one class: "support" gives the same path as "PRIEST", and "Rv" the
    // same as "tundra".
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("support"), FString(priest));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("Rv"), FString(tundra));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("tundra"), FString(tundra));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("Hunter"), AQPlayerController::GetDebugVehicleClassPath("vuroriz"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("atv").Contains("VH_ATV_BP"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("speeder").Contains("VH_Speeder_BP"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("berserker").Contains("VH_Berserker_BP"));
    // An unknown word gives an empty path; "car" is the word the command turned down above as an
    // invalid argument.
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("car").IsEmpty());
}

TEST_F(QPlayerControllerDevCommandsTest, ACheatPlayersAcidSpawnsThroughTheSuicidersComponentOnEveryMachine)
{
    Join();
    AQTestSuiciderPawn* suicider = SpawnReplicated<AQTestSuiciderPawn>(FVector(800.0f, 0.0f, 100.0f));
    TickFrames(5);
    AQTestSuiciderPawn* copy = FindClientCopy(CheatClient, suicider);
    ASSERT_NE(copy, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct FCase
    {
        const char* what;
        FVector location;
        FVector normal;
        UClass* actor;
        const char* reason;
    };
    // One argument is bad in each case. The component's class in the last one is a real class,
    // just not derived from an actor, so a null check alone would not stop it.
    const FCase refused[] = {
        {"a location that is not finite", FVector(nan, 0, 0), FVector(0, 0, 1), AQTestAcidActor::StaticClass(), "not finite"},
        {"a normal that is not finite", FVector(0, 0, 0), FVector(0, nan, 0), AQTestAcidActor::StaticClass(), "not finite"},
        {"a class that is no actor", FVector(0, 0, 0), FVector(0, 0, 1), UQAISuiciderComponent::StaticClass(), "which is no actor class"},
    };
    for (const FCase& c : refused)
    {
        m_log.Clear();
        Remote(CheatClient)->ServerSpawnAcid(copy, c.location, c.normal, c.actor, nullptr);
        TickFrames(5);
        EXPECT_EQ(Refusals("ServerSpawnAcid", c.reason), 1) << c.what;
        EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 0) << c.what;
    }
    // a pawn without the component: nothing
    Remote(CheatClient)->ServerSpawnAcid(RemotePawn(CheatClient), FVector(0, 0, 0), FVector(0, 0, 1), AQTestAcidActor::StaticClass(), nullptr);
    TickFrames(5);
    // The cheat player's own pawn has no suicider component, so even a permitted call with good
    // values spawns nothing.
    EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 0);

    Remote(CheatClient)->ServerSpawnAcid(copy, FVector(800.0f, 0.0f, 0.0f), FVector(0, 0, 1), AQTestAcidActor::StaticClass(),
                                         AQTestAcidActor::StaticClass());
    TickFrames(5);
    // The acid and the decal are given the same class, so both fall under one count.
    EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 2) << "the acid and its decal";
    // Looks at the client that did not send the command: its two actors show that the spawn
    // reaches machines other than the caller's.
    EXPECT_EQ(CountClientActors<AQTestAcidActor>(PlainClient), 2) << "every machine spawns its own";
}

TEST_F(QPlayerControllerDevCommandsTest, TheGameStatesFlagsAreListedOnceAndAudioCategoriesNameTheirParameters)
{
    Join();
    AQPlayerController* server = Server(CheatClient);
    const FName flag("NoEnemies");
    server->SetCommandlineFlag(flag, true);
    // Setting a flag twice must leave one entry, so that clearing it once, as below, removes it
    // completely.
    server->SetCommandlineFlag(flag, true);
    EXPECT_EQ(ServerGameState()->GetCommandLineFlags().Num(), 1);
    EXPECT_TRUE(ServerGameState()->GetCommandLineFlags().Contains(flag));
    server->SetCommandlineFlag(flag, false);
    EXPECT_FALSE(ServerGameState()->GetCommandLineFlags().Contains(flag));

    // through the cheat player's console line on the server, and refused for the other
    Remote(CheatClient)->ServerCommand("SetCommandlineFlag Fast 1");
    // A flag of its own for each client, so the list shows whose command went through.
    Remote(PlainClient)->ServerCommand("SetCommandlineFlag Slow 1");
    TickFrames(5);
    EXPECT_TRUE(ServerGameState()->GetCommandLineFlags().Contains(FName("Fast")));
    EXPECT_FALSE(ServerGameState()->GetCommandLineFlags().Contains(FName("Slow")));

    struct FCase
    {
        const char* category;
        const char* parameter;
    };
    // The case of the words is mixed on purpose. Parameter names can't be built from the word
    // alone: "radio" gives RadioShowVolume and "ui" gives UserInterfaceVolume. The last entry is
    // unknown and must give NAME_None.
    const FCase cases[] = {{"Music", "MusicVolume"}, {"master", "MasterVolume"}, {"EFFECTS", "EffectsVolume"}, {"radio", "RadioShowVolume"},
                           {"speech", "SpeechVolume"}, {"ui", "UserInterfaceVolume"}, {"VoiceChat", "VoiceChatVolume"}, {"zombies", "ZombiesVolume"},
                           {"sfx", nullptr}};
    for (const FCase& c : cases)
        EXPECT_EQ(AQPlayerController::GetAudioVolumeParameter(c.category), c.parameter ? FName(c.parameter) : NAME_None) << c.category;
    m_log.Clear();
    server->AudioVolume("sfx", 0.5f);
    EXPECT_EQ(m_log.Count("Unknown category. Categories are 'master', 'effects', 'music', 'radio', 'speech', 'ui', 'voicechat' and 'zombies'."), 1);
}

TEST_F(QPlayerControllerDevCommandsTest, ClassSkillCommandsChangeOnlyACheatPlayersClassAndOnlyItsClassSkills)
{
    Join();
    // Gives a pawn one class with three skills, of which Dash is a start skill, and marks that
    // class as applied. An existing component is reused; otherwise one is created and registered.
    // The returned pointer lets the test read the skill list directly.
    auto giveClass = [](APawn* pawn) {
        UQPlayerCharacterClassComponent* classes = pawn->FindComponentByClass<UQPlayerCharacterClassComponent>();
        if (!classes)
        {
            classes = NewObject<UQPlayerCharacterClassComponent>(pawn, UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
            classes->RegisterComponent();
        }
        FQPlayerCharacterClassData data;
        data.m_className = FName("Berserker");
        data.m_classSkills = {FName("Dash"), FName("Slam"), FName("Roar")};
        data.m_startSkills = {FName("Dash")};
        classes->m_classMeshes = {data};
        classes->m_appliedClass = FName("Berserker");
        classes->m_skillsAdded = {FName("Sprint")};  // not a skill of the class: the commands leave it
        return classes;
    };
    UQPlayerCharacterClassComponent* cheat = giveClass(ServerPawn(CheatClient));
    UQPlayerCharacterClassComponent* plain = giveClass(ServerPawn(PlainClient));
    struct FStep
    {
        const char* line;
        TArray<FName> skills;
    };
    // The steps build on each other, and order counts in the comparison. Slam is added behind
    // Sprint; Fireball changes nothing; unlocking all adds Dash and Roar in class order and skips
    // Slam; a repeat adds no duplicates; the reset drops Slam and Roar but keeps the start skill
    // Dash and the foreign Sprint.
    const FStep steps[] = {
        {"UnlockClassSkill Slam", {FName("Sprint"), FName("Slam")}},
        {"UnlockClassSkill Fireball", {FName("Sprint"), FName("Slam")}},  // not of the class
        {"UnlockAllClassSkills", {FName("Sprint"), FName("Slam"), FName("Dash"), FName("Roar")}},
        {"UnlockAllClassSkills", {FName("Sprint"), FName("Slam"), FName("Dash"), FName("Roar")}},
        {"ResetAllClassSkills", {FName("Sprint"), FName("Dash")}},
    };
    for (const FStep& step : steps)
    {
        Remote(CheatClient)->ServerCommand(step.line);
        // Both clients send every line, so each step also checks that the refused player's list
        // stays at Sprint.
        Remote(PlainClient)->ServerCommand(step.line);
        TickFrames(5);
        EXPECT_EQ(cheat->m_skillsAdded, step.skills) << step.line;
        EXPECT_EQ(plain->m_skillsAdded, TArray<FName>{FName("Sprint")}) << step.line << ": refused without cheats";
    }
    EXPECT_FALSE(cheat->UnlockClassSkill(FName("Fireball")));
    // Adds Roar behind Sprint and Dash, which explains the three skills expected at the end.
    EXPECT_TRUE(cheat->UnlockClassSkill(FName("Roar")));

    // another class applied: its skills are not these
    cheat->m_appliedClass = FName("Speeder");
    // "Speeder" has no entry in m_classMeshes, so neither command finds skills to add or remove,
    // and the list must stay as it was.
    Server(CheatClient)->UnlockAllClassSkills();
    Server(CheatClient)->ResetAllClassSkills();
    EXPECT_EQ(cheat->m_skillsAdded, (TArray<FName>{FName("Sprint"), FName("Dash"), FName("Roar")}));
}

TEST_F(QPlayerControllerDevCommandsTest, WipeCommentatorMemoryForgetsTheHeardStoryLinesAndTheQueueOfACheatPlayerOnly)
{
    Join();
    for (int32 client : {CheatClient, PlainClient})
    {
        AQPlayerController* server = Server(client);
        server->m_commentatorComponent->EnqueueDirectFeedback(FName("OnKill"), nullptr, false);
        // Without a queued entry an empty queue after the command would prove nothing.
        ASSERT_EQ(server->m_commentatorComponent->GetPlaybackQueue().Num(), 1);
        ASSERT_TRUE(server->IsProfileInitialized());
        // Written into the server's copy of the profile, where the command is carried out; two ids
        // are enough to tell a wiped list from an untouched one.
        server->GetCharacterProfileData(false).m_playedCommentatorLineUIDs = {7, 9};
    }
    Remote(CheatClient)->ServerCommand("WipeCommentatorMemory");
    Remote(PlainClient)->ServerCommand("WipeCommentatorMemory");
    TickFrames(5);
    EXPECT_TRUE(Server(CheatClient)->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
    // The queue and the list of heard lines are checked separately for each player, since the
    // command clears both.
    EXPECT_EQ(Server(PlainClient)->m_commentatorComponent->GetPlaybackQueue().Num(), 1);
    EXPECT_TRUE(Server(CheatClient)->GetCharacterProfileData(false).m_playedCommentatorLineUIDs.IsEmpty());
    EXPECT_EQ(Server(PlainClient)->GetCharacterProfileData(false).m_playedCommentatorLineUIDs, (TArray<int32>{7, 9}));

    // a client without a profile yet wipes only its commentator (no profile to read)
    AQPlayerController* client = Remote(CheatClient);
    // Asserts the premise of this last part: the client's copy has no profile, so the command has
    // to skip that step.
    ASSERT_FALSE(client->IsProfileInitialized());
    client->m_commentatorComponent->EnqueueDirectFeedback(FName("OnKill"), nullptr, false);
    // Called directly on the client's copy, without going through the server, so no frames are
    // needed before the check.
    client->WipeCommentatorMemory();
    EXPECT_TRUE(client->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
}
