// The player controller's vehicle calls: upgrade purchases recorded once by the server and brought
// back to the owning client; a client's changes of a vehicle's upgrade groups and its AI grabs
// relayed to the server and refused beyond the server's own view of the caller; whether the player
// sits in a vehicle; and the pawns a view from inside a vehicle does not draw.
#include "Components/QAiPawnGrabComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Net/RefusalWindowsForTests.h"
#include "AI/Controllers/QAIController.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/PhysicsConstraintComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMeshActor.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/GameplayStatics.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <functional>
#include "Animation/QAnimGraphInstance.h"
#include "Animation/QVehicleAnimGraphInstance.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerInput.h"
#include "TestUtilities/ProjectInputMappings.h"

#include <gtest/gtest.h>

#include <limits>
#include "Net/UnrealNetwork.h"

// A vehicle with four upgrade groups (Wheels the default, Armour blocking the grab socket) and one
// grab location for walkers, whose
// trigger box (half-size 50) lies 200 ahead of the vehicle around the mesh's socket "GrabSocket".
// Vehicle movement whose chassis turns as the test says (the test chassis has no body).
class UQTestGrabVehicleMovement : public UQVehicleMovementComponent
{
    DECLARE_CLASS(UQTestGrabVehicleMovement, UQVehicleMovementComponent)

public:
    using Super::Super;
    // The grab component's spin checks get whatever rate a test has set here. It starts at zero,
    // so a vehicle does not shed its holders unless the test turns it.
    FVector GetAngularVelocity() const override { return m_angular; }
    FVector m_angular = FVector::ZeroVector;
};
IMPLEMENT_CLASS(UQTestGrabVehicleMovement, "/Script/RKGameTests", CLASS_None)

class AQTestUpgradeVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestUpgradeVehicle, AQVehicle)

public:
    // The base class creates its movement component under the name "MovementComp". The replacement
    // has to be set on the initializer before the base constructor runs, and under that same name,
    // or the vehicle would get the ordinary movement.
    explicit AQTestUpgradeVehicle(const FObjectInitializer& init)
        : Super(init.SetDefaultSubobjectClass<UQTestGrabVehicleMovement>(FName("MovementComp")))
    {
        m_grabTrigger = CreateDefaultSubobject<UBoxComponent>("GrabTrigger");
        m_grabTrigger->SetupAttachment(VehicleMesh);
        m_grabTrigger->SetRelativeLocation(FVector(200.0f, 0.0f, 0.0f));
        // Centred 200 ahead with a half-size of 50, the box reaches from 150 to 250 ahead of the
        // vehicle. The walker distances in the tests count from there: one at 370 stands 120 past
        // the far face, one at 400 stands 150 past it, one at 600 stands 350 past it.
        m_grabTrigger->SetBoxExtent(FVector(50.0f, 50.0f, 50.0f), false);
        // The type is the index of the slot a group takes. Wheels and Spikes share slot 1, so
        // mounting one puts the other out, and type 7 of Broken lies outside the four slots, for
        // the cases where a group exists but cannot be mounted.
        m_upgrades = {Group("Armour", 0), Group("Wheels", 1), Group("Spikes", 1), Group("Broken", 7)};
        m_upgrades[0].m_blockedGrabLocations = {FName("GrabSocket")};
        m_upgrades[1].m_isDefault = true;
        // These are the seats the vehicle has. QVS_Special_SeatA is left out on purpose, as the
        // tests use it for a seat that does not exist. The last argument says whether the occupant
        // may handle weapons; one test declares a seat again to turn it on.
        for (EQVehicleSeat seat : {QVS_Driver, QVS_FrontRow_Right, QVS_BackRow_Left, QVS_BackRow_Right}) SetupSeat(seat, {}, false, false);
    }
    // The horn handlers only record: one count for each press let through and one duration for
    // each release, so the tests can tell an accepted horn call from a refused one.
    void OnHornPressed() override { ++m_hornPresses; }
    void OnHornReleased(float duration) override { m_hornDurations.Add(duration); }
    int32 m_hornPresses = 0;
    TArray<float> m_hornDurations;
    void PostInitializeComponents() override
    {
        // The mesh has to be in place before the grab location is set up below, because a location
        // whose socket the mesh lacks is logged and not added.
        VehicleMesh->SetSkeletalMesh(TestMesh());
        Super::PostInitializeComponents();
        // Set up with zero damage and no damage type, so that a holder does the vehicle no harm
        // unless a test fills in those fields of the location.
        m_pawnGrabComponent->SetupGrabLocation(FName("GrabSocket"), 0, m_grabTrigger, {QET_Walker}, 0.0f, 0.0f, nullptr);
    }
    // a chassis bone and the grab socket 200 ahead of it
    static USkeletalMesh* TestMesh()
    {
        // Made on first use and shared by the vehicles of the test run. The static pointer alone
        // would not keep the object from garbage collection, so it is added to the root, and it is
        // not taken off again.
        static USkeletalMesh* mesh = [] {
            USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_TestGrabVehicle"));
            made->AddToRoot();
            made->GetRefSkeleton().AddBone(FName("rootJNT"), INDEX_NONE, FTransform::Identity);
            FMeshSocket& socket = made->Sockets.Emplace_GetRef();
            socket.SocketName = FName("GrabSocket");
            socket.BoneName = FName("rootJNT");
            // The same 200 ahead as the trigger box, which puts the socket at the centre of the
            // box. Change both together, or the distances in the tests no longer fit the place
            // where a walker holds on.
            socket.RelativeLocation = FVector(200.0f, 0.0f, 0.0f);
            return made;
        }();
        return mesh;
    }
    void OnMountedUpgradesChanged() override { ++m_changes; }
    // Takes the type as a plain number so that a group can be given one beyond the named
    // categories, as Broken is with its 7.
    static FQVehicleUpgradeGroup Group(const char* id, uint8 type)
    {
        FQVehicleUpgradeGroup group;
        group.m_id = FName(id);
        group.m_type = static_cast<EQVehicleUpgradeGroupType>(type);
        return group;
    }
    // The ids of the four mounted slots on this machine, none for an empty one.
    TArray<FName> MountedSlots() const
    {
        TArray<FName> ids;
        for (int32 type = 0; type < UpgradeSlotCount; ++type) ids.Add(GetMountedUpgradeGroup(type));
        return ids;
    }

    UBoxComponent* m_grabTrigger = nullptr;
    // Counts the notices of a change on this machine. Mounting the default group at the start may
    // already have raised it, so tests compare it with an earlier value and not with zero.
    int32 m_changes = 0;
};
IMPLEMENT_CLASS(AQTestUpgradeVehicle, "/Script/RKGameTests", CLASS_None)

// A vehicle whose back seat only the server's content declares: the clients' copies lack it.
class AQTestServerSeatVehicle : public AQTestUpgradeVehicle
{
    DECLARE_CLASS(AQTestServerSeatVehicle, AQTestUpgradeVehicle)

public:
    using Super::Super;
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        // The server's instance declares the extra seat and the clients' instances skip it, so the
        // two sides disagree about the vehicle's seats as they would with different content.
        if (HasAuthority()) SetupSeat(QVS_Special_SeatA, {}, false, false);
    }
};
IMPLEMENT_CLASS(AQTestServerSeatVehicle, "/Script/RKGameTests", CLASS_None)

namespace
{
// Tests here work on two instances of the same vehicle: the server's, which decides, and the
// client's, found with Copy. Most of them act on one side, tick some frames and then compare both.
// The helpers count distances from the client's pawn as the server sees it.
class QPlayerControllerVehicleTest : public FPawnDamageNetTest
{
protected:
    // Set after the base set-up and before the test calls StartServer, since the floor has to be
    // in the world by the time the pawns stand in it.
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // the pawns stand still, so that the distances the cases name hold
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
    }
    AQPlayerController* Server() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    // A vehicle at the offset from the client's pawn on the server, replicated before it returns.
    AQTestUpgradeVehicle* SpawnVehicle(const FVector& offset)
    {
        // The offset counts from where the server has the pawn, which is the position the reach of
        // 550 is judged by. At 300 ahead a vehicle is within reach, at 3000 it is not.
        AQTestUpgradeVehicle* vehicle = SpawnReplicated<AQTestUpgradeVehicle>(ServerPawn(0)->GetActorLocation() + offset);
        TickFrames(5);
        return vehicle;
    }
    AQTestUpgradeVehicle* Copy(AQTestUpgradeVehicle* vehicle) const { return FindClientCopy(0, vehicle); }
    // The client's pawn drives the vehicle (AI pawns grab only a driven vehicle).
    // Seat bookkeeping stands in for entering.
    void Drive(AQVehicle* vehicle) const
    {
        AQPawnPlayer* pawn = ServerPawn(0);
        // A pawn holds one seat at a time, so its present seat is freed first, in whichever
        // vehicle that is. With a null vehicle the method stops there and leaves the pawn outside.
        // TakeSeat does not hand over the controller: the player keeps his pawn even in the
        // driver's seat.
        if (AQVehicle* current = pawn->GetVehicle()) current->FreeSeat(pawn);
        if (vehicle) vehicle->TakeSeat(pawn, QVS_Driver);
    }
    // Counts warnings of the controller's own log category that contain the text, so a case can
    // ask for the exact reason of a refusal and for its being logged once.
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }
    // The warnings so far, for a readable failure.
    std::string Warnings() const
    {
        // Collected into a std::string because that is what a failed check can print. The list
        // holds warnings of all categories, so a refusal with another reason than the one expected
        // can be read from the failure.
        std::string all;
        for (const FString& text : m_log.Texts(nullptr, ELogVerbosity::Warning)) all += std::string(*text) + "\n";
        return all;
    }
    static TArray<FName> Slots(std::initializer_list<const char*> ids)
    {
        TArray<FName> slots;
        // A null entry stands for an empty slot, so an expected list reads in the order of the
        // slots, such as {nullptr, "Wheels", nullptr, nullptr} for the default group in slot 1.
        for (const char* id : ids) slots.Add(id ? FName(id) : NAME_None);
        return slots;
    }
    // An AI walker on the server at the offset from the vehicle.
    AQPawnAI* SpawnWalker(const AQVehicle* vehicle, const FVector& offset)
    {
        AQPawnAI* pawn = SpawnAI(10.0f);
        // The grab location takes walkers alone, so the type is set before the pawn is put near
        // the trigger.
        pawn->SetEnemyType(QET_Walker);
        // The offset is in world directions and is not turned with the vehicle. For a vehicle that
        // has been rotated the caller must turn it, as the last test does with the forward vector.
        pawn->SetActorLocation(vehicle->GetActorLocation() + offset);
        TickFrames(5);
        return pawn;
    }
    // The record expected for a purchase made for the base vehicle class. The tests compare whole
    // lists of records, so both the id and the class have to match.
    static FQVehicleUpgradePurchase Purchase(const char* id)
    {
        FQVehicleUpgradePurchase purchase;
        purchase.m_id = FName(id);
        purchase.m_blueprint = AQVehicle::StaticClass();
        return purchase;
    }
};
}

