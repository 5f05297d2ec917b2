// The controller's developer commands over the loopback network, with one client the server allows
// cheats ("id-0") and one it does not: what each server call does for the first, that the second is
// refused and changes nothing, and the checks of the values a client sends.
#include "Audio/QCommentatorComponent.h"
#include "Core/Misc/FileHelper.h"
#include "Core/Misc/Paths.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "Net/NetLogLimiter.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Core/Platform/GameThreadTasks.h"
#include "Online/ServerStateLifetimeManagement.h"
#include "Physics/PhysicsSettings.h"
#include "PlayerController/QPlayerController.h"
#include "QXBLComputeModule.h"
#include "RKGameModule.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassData.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/TempDirectory.h"
#include "TestUtilities/TestGeometry.h"
#include "Vehicle/QVehicle.h"

#include "RKGame/RPG/SkillTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

// Runs each command against a live server and two joined clients: Join sets them up, a test calls
// a command on a client's controller (Remote), ticks frames so the call crosses the network, then
// reads the server's controllers, pawns, world, dump files and captured log. Where both clients
// send the same command, the plain one usually goes first, so an unchanged server shows the
// refusal before the cheat player's call shows the effect. Some checks call the server's
// controller directly and need no ticks. Log texts are part of what is asserted, so rewording a
// message breaks tests. Process-wide state that tests touch is put back in TearDown.
class AQTestDevVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestDevVehicle, AQVehicle)
public:
    // The driver seat has to exist from construction, because the teleport test puts a pawn into
    // QVS_Driver straight after spawning the vehicle.
    explicit AQTestDevVehicle(const FObjectInitializer& init) : Super(init) { SetupSeat(QVS_Driver, {}, false, false); }
};
IMPLEMENT_CLASS(AQTestDevVehicle, "/Script/RKGameTests", CLASS_None)

// A plain replicated actor with a place (a teleport destination, a class of the wrong kind).
class AQTestAcidActor : public AActor
{
    DECLARE_CLASS(AQTestAcidActor, AActor)
public:
    explicit AQTestAcidActor(const FObjectInitializer& init) : Super(init)
    {
        // An actor takes its place from its root component; without one, the location and rotation
        // given to this actor would have nothing to hold them.
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    }
};
IMPLEMENT_CLASS(AQTestAcidActor, "/Script/RKGameTests", CLASS_None)

namespace
{
// These are client indices in join order. Join asserts that AddClient returns exactly these
// values, so adding another client ahead of them shifts both and fails there.
constexpr int32 CheatClient = 0;
constexpr int32 PlainClient = 1;

// Holds the two-client setup, the dump file helpers and the log counters that the tests share. The
// log counters look at m_log since its last Clear, so a test clears it right before the step it
// wants to count.
class QPlayerControllerDevCommandsTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // The hook has to be in place before Join calls StartServer. It gives the server's level a
        // floor for the pawns and vehicles to stand on.
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        // the commands' replies are at Log
        LogQVehicle.SetVerbosity(ELogVerbosity::Log);
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);
        // the dumps' files land here
        // the navigation mesh of the test floor is shared with the tests that keep the checkout's
        // Saved/: built once, not at every test of this fixture
        std::error_code error;
        // Has to be read before SetSavedDirOverride below: afterwards ProjectSavedDir names the
        // temporary directory, and the link would point at itself instead of the shared cache.
        const std::filesystem::path navCache = std::filesystem::path(FPaths::ProjectSavedDir().GetStd()) / "NavCache";
        std::filesystem::create_directories(navCache, error);
        // The link's parent directory must exist before the link can be made. All three calls
        // report through error rather than throwing, and the value is not read, so a failure to
        // link does not stop a test.
        std::filesystem::create_directories(std::filesystem::path((m_saved / "Saved").GetStd()), error);
        std::filesystem::create_directory_symlink(navCache, std::filesystem::path((m_saved / "Saved/NavCache").GetStd()), error);
        FPaths::SetSavedDirOverride(m_saved / "Saved");
        // The host's call counters and results live in process-wide state, so each test starts
        // from a reset; the compute test compares absolute counts such as 1 and 2.
        FQServerStateLifetimeManagement::Reset();
    }
    // The base class tears down first, while the saved directory still points at the temporary
    // one, so anything written during teardown does not land in the checkout's Saved/. Running the
    // resets here rather than at the end of a test means they also happen after a failed
    // assertion.
    void TearDown() override
    {
        LogQVehicle.ResetVerbosity();
        LogQPlayerController.ResetVerbosity();
        FPawnDamageNetTest::TearDown();
        FPaths::SetSavedDirOverride(FString());
        FQXBLComputeModule::Get().ShutdownModule();
        FQServerStateLifetimeManagement::Reset();
        // The setting lives in a process-wide object, not in the test's world. A test that stops
        // while substepping is on would otherwise hand it to the next one, and the substepping
        // test asserts that it starts off.
        UPhysicsSettings::Get()->bSubstepping = false;
    }
    // The lines of a dump in the log directory; empty when it was not written.
    static TArray<FString> DumpLines(const char* fileName)
    {
        TArray<FString> lines;
        FFileHelper::LoadFileToStringArray(lines, FPaths::ProjectLogDir() + fileName);
        return lines;
    }
    static bool DumpExists(const char* fileName) { return FPaths::FileExists(FPaths::ProjectLogDir() + fileName); }
    // Deletes the whole log directory, which is why the override from SetUp must be active. After
    // this a file found by DumpExists can only have been written since. A directory that does not
    // exist yet is no error.
    static void RemoveDumps()
    {
        std::error_code error;
        std::filesystem::remove_all(std::filesystem::path(FPaths::ProjectLogDir().GetStd()), error);
    }
    // ServerExecCommand's refusals of a plain player's lines.
    int32 LinesDropped() const { return m_log.Count("cheats are not allowed for player", "LogQPlayerController", ELogVerbosity::Warning); }
    FTempDirectory m_saved{"dav-devcommands"};
    // The dedicated server allows cheats to "id-0" only; both clients join and get their pawns.
    void Join()
    {
        StartServer(0);
        // The cheat list and the password go in after StartServer, when there is a game mode to
        // hold them, and before the first AddClient, whose login options carry that password.
        GameMode()->m_cheatPlayerIds = {"id-0"};
        GameMode()->m_adminPassword = "test-admin";
        ASSERT_EQ(AddClient("Name=Player0?AdminPassword=test-admin"), CheatClient);
        ASSERT_EQ(AddClient(), PlainClient);
        // Gives both logins time to finish and the pawns time to be spawned and possessed; the
        // checks below read the result of that.
        TickFrames(5);
        ASSERT_TRUE(Server(CheatClient)->AreCheatsAllowed());
        ASSERT_FALSE(Server(PlainClient)->AreCheatsAllowed());
        ASSERT_NE(ServerPawn(CheatClient), nullptr);
        ASSERT_NE(ServerPawn(PlainClient), nullptr);
    }
    // Each player has two controller objects, this one in the server's world and the one from
    // Remote in the client's. A command called on this one runs in place, so its effect can be
    // read at once; one called on Remote needs frames ticked first.
    AQPlayerController* Server(int32 client) const { return ServerPlayer(client); }
    AQPlayerController* Remote(int32 client) const { return Cast<AQPlayerController>(ClientController(client)); }
    APawn* RemotePawn(int32 client) const { return Remote(client)->GetPawn(); }
    template <typename T>
    static int32 CountActors(UWorld* world)
    {
        TArray<AActor*> actors;
        world->GetAllActors(actors);
        int32 count = 0;
        // IsA also accepts derived classes, so counting AQVehicle includes every AQTestDevVehicle.
        // Actors already being destroyed are left out, as the list can still contain them.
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
    // Returns the first match in the world's actor list, so it names a definite vehicle only when
    // there is one; the spawn test checks the count as well.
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
        // The colon and space after the name are part of the match, so a call whose name merely
        // begins with this one is not counted.
        const FString head = FString::Printf("AQPlayerController::%s: ", call);
        int32 count = 0;
        for (const FString& text : m_log.Texts("LogQPlayerController", ELogVerbosity::Warning))
            count += text.Contains(head) && text.Contains(reason) ? 1 : 0;
        return count;
    }
};
}  // namespace