TEST_F(QPlayerControllerVehicleTest, AClientsPurchaseIsRecordedOnceByTheServerAndComesBack)
{
    StartServer(1);
    TickFrames(5);
    ASSERT_NE(Client(), nullptr);
    Client()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    // Checked before a frame is ticked: the client does not enter the purchase in its own list
    // ahead of the server, so a refused purchase leaves nothing to take back.
    EXPECT_TRUE(Client()->m_purchasedVehicleUpgrades.IsEmpty()) << "the client waits for the server's list";
    TickFrames(5);
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});
    EXPECT_EQ(Client()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});

    // the same purchase again, from either side, keeps one record
    Client()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    // The three calls come in by different ways: through the client's own method, as the bare
    // server call, and on the server itself. They have to meet the same check for a record that is
    // already there.
    Client()->ServerAddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    Server()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    TickFrames(5);
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades.Num(), 1);

    // removing is this machine's own affair
    Client()->RemoveVehicleUpgradePurchase(FName("Armour"));
    TickFrames(5);
    // Still empty after five more frames. The server's list did not change, so nothing is sent
    // that would bring the record back to the client.
    EXPECT_TRUE(Client()->m_purchasedVehicleUpgrades.IsEmpty());
    EXPECT_EQ(Server()->m_purchasedVehicleUpgrades.Num(), 1);
}

TEST_F(QPlayerControllerVehicleTest, APurchaseNamingNoGroupOrNoVehicleOrOneTooManyIsRefused)
{
    StartServer(1);
    TickFrames(5);
    ASSERT_NE(Client(), nullptr);
    // The bound is lowered to one and filled at once, so the last case is one too many. The list
    // is full for the other cases too, and yet they must log their own reasons and not that of the
    // bound.
    Server()->m_maxVehicleUpgradePurchases = 1;
    Server()->AddVehicleUpgradePurchase(FName("Armour"), AQVehicle::StaticClass());
    TickFrames(5);
    struct FCase
    {
        const char* m_what;
        FName m_id;
        UClass* m_class;
        const char* m_log;
    } cases[] = {
        {"no group", NAME_None, AQVehicle::StaticClass(), "named no upgrade group"},
        {"no vehicle", FName("Wheels"), AActor::StaticClass(), "named Actor, which is no vehicle class"},
        {"no class", FName("Wheels"), nullptr, "named None, which is no vehicle class"},
        {"one too many", FName("Wheels"), AQVehicle::StaticClass(), "holds 1 purchases already"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        // The bare server call is used and not AddVehicleUpgradePurchase, so that the bad value
        // reaches the server whatever the client's own method would do with it.
        Client()->ServerAddVehicleUpgradePurchase(c.m_id, c.m_class);
        TickFrames(5);
        EXPECT_EQ(m_log.Count(c.m_log, "LogQPlayerController", ELogVerbosity::Warning), 1);
        // The single purchase made before the cases has to stay in both lists: a refusal neither
        // adds a record nor disturbs the one that is there.
        EXPECT_EQ(Server()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")});
        EXPECT_EQ(Client()->m_purchasedVehicleUpgrades, TArray<FQVehicleUpgradePurchase>{Purchase("Armour")}) << "as the client sees it";
    }
}

TEST_F(QPlayerControllerVehicleTest, AClientChangesTheUpgradeGroupsOfAVehicleItStandsByThroughTheServer)
{
    StartServer(1);
    TickFrames(5);
    // Within the reach of 550, so the pawn may change the vehicle from outside without taking a
    // seat.
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    ASSERT_NE(Copy(vehicle), nullptr);
    // the default group is mounted as the vehicle starts, on either side
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));
    EXPECT_EQ(Copy(vehicle)->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));
    // QVUGT_Offense is the category of type 1, so this empties the slot that Wheels holds. The
    // change is asked for on the client's copy and must first appear on the server.
    Copy(vehicle)->UnmountUpgradeGroupByType(QVUGT_Offense);
    EXPECT_EQ(Copy(vehicle)->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr})) << "the client waits for the server's list";
    TickFrames(5);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(Copy(vehicle)->MountedSlots(), Slots({nullptr, nullptr, nullptr, nullptr}));
    // Taken after the first change has arrived, so the later comparison shows a notice that
    // belongs to the remount of the defaults.
    const int32 changesBefore = Copy(vehicle)->m_changes;

    Copy(vehicle)->MountDefaultUpgradeGroups(true);
    EXPECT_TRUE(Copy(vehicle)->GetMountedUpgradeGroup(1).IsNone()) << "the client waits for the server's list";
    TickFrames(5);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));
    EXPECT_EQ(Copy(vehicle)->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));
    EXPECT_GT(Copy(vehicle)->m_changes, changesBefore) << "the client's copy hears of the change";

    // a bought group takes its category's slot
    Client()->AddVehicleUpgradePurchase(FName("Armour"), AQTestUpgradeVehicle::StaticClass());
    // Both groups are bought for this vehicle's own class. Neither is a default group, so without
    // the purchase the server would refuse to mount them.
    Client()->AddVehicleUpgradePurchase(FName("Spikes"), AQTestUpgradeVehicle::StaticClass());
    TickFrames(5);
    Copy(vehicle)->MountUpgradeGroup(FName("Armour"));
    Copy(vehicle)->MountUpgradeGroup(FName("Spikes"));
    TickFrames(5);
    // Spikes took slot 1 from Wheels, while Armour went into the empty slot 0. Nobody unmounted
    // Wheels: sharing the type was enough.
    EXPECT_EQ(vehicle->MountedSlots(), Slots({"Armour", "Spikes", nullptr, nullptr}));

    Copy(vehicle)->UnmountUpgradeGroup(FName("Armour"));
    TickFrames(5);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, "Spikes", nullptr, nullptr}));
    Copy(vehicle)->UnmountUpgradeGroupByType(QVUGT_Offense);
    TickFrames(5);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(Copy(vehicle)->MountedSlots(), Slots({nullptr, nullptr, nullptr, nullptr}));
    // The log is not cleared in this test, so the count covers the calls above together: none of
    // these honest changes may have been refused.
    EXPECT_EQ(m_log.Count("AQPlayerController::ServerVehicle", "LogQPlayerController", ELogVerbosity::Warning), 0) << Warnings();
}

TEST_F(QPlayerControllerVehicleTest, UpgradeGroupChangesBeyondTheServersViewAreRefused)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* near = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    // Ten times as far as the near one, well past the reach of 550. Both vehicles are brought to
    // the same state, so the cases can expect the same slots on each.
    AQTestUpgradeVehicle* far = SpawnVehicle(FVector(3000.0f, 0.0f, 0.0f));
    for (AQTestUpgradeVehicle* vehicle : {near, far})
    {
        vehicle->UnmountUpgradeGroup(FName("Wheels"));
        // Mounted by the server itself, before the player has bought anything: with authority the
        // vehicle asks for no purchase. It leaves slot 0 filled, so an unmount that wrongly got
        // through would be seen.
        vehicle->MountUpgradeGroup(FName("Armour"));
    }
    // bought for the base class, not for this vehicle's
    Server()->AddVehicleUpgradePurchase(FName("Spikes"), AQVehicle::StaticClass());
    TickFrames(5);
    ASSERT_NE(Copy(far), nullptr);
    ASSERT_NE(Copy(near), nullptr);
    // Each case is a call that fails for one reason, with the part of the log line that names it.
    // The calls are stored as functions, so that they run after the time has been advanced and the
    // log cleared. They go straight to the controller's server calls.
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_call;
        const char* m_log;
    } cases[] = {
        {"mount on a far vehicle", [&] { Client()->ServerVehicleMountUpgradeGroup(Copy(far), FName("Wheels")); }, "farther than 550, and not in it"},
        {"defaults on a far vehicle", [&] { Client()->ServerVehicleMountDefaultUpgradeGroups(Copy(far)); }, "farther than 550"},
        {"unmount on a far vehicle", [&] { Client()->ServerVehicleUnmountUpgradeGroup(Copy(far), FName("Armour")); }, "farther than 550"},
        {"unmount a category of a far vehicle", [&] { Client()->ServerVehicleUnmountUpgradeGroupByType(Copy(far), 0); }, "farther than 550"},
        {"a group the vehicle lacks", [&] { Client()->ServerVehicleMountUpgradeGroup(Copy(near), FName("Wings")); }, "the vehicle has no such group"},
        {"a group without a slot", [&] { Client()->ServerVehicleMountUpgradeGroup(Copy(near), FName("Broken")); }, "its type 7 has no mount slot"},
        {"a group not bought", [&] { Client()->ServerVehicleMountUpgradeGroup(Copy(near), FName("Spikes")); },
         "it is no default group and the player bought none for QTestUpgradeVehicle"},
        {"a type past the slots", [&] { Client()->ServerVehicleUnmountUpgradeGroupByType(Copy(near), 4); }, "type 4 of"},
        {"a negative type", [&] { Client()->ServerVehicleUnmountUpgradeGroupByType(Copy(near), -1); }, "type -1 of"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        c.m_call();
        TickFrames(5);
        EXPECT_EQ(Refusals(c.m_log), 1) << Warnings();
        // Both vehicles are checked on both machines after each case, so a change that went to the
        // wrong vehicle, or that the client made for itself, is found too.
        EXPECT_EQ(near->MountedSlots(), Slots({"Armour", nullptr, nullptr, nullptr}));
        EXPECT_EQ(far->MountedSlots(), Slots({"Armour", nullptr, nullptr, nullptr}));
        EXPECT_EQ(Copy(near)->MountedSlots(), Slots({"Armour", nullptr, nullptr, nullptr})) << "as the client sees it";
        EXPECT_EQ(Copy(far)->MountedSlots(), Slots({"Armour", nullptr, nullptr, nullptr}));
    }

    // in the far vehicle the player may change it
    ASSERT_TRUE(far->TakeSeat(ServerPawn(0), QVS_BackRow_Left));
    m_log.Clear();
    // The distance is as great as in the refused case; sitting in the vehicle, even on a back
    // seat, is what makes the call acceptable. Wheels needs no purchase, as it is a default group.
    Client()->ServerVehicleMountDefaultUpgradeGroups(Copy(far));
    TickFrames(5);
    EXPECT_EQ(far->MountedSlots(), Slots({"Armour", "Wheels", nullptr, nullptr}));
    EXPECT_EQ(Refusals("AQPlayerController::ServerVehicle"), 0);

    // a dead player by the vehicle changes nothing
    far->FreeSeat(ServerPawn(0));
    // Put back to 300 from the near vehicle, inside the reach, so that the death that follows is
    // the one thing left to refuse the call for.
    ServerPawn(0)->SetActorLocation(near->GetActorLocation() + FVector(-300.0f, 0.0f, 0.0f));
    AQPawn* pawn = ServerPawn(0);
    pawn->TakeDamage(500.0f, PointHit(500.0f, FName("Spine"), UQTestBluntDamageType::StaticClass()), Server(), pawn);
    ASSERT_TRUE(pawn->IsDead());
    AdvanceSeconds(11.0f);
    m_log.Clear();
    // Type 0 is the slot Armour holds, so the call would have an effect if it were let through.
    Client()->ServerVehicleUnmountUpgradeGroupByType(Copy(near), 0);
    TickFrames(5);
    EXPECT_EQ(Refusals("AQPlayerController::ServerVehicleUnmountUpgradeGroupByType"), 1) << Warnings();
    EXPECT_EQ(near->GetMountedUpgradeGroup(0), FName("Armour"));
    EXPECT_EQ(Copy(near)->GetMountedUpgradeGroup(0), FName("Armour"));

    // without a pawn nothing is in reach
    AdvanceSeconds(11.0f);
    Server()->UnPossess();
    TickFrames(5);
    m_log.Clear();
    Client()->ServerVehicleUnmountUpgradeGroupByType(Copy(near), 0);
    TickFrames(5);
    // The count asks for the text about the missing pawn, so the refusal must be told apart from
    // that of a pawn that is too far away or dead.
    EXPECT_EQ(Refusals("but has no pawn"), 1);
    EXPECT_EQ(near->GetMountedUpgradeGroup(0), FName("Armour"));
    EXPECT_EQ(Copy(near)->GetMountedUpgradeGroup(0), FName("Armour"));
}

TEST_F(QPlayerControllerVehicleTest, ANullVehicleDoesNothingButAnUnmountOfOneDisconnects)
{
    StartServer(1);
    TickFrames(5);
    m_log.Clear();
    Client()->ServerVehicleMountUpgradeGroup(nullptr, FName("Wheels"));
    Client()->ServerVehicleMountDefaultUpgradeGroups(nullptr);
    Client()->ServerVehicleUnmountUpgradeGroupByType(nullptr, 0);
    TickFrames(5);
    // The assert also guards the rest of the test: the last call needs a connection to travel on.
    ASSERT_NE(ServerConnectionOf(0), nullptr) << "the three siblings are let through and do nothing";
    EXPECT_EQ(m_log.Count("AQPlayerController::ServerVehicle"), 0);

    // Comes last because it ends the connection. This call has its null vehicle rejected by
    // validation, which closes the connection, while the other three let it through and do
    // nothing.
    Client()->ServerVehicleUnmountUpgradeGroup(nullptr, FName("Wheels"));
    TickFrames(5);
    EXPECT_TRUE(m_log.Contains("validation failed", "LogNetRPC", ELogVerbosity::Warning));
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerVehicleTest, AVehicleWithoutAuthorityOrChassisSaysWhyItChangesNothing)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    // Makes two groups mounted, the default one and this one, so that a wrong unmount as well as a
    // wrong mount would show in the slots.
    vehicle->MountUpgradeGroup(FName("Armour"));
    ASSERT_EQ(vehicle->MountedSlots(), Slots({"Armour", "Wheels", nullptr, nullptr}));

    // a copy on a machine without a local player (the dedicated server's has none)
    vehicle->SetRole(ROLE_SimulatedProxy);
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_call;
        const char* m_log;
    } noPlayer[] = {
        {"mount", [&] { vehicle->MountUpgradeGroup(FName("Spikes")); }, "AQVehicle::MountUpgradeGroup: Unable to retrieve first player controller."},
        {"defaults", [&] { vehicle->MountDefaultUpgradeGroups(true); }, "AQVehicle::MountDefaultUpgradeGroups: Unable to retrieve first player controller."},
        {"unmount", [&] { vehicle->UnmountUpgradeGroup(FName("Armour")); }, "AQVehicle::UnmountUpgradeGroup: Unable to retrieve first player controller."},
        {"by type", [&] { vehicle->UnmountUpgradeGroupByType(QVUGT_Defense); }, "AQVehicle::UnmountUpgradeGroupByCategory: Unable to retrieve first player controller."},
    };
    // These calls run directly and need no ticks: without authority the vehicle looks for the
    // local player's controller to send the change through, finds none on this machine and gives
    // up. The unmount by type logs under the name of UnmountUpgradeGroupByCategory, which does its
    // work.
    for (const FCase& c : noPlayer)
    {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        c.m_call();
        EXPECT_EQ(m_log.Count(c.m_log, "LogQVehicle", ELogVerbosity::Warning), 1);
        EXPECT_EQ(vehicle->MountedSlots(), Slots({"Armour", "Wheels", nullptr, nullptr}));
    }
    // without replication the defaults go on this machine only, and the id list stays the server's
    vehicle->UnmountUpgradeGroupByCategory(QVUGT_Offense, false);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({"Armour", nullptr, nullptr, nullptr}));
    vehicle->MountDefaultUpgradeGroups(false);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({"Armour", "Wheels", nullptr, nullptr}));
    // Wheels went out and in again on this machine without a change to the list. The ids stand in
    // the order in which they were mounted with authority: the default group first, then Armour.
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), (TArray<FName>{FName("Wheels"), FName("Armour")}));
    vehicle->SetRole(ROLE_Authority);
    // With authority back, this takes Armour out of both the slots and the list and leaves Wheels,
    // the state the checks below start from.
    vehicle->UnmountUpgradeGroup(FName("Armour"));

    // The mesh pointer is set aside and put back right after the two calls, since the vehicle
    // cannot be ticked or spawned around without its chassis.
    USkeletalMeshComponent* chassis = vehicle->VehicleMesh;
    vehicle->VehicleMesh = nullptr;
    m_log.Clear();
    vehicle->MountUpgradeGroup(FName("Armour"));
    vehicle->UnmountUpgradeGroup(FName("Wheels"));
    vehicle->VehicleMesh = chassis;
    const FString name = vehicle->GetName();
    EXPECT_EQ(m_log.Count(FString::Printf("AQVehicle::MountUpgradeGroup: Missing chassis mesh. %s", *name), "LogQVehicle"), 1);
    EXPECT_EQ(m_log.Count(FString::Printf("AQVehicle::UnmountUpgradeGroup: Missing chassis mesh. %s", *name), "LogQVehicle"), 1);
    // The mount that could not be done and the unmount that could not be done have both left the
    // slots alone: Armour is not in and Wheels is not out.
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));

    // a group the vehicle lacks, or one without a slot, mounts nothing even with authority
    m_log.Clear();
    vehicle->MountUpgradeGroup(FName("Wings"));
    vehicle->MountUpgradeGroup(FName("Broken"));
    vehicle->MountUpgradeGroup(FName("Wings"));  // warned once an id
    // Two tries with Wings give a single line. Broken has a group and so gets past that check, and
    // is stopped by its type instead.
    EXPECT_EQ(m_log.Count("has no upgrade group Wings", "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("has type 7, which has no mount slot", "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_EQ(vehicle->MountedSlots(), Slots({nullptr, "Wheels", nullptr, nullptr}));
    // The replicated list must stay clear of the failed groups as well, or clients would be told
    // to mount something the server does not have.
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), TArray<FName>{FName("Wheels")});
}

TEST_F(QPlayerControllerVehicleTest, ADriverIsInItsVehicleAndAPassengerInTheVehicleOfItsSeat)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQTestDamagePlayerPawn* pawn = ServerPawn(0);
    EXPECT_FALSE(Server()->IsInVehicle());
    EXPECT_EQ(Server()->GetPassengerVehicle(), nullptr);

    ASSERT_TRUE(vehicle->TakeSeat(pawn, QVS_BackRow_Right));
    EXPECT_FALSE(vehicle->TakeSeat(pawn, QVS_FrontRow_Right)) << "one seat a pawn";
    EXPECT_FALSE(vehicle->TakeSeat(nullptr, QVS_FrontRow_Right)) << "no pawn";
    EXPECT_FALSE(vehicle->TakeSeat(pawn, QVS_Special_SeatA)) << "no such seat";
    TickFrames(5);
    // Starts with a value that is no seat, so the check below proves that GetSeat wrote the
    // answer.
    EQVehicleSeat seat = QVS_MAX;
    EXPECT_TRUE(vehicle->GetSeat(pawn, seat));
    EXPECT_EQ(seat, QVS_BackRow_Right);
    // The player still controls his own pawn here, and the vehicle is found through the seat that
    // pawn holds.
    EXPECT_EQ(Server()->GetPassengerVehicle(), vehicle);
    EXPECT_TRUE(Server()->IsInVehicle());
    EXPECT_EQ(Client()->GetPassengerVehicle(), Copy(vehicle)) << "the seats reach the client";
    EXPECT_TRUE(Client()->IsInVehicle());

    // the driver: the controller controls the vehicle, its player pawn drives it
    vehicle->FreeSeat(pawn);
    // The back seat had to be freed first: the refusals above show that a pawn does not get a
    // second seat.
    ASSERT_TRUE(vehicle->TakeSeat(pawn, QVS_Driver));
    // Taking the seat is bookkeeping alone, so the change of control is made by hand.
    Server()->Possess(vehicle);
    TickFrames(5);
    EXPECT_TRUE(vehicle->GetSeat(pawn, seat));
    EXPECT_EQ(seat, QVS_Driver);
    // A driver counts as being in a vehicle but has no passenger vehicle, since he controls it.
    // Callers can tell the two apart by this null together with a true IsInVehicle.
    EXPECT_EQ(Server()->GetPassengerVehicle(), nullptr);
    EXPECT_TRUE(Server()->IsInVehicle());
    EXPECT_EQ(Client()->GetPassengerVehicle(), nullptr);
    EXPECT_TRUE(Client()->IsInVehicle());
}

TEST_F(QPlayerControllerVehicleTest, FromInsideAVehicleThePawnTheCameraIsInIsHiddenUntilItLeavesTheMargin)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    // Stands 800 to the side of the vehicle, away from the client's pawn, so that the views tried
    // below come near this pawn and no other.
    AQPawnAI* other = SpawnWalker(vehicle, FVector(0.0f, 800.0f, 0.0f));
    ASSERT_TRUE(vehicle->TakeSeat(ServerPawn(0), QVS_FrontRow_Right));
    TickFrames(5);
    AQPawnAI* copy = FindClientCopy(0, other);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Client()->IsInVehicle());
    FActorSpawnParameters params;
    params.bNoFail = true;
    // Spawned in the client's world alone and attached to the pawn's copy. It stands for something
    // the pawn carries, which has to vanish and come back together with it.
    AActor* attached =
        ClientWorld(0)->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), copy->GetActorLocation(), FRotator::ZeroRotator, params);
    ASSERT_NE(attached, nullptr);
    attached->AttachToComponent(copy->GetRootComponent(), FAttachmentTransformRules::KeepWorldTransform);
    Server()->m_invisiblePawnHysteresisValue = Client()->m_invisiblePawnHysteresisValue = 5.0f;
    // With the margin of 5 set above, a pawn is hidden once the view is within 50 sideways and 90
    // up or down, and is shown again when it is past 55 or 95.
    copy->m_camInvisibilityExtents = FVector2D(90.0f, 50.0f);  // half-height, radius
    const auto hidden = [&](const AActor* actor)
    { return Client()->HiddenActors.ContainsByPredicate([actor](const TWeakObjectPtr<AActor>& entry) { return entry.Get() == actor; }); };
    // The steps build on each other, so their order matters. The view at (30, 30, 80) is about 42
    // to the side and inside. At 54 and at 94 the pawn stays hidden by the margin, at 56 it shows.
    // At 53 it remains shown, because the margin keeps a hidden pawn hidden but does not hide a
    // visible one.
    struct FStep
    {
        const char* m_what;
        FVector m_offset;  // of the view from the pawn
        bool m_hidden;
    } steps[] = {
        {"outside the radius", FVector(51.0f, 0.0f, 0.0f), false},
        {"above the half-height", FVector(0.0f, 0.0f, 91.0f), false},
        {"inside", FVector(30.0f, 30.0f, 80.0f), true},
        {"within the margin sideways", FVector(0.0f, 54.0f, 0.0f), true},
        {"within the margin above", FVector(0.0f, 0.0f, 94.0f), true},
        {"past the margin", FVector(56.0f, 0.0f, 0.0f), false},
        {"back in the margin, not inside", FVector(53.0f, 0.0f, 0.0f), false},
        {"low within the half-height", FVector(0.0f, 0.0f, -89.0f), true},
    };
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.m_what);
        Client()->UpdateHiddenActors(copy->GetActorLocation() + step.m_offset);
        EXPECT_EQ(hidden(copy), step.m_hidden);
        EXPECT_EQ(hidden(attached), step.m_hidden);
        // Two entries are the pawn and the actor attached to it. The exact count also shows that
        // updating a pawn that is hidden already adds no second entry.
        EXPECT_EQ(Client()->HiddenActors.Num(), step.m_hidden ? 2 : 0) << "each once, nothing else";
    }

    // out of the vehicle nothing is hidden
    vehicle->FreeSeat(ServerPawn(0));
    TickFrames(5);
    ASSERT_FALSE(Client()->IsInVehicle());
    // The last step left both actors hidden and this view is at the centre of the pawn. The list
    // must still come out empty: being outside a vehicle clears it and does not merely stop new
    // entries.
    Client()->UpdateHiddenActors(copy->GetActorLocation());
    EXPECT_TRUE(Client()->HiddenActors.IsEmpty());
}