// The arguments are ones a cheat player could use: a finite pose, the sender's own pawn, a real
// vehicle class. That way the missing cheats are the reason for each refusal, not a later check of
// the values.
TEST_F(QPlayerControllerDevCommandsTest, EveryServerCallIsRefusedForAPlayerWithoutCheatsAndChangesNothing)
{
    Join();
    APawn* ownPawn = RemotePawn(PlainClient);
    // An actor passed in a network call must be the sender's own copy of it; the server's pointer
    // belongs to another world and would not stand for the same actor on the client.
    APawn* otherPawn = FindClientCopy(PlainClient, static_cast<APawn*>(ServerPawn(CheatClient)));
    ASSERT_NE(ownPawn, nullptr);
    ASSERT_NE(otherPawn, nullptr);

    struct FCase
    {
        const char* call;
        std::function<void(AQPlayerController&)> send;
    };
    const FCase cases[] = {
        {"HandleServerBugItGoOnServer", [](AQPlayerController& pc) { pc.HandleServerBugItGoOnServer(FVector(0, 0, 5000), FRotator(0, 90, 0)); }},
        {"HandleServerBugItGoRestorePlayer", [](AQPlayerController& pc) { pc.HandleServerBugItGoRestorePlayer(); }},
        {"DebugTeleportPlayer", [&](AQPlayerController& pc) { pc.DebugTeleportPlayer(otherPawn); }},
        {"ServerSpawnVehicle", [&](AQPlayerController& pc) { pc.ServerSpawnVehicle(AQTestDevVehicle::StaticClass(), ownPawn); }},
    };
    AQPawnPlayer* serverPawn = ServerPawn(PlainClient);
    // Collision is switched on explicitly so the check in the loop means something: a BugItGo that
    // got through would switch it off.
    serverPawn->SetActorEnableCollision(true);
    // Compared with a tolerance of one unit below, because the pawn is simulated during the ticked
    // frames and may settle slightly.
    const FVector before = serverPawn->GetActorLocation();
    for (const FCase& c : cases)
    {
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its line
        m_log.Clear();
        c.send(*Remote(PlainClient));
        TickFrames(5);
        EXPECT_EQ(Refusals(c.call, "asked for a developer command without cheats; ignored"), 1) << c.call;
        EXPECT_TRUE(serverPawn->GetActorLocation().Equals(before, 1.0f)) << c.call;
        EXPECT_TRUE(serverPawn->GetActorEnableCollision()) << c.call;
        EXPECT_EQ(CountServerActors<AQTestDevVehicle>(), 0) << c.call;
    }
}

// Goes through both directions of the command. Flying is made of several pieces of state
// (collision off, bCheatFlying set, flying movement mode), and restoring has to undo them on the
// server and on the owning client's copy.
TEST_F(QPlayerControllerDevCommandsTest, BugItGoFliesTheCheatPlayersPawnToThePoseAndRestoreWalksAgain)
{
    Join();
    APawn* ownPawn = RemotePawn(CheatClient);
    // The first three numbers are the location and the fifth is the yaw: 90 is what the server's
    // control rotation is checked for below.
    Remote(CheatClient)->ServerBugItGo(300.0f, 200.0f, 400.0f, 0.0f, 90.0f, 0.0f);
    // Read before any frame is ticked, so the server cannot have answered yet and the change must
    // have been made locally.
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
    // Only the end of flying is asserted, not walking: the pawn is released high above the floor
    // and may still be falling after five frames.
    EXPECT_NE(pawn->GetCharacterMovement()->MovementMode, MOVE_Flying);
    EXPECT_TRUE(ownPawn->GetActorEnableCollision()) << "the owning client walks again too";
}