TEST_F(QPlayerControllerVehicleTest, AClientsGrabOverlapPutsTheWalkerOnTheVehicleItRidesIn)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    Drive(vehicle);
    // 120 past the trigger's face: the server sees no overlap, but within its tolerance
    AQPawnAI* walker = SpawnWalker(vehicle, FVector(370.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* copy = Copy(vehicle);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(FindClientCopy(0, walker), nullptr);
    // Makes sure that the server's own trigger has not taken the walker, so that a grab seen later
    // comes from the client's report.
    ASSERT_FALSE(vehicle->m_pawnGrabComponent->IsPawnGrabbing(walker));

    m_log.Clear();
    // Handed the client's copies of the walker and of the trigger, as an overlap in the client's
    // world would. The component finds that it has no authority over the pawn and passes the
    // report to the server through the local player's controller.
    copy->m_pawnGrabComponent->OnTriggerOverlap(FindClientCopy(0, walker), copy->m_grabTrigger, 0, false, FHitResult());
    EXPECT_FALSE(copy->m_pawnGrabComponent->IsPawnGrabbing(FindClientCopy(0, walker))) << "the client only tells the server";
    TickFrames(5);
    EXPECT_EQ(Refusals("ServerInitiateCarGrab"), 0);
    ASSERT_EQ(vehicle->m_pawnGrabComponent->m_grabLocations.Num(), 1);
    // The server has attached its own walker, not merely accepted the message: the location names
    // it and its attach parent is the vehicle.
    EXPECT_EQ(vehicle->m_pawnGrabComponent->m_grabLocations[0].m_grabbingPawn.Get(), walker);
    EXPECT_EQ(walker->GetAttachParentActor(), vehicle);
}

TEST_F(QPlayerControllerVehicleTest, AGrabRelayOutsideTheServersViewIsRefused)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* other = SpawnVehicle(FVector(300.0f, 1000.0f, 0.0f));
    // A passenger and not the driver. Sitting anywhere in the vehicle is what lets a player report
    // grabs on it.
    ASSERT_TRUE(vehicle->TakeSeat(ServerPawn(0), QVS_FrontRow_Right));
    AQPawnAI* far = SpawnWalker(vehicle, FVector(600.0f, 0.0f, 0.0f));
    AQPawnAI* near = SpawnWalker(vehicle, FVector(370.0f, 0.0f, 0.0f));
    // Stands as close to the other vehicle's trigger as the near walker does to this one's, so
    // that the distance is no reason to refuse the report about the other vehicle.
    AQPawnAI* inOther = SpawnWalker(other, FVector(370.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* copy = Copy(vehicle);
    ASSERT_NE(copy, nullptr);
    UQAiPawnGrabComponent* grab = copy->m_pawnGrabComponent;
    // Each case spoils one argument of a report and keeps the others good. The far walker stands
    // 350 past the trigger's face against the 150 allowed, while the near one, at 120, is used
    // wherever the distance must not matter.
    struct FCase
    {
        const char* m_what;
        UQAiPawnGrabComponent* m_component;
        AActor* m_actor;
        UPrimitiveComponent* m_comp;
        const char* m_log;
    } cases[] = {
        {"no component", nullptr, FindClientCopy(0, near), copy->m_grabTrigger, "named no grab component"},
        {"a vehicle the player is not in", Copy(other)->m_pawnGrabComponent, FindClientCopy(0, inOther), Copy(other)->m_grabTrigger, "is not in"},
        {"the player's own pawn", grab, Client()->GetPawn(), copy->m_grabTrigger, "which is no living AI pawn"},
        {"no actor", grab, nullptr, copy->m_grabTrigger, "named None, which is no living AI pawn"},
        {"no trigger of the component", grab, FindClientCopy(0, near), copy->VehicleMesh, "which is no grab location of"},
        {"a walker far from the trigger", grab, FindClientCopy(0, far), copy->m_grabTrigger, "from the grab location, farther than 150"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);  // room in the refusal log
        m_log.Clear();
        Client()->ServerInitiateCarGrab(c.m_component, c.m_actor, c.m_comp, 0, false, FHitResult());
        TickFrames(5);
        EXPECT_EQ(Refusals(c.m_log), 1) << Warnings();
        // The grab location is checked on both vehicles, because a report with mismatched
        // arguments could have ended up on either of them.
        EXPECT_EQ(vehicle->m_pawnGrabComponent->m_grabLocations[0].m_grabbingPawn.Get(), nullptr);
        EXPECT_EQ(other->m_pawnGrabComponent->m_grabLocations[0].m_grabbingPawn.Get(), nullptr);
    }
}

TEST_F(QPlayerControllerVehicleTest, TheServersOwnOverlapTakesOnlyASupportedWalkerThatHoldsOnNowhereElse)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* other = SpawnVehicle(FVector(300.0f, 1000.0f, 0.0f));
    UQAiPawnGrabComponent* grab = vehicle->m_pawnGrabComponent;
    Drive(vehicle);  // beside the triggers: only the calls below report overlaps
    AQPawnAI* runner = SpawnWalker(vehicle, FVector(400.0f, 0.0f, 0.0f));
    // Changed after the helper has made it a walker. Everything else about the grab is in order,
    // so the type is the one thing that can keep it out.
    runner->SetEnemyType(QET_Runner);
    grab->OnTriggerOverlap(runner, vehicle->m_grabTrigger, 0, false, FHitResult());
    // An overlap first puts the pawn in this queue, and the next tick of the component attaches
    // it. An unsupported type is turned away before the queue, so there is nothing left to be
    // tried later.
    EXPECT_TRUE(grab->m_pendingAttach.IsEmpty()) << "walkers only";
    TickFrames(2);
    EXPECT_FALSE(grab->IsPawnGrabbing(runner));

    Drive(other);
    AQPawnAI* walker = SpawnWalker(other, FVector(400.0f, 0.0f, 0.0f));
    other->m_pawnGrabComponent->OnTriggerOverlap(walker, other->m_grabTrigger, 0, false, FHitResult());
    EXPECT_FALSE(other->m_pawnGrabComponent->IsPawnGrabbing(walker)) << "queued for the next tick";
    TickFrames(2);
    ASSERT_TRUE(other->m_pawnGrabComponent->IsPawnGrabbing(walker));
    // Same type, same place and same driven vehicle as the first, so that the taken location alone
    // turns it away.
    AQPawnAI* second = SpawnWalker(other, FVector(400.0f, 0.0f, 0.0f));
    other->m_pawnGrabComponent->OnTriggerOverlap(second, other->m_grabTrigger, 0, false, FHitResult());
    TickFrames(2);
    EXPECT_FALSE(other->m_pawnGrabComponent->IsPawnGrabbing(second)) << "the location is taken";
    EXPECT_EQ(other->m_pawnGrabComponent->m_grabLocations[0].m_grabbingPawn.Get(), walker);
    // The holder reports again, as it would when it is moved through the trigger while riding
    // along. It must not be queued a second time.
    other->m_pawnGrabComponent->OnTriggerOverlap(walker, other->m_grabTrigger, 0, false, FHitResult());
    EXPECT_TRUE(other->m_pawnGrabComponent->m_pendingAttach.IsEmpty()) << "already holding on";
    EXPECT_EQ(other->m_pawnGrabComponent->m_grabLocations[0].m_grabbingPawn.Get(), walker);

    Drive(vehicle);
    m_log.Clear();
    grab->OnTriggerOverlap(ServerPawn(0), vehicle->m_grabTrigger, 0, false, FHitResult());
    // A proper walker, but reported with the chassis mesh, which belongs to no grab location. The
    // player's pawn above fails the other way round: right trigger, wrong kind of pawn.
    grab->OnTriggerOverlap(SpawnWalker(vehicle, FVector(400.0f, 0.0f, 0.0f)), vehicle->VehicleMesh, 0, false, FHitResult());
    EXPECT_EQ(m_log.Count("Trigger volumes for vehicle pawn grab locations should not trigger overlap with non AI pawns", "LogQVehicle",
                          ELogVerbosity::Warning),
              1);
    EXPECT_EQ(m_log.Count(FString::Printf("Unknown pawn grab location trigger volume. Actor=%s", *vehicle->GetName()), "LogQVehicle",
                          ELogVerbosity::Warning),
              1);
    EXPECT_EQ(grab->m_grabLocations[0].m_grabbingPawn.Get(), nullptr);

    // a pawn this machine has no authority over, and no local player to tell
    walker->SetRole(ROLE_SimulatedProxy);
    m_log.Clear();
    grab->OnTriggerOverlap(walker, vehicle->m_grabTrigger, 0, false, FHitResult());
    // The role is given back before the checks, so that the rest of the test and its end work on a
    // pawn the server owns.
    walker->SetRole(ROLE_Authority);
    EXPECT_EQ(m_log.Count(" No valid player when triggering an overlap on client. Aborting UQAiPawnGrabComponent::OnTriggerOverlap", "LogQVehicle",
                          ELogVerbosity::Error),
              1);
    EXPECT_EQ(grab->m_grabLocations[0].m_grabbingPawn.Get(), nullptr);

    // a location needs a socket name, a trigger
    const int32 locations = grab->m_grabLocations.Num();
    m_log.Clear();
    // Three incomplete locations: one without a socket name, one without a trigger and one whose
    // socket "Roof" the mesh does not have. Each logs its own line, and the number of locations
    // stays the same.
    grab->SetupGrabLocation(NAME_None, 0, vehicle->m_grabTrigger, {QET_Walker}, 0.0f, 0.0f, nullptr);
    grab->SetupGrabLocation(FName("Roof"), 0, nullptr, {QET_Walker}, 0.0f, 0.0f, nullptr);
    grab->SetupGrabLocation(FName("Roof"), 0, vehicle->m_grabTrigger, {QET_Walker}, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(m_log.Count(FString::Printf("UQAiPawnGrabComponent::SetupGrabLocation. Socket name is NONE. Actor=%s", *vehicle->GetName())), 1);
    EXPECT_EQ(m_log.Count(FString::Printf("UQAiPawnGrabComponent::SetupGrabLocation. Missing trigger volume. Actor=%s", *vehicle->GetName())), 1);
    EXPECT_EQ(m_log.Count(FString::Printf("UQAiPawnGrabComponent::SetupGrabLocation. Socket does not exist. Socket=Roof, Actor=%s",
                                          *vehicle->GetName())),
              1);
    EXPECT_EQ(grab->m_grabLocations.Num(), locations);
}

// ---------------------------------------------------------------------------------------------
// AI pawns holding on to a vehicle

namespace
{
// Adds a vehicle and a walker with known limits to the vehicle fixture. The tests tick the grab
// component by hand with chosen steps, so that damage intervals and countdowns can be worked out
// exactly and do not depend on the frame time.
class QAiPawnGrabComponentTest : public QPlayerControllerVehicleTest
{
protected:
    // A driven vehicle 300 ahead of the client's pawn whose location hits it for 10 every 0.5 s, and
    // whose holders are killed by a forced release.
    AQTestUpgradeVehicle* SpawnDrivenVehicle()
    {
        AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
        Drive(vehicle);
        // The vehicle's own set-up gives the location no damage, so the fields are filled in here.
        // The detach damage type belongs to the component and not to the location: it is what a
        // forced release hurts the holder with.
        FQAiPawnGrabLocation& location = vehicle->m_pawnGrabComponent->m_grabLocations[0];
        location.m_damagePerHit = 10.0f;
        location.m_damageIntervalInSec = 0.5f;
        location.m_damageType = UQDamageType::StaticClass();
        vehicle->m_pawnGrabComponent->m_detachDamageType = UQDamageType::StaticClass();
        return vehicle;
    }
    // A walker beside the trigger whose row allows grabs up to 500, sheds it above 800 after 1 s.
    AQPawnAI* SpawnGrabber(const AQVehicle* vehicle)
    {
        AQPawnAI* walker = SpawnWalker(vehicle, FVector(400.0f, 0.0f, 0.0f));
        // A copy of the walker's row is changed and given to this walker's controller, so the data
        // the pawns have in common is not written to.
        FQS_CharacterDataTableRow row = *walker->GetCharacterData();
        row.m_maxCarGrabVehicleSpeed = 500.0f;
        row.m_maxCarGrabNoAIDeAttachVehicleSpeed = 800.0f;
        row.m_maxCarGrabPendingAIDeAttachTime = 1.0f;
        Cast<AQAIController>(walker->GetController())->SetCharacterData(row);
        return walker;
    }
    // Sets the velocity the grab component reads without moving the vehicle. A negative speed
    // means reversing, and the tests expect it to count like the same speed forwards.
    static void SetSpeed(AQVehicle* vehicle, float speed) { vehicle->VehicleMesh->ComponentVelocity = vehicle->GetActorForwardVector() * speed; }
    static void Turn(AQVehicle* vehicle, const FVector& rate) { Cast<UQTestGrabVehicleMovement>(vehicle->m_vehicleMovement)->m_angular = rate; }
    // The walker enters the trigger on the server and the next tick attaches it.
    static void Grab(AQTestUpgradeVehicle* vehicle, AQPawnAI* walker)
    {
        // The overlap only queues the walker. The tick that follows attaches it within this
        // helper, so a caller can check the result without running the world.
        vehicle->m_pawnGrabComponent->OnTriggerOverlap(walker, vehicle->m_grabTrigger, 0, false, FHitResult());
        vehicle->m_pawnGrabComponent->TickComponent(FNetTestFixture::FrameSeconds, LEVELTICK_All, nullptr);
    }
    static void TickGrab(AQVehicle* vehicle, float seconds, int32 ticks = 1)
    {
        for (int32 i = 0; i < ticks; ++i) vehicle->m_pawnGrabComponent->TickComponent(seconds, LEVELTICK_All, nullptr);
    }
};
}  // namespace

TEST_F(QAiPawnGrabComponentTest, AWalkerGrabsADrivenVehicleHoldsOnHitsItAndIsThrownOffBySpinning)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnDrivenVehicle();
    AQPawnAI* walker = SpawnGrabber(vehicle);
    ASSERT_NE(FindClientCopy(0, walker), nullptr);
    // Indices are handed out one after the other, so the next joint must get this one plus one.
    // Reading it first keeps the check free of joints made earlier in the test run.
    const int32 before = UQAiPawnGrabComponent::GetLastConstraintIndex();
    Grab(vehicle, walker);
    ASSERT_TRUE(vehicle->m_pawnGrabComponent->IsPawnGrabbing(walker));
    EXPECT_EQ(walker->GetAttachParentActor(), vehicle);
    EXPECT_TRUE(walker->GetActorLocation().Equals(vehicle->VehicleMesh->GetSocketLocation(FName("GrabSocket")), 1.0f));
    // While it hangs on, the walker neither moves by itself nor sends its own movement: its place
    // follows from the attachment. Both have to be undone on release.
    EXPECT_EQ(walker->GetCharacterMovement()->MovementMode, MOVE_None);
    EXPECT_FALSE(walker->bReplicateMovement);
    const UPhysicsConstraintComponent* constraint = vehicle->m_pawnGrabComponent->m_grabLocations[0].m_constraint.Get();
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->ConstraintIndex, before + 1);
    EXPECT_EQ(constraint->ConstraintActor2.Get(), walker);
    EXPECT_TRUE(constraint->ConstraintInstance.bLinearBreakable);
    // The joint ties the root bone of the chassis to the walker's "Hip". It can break under load,
    // which is why a broken joint is one of the ways a holder comes off.
    EXPECT_EQ(constraint->ConstraintInstance.ConstraintBone1, FName("rootJNT"));
    EXPECT_EQ(constraint->ConstraintInstance.ConstraintBone2, FName("Hip"));

    // the multicast puts the client's copy on the socket too, and it rides along
    TickFrames(5);
    AQPawnAI* walkerCopy = FindClientCopy(0, walker);
    AQTestUpgradeVehicle* vehicleCopy = Copy(vehicle);
    ASSERT_NE(walkerCopy, nullptr);
    EXPECT_TRUE(vehicleCopy->m_pawnGrabComponent->IsPawnGrabbing(walkerCopy));
    EXPECT_EQ(walkerCopy->GetAttachParentActor(), vehicleCopy);
    // Moved on the server without a tick in between: the walker comes along through the attachment
    // itself and not by an update of the component.
    vehicle->SetActorLocation(vehicle->GetActorLocation() + FVector(0.0f, 400.0f, 0.0f));
    EXPECT_TRUE(walker->GetActorLocation().Equals(vehicle->VehicleMesh->GetSocketLocation(FName("GrabSocket")), 1.0f)) << "holds on";

    // hits at 0.6 s with 0.2 s ticks: the time past the interval is dropped
    vehicle->m_pawnGrabComponent->m_grabLocations[0].m_damageTimer = 0.0f;  // counted from here
    const float health = vehicle->GetHealth();
    // Two ticks make 0.4 s, short of the interval of 0.5 s. The third brings the timer to 0.6 s
    // and causes the hit.
    TickGrab(vehicle, 0.2f, 2);
    EXPECT_EQ(vehicle->GetHealth(), health);
    TickGrab(vehicle, 0.2f);
    EXPECT_LT(vehicle->GetHealth(), health);
    const float afterFirst = vehicle->GetHealth();
    // Shows that the timer starts again from zero. If the 0.1 s left over from the first hit were
    // kept, these two ticks would reach 0.5 s and hit one tick too early.
    TickGrab(vehicle, 0.2f, 2);
    EXPECT_EQ(vehicle->GetHealth(), afterFirst);
    TickGrab(vehicle, 0.2f);
    EXPECT_LT(vehicle->GetHealth(), afterFirst);

    // spinning at the threshold throws it off and kills it
    Turn(vehicle, FVector(1.0f, 2.0f, 0.0f));
    // A rate of (1, 2, 0) has a squared length of 5, which is enough to shed the holder. A later
    // test turns with (0, 2, 0), squared 4, and expects it to hold on.
    TickGrab(vehicle, 0.2f);
    EXPECT_FALSE(vehicle->m_pawnGrabComponent->IsAnyPawnGrabbing());
    EXPECT_EQ(walker->GetAttachParentActor(), nullptr);
    // Thrown off by force, the walker takes the detach damage and dies of it. The ways of release
    // that do no harm are tried in the tests below.
    EXPECT_TRUE(walker->IsDead());
    EXPECT_EQ(vehicle->m_pawnGrabComponent->m_grabLocations[0].m_constraint.Get(), nullptr);
}

TEST_F(QAiPawnGrabComponentTest, AGrabStartsOnlyOnADrivenVehicleNoFasterThanTheRowAllowsAtAnOpenLocation)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnDrivenVehicle();
    // The row allows grabs up to 500, and the limit itself is still allowed: 500 and -500 succeed,
    // 501 and -501 do not. The remaining cases stand still or have nobody at the wheel, so the
    // speed cannot be what stops them.
    struct FCase
    {
        const char* m_what;
        bool m_driven;
        float m_speed;
        const char* m_armour;  // mounted group 0
        TArray<QE_EnemyType> m_types;
        bool m_grabs;
    } cases[] = {
        {"slow and driven", true, 100.0f, nullptr, {QET_Walker}, true},
        {"at the row's speed", true, 500.0f, nullptr, {QET_Walker}, true},
        {"reversing at it", true, -500.0f, nullptr, {QET_Walker}, true},
        {"faster", true, 501.0f, nullptr, {QET_Walker}, false},
        {"reversing faster", true, -501.0f, nullptr, {QET_Walker}, false},
        {"nobody drives", false, 0.0f, nullptr, {QET_Walker}, false},
        {"the armour blocks the socket", true, 0.0f, "Armour", {QET_Walker}, false},
        {"no enemy type may use it", true, 0.0f, nullptr, {}, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        Drive(c.m_driven ? vehicle : nullptr);
        SetSpeed(vehicle, c.m_speed);
        // Unmounted for each case before the armour is put on where the case wants it, since the
        // case before may have left the socket blocked.
        vehicle->UnmountUpgradeGroupByType(QVUGT_Defense);
        if (c.m_armour) vehicle->MountUpgradeGroup(FName(c.m_armour));
        vehicle->m_pawnGrabComponent->m_grabLocations[0].m_supportTypes = c.m_types;
        AQPawnAI* walker = SpawnGrabber(vehicle);
        Grab(vehicle, walker);
        EXPECT_EQ(vehicle->m_pawnGrabComponent->IsPawnGrabbing(walker), c.m_grabs);
        // The queue is empty even where the grab was refused: the attempt is dropped and not
        // repeated until the vehicle slows down.
        EXPECT_TRUE(vehicle->m_pawnGrabComponent->m_pendingAttach.IsEmpty());
        EXPECT_EQ(walker->GetAttachParentActor() == vehicle, c.m_grabs);
        // Frees the location for the next case, and is also called where nothing was grabbed. A
        // holder let go in this way keeps his life, unlike one thrown off.
        vehicle->m_pawnGrabComponent->DetachAll();
        EXPECT_FALSE(walker->IsDead()) << "releasing everybody deals no damage";
    }
    // mounting the armour blocks the socket, unmounting opens it again
    vehicle->MountUpgradeGroup(FName("Armour"));
    // The component takes the blocked sockets from the mounted group, so the list follows the
    // mounting and unmounting without a grab being tried.
    EXPECT_EQ(vehicle->m_pawnGrabComponent->m_blockedGrabLocations, TArray<FName>{FName("GrabSocket")});
    vehicle->UnmountUpgradeGroup(FName("Armour"));
    EXPECT_TRUE(vehicle->m_pawnGrabComponent->m_blockedGrabLocations.IsEmpty());
}