// Uses the player with cheats, so the permission check passes and the check of the values is what
// refuses the call.
TEST_F(QPlayerControllerDevCommandsTest, APoseThatIsNotFiniteIsRefusedEvenWithCheats)
{
    Join();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    const FVector before = pawn->GetActorLocation();
    // Paired by index with the rotations below. Cases 0 and 1 have a bad location with a good
    // rotation, and case 2 the reverse (a NaN yaw at the origin), so each argument has to be
    // checked on its own.
    const FVector locations[] = {FVector(nan, 0, 0), FVector(0, inf, 0), FVector(0, 0, 0)};
    const FRotator rotations[] = {FRotator::ZeroRotator, FRotator::ZeroRotator, FRotator(0, nan, 0)};
    for (int32 i = 0; i < 3; ++i)
    {
        m_log.Clear();
        // the server's own check: a rotator the network carries arrives finite anyway
        Server(CheatClient)->HandleServerBugItGoOnServer_Implementation(locations[i], rotations[i]);
        EXPECT_EQ(Refusals("HandleServerBugItGoOnServer", "sent a pose that is not finite; ignored"), 1) << i;
        // No frame is ticked in the loop, so any move made by the call itself would show here
        // directly.
        EXPECT_TRUE(pawn->GetActorLocation().Equals(before, 1.0f)) << i;
        EXPECT_TRUE(pawn->GetActorEnableCollision()) << i;
    }
}

TEST_F(QPlayerControllerDevCommandsTest, BugItGoWithoutAPawnOnlyWarns)
{
    Join();
    AQPlayerController* server = Server(CheatClient);
    // Taken before UnPossess, since afterwards the controller no longer leads to its pawn, and the
    // last check still needs it.
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    server->UnPossess();
    m_log.Clear();
    server->ServerBugItGo(1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_log.Count("AQPlayerController::ServerBugItGo() : could not get pawn", "LogQPawn", ELogVerbosity::Warning), 1);
    // The name of the server call is absent from the log, which shows that the command stopped at
    // the missing pawn and did not go on to be refused there.
    EXPECT_FALSE(m_log.Contains("HandleServerBugItGoOnServer"));
    EXPECT_TRUE(pawn->GetActorEnableCollision());
}

// Covers a pawn that is seated when the command arrives: it has to leave its seat before it can be
// moved, otherwise it would stay tied to the vehicle.
TEST_F(QPlayerControllerDevCommandsTest, DebugTeleportTakesTheDriverOutOfItsVehicleToTheDestination)
{
    Join();
    AQTestDevVehicle* vehicle = SpawnReplicated<AQTestDevVehicle>(FVector(0.0f, 600.0f, 100.0f));
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    ASSERT_TRUE(vehicle->TakeSeat(pawn, QVS_Driver));  // stands in for entering
    // Placed well away from the vehicle: 300 across and 1200 along, about 1237 units apart. A pawn
    // that was only put out beside the vehicle could not pass the distance check of one unit.
    AQTestAcidActor* destination = SpawnReplicated<AQTestAcidActor>(FVector(300.0f, -600.0f, 300.0f));
    destination->SetActorRotation(FRotator(0.0f, 45.0f, 0.0f));
    TickFrames(5);
    AQTestAcidActor* copy = FindClientCopy(CheatClient, destination);
    ASSERT_NE(copy, nullptr);
    Remote(CheatClient)->DebugTeleportPlayer(copy);
    TickFrames(2);
    EXPECT_FALSE(pawn->m_vehicleDriving.IsValid()) << "the driver left the vehicle";
    // Measured in the horizontal plane only, because the destination hangs in the air and the
    // pawn's height can change during the two frames.
    EXPECT_LT(FVector::Dist2D(pawn->GetActorLocation(), destination->GetActorLocation()), 1.0f) << *pawn->GetActorLocation().ToString();

    // a destination the client names but the server does not know is none
    m_log.Clear();
    const FVector at = pawn->GetActorLocation();
    // Calls the implementation directly with null to reach the branch for an actor reference that
    // did not resolve, and to read the result without ticking.
    Server(CheatClient)->DebugTeleportPlayer_Implementation(nullptr);
    EXPECT_EQ(m_log.Count("AQPlayerController::DebugTeleportPlayer: ", "LogQPawn", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("No destination actor specified for debug teleport!", "LogQPawn", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(pawn->GetActorLocation().Equals(at, 1.0f)) << "the pawn stays where it was";
}

// Separates two kinds of failure: a mistake in the arguments gets a "Command failed" reply in the
// vehicle log, while naming someone else's pawn is a refusal, logged as a warning of the
// controller.
TEST_F(QPlayerControllerDevCommandsTest, ACheatPlayersVehicleSpawnsAheadOfItsOwnPawnOnly)
{
    Join();
    AQPawnPlayer* pawn = ServerPawn(CheatClient);
    // Worked out from the server's pawn before anything is spawned. The view direction is
    // normalised first, so the product is exactly SpawnVehicleDistance long whatever length the
    // vector came with.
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
    // In the last case expectLine is null, which sends the loop to the Refusals branch. A class
    // that is no vehicle gets the same reply as no class at all, so the message alone does not
    // tell the two apart.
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
        // Also counts the plain actor class, to show that the wrong class was turned down and not
        // spawned as some other actor.
        EXPECT_EQ(CountServerActors<AQTestAcidActor>(), 0) << c.what;
    }

    Remote(CheatClient)->ServerSpawnVehicle(AQTestDevVehicle::StaticClass(), ownPawn);
    TickFrames(5);
    AQTestDevVehicle* vehicle = FindServerVehicle();
    ASSERT_NE(vehicle, nullptr);
    // Exactly one, which also confirms that none of the four refused calls before it spawned a
    // vehicle late.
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
    // The three cases fail at successive stages: no word, a word that is not known, and a known
    // word whose class is not loaded in this test. The last reply echoes the word as it was typed.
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
        // Counts the base vehicle class, so a vehicle of whatever kind would be noticed, not just
        // the test's own.
        EXPECT_EQ(CountServerActors<AQVehicle>(), 0) << c.type;
    }
    // the words, in any case; the reply lists only three of them
    const char* priest = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/Priest/VH_Priest_BP.VH_Priest_BP_C'";
    const char* tundra = "Blueprint'/Game/Generic/Vehicle/Player_Vehicles/TEMP_Tundra/VH_Tundra_Drivable.VH_Tundra_Drivable_C'";
    // Several words share one class: "support" gives the same path as "priest", and "rv" the same
    // as "tundra". Changing one path therefore affects both words.
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("PRIEST"), FString(priest));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("support"), FString(priest));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("Rv"), FString(tundra));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("tundra"), FString(tundra));
    EXPECT_EQ(AQPlayerController::GetDebugVehicleClassPath("Hunter"), AQPlayerController::GetDebugVehicleClassPath("vuroriz"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("atv").Contains("VH_ATV_BP"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("speeder").Contains("VH_Speeder_BP"));
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("berserker").Contains("VH_Berserker_BP"));
    // An unknown word gives an empty path, not a default vehicle.
    EXPECT_TRUE(AQPlayerController::GetDebugVehicleClassPath("car").IsEmpty());
}