TEST_F(QAiPawnGrabComponentTest, AHolderDropsAfterTheCountdownOfContinuousExcessSpeedWithoutDamage)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnDrivenVehicle();
    AQPawnAI* walker = SpawnGrabber(vehicle);
    Grab(vehicle, walker);
    ASSERT_TRUE(vehicle->m_pawnGrabComponent->IsPawnGrabbing(walker));
    // The countdown of 1 s carries over from step to step, in ticks of 0.25 s. At 800 nothing
    // counts, at 801 three ticks use up 0.75 s, and one slow tick restores the full second.
    // Without that, the first tick at -900 would already drop the walker; with it, the fourth one
    // does.
    struct FStep
    {
        const char* m_what;
        float m_speed;
        int32 m_ticks;  // of 0.25 s
        bool m_holds;
    } steps[] = {
        {"at the shedding speed nothing counts", 800.0f, 8, true},
        {"too fast for 0.75 s", 801.0f, 3, true},
        {"slowing down restores the countdown", 100.0f, 1, true},
        {"too fast again for 0.75 s", -900.0f, 3, true},
        {"the full second", -900.0f, 1, false},
    };
    for (const FStep& step : steps)
    {
        SCOPED_TRACE(step.m_what);
        SetSpeed(vehicle, step.m_speed);
        TickGrab(vehicle, 0.25f, step.m_ticks);
        EXPECT_EQ(vehicle->m_pawnGrabComponent->IsPawnGrabbing(walker), step.m_holds);
    }
    // Dropped alive and falling, and sending its movement again: a release for speed gives the
    // walker back to its own movement without the detach damage.
    EXPECT_FALSE(walker->IsDead());
    EXPECT_EQ(walker->GetAttachParentActor(), nullptr);
    EXPECT_EQ(walker->GetCharacterMovement()->MovementMode, MOVE_Falling);
    EXPECT_TRUE(walker->bReplicateMovement);
}

TEST_F(QAiPawnGrabComponentTest, DeathABrokenJointAndTheVehiclesReleaseFreeTheLocationWithoutDamage)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnDrivenVehicle();
    UQAiPawnGrabComponent* grab = vehicle->m_pawnGrabComponent;
    // The last case lowers the threshold for high speed to 1 and drives at 4001, so a rate of (1,
    // 0, 0), squared 1, is enough. At normal speed that turn is far below the threshold, so the
    // release proves that the speed selects the other one.
    struct FCase
    {
        const char* m_what;
        std::function<void(AQPawnAI*)> m_release;
        bool m_dies;
    } cases[] = {
        {"the holder dies", [&](AQPawnAI* walker)
         { UGameplayStatics::ApplyDamage(walker, walker->GetMaxHealth() * 10.0f, nullptr, nullptr, UQDamageType::StaticClass()); },
         true},
        {"the joint breaks", [&](AQPawnAI*) { grab->OnPawnJointBroken(grab->m_grabLocations[0].m_constraint->ConstraintIndex); }, false},
        {"the vehicle lets everybody go", [&](AQPawnAI*) { grab->PlayerLeftVehicle(); }, false},
        {"the vehicle is destroyed", [&](AQPawnAI*) { vehicle->HandleDestroyed(false); }, false},
        {"spinning above the high-speed limit", [&](AQPawnAI*)
         {
             grab->m_angularBreakThresholdSquaredHighSpeed = 1.0f;
             SetSpeed(vehicle, 4001.0f);
             Turn(vehicle, FVector(1.0f, 0.0f, 0.0f));
             TickGrab(vehicle, 0.2f);
         },
         true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        Drive(vehicle);  // the destruction put the driver out
        SetSpeed(vehicle, 0.0f);
        Turn(vehicle, FVector::ZeroVector);
        AQPawnAI* walker = SpawnGrabber(vehicle);
        Grab(vehicle, walker);
        ASSERT_TRUE(grab->IsPawnGrabbing(walker));
        // Taken before the release, because the location forgets its joint afterwards. The weak
        // pointer can still find an object that is only marked for destruction, which the check
        // below accepts as gone.
        TWeakObjectPtr<UPhysicsConstraintComponent> constraint = grab->m_grabLocations[0].m_constraint;
        c.m_release(walker);
        EXPECT_FALSE(grab->IsAnyPawnGrabbing());
        EXPECT_FALSE(constraint.IsValid() && !constraint->IsPendingKill()) << "the weld goes";
        EXPECT_EQ(walker->IsDead(), c.m_dies);
        EXPECT_EQ(walker->GetAttachParentActor(), nullptr);
    }
    // a spin below the normal threshold keeps the holder
    Drive(vehicle);
    // The last case left the vehicle at 4001 and its high-speed threshold lowered. At rest the
    // normal threshold applies again, which is the one tested here.
    SetSpeed(vehicle, 0.0f);
    AQPawnAI* walker = SpawnGrabber(vehicle);
    Grab(vehicle, walker);
    Turn(vehicle, FVector(0.0f, 2.0f, 0.0f));
    TickGrab(vehicle, 0.2f, 3);
    EXPECT_TRUE(grab->IsPawnGrabbing(walker));
    m_log.Clear();
    // No joint has a negative index. The call must be logged and must not free the holder of some
    // other joint.
    grab->OnPawnJointBroken(-7);
    EXPECT_EQ(m_log.Count("UQAiPawnGrabComponent::OnPawnJointBroken. Broken constraint index not found. -7", "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(grab->IsPawnGrabbing(walker));
}

TEST_F(QAiPawnGrabComponentTest, EveryReleaseOnTheServerAlsoFreesTheClientsCopyWhichMovesByTheServersRecordsAgain)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnDrivenVehicle();
    UQAiPawnGrabComponent* grab = vehicle->m_pawnGrabComponent;
    AQTestUpgradeVehicle* vehicleCopy = Copy(vehicle);
    ASSERT_NE(vehicleCopy, nullptr);
    // Some releases are followed by the vehicle driving off, so each case brings it back here to
    // keep the walker's distance from the trigger the same.
    const FVector home = vehicle->GetActorLocation();
    // The release is made on the server alone and the results are read from the client's copies.
    // The speed case uses up the whole countdown: four ticks of 0.25 s at 900, above the 800 of
    // the row.
    struct FCase
    {
        const char* m_what;
        std::function<void(AQPawnAI*)> m_release;
        bool m_dies;
    } cases[] = {
        {"the holder dies", [&](AQPawnAI* walker)
         { UGameplayStatics::ApplyDamage(walker, walker->GetMaxHealth() * 10.0f, nullptr, nullptr, UQDamageType::StaticClass()); },
         true},
        {"the joint breaks", [&](AQPawnAI*) { grab->OnPawnJointBroken(grab->m_grabLocations[0].m_constraint->ConstraintIndex); }, false},
        {"the player leaves the vehicle", [&](AQPawnAI*) { grab->PlayerLeftVehicle(); }, false},
        {"everybody is let go", [&](AQPawnAI*) { grab->DetachAll(); }, false},
        {"the vehicle is destroyed", [&](AQPawnAI*) { vehicle->HandleDestroyed(false); }, false},
        {"too fast for too long", [&](AQPawnAI*)
         {
             SetSpeed(vehicle, 900.0f);
             TickGrab(vehicle, 0.25f, 4);
         },
         false},
        {"spinning", [&](AQPawnAI*)
         {
             Turn(vehicle, FVector(1.0f, 2.0f, 0.0f));
             TickGrab(vehicle, 0.2f);
         },
         true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        Drive(vehicle);
        SetSpeed(vehicle, 0.0f);
        Turn(vehicle, FVector::ZeroVector);
        vehicle->SetActorLocation(home);
        AQPawnAI* walker = SpawnGrabber(vehicle);
        // as spawning leaves an agent: it sends its movement records
        walker->m_spawningState = QE_DecidedSpawningState::Runtime;
        // The state is written directly into the field, so replication has to be told that it
        // changed. Without the mark the client might not receive it.
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawningState, walker);
        walker->SetIsActive();
        AQPawnAI* walkerCopy = FindClientCopy(0, walker);
        ASSERT_NE(walkerCopy, nullptr);
        Grab(vehicle, walker);
        TickFrames(5);
        // The copies are checked while still attached. If the client had not taken part in the
        // grab, the checks after the release would hold without anything having been undone.
        ASSERT_TRUE(grab->IsPawnGrabbing(walker));
        ASSERT_TRUE(vehicleCopy->m_pawnGrabComponent->IsPawnGrabbing(walkerCopy));
        ASSERT_EQ(walkerCopy->GetAttachParentActor(), vehicleCopy);
        ASSERT_EQ(walkerCopy->GetCharacterMovement()->MovementMode, MOVE_None);
        ASSERT_FALSE(walkerCopy->bReplicateMovement);

        c.m_release(walker);
        ASSERT_FALSE(grab->IsPawnGrabbing(walker));
        ASSERT_EQ(walker->IsDead(), c.m_dies);
        TickFrames(5);
        EXPECT_FALSE(vehicleCopy->m_pawnGrabComponent->IsAnyPawnGrabbing());
        // The client made a joint of its own for its copy, so it also has to take that one apart.
        // Clearing the server's alone would leave the copy tied to the vehicle.
        EXPECT_EQ(vehicleCopy->m_pawnGrabComponent->m_grabLocations[0].m_constraint.Get(), nullptr) << "the client's weld goes";
        EXPECT_EQ(walkerCopy->GetAttachParentActor(), nullptr);
        EXPECT_TRUE(walkerCopy->bReplicateMovement);
        EXPECT_FALSE(walkerCopy->GetCapsuleComponent()->IsSimulatingPhysics());
        if (c.m_dies) continue;  // a dead pawn's copy is torn off the server's records
        // MOVE_None is the mode of a pawn that hangs on. A copy left in it would not move under
        // its own movement again.
        EXPECT_NE(walkerCopy->GetCharacterMovement()->MovementMode, MOVE_None);

        // the vehicle drives off without the copy, which stays where the server has the pawn
        // (the client's copy of the vehicle is moved along by hand: a placed vehicle sends no movement here;
        // a copy still on the vehicle would go with it)
        vehicle->SetActorLocation(home + FVector(0.0f, 1500.0f, 0.0f));
        vehicleCopy->SetActorLocation(vehicle->GetActorLocation());
        TickFrames(10);
        EXPECT_TRUE(walkerCopy->GetActorLocation().Equals(walker->GetActorLocation(), 5.0f))
            << *walkerCopy->GetActorLocation().ToString() << " / " << *walker->GetActorLocation().ToString();
        // and the pawn's own moves reach it
        walker->SetActorLocation(walker->GetActorLocation() + FVector(-300.0f, -200.0f, 0.0f));
        TickFrames(10);
        EXPECT_TRUE(walkerCopy->GetActorLocation().Equals(walker->GetActorLocation(), 5.0f))
            << *walkerCopy->GetActorLocation().ToString() << " / " << *walker->GetActorLocation().ToString();
        // Removed before the next case spawns its own, so that an old walker cannot stand in the
        // way of the new one or be taken for it.
        walker->Destroy();
        TickFrames(2);
    }
}

TEST_F(QPlayerControllerVehicleTest, TheServerTakesHornCallsOnlyFromTheDriverMeasuresTheirTimeAndBoundsThePresses)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQPawnPlayer* player = ServerPawn(0);
    // the controller takes the vehicle without a seated driver
    Server()->Possess(vehicle);
    TickFrames(5);
    AQTestUpgradeVehicle* copy = Copy(vehicle);
    ASSERT_NE(copy, nullptr);
    FLogCapture log;
    // The client controls the vehicle by now, so its copy can send the call; what is missing is a
    // pawn in the driver's seat, and the server goes by that.
    copy->ServerOnHornPressed();
    TickFrames(3);
    EXPECT_EQ(vehicle->m_hornPresses, 0);
    EXPECT_EQ(log.Count("has no driver at the wheel", "LogQVehicle"), 1);
    // a horn call meeting an empty seat is honest timing (sent before the driver got out): never counted
    for (int32 sent = 0; sent < 1000; ++sent)
    {
        copy->ServerOnHornPressed();
        // A tick after every fifty calls sends the flood in twenty portions, so it does not wait
        // for a single frame.
        if (sent % 50 == 49) Tick();
    }
    TickFrames(3);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "uncounted refusals keep the player";
    UE::Net::OpenFreshRefusalWindows(ServerConnectionOf(0));  // the flood's held-back log lines

    // seat bookkeeping stands in for entering
    ASSERT_TRUE(vehicle->TakeSeat(player, QVS_Driver));
    TickFrames(3);
    copy->ServerOnHornPressed();
    // The horn stays down for these frames on the server, and that is the time it measures.
    TickFrames(10);
    // Were the client's 99 used, the upper bound of 5 below would fail. The lower bound fails if
    // the server recorded no time at all.
    copy->ServerOnHornReleased(99.0f);  // the client's figure is only logged
    TickFrames(3);
    ASSERT_EQ(vehicle->m_hornPresses, 1);
    ASSERT_EQ(vehicle->m_hornDurations.Num(), 1);
    EXPECT_GT(vehicle->m_hornDurations[0], 0.0f);
    EXPECT_LT(vehicle->m_hornDurations[0], 5.0f) << "the server's own time of the press";

    // a pressed horn, then releases with bad figures: refused, the press stays open (refusal lines are rate-limited)
    log.Clear();
    copy->ServerOnHornPressed();
    TickFrames(3);
    // Not a number, infinite and negative. The count of durations stays at 1 for each, so a bad
    // figure does not end the press, even though a good figure is not used for the duration
    // either.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0f})
    {
        copy->ServerOnHornReleased(bad);
        TickFrames(3);
        EXPECT_EQ(vehicle->m_hornDurations.Num(), 1) << bad;
    }
    EXPECT_GE(log.Count("a horn duration of", "LogQVehicle"), 1);
    // Follows the refused releases without a new press, so it can succeed only if they have left
    // the first one open.
    copy->ServerOnHornReleased(0.25f);
    TickFrames(3);
    EXPECT_EQ(vehicle->m_hornDurations.Num(), 2) << "the good release closes the press";
    copy->ServerOnHornReleased(0.5f);
    TickFrames(3);
    EXPECT_EQ(vehicle->m_hornDurations.Num(), 2) << "no press to release";

    // a burst of presses: the budget holds m_maxHornPressesPerSecond
    TickFrames(60);  // the budget refills
    vehicle->m_hornPresses = 0;
    // Ten presses without a release in between, far more than the budget. The checks below allow 3
    // to 5, since the exact number depends on what the budget holds and gains in the frames they
    // take to arrive.
    for (int32 i = 0; i < 10; ++i) copy->ServerOnHornPressed();
    TickFrames(2);
    EXPECT_LE(vehicle->m_hornPresses, 5);
    EXPECT_GE(vehicle->m_hornPresses, 3);

    // the driver leaves with the horn still down: the server lets it go, once
    const int32 releases = vehicle->m_hornDurations.Num();
    // The server closes the press within this call, so the count has risen before a frame is
    // ticked. The release the client sends afterwards finds no open press and adds nothing.
    vehicle->LeaveVehicle(player);
    EXPECT_EQ(vehicle->m_hornDurations.Num(), releases + 1);
    copy->ServerOnHornReleased(0.1f);
    TickFrames(3);
    EXPECT_EQ(vehicle->m_hornDurations.Num(), releases + 1);
}

TEST_F(QPlayerControllerVehicleTest, ACoDriverWhoMayHandleWeaponsKeepsThemMayInteractAndHisExitKeyLetsHimOut)
{
    StartServer(1);
    TickFrames(5);
    // the client's machine has a local player with the game's keys
    Client()->SetPlayer(NewObject<ULocalPlayer>());
    ASSERT_NE(Client()->PlayerInput, nullptr);
    ASSERT_TRUE(AddProjectInputMappings(*Client()->PlayerInput));
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* copy = Copy(vehicle);
    ASSERT_NE(copy, nullptr);
    // both machines declare the seat with weapon handling; the client binds the exit at once
    vehicle->SetupSeat(QVS_BackRow_Left, {}, false, true);
    // Declaring the seat again replaces the one from the constructor, this time with weapon
    // handling. It has to be done on both machines, because each works out the restrictions of its
    // own controller from its own seat.
    copy->SetupSeat(QVS_BackRow_Left, {}, false, true);
    copy->m_leaveVehicleBindingDelay = 0.0f;
    AQPawnPlayer* pawn = ServerPawn(0);
    // The client's instance of the same pawn. The seat checks below expect it on the client's
    // vehicle where the server's vehicle has the server's pawn.
    AQPawnPlayer* own = FindClientCopy(0, pawn);
    ASSERT_NE(own, nullptr);
    // the client's animations of the chassis and of the player
    copy->VehicleMesh->SetAnimInstanceClass(UQVehicleAnimGraphInstance::StaticClass());
    own->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    // Asks for a group of seats and not for a seat. Both back seats are free, and the left one,
    // which was declared with weapon handling, is the one the checks expect.
    ASSERT_TRUE(vehicle->EnterVehicleBySeatGroup(pawn, QVSG_PassengerBack));
    TickFrames(3);
    for (AQTestUpgradeVehicle* machine : {vehicle, copy})
    {
        EXPECT_EQ(machine->GetSeatOwner(QVS_BackRow_Left), machine == vehicle ? pawn : own);
    }
    EXPECT_EQ(Server()->GetPawn(), pawn) << "a co-driver keeps his pawn";
    for (AQPlayerController* player : {Server(), Client()})
    {
        // Taken away from a co-driver even with weapon handling: these are actions of a body on
        // foot. The same is expected on the server's controller and on the client's own.
        for (EQPlayerControlRestriction r : {QCR_Jump, QCR_Sprint, QCR_Crouch, QCR_Kick, QCR_Execution, QCR_ConsumeItem, QCR_Movement})
        {
            EXPECT_TRUE(player->IsControlRestricted(r)) << *AQPlayerController::GetControlRestrictionName(r) << " on " << *player->GetName();
        }
        // These stay open because the seat allows weapons. A driver, in the next test, loses all
        // five.
        for (EQPlayerControlRestriction r : {QCR_Fire, QCR_Aim, QCR_Reload, QCR_ToggleInventory, QCR_Interactions})
        {
            EXPECT_FALSE(player->IsControlRestricted(r)) << *AQPlayerController::GetControlRestrictionName(r) << " on " << *player->GetName();
        }
        // Being ignored is a state of its own beside the restriction on movement, so it is checked
        // separately.
        EXPECT_TRUE(player->IsMoveInputIgnored());
    }
    // the seat event reached both animations; a rebuilt mesh hears its seat again and stays hidden
    const auto* chassis = Cast<UQVehicleAnimGraphInstance>(copy->VehicleMesh->GetAnimInstance());
    UQAnimGraphInstance* anim = own->GetQAnimGraphInstance();
    ASSERT_TRUE(chassis && anim);
    EXPECT_EQ(chassis->m_lastVehicleEvent, QVE_EnterAsCoDriver);
    EXPECT_EQ(chassis->m_lastVehicleEventSeat, QVS_BackRow_Left);
    EXPECT_EQ(anim->m_lastVehicleEvent, QVE_EnterAsCoDriver);
    EXPECT_TRUE(own->IsHidden());
    // The event is overwritten and the pawn is shown again, which undoes what the seating did. If
    // both are right again after the broadcast, the broadcast has restored them.
    anim->m_lastVehicleEvent = QVE_MAX;
    own->SetActorHiddenInGame(false);
    UQPlayerCharacterClassComponent* classComponent = own->FindComponentByClass<UQPlayerCharacterClassComponent>();
    // The broadcast needs a component to name its pawn by. One is made here if the pawn has none
    // of its own.
    if (!classComponent) classComponent = NewObject<UQPlayerCharacterClassComponent>(own);
    UQPlayerCharacterClassComponent::OnAnyClassMeshSet.Broadcast(classComponent, true);
    EXPECT_EQ(anim->m_lastVehicleEvent, QVE_EnterAsCoDriver);
    EXPECT_EQ(anim->m_lastVehicleEventSeat, QVS_BackRow_Left);
    EXPECT_TRUE(own->IsHidden()) << "the seat does not show its occupant";

    // the exit key on his own machine asks the server through his pawn
    Client()->PlayerInput->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
    TickFrames(2);
    // The key is let go after two frames, and the server must have counted one request to leave,
    // not one for each frame it was held.
    Client()->PlayerInput->InputKey(EKeys::E, IE_Released, 0.0f, false);
    TickFrames(5);
    EXPECT_FALSE(vehicle->IsInside(pawn));
    EXPECT_EQ(vehicle->m_leaveRequests, 1);
}