TEST_F(QPlayerControllerDevCommandsTest, TheGameStatesFlagsAreListedOnceAndAudioCategoriesNameTheirParameters)
{
    Join();
    AQPlayerController* server = Server(CheatClient);
    const FName flag("NoEnemies");
    // Set twice on purpose: the list must hold the flag once, so that a single false below is
    // enough to remove it.
    server->SetCommandlineFlag(flag, true);
    server->SetCommandlineFlag(flag, true);
    EXPECT_EQ(ServerGameState()->GetCommandLineFlags().Num(), 1);
    EXPECT_TRUE(ServerGameState()->GetCommandLineFlags().Contains(flag));
    server->SetCommandlineFlag(flag, false);
    EXPECT_FALSE(ServerGameState()->GetCommandLineFlags().Contains(flag));

    // through the cheat player's console line on the server, and refused for the other
    Remote(CheatClient)->ServerCommand("SetCommandlineFlag Fast 1");
    Remote(PlainClient)->ServerCommand("SetCommandlineFlag Slow 1");
    TickFrames(5);
    EXPECT_TRUE(ServerGameState()->GetCommandLineFlags().Contains(FName("Fast")));
    EXPECT_FALSE(ServerGameState()->GetCommandLineFlags().Contains(FName("Slow")));

    struct FCase
    {
        const char* category;
        const char* parameter;
    };
    // Pairs a category with its parameter. The names do not all follow from the category ("radio"
    // gives RadioShowVolume, "ui" gives UserInterfaceVolume), and the mixed spelling checks that
    // case is ignored. A null parameter stands for an unknown category, expected as NAME_None.
    const FCase cases[] = {{"Music", "MusicVolume"}, {"master", "MasterVolume"}, {"EFFECTS", "EffectsVolume"}, {"radio", "RadioShowVolume"},
                           {"speech", "SpeechVolume"}, {"ui", "UserInterfaceVolume"}, {"VoiceChat", "VoiceChatVolume"}, {"zombies", "ZombiesVolume"},
                           {"sfx", nullptr}};
    for (const FCase& c : cases)
        EXPECT_EQ(AQPlayerController::GetAudioVolumeParameter(c.category), c.parameter ? FName(c.parameter) : NAME_None) << c.category;
    m_log.Clear();
    // An unknown category is answered with the list of valid ones.
    server->AudioVolume("sfx", 0.5f);
    EXPECT_EQ(m_log.Count("Unknown category. Categories are 'master', 'effects', 'music', 'radio', 'speech', 'ui', 'voicechat' and 'zombies'."), 1);
}