TEST_F(QPlayerControllerVehicleTest, EnteringTheDriverSeatHandsTheControllerTheVehicleWithTheDriversRestrictionsAndRefusesTheRest)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQTestUpgradeVehicle* other = SpawnVehicle(FVector(300.0f, 1000.0f, 0.0f));
    AQPawnPlayer* pawn = ServerPawn(0);
    FLogCapture log;
    // The seat is missing from this vehicle, so the call ends before the pawn is given anything.
    // The same pawn can take the driver's seat right afterwards.
    EXPECT_FALSE(vehicle->EnterVehicle(pawn, QVS_Special_SeatA));
    EXPECT_EQ(log.Count("AQVehicle::EnterVehicle. The seat that is tried to enter at does not exist on this vehicle.", "LogQVehicle"), 1);

    ASSERT_TRUE(vehicle->EnterVehicleBySeatGroup(pawn, QVSG_Driver));
    TickFrames(5);
    // Unlike TakeSeat, entering also moves control: the controller now has the vehicle, and the
    // pawn that sits in it is found through GetDriver.
    EXPECT_EQ(Server()->GetPawn(), vehicle);
    EXPECT_EQ(vehicle->GetDriver(), pawn);
    EXPECT_EQ(pawn->GetVehicle(), vehicle);
    // The co-driver's list together with the weapon, inventory and interaction entries that a seat
    // with weapon handling leaves open.
    for (EQPlayerControlRestriction r : {QCR_Jump, QCR_Sprint, QCR_Crouch, QCR_Fire, QCR_Kick, QCR_Execution, QCR_Aim, QCR_Reload, QCR_ToggleInventory,
                                         QCR_ConsumeItem, QCR_Interactions, QCR_Movement})
    {
        EXPECT_TRUE(Server()->IsControlRestricted(r)) << *AQPlayerController::GetControlRestrictionName(r);
    }
    EXPECT_FALSE(Server()->IsControlRestricted(QCR_Look)) << "12 to 16 untouched";
    EXPECT_TRUE(vehicle->IsHandbrakeActive()) << "a fresh driver starts parked";

    // The front seat is free, so it is the seat the pawn holds already that stops this. The
    // driver's seat below is refused as taken, though it is the pawn itself that sits there.
    EXPECT_FALSE(vehicle->EnterVehicle(pawn, QVS_FrontRow_Right));
    EXPECT_EQ(log.Count(FString::Printf("AQVehicle::EnterVehicle. Pawn is already a passenger in this vehicle: %s", *vehicle->GetName()), "LogQVehicle"), 1);
    EXPECT_FALSE(vehicle->EnterVehicle(pawn, QVS_Driver));
    EXPECT_EQ(log.Count(FString::Printf("AQVehicle::EnterVehicle. The seat is already taken in this vehicle: %s", *vehicle->GetName()), "LogQVehicle"), 1);
    EXPECT_FALSE(other->EnterVehicle(pawn, QVS_FrontRow_Right)) << "one vehicle a pawn";
    EXPECT_FALSE(other->HasDriverOrPassenger());
    // The replicated list of seats is checked as well as the vehicle's own answer, since a record
    // left over from the failed try would seat the pawn on the clients.
    EXPECT_TRUE(other->m_seatsRep.m_seats.IsEmpty());

    // a pawn without a player controller takes no driver seat and leaves no item
    AQPawnPlayer* loose = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(300.0f, 1300.0f, 100.0f), FRotator::ZeroRotator);
    ASSERT_NE(loose, nullptr);
    // The seat itself is free. Driving means handing the vehicle to a controller, and this pawn
    // has none to hand it to.
    EXPECT_FALSE(other->EnterVehicle(loose, QVS_Driver));
    EXPECT_TRUE(other->m_seatsRep.m_seats.IsEmpty());
    EXPECT_FALSE(other->HasDriver());
    // QVSG_MAX names no group of seats, so there is no seat to look for.
    EXPECT_FALSE(other->EnterVehicleBySeatGroup(loose, QVSG_MAX));
    // After all the refusals the first vehicle still has its one record, that of the driver.
    ASSERT_EQ(vehicle->m_seatsRep.m_seats.Num(), 1);
    EXPECT_EQ(vehicle->m_seatsRep.m_seats[0].m_pawn, pawn);
}

namespace
{
TEST_F(QPlayerControllerVehicleTest, AClientWhoseContentLacksTheSeatLogsItAndSkipsTheSeating)
{
    StartServer(1);
    TickFrames(5);
    AQTestServerSeatVehicle* vehicle = SpawnReplicated<AQTestServerSeatVehicle>(ServerPawn(0)->GetActorLocation() + FVector(300.0f, 0.0f, 0.0f));
    TickFrames(5);
    AQTestServerSeatVehicle* copy = FindClientCopy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    // Confirms that the two sides really disagree. Had the client's copy the seat, the checks
    // below would test an ordinary seating.
    ASSERT_FALSE(copy->IsHavingSeat(QVS_Special_SeatA));
    AQPawnPlayer* pawn = ServerPawn(0);
    AQPawnPlayer* own = FindClientCopy(0, pawn);
    FLogCapture log;
    // Succeeds because the server goes by its own seats. The client's lack of the seat is found
    // out when the news of the seating gets there.
    ASSERT_TRUE(vehicle->EnterVehicle(pawn, QVS_Special_SeatA));
    TickFrames(5);
    EXPECT_EQ(vehicle->GetSeatOwner(QVS_Special_SeatA), pawn);
    // The 4 is the number of QVS_Special_SeatA. The client logs it and leaves out the whole
    // seating, so the pawn is neither attached nor counted as an occupant.
    EXPECT_EQ(log.Count(FString::Printf("AQVehicle::HandleCoDriverEnterVehicle: %s has no seat 4", *copy->GetName()), "LogQVehicle"), 1);
    EXPECT_FALSE(copy->HasDriverOrPassenger());
    EXPECT_EQ(own->GetVehicle(), nullptr) << "nothing seated where the seat is missing";
    EXPECT_EQ(own->GetAttachParentActor(), nullptr);
    // a client that first sees the vehicle now: its seat list names the missing seat
    const int32 late = AddClient();
    // This client was not there when the pawn got in, so it learns of the seating from the
    // replicated seat list. That is another way in with its own check, and so the log line names
    // OnRep_Seats.
    TickFrames(10);
    AQTestServerSeatVehicle* lateCopy = FindClientCopy(late, vehicle);
    ASSERT_NE(lateCopy, nullptr);
    EXPECT_GE(log.Count(FString::Printf("AQVehicle::OnRep_Seats: %s has no seat 4", *lateCopy->GetName()), "LogQVehicle"), 1);
    EXPECT_FALSE(lateCopy->HasDriverOrPassenger());
}

// The co-driver handlers given the driver seat (a record no honest path makes: called by hand here)
// log it and leave the driver seat as it is.
TEST_F(QPlayerControllerVehicleTest, TheCoDriverHandlersGivenTheDriverSeatLogItAndLeaveTheDriverAlone)
{
    StartServer(1);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    AQPawnPlayer* pawn = ServerPawn(0);
    FLogCapture log;
    // The seat is free at this point, so a handler that did not look at the seat would have put
    // the pawn there. The checks below go over what that would have changed: the driver, the
    // pawn's vehicle and the player's restrictions.
    vehicle->HandleCoDriverEnterVehicle(pawn, QVS_Driver);
    EXPECT_EQ(log.Count("AQVehicle::HandleCoDriverEnterVehicle. Internal Error. Only non driver seats allowed.", "LogQVehicle"), 1);
    EXPECT_FALSE(vehicle->HasDriver());
    EXPECT_EQ(pawn->GetVehicle(), nullptr);
    EXPECT_FALSE(Server()->IsControlRestricted(QCR_Movement));

    // A real driver is seated first, so that the handler for leaving has somebody it could wrongly
    // put out.
    ASSERT_TRUE(vehicle->EnterVehicleBySeatGroup(pawn, QVSG_Driver));
    TickFrames(5);
    vehicle->HandleCoDriverLeaveVehicle(QVS_Driver);
    EXPECT_EQ(log.Count("AQVehicle::HandleCoDriverLeaveVehicle. Internal Error. Only non driver seats allowed.", "LogQVehicle"), 1);
    EXPECT_EQ(vehicle->GetDriver(), pawn);
    EXPECT_EQ(pawn->GetVehicle(), vehicle);
    // Control is checked too: the driver might keep his seat and still lose the vehicle if part of
    // the leaving were carried out.
    EXPECT_EQ(Server()->GetPawn(), vehicle);
}
}  // namespace

namespace
{
// The walker holds on while anybody still sits in the car: the driver getting out leaves him
// holding on for the passenger, and the passenger, the last one out, shakes him off. The grab itself
// goes through the grab component's overlap, as the trigger would report it.
TEST_F(QPlayerControllerVehicleTest, AGrabbingWalkerHoldsOnWhileAPassengerRemainsAndLetsGoWhenTheLastOccupantLeaves)
{
    StartServer(2);
    TickFrames(5);
    AQTestUpgradeVehicle* vehicle = SpawnVehicle(FVector(300.0f, 0.0f, 0.0f));
    UQAiPawnGrabComponent* grab = vehicle->m_pawnGrabComponent;
    AQPawnPlayer* driver = ServerPawn(0);
    AQPawnPlayer* passenger = ServerPawn(1);
    ASSERT_TRUE(driver && passenger);
    // Turned before anybody gets in. With the vehicle at its first rotation, a view that had not
    // been set at all could look the same as one that follows the car.
    vehicle->SetActorRotation(FRotator(0.0f, 60.0f, 0.0f));
    ASSERT_TRUE(vehicle->EnterVehicle(driver, QVS_Driver));
    // the driver's view starts along the car, tilted by the camera's pitch
    EXPECT_NEAR(FRotator::NormalizeAxis(Server()->GetControlRotation().Yaw), 60.0f, 0.01f);
    EXPECT_NEAR(FRotator::NormalizeAxis(Server()->GetControlRotation().Pitch), vehicle->m_cameraPitchAngle, 0.01f);
    ASSERT_TRUE(vehicle->EnterVehicle(passenger, QVS_FrontRow_Right));
    TickFrames(5);
    // The offset follows the vehicle's turn of 60 degrees, which gives about 200 along x and 346
    // along y. A plain (400, 0, 0) would put the walker beside the line to the trigger.
    AQPawnAI* walker = SpawnWalker(vehicle, vehicle->GetActorForwardVector() * 400.0f);
    grab->OnTriggerOverlap(walker, vehicle->m_grabTrigger, 0, false, FHitResult());
    TickFrames(2);
    ASSERT_TRUE(grab->IsPawnGrabbing(walker)) << Warnings();

    // The grab needed a driver to start, but holding on does not need one: as long as the front
    // seat is taken, the walker stays.
    ASSERT_TRUE(vehicle->LeaveVehicle(driver));
    TickFrames(2);
    EXPECT_FALSE(vehicle->HasDriver());
    EXPECT_TRUE(grab->IsPawnGrabbing(walker)) << "a passenger remains";

    ASSERT_TRUE(vehicle->LeaveVehicle(passenger));
    TickFrames(2);
    EXPECT_FALSE(vehicle->HasDriverOrPassenger());
    // The passenger was the last one out. The walker goes through the vehicle's own handling of
    // the exit, as the test makes no call to the grab component for it.
    EXPECT_FALSE(grab->IsPawnGrabbing(walker));
    EXPECT_FALSE(grab->IsAnyPawnGrabbing());
}
}  // namespace