TEST_F(QPlayerControllerDevCommandsTest, ClassSkillCommandsChangeOnlyACheatPlayersClassSkills)
{
    Join();
    // Each row is a class name, its default skills and the skills that can be unlocked. Berserker
    // starts with Dash and can reach Dash, Slam and Roar; Speeder starts with none and can reach
    // Kick.
    static UQDataTable* classes = MakeTestClassTable({{"Berserker", "Dash", "Dash;Slam;Roar"}, {"Speeder", "", "Kick"}});
    // Uses the pawn's class component if it has one and otherwise makes and registers one. The
    // table has to be assigned before SetCurrentClass, which looks the name up in it.
    auto giveClass = [](APawn* pawn) {
        UQPlayerCharacterClassComponent* component = pawn->FindComponentByClass<UQPlayerCharacterClassComponent>();
        if (!component)
        {
            component = NewObject<UQPlayerCharacterClassComponent>(pawn, UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
            component->RegisterComponent();
        }
        component->m_classesDataTableToLookUp = classes;
        component->SetCurrentClass(FName("Berserker"));
        return component;
    };
    UQPlayerCharacterClassComponent* cheat = giveClass(ServerPawn(CheatClient));
    UQPlayerCharacterClassComponent* plain = giveClass(ServerPawn(PlainClient));
    ASSERT_EQ(cheat->m_skillsAdded, TArray<FName>{FName("Dash")}) << "the class's default";
    struct FStep
    {
        const char* line;
        TArray<FName> skills;
    };
    // The steps build on each other, and each lists the skills expected after it. Slam joins Dash,
    // Fireball changes nothing, unlocking all adds only the missing Roar, a repeat adds no
    // duplicates, and the reset goes back to the default Dash rather than to an empty list.
    const FStep steps[] = {
        {"UnlockClassSkill Slam", {FName("Dash"), FName("Slam")}},
        {"UnlockClassSkill Fireball", {FName("Dash"), FName("Slam")}},  // not of the class
        {"UnlockAllClassSkills", {FName("Dash"), FName("Slam"), FName("Roar")}},
        {"UnlockAllClassSkills", {FName("Dash"), FName("Slam"), FName("Roar")}},
        {"ResetAllClassSkills", {FName("Dash")}},
    };
    for (const FStep& step : steps)
    {
        Remote(CheatClient)->ServerCommand(step.line);
        Remote(PlainClient)->ServerCommand(step.line);
        TickFrames(5);
        EXPECT_EQ(cheat->m_skillsAdded, step.skills) << step.line;
        EXPECT_EQ(plain->m_skillsAdded, TArray<FName>{FName("Dash")}) << step.line << ": refused without cheats";
    }
    // The return value tells an accepted skill from one the class does not have. Roar is accepted
    // here because the reset before it left only Dash.
    EXPECT_FALSE(cheat->UnlockClassSkill(FName("Fireball"), false));
    EXPECT_TRUE(cheat->UnlockClassSkill(FName("Roar"), false));

    // another class applied: its unlockable skills are not these
    cheat->SetCurrentClass(FName("Speeder"));
    EXPECT_TRUE(cheat->m_skillsAdded.IsEmpty()) << "the old class's skills went with it";
    Server(CheatClient)->UnlockAllClassSkills();
    EXPECT_EQ(cheat->m_skillsAdded, TArray<FName>{FName("Kick")});
    Server(CheatClient)->ResetAllClassSkills();
    EXPECT_TRUE(cheat->m_skillsAdded.IsEmpty());
}

// Both players get the same queue entry and the same heard lines first, so after the same console
// line from each, the plain player's untouched data is the comparison.
TEST_F(QPlayerControllerDevCommandsTest, WipeCommentatorMemoryForgetsTheHeardStoryLinesAndTheQueueOfACheatPlayerOnly)
{
    Join();
    for (int32 client : {CheatClient, PlainClient})
    {
        AQPlayerController* server = Server(client);
        server->m_commentatorComponent->EnqueueDirectFeedback(FName("OnKill"), nullptr, false);
        ASSERT_EQ(server->m_commentatorComponent->GetPlaybackQueue().Num(), 1);
        ASSERT_TRUE(server->IsProfileInitialized());
        // The profile data is written through the reference that the call returns, which is why
        // the profile is asserted to be initialized just before. The numbers 7 and 9 are
        // arbitrary.
        server->GetCharacterProfileData(false).m_playedCommentatorLineUIDs = {7, 9};
    }
    Remote(CheatClient)->ServerCommand("WipeCommentatorMemory");
    Remote(PlainClient)->ServerCommand("WipeCommentatorMemory");
    TickFrames(5);
    EXPECT_TRUE(Server(CheatClient)->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
    EXPECT_EQ(Server(PlainClient)->m_commentatorComponent->GetPlaybackQueue().Num(), 1);
    EXPECT_TRUE(Server(CheatClient)->GetCharacterProfileData(false).m_playedCommentatorLineUIDs.IsEmpty());
    EXPECT_EQ(Server(PlainClient)->GetCharacterProfileData(false).m_playedCommentatorLineUIDs, (TArray<uint32>{7, 9}));

    // a client without a profile yet wipes only its commentator (no profile to read)
    AQPlayerController* client = Remote(CheatClient);
    ASSERT_FALSE(client->IsProfileInitialized());
    client->m_commentatorComponent->EnqueueDirectFeedback(FName("OnKill"), nullptr, false);
    // Called on the client's own controller and checked without ticking, so this is the local
    // effect. The command has to skip the profile part here instead of reading one that is not
    // initialized.
    client->WipeCommentatorMemory();
    EXPECT_TRUE(client->m_commentatorComponent->GetPlaybackQueue().IsEmpty());
}

TEST_F(QPlayerControllerDevCommandsTest, TheNetworkListDumpsOfACheatPlayerAreWrittenOnTheServerAndAPlainPlayersAreDropped)
{
    Join();
    struct FCase
    {
        std::function<void(AQPlayerController&)> command;
        const char* fileName;
        const char* header;
        const char* logLine;
    };
    // For both lists, true groups by base class and writes two columns, while false writes a row
    // per actor class with its base class as an extra column. The file name differs for each of
    // the four combinations.
    const FCase cases[] = {
        {[](AQPlayerController& pc) { pc.DebugNetNetworkActorListDump(true); }, "net_network_list_base.csv", "Base Class, Count",
         "Dumping network actor list (Num="},
        {[](AQPlayerController& pc) { pc.DebugNetNetworkActorListDump(false); }, "net_network_list_actor.csv", "Actor Class, Base Class, Count",
         "Dumping network actor list (Num="},
        {[](AQPlayerController& pc) { pc.DebugNetStaticNetworkActorListDump(true); }, "net_static_list_base.csv", "Base Class, Count",
         "Dumping static network actor list (Num="},
        {[](AQPlayerController& pc) { pc.DebugNetStaticNetworkActorListDump(false); }, "net_static_list_actor.csv",
         "Actor Class, Base Class, Count", "Dumping static network actor list (Num="},
    };
    for (const FCase& c : cases)
    {
        RemoveDumps();
        m_log.Clear();
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its line
        c.command(*Remote(PlainClient));
        TickFrames(3);
        // Server and clients run in one process and share the log directory, so this check would
        // find a file written by either side.
        EXPECT_FALSE(DumpExists(c.fileName)) << c.fileName << ": the client writes nothing itself and the server drops the line";
        EXPECT_EQ(LinesDropped(), 1) << c.fileName;

        c.command(*Remote(CheatClient));
        TickFrames(3);
        const TArray<FString> lines = DumpLines(c.fileName);
        ASSERT_FALSE(lines.IsEmpty()) << c.fileName;
        EXPECT_EQ(lines[0], FString(c.header)) << c.fileName;
        // The log was cleared before the plain player's attempt, so a count of one covers both
        // calls: only the cheat player's reached the dump.
        EXPECT_EQ(m_log.Count(FString(c.logLine), "LogNet", ELogVerbosity::Log), 1) << c.fileName;
        EXPECT_EQ(m_log.Count(FString::Printf(") to $LOG_DIR/%s", c.fileName), "LogNet"), 1) << c.fileName;
    }
    // the network list counts the players' pawns by class
    RemoveDumps();
    Server(CheatClient)->DebugNetNetworkActorListDump(false);
    const TArray<FString> lines = DumpLines("net_network_list_actor.csv");
    const FString pawnClass = ServerPawn(CheatClient)->GetClass()->GetName();
    int32 pawnLines = 0;
    for (const FString& line : lines)
    {
        // Adds 1 for a pawn line that ends in a count of 2 and 100 for one with another count. The
        // sum is 1 only for a single correct line; two separate lines of one pawn each would give
        // 200, and no line at all 0.
        if (line.StartsWith(pawnClass + ", ")) pawnLines += line.EndsWith(", 2") ? 1 : 100;
    }
    EXPECT_EQ(pawnLines, 1) << "one line for the two pawns";

    // the static list holds only what was loaded with the map
    AQTestAcidActor* placed = SpawnReplicated<AQTestAcidActor>(FVector(0.0f, 0.0f, 300.0f));
    // The actor was spawned during the test, so the mark for actors loaded with the map is set by
    // hand to get it into the static list.
    placed->bNetStartup = true;
    Server(CheatClient)->DebugNetStaticNetworkActorListDump(false);
    const TArray<FString> staticLines = DumpLines("net_static_list_actor.csv");
    ASSERT_FALSE(staticLines.IsEmpty());
    const FString placedClass = placed->GetClass()->GetName();
    EXPECT_TRUE(staticLines.Contains(FString::Printf("%s, %s, 1", *placedClass, *placedClass))) << "a native class is its own base";
    // The players' pawns were spawned while the game ran, so none of them may appear in this list.
    for (const FString& line : staticLines) EXPECT_FALSE(line.StartsWith(pawnClass + ", ")) << *line;
}

// One command from the client has to produce both groupings of both lists, plus a consider list
// that is written later by the net driver rather than by the command itself.
TEST_F(QPlayerControllerDevCommandsTest, DumpingAllNetworkListsFromAClientWritesFourFilesAndTheConsiderListOnce)
{
    Join();
    RemoveDumps();
    Remote(CheatClient)->DebugNetDumpAllNetworkActorLists();
    TickFrames(5);
    for (const char* fileName : {"net_network_list_base.csv", "net_network_list_actor.csv", "net_static_list_base.csv", "net_static_list_actor.csv"})
        EXPECT_TRUE(DumpExists(fileName)) << fileName;
    // Two lines per list, one for each grouping. The static list's message has another word in the
    // middle, so neither search text matches the other's lines.
    EXPECT_EQ(m_log.Count("Dumping network actor list", "LogNet"), 2);
    EXPECT_EQ(m_log.Count("Dumping static network actor list", "LogNet"), 2);
    // the net driver's next update wrote its consider list, aggregated, once
    const TArray<FString> consider = DumpLines("net_consider_list_base.csv");
    ASSERT_FALSE(consider.IsEmpty());
    EXPECT_EQ(consider[0], FString("Base Class, Count"));
    EXPECT_EQ(m_log.Count("Dumping consider list", "LogNet"), 1);
    // The request is a flag on the world that the net driver's update clears once it has written
    // the file. If it stayed set, later updates would dump again, which the five further frames
    // would reveal.
    EXPECT_FALSE(ServerWorld()->bConsiderListDumpPending);
    TickFrames(5);
    EXPECT_EQ(m_log.Count("Dumping consider list", "LogNet"), 1) << "one request, one dump";
    EXPECT_FALSE(DumpExists("net_consider_list_actor.csv"));
}

// The limit applies to a player who is allowed cheats too, since each dump writes a file on the
// server.
TEST_F(QPlayerControllerDevCommandsTest, AClientsDumpsAreBoundedInRate)
{
    Join();
    // Lets the budget fill up completely, so the burst below starts from a known level whatever
    // was used before.
    AdvanceSeconds(10.0f);
    m_log.Clear();
    const int32 burst = static_cast<int32>(Server(CheatClient)->m_maxDebugDumpsPerSecond);
    // All the calls are sent before any frame is ticked, so almost no budget can refill between
    // them. With a limit of N, N + 5 calls are sent and exactly N dumps are expected.
    for (int32 i = 0; i < burst + 5; ++i) Remote(CheatClient)->DebugNetNetworkActorListDump(true);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("Dumping network actor list", "LogNet"), burst);
    // At least one and not five, because the refusal messages are themselves limited in rate and
    // may be fewer than the refused calls.
    EXPECT_GE(Refusals("DebugNetNetworkActorListDump", "asked for debug dumps too often; ignored"), 1);
    // the budget refills with time
    AdvanceSeconds(1.0f);
    m_log.Clear();
    Remote(CheatClient)->DebugNetNetworkActorListDump(true);
    TickFrames(3);
    EXPECT_EQ(m_log.Count("Dumping network actor list", "LogNet"), 1);
}

TEST_F(QPlayerControllerDevCommandsTest, DebugListsTakeOnlyPlainFileNamesOfTheLogDirectory)
{
    Join();
    struct FCase
    {
        FString name;
        bool plain;
    };
    // Dots, hyphens and underscores are allowed inside a name; an empty name, a leading dot, a
    // space and a slash of either kind are not. The length limit is inclusive: 128 characters pass
    // and 129 fail.
    const FCase cases[] = {
        {"net_network_list_base.csv", true}, {"obj-list.2.csv", true},  {"", false},           {"../escape.csv", false},
        {"sub/inner.csv", false},            {"..", false},             {".hidden", false},    {"back\\slash.csv", false},
        {"/tmp/abs.csv", false},             {FString::ChrN(129, 'a'), false}, {FString::ChrN(128, 'a'), true}, {"space name.csv", false},
    };
    for (const FCase& c : cases) EXPECT_EQ(UWorld::IsPlainDebugListFileName(c.name), c.plain) << *c.name;

    RemoveDumps();
    m_log.Clear();
    TArray<AActor*> actors;
    ServerWorld()->GetNetworkActorList(actors);
    EXPECT_FALSE(ServerWorld()->DumpNetworkList(actors, true, "../escape.csv"));
    // One step up from the log directory is the saved directory, so this is where the file would
    // appear if the name had been accepted.
    EXPECT_FALSE(FPaths::FileExists(FPaths::ProjectSavedDir() + "escape.csv"));
    // The object dump checks the name as well, even when the list it is given is empty. Together
    // with the call above that makes the two warnings counted next.
    EXPECT_FALSE(ServerWorld()->DumpObjectList({}, true, "../../escape.csv"));
    EXPECT_EQ(m_log.Count("is not a plain file name of the log directory", nullptr, ELogVerbosity::Warning), 2);
    EXPECT_TRUE(ServerWorld()->DumpNetworkList(actors, true, "plain.csv"));
    EXPECT_TRUE(DumpExists("plain.csv"));
}

// Needs no cheats when it runs locally, because it only concerns the caller's own machine. The
// same command sent to the server as a console line goes through the cheat check like the others.
TEST_F(QPlayerControllerDevCommandsTest, TheObjectListIsDumpedOnTheMachineThatRanTheCommand)
{
    Join();
    RemoveDumps();
    // a client's command: its own machine's objects, no line to the server
    m_log.Clear();
    Remote(PlainClient)->DebugObjectListDump();
    TickFrames(3);
    EXPECT_EQ(LinesDropped(), 0) << "never sent to the server";
    const TArray<FString> perClass = DumpLines("obj_list_class.csv");
    const TArray<FString> perNative = DumpLines("obj_list_class_native.csv");
    // More than one line means the header and at least one row.
    ASSERT_GT(perClass.Num(), 1);
    ASSERT_GT(perNative.Num(), 1);
    EXPECT_EQ(perClass[0], FString("Class, Nearest Native Class, Count"));
    EXPECT_EQ(perNative[0], FString("Nearest Native Class, Count"));
    // The limit counts rows only, so the header is allowed for with the extra one.
    EXPECT_LE(perClass.Num(), UWorld::MaxDebugListLines + 1);
    bool worldLine = false;
    // World is a native class, so it is also its own nearest native class and the name appears
    // twice in its row.
    for (const FString& line : perClass) worldLine |= line.StartsWith("World, World, ");
    EXPECT_TRUE(worldLine) << "the worlds of the process are counted";

    // a plain player's line to the server dumps nothing there
    RemoveDumps();
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    Remote(PlainClient)->ServerCommand("DebugObjectListDump");
    TickFrames(3);
    EXPECT_EQ(LinesDropped(), 1);
    EXPECT_FALSE(DumpExists("obj_list_class.csv"));
    Remote(CheatClient)->ServerCommand("DebugObjectListDump");
    TickFrames(3);
    EXPECT_TRUE(DumpExists("obj_list_class.csv"));
}

TEST_F(QPlayerControllerDevCommandsTest, NetworkSwitchesChangeTheServersStateForACheatPlayerOnly)
{
    Join();
    struct FCase
    {
        const char* what;
        std::function<void(AQPlayerController&, bool)> command;
        std::function<bool(int32)> state;  // the server's, for the client
    };
    // The state functions take the client index because the scope differs: the replication LOD
    // flag belongs to the whole server world and ignores the index, while the time-out flag sits
    // on each player's controller.
    const FCase cases[] = {
        {"replication LOD", [](AQPlayerController& pc, bool on) { pc.DebugNetEnableActorReplicationLOD(on); },
         [this](int32) { return ServerWorld()->bActorReplicationLOD; }},
        {"short time-out", [](AQPlayerController& pc, bool on) { pc.DebugNetSetShortConnectionTimeout(on); },
         [this](int32 client) { return Server(client)->bShortConnectTimeOut; }},
    };
    for (const FCase& c : cases)
    {
        OpenFreshRefusalWindows(ServerDriver());
        m_log.Clear();
        c.command(*Remote(PlainClient), true);
        TickFrames(3);
        // Has to be checked before the cheat player switches it on; for the world-wide flag the
        // result would otherwise be true whoever had asked.
        EXPECT_FALSE(c.state(PlainClient)) << c.what;
        EXPECT_EQ(LinesDropped(), 1) << c.what;
        c.command(*Remote(CheatClient), true);
        TickFrames(3);
        EXPECT_TRUE(c.state(CheatClient)) << c.what;
        // Switching off again checks that the argument is passed on and is not just taken as on.
        c.command(*Remote(CheatClient), false);
        TickFrames(3);
        EXPECT_FALSE(c.state(CheatClient)) << c.what;
    }
    EXPECT_FALSE(Server(PlainClient)->bShortConnectTimeOut) << "the flag is each player's own";
}

// Walks the module through its states in order: not loaded, loaded but not started, started, a
// shutdown that fails, one that succeeds, and a second start. The host's counters only ever add
// up, so each expected number depends on the steps before it.
TEST_F(QPlayerControllerDevCommandsTest, ComputeHostTestsReachTheLoadedModuleOnTheServerForACheatPlayerOnly)
{
    Join();
    FQServerStateLifetimeManagement::FState& host = FQServerStateLifetimeManagement::GetState();
    FQXBLComputeModule& module = FQXBLComputeModule::Get();
    // not loaded: nothing
    Remote(CheatClient)->DebugComputeQuarantineTest();
    Remote(CheatClient)->DebugComputeShutdownTest();
    TickFrames(3);
    EXPECT_EQ(host.m_quarantineCalls, 0);
    EXPECT_EQ(host.m_shutdownCalls, 0);

    // Loads the module with the test host's functions, so that the counters in host record what
    // the module asks for.
    module.StartupModuleWithCalls(FQServerStateLifetimeManagement::GetCalls());
    // loaded but not started: refused by the module, the host is never asked
    m_log.Clear();
    Remote(CheatClient)->DebugComputeQuarantineTest();
    Remote(CheatClient)->DebugComputeShutdownTest();
    TickFrames(3);
    EXPECT_EQ(m_log.Count("Failed to quarantine server. Compute API is not started", "LogQXBLCompute", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("Shutdown failed. API is not started.", "LogQXBLCompute", ELogVerbosity::Warning), 1);
    EXPECT_EQ(host.m_quarantineCalls + host.m_shutdownCalls, 0);

    ASSERT_TRUE(module.Startup());
    m_log.Clear();
    // A second start must not reach the host: it returns false with a warning, and the host's
    // start count stays at 1.
    EXPECT_FALSE(module.Startup());
    EXPECT_EQ(m_log.Count("Already started.", "LogQXBLCompute", ELogVerbosity::Warning), 1);
    EXPECT_EQ(host.m_startupCalls, 1);

    Remote(PlainClient)->DebugComputeQuarantineTest();
    Remote(PlainClient)->DebugComputeShutdownTest();
    TickFrames(3);
    EXPECT_EQ(host.m_quarantineCalls + host.m_shutdownCalls, 0) << "a plain player's lines are dropped";
    EXPECT_TRUE(module.IsStarted());

    Remote(CheatClient)->DebugComputeQuarantineTest();
    TickFrames(3);
    EXPECT_EQ(host.m_quarantineCalls, 1);
    EXPECT_TRUE(module.IsStarted());
    // a failed shutdown leaves the API started; the next one reaches the host again
    host.m_shutdownResult = false;
    Remote(CheatClient)->DebugComputeShutdownTest();
    TickFrames(3);
    EXPECT_EQ(host.m_shutdownCalls, 1);
    EXPECT_TRUE(module.IsStarted());
    host.m_shutdownResult = true;
    Remote(CheatClient)->DebugComputeShutdownTest();
    TickFrames(3);
    EXPECT_EQ(host.m_shutdownCalls, 2);
    EXPECT_FALSE(module.IsStarted());

    // the host's callbacks become the module's events
    ASSERT_TRUE(module.Startup());
    int32 shutdowns = 0, quarantines = 0;
    const FDelegateHandle onShutdown = module.m_onShutdown.AddLambda([&]() { ++shutdowns; });
    const FDelegateHandle onQuarantine = module.m_onQuarantine.AddLambda([&]() { ++quarantines; });
    host.m_quarantineCallback();
    host.m_shutdownCallback();
    // raised on the game thread, at its next pump
    EXPECT_EQ(quarantines + shutdowns, 0);
    FGameThreadTasks::Pump();
    EXPECT_EQ(quarantines, 1);
    EXPECT_EQ(shutdowns, 1);
    // The handlers refer to local counters of this test, while the module lives on and is shut
    // down later in TearDown. They have to be removed before those counters go out of scope.
    module.m_onShutdown.Remove(onShutdown);
    module.m_onQuarantine.Remove(onQuarantine);
}

TEST_F(QPlayerControllerDevCommandsTest, ErrorCorrectionAndSubsteppingChangeForACheatPlayersLineOnly)
{
    Join();
    // Two vehicles, because the command has no target: it has to change every vehicle in the world
    // and not just the first one found.
    AQTestDevVehicle* first = SpawnReplicated<AQTestDevVehicle>(FVector(0.0f, 800.0f, 100.0f));
    AQTestDevVehicle* second = SpawnReplicated<AQTestDevVehicle>(FVector(0.0f, -800.0f, 100.0f));
    TickFrames(3);
    struct FCase
    {
        const char* key;
        // A pointer to the member that the key should change, so one loop can read the right field
        // on either vehicle.
        float FRigidBodyErrorCorrection::*field;
    };
    const FCase cases[] = {
        {"ldts", &FRigidBodyErrorCorrection::LinearDeltaThresholdSq}, {"LIA", &FRigidBodyErrorCorrection::LinearInterpAlpha},
        {"Lrft", &FRigidBodyErrorCorrection::LinearRecipFixTime},     {"ADT", &FRigidBodyErrorCorrection::AngularDeltaThreshold},
        {"aia", &FRigidBodyErrorCorrection::AngularInterpAlpha},      {"ARFT", &FRigidBodyErrorCorrection::AngularRecipFixTime},
        {"bsts", &FRigidBodyErrorCorrection::BodySpeedThresholdSq},
    };
    // Goes up by one per key, from 10 for the first to 16 for the seventh, so the value a field
    // receives differs from the one sent for the key before it.
    float value = 10.0f;
    for (const FCase& c : cases)
    {
        const float before = first->m_physicsErrorCorrection.*c.field;
        Remote(PlainClient)->ServerCommand(FString::Printf("SetErrorCorrection %s %f", c.key, value));
        TickFrames(3);
        EXPECT_EQ(first->m_physicsErrorCorrection.*c.field, before) << c.key << ": dropped without cheats";
        Remote(CheatClient)->ServerCommand(FString::Printf("SetErrorCorrection %s %f", c.key, value));
        TickFrames(3);
        EXPECT_FLOAT_EQ(first->m_physicsErrorCorrection.*c.field, value) << c.key;
        EXPECT_FLOAT_EQ(second->m_physicsErrorCorrection.*c.field, value) << c.key << ": every vehicle";
        value += 1.0f;
    }
    // another key, or a value that is no number, changes nothing
    const FRigidBodyErrorCorrection before = first->m_physicsErrorCorrection;
    EXPECT_FALSE(first->SetErrorCorrectionValue("XYZ", 3.0f));
    EXPECT_FALSE(first->SetErrorCorrectionValue("LDTS", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(first->SetErrorCorrectionValue("LDTS", std::numeric_limits<float>::infinity()));
    // The key has to match as a whole: LDTSX begins with a valid key but must not change that
    // field.
    Server(CheatClient)->SetErrorCorrection("LDTSX", 1.0f);
    EXPECT_EQ(first->m_physicsErrorCorrection.LinearDeltaThresholdSq, before.LinearDeltaThresholdSq);
    EXPECT_EQ(first->m_physicsErrorCorrection.BodySpeedThresholdSq, before.BodySpeedThresholdSq);

    ASSERT_FALSE(UPhysicsSettings::Get()->bSubstepping);
    Remote(PlainClient)->ServerCommand("SetSubstepping 1");
    TickFrames(3);
    EXPECT_FALSE(UPhysicsSettings::Get()->bSubstepping);
    Remote(CheatClient)->ServerCommand("SetSubstepping 1");
    TickFrames(3);
    EXPECT_TRUE(UPhysicsSettings::Get()->bSubstepping);
    // Switching off is done directly on the server's controller, so the result can be read without
    // ticking.
    Server(CheatClient)->SetSubstepping(false);
    EXPECT_FALSE(UPhysicsSettings::Get()->bSubstepping);
}
