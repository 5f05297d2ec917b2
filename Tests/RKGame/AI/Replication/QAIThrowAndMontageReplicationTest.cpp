// Behaviours run on the server reach both players: a floater's throw node throws its long blob at the
// near player and both clients start the same throw trait with their copy of the blob and hear of the
// weapon's throw; an agent taken over by PlayCustomMontageAI plays its montage on both clients.
#include "AI/Behavior/Nodes/QAIThrowNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Navigation/NavMeshBuilder.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/AI/Behavior/QAITestBlobWeapon.h"
#include "RKGame/AI/Replication/QAITwoClientAITest.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_AIThrow.h"
#include "Weapons/Components/QWeaponComponentThrowingAI.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QWeapon.h"

#include <gtest/gtest.h>

namespace
{
// A single test runs a floater's throw and a performer's montage on a server with two clients,
// then compares what each machine wrote down. Agents keep arrays of the throw starts and montage
// requests that reach them, so a client copy's arrays show what arrived there. The fixture arms
// the floater, and a factory builds its behaviour and leaves the throw node in a global. From that
// node the test takes the expected launch velocity before the first tick, then checks it on the
// server and on both clients.
constexpr float ThrowRepFloorZ = -100.0f;  // the top of the test floor

// The throw trait as its script plays it on every machine: each start is written down and taken.
class UQThrowRepTrait : public UQTrait_AIThrow
{
    DECLARE_CLASS(UQThrowRepTrait, UQTrait_AIThrow)
public:
    using Super::Super;
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        // Both arrays grow together, so index 0 in each describes the same start: the throw's type
        // here, the weapon thrown in the other.
        m_types.Add(data.m_byteParam1);
        m_weapons.Add(data.m_objectParam1);
        // The parent's OnActivateTrait is not called, so this is the override's only answer to the
        // start.
        ActivatedTrait();
    }
    TArray<uint8> m_types;
    TArray<UObject*> m_weapons;
};

// An agent every machine builds with the throw trait, heard of at once by the players.
class AQThrowRepAI : public AQPawnAI
{
    DECLARE_CLASS(AQThrowRepAI, AQPawnAI)
public:
    explicit AQThrowRepAI(const FObjectInitializer& init) : Super(init)
    {
        // The single entry begins at distance 0 and has no interval, so it covers the watcher too,
        // 1500 units from the floater and about 2435 from the performer.
        FQActorReplicationLODData nearEntry;
        nearEntry.m_distance = 0.0f;
        nearEntry.m_updateFrequency = 0;
        m_replicationLOD.Add(nearEntry);
        // Added in the constructor because that runs for the server's pawn and for the clients'
        // copies alike; the test relies on GetThrowTrait finding it on all of them.
        m_traitBlueprints.Add(UQThrowRepTrait::StaticClass());
        // A montage plays through an animation instance, so the mesh needs a class for one.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    }
    UQThrowRepTrait* GetThrowTrait() const { return Cast<UQThrowRepTrait>(GetTraitByName(FName("QTrait_Throw"))); }
    // Every machine's montage request, as the multicast hands it over.
    float PlayCustomMontage(UAnimMontage* montage, float rootMotionScale, FVector worldLoc, FRotator worldRot, float interpSpeed, FRotator rotationRate,
                            bool disableHitReactions, bool disableCollision, float inPlayRate, bool disableAvoidance) override
    {
        // Written down before the parent runs, so the array counts requests that arrived, whatever
        // the parent then does with them.
        m_montagesAsked.Add(montage);
        return Super::PlayCustomMontage(montage, rootMotionScale, worldLoc, worldRot, interpSpeed, rotationRate, disableHitReactions, disableCollision,
                                        inPlayRate, disableAvoidance);
    }
    TArray<UAnimMontage*> m_montagesAsked;
};

class AQThrowRepPlayerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQThrowRepPlayerPawn, AQPawnPlayer)
public:
    using Super::Super;
    void BeginPlay() override
    {
        Super::BeginPlay();
        // The launch velocity is computed once from the target's position, so the players must not
        // fall or drift afterwards. Done after the parent's BeginPlay, so that nothing there can
        // switch the tick back on.
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
};

class AQThrowRepGameInfo : public AQTestGameInfoWithAI
{
    DECLARE_CLASS(AQThrowRepGameInfo, AQTestGameInfoWithAI)
public:
    explicit AQThrowRepGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQThrowRepPlayerPawn::StaticClass(); }
};

// RunBehavior is given only the factory, so the test reaches the node the factory built through
// this pointer. It does not own the node.
QAIThrowNode* g_throwRepNode = nullptr;

QAIBehaviorNode* ThrowRepFactory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
{
    QAIBehaviorNode* root = QAIBuildBehavior(component, parent, QAICT_Sequence, "Floater", "");
    g_throwRepNode = QAIBuildThrow(root, "throw");
    // Must be the blackboard entry the test fills with the near player before it runs the
    // behaviour.
    g_throwRepNode->m_targetEntry = QAIBBE_Target;
    g_throwRepNode->m_gotoProcedure.m_acceptanceRadius = 50.0f;
    g_throwRepNode->m_gotoProcedure.m_allowPartialPath = true;
    return QAIFinishBehavior(g_throwRepNode);
}
}  // namespace

IMPLEMENT_CLASS(UQThrowRepTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQThrowRepAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQThrowRepPlayerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQThrowRepGameInfo, "/Script/RKGameTests", CLASS_None)

class QAIThrowAndMontageReplicationTest : public FQAITwoClientAITest
{
protected:
    // Only stores the game mode and the floor builder; the test body starts the server afterwards.
    void SetUp() override { SetUpWithGameMode(AQThrowRepGameInfo::StaticClass()); }
    void TearDown() override
    {
        // The global outlives the test, and a stale node would let a later null check pass. It is
        // cleared before the worlds are torn down.
        g_throwRepNode = nullptr;
        QAIBehaviorFactoryList::Reset();
        FGameFrameworkNetTest::TearDown();
    }
    AQThrowRepAI* SpawnAgent(const FVector& feet) { return FQAITwoClientAITest::SpawnAgent<AQThrowRepAI>(feet); }
    // Builds a carried throw weapon by hand on the server. Both blobs share one class, so the item
    // name is what tells them apart.
    AQTestBlobWeapon* GiveBlob(AQPawnAI* pawn, FName itemName)
    {
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        FActorSpawnParameters params;
        params.Owner = pawn;
        params.Instigator = pawn;
        params.bNoFail = true;
        AQTestBlobWeapon* weapon =
            ServerWorld()->SpawnActor<AQTestBlobWeapon>(AQTestBlobWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The weapon is not drawn into a hand here, so its throwing component is made the active
        // one directly.
        weapon->ActivateComponentThrowing(weapon->m_throwing);
        UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(pawn->GetInventory());
        item->m_itemName = itemName;
        item->m_itemCount = 10;
        item->m_isStackable = true;
        // Item and weapon are linked in both directions before the inventory gets the item, so it
        // does not hold a half-built one.
        item->SetItemActor(weapon);
        weapon->SetInventoryItem(item);
        pawn->GetInventory()->m_inventoryItems.Add(item);
        return weapon;
    }
};

// The throw is finished on the server before the montage starts; the ticks after the montage
// request also give the throw time to reach the clients, so one loop at the end checks both.
TEST_F(QAIThrowAndMontageReplicationTest, AFloatersLongThrowAndAScriptedMontageAreSeenByBothPlayers)
{
    StartServer(2);
    ASSERT_TRUE(BuildNavMesh());
    APawn* target = ServerControllerOf(0)->GetPawn();
    APawn* watcher = ServerControllerOf(1)->GetPawn();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(watcher, nullptr);
    // An actor's location is its capsule's centre, so feet on the floor at -100 put it at -10.
    // SpawnAgent adds the same 90.
    target->SetActorLocation(FVector(1200, 0, ThrowRepFloorZ + 90));
    watcher->SetActorLocation(FVector(0, 1500, ThrowRepFloorZ + 90));

    AQThrowRepAI* floater = SpawnAgent(FVector(0, 0, ThrowRepFloorZ));
    // The close blob goes in first, so finding the long one in the trait's record shows it was
    // chosen and not merely the first item.
    GiveBlob(floater, FName("QWP_FloaterCloseThrowBlob"));
    AQTestBlobWeapon* longBlob = GiveBlob(floater, FName("QWP_FloaterThrowLongBlob"));
    AQThrowRepAI* performer = SpawnAgent(FVector(-800, -800, ThrowRepFloorZ));
    // The clients need their copies before the throw: a weapon reference sent to a client resolves
    // only to an actor that exists there.
    TickFrames(10);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(FindClientCopy(client, floater), nullptr);
        ASSERT_NE(FindClientCopy(client, performer), nullptr);
        ASSERT_NE(FindClientCopy(client, longBlob), nullptr);
        ASSERT_NE(FindClientCopy(client, floater)->GetThrowTrait(), nullptr) << "every machine has the trait";
    }

    // perception as the sensors leave it: the near player is seen now. The list checks every tick
    // whether the floater may attack what it holds; this player has no team, so it stays a target
    // the way a sensing volume forces one into combat
    AQAIController* controller = floater->GetAIController();
    FQAITarget* record = controller->GetTargetListComponent()->GetAndCreateTarget(target, true);
    ASSERT_NE(record, nullptr);
    record->m_isValidTarget = true;
    record->m_isInSight = true;
    record->m_isSpotted = true;
    record->m_isForcedToCombat = true;
    record->m_lastSensedTime = record->m_lastSeenTime = ServerWorld()->GetTimeSeconds();
    record->m_lastSensedLocation = target->GetActorLocation();
    // The target list and the blackboard are filled separately; the throw node takes its target
    // from this entry.
    controller->GetBehaviorComponent()->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = target;
    controller->GetBehaviorComponent()->RunBehavior(&ThrowRepFactory, FQS_AIBehaviorCreationData());
    ASSERT_NE(g_throwRepNode, nullptr);
    // Taken before any tick, while the node has just been built and the floater still stands where
    // it will be asked to throw from.
    const FVector expectedLaunch = g_throwRepNode->m_throwProcedure.ComputeThrowVelocity(target->GetActorLocation());
    UQThrowRepTrait* serverTrait = floater->GetThrowTrait();
    ASSERT_NE(serverTrait, nullptr);
    // Stops at the first start, and gives up after 30 ticks so that a missing throw fails the next
    // check instead of hanging.
    for (int32 frame = 0; frame < 30 && serverTrait->m_types.Num() == 0; ++frame) Tick();
    ASSERT_EQ(serverTrait->m_types.Num(), 1) << "the floater threw";
    EXPECT_EQ(serverTrait->m_types[0], uint8(QEAITT_Long));
    EXPECT_EQ(serverTrait->m_weapons[0], longBlob);
    // The tolerance is per axis: for an expected 600, anything from 599 to 601 passes.
    EXPECT_TRUE(longBlob->m_throwing->m_throwingRepData.m_desiredProjectileVelocity.Equals(expectedLaunch, 1.0f));

    // the montage of an agent a script took over
    // a montage every machine reaches by its path, as content is
    UPackage* package = CreatePackage(nullptr, *FString("/Game/Tests/Montages/AM_RepWave"));
    // References to assets travel as path names, so the montage gets a named package. Server and
    // clients share one process, so the path leads them all to this same object and pointers can
    // be compared.
    UAnimMontage* montage = NewObject<UAnimMontage>(package, UAnimMontage::StaticClass(), FName("AM_RepWave"));
    montage->SequenceLength = 2.0f;
    montage->BlendIn.SetBlendTime(0.0f);
    montage->BlendOut.SetBlendTime(0.0f);
    // A montage made in code has no section or slot of its own; it needs a section to start in and
    // a slot to play through.
    montage->AddAnimCompositeSection("Default", 0.0f);
    montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
    // Only plain pointers hold the montage, so garbage collection could take it during the ticks.
    montage->AddToRoot();
    performer->PlayCustomMontageAI(nullptr, QAIMVM_NoneSet, 0.0f, montage, 1.0f, QAIS_NoneSet, true, true);
    TickFrames(10);
    EXPECT_EQ(performer->m_pendingMontage, montage);
    // Comparing the whole list also catches a second request for the same montage.
    EXPECT_EQ(performer->m_montagesAsked, TArray<UAnimMontage*>({montage}));

    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client == 0 ? "the targeted player" : "the watching player");
        const AQThrowRepAI* floaterCopy = FindClientCopy(client, floater);
        const UQThrowRepTrait* trait = floaterCopy->GetThrowTrait();
        // Stops here on an empty list, since index 0 is read next.
        ASSERT_EQ(trait->m_types.Num(), 1) << "the throw trait started once";
        EXPECT_EQ(trait->m_types[0], uint8(QEAITT_Long));
        AQTestBlobWeapon* blobCopy = FindClientCopy(client, longBlob);
        // The client's copy is a different actor from the server's longBlob, so the comparison is
        // with the copy found in this client's world.
        EXPECT_EQ(trait->m_weapons[0], blobCopy) << "with this machine's copy of the long blob";
        EXPECT_TRUE(blobCopy->m_throwing->m_throwingRepData.m_desiredProjectileVelocity.Equals(expectedLaunch, 1.0f))
            << *blobCopy->m_throwing->m_throwingRepData.m_desiredProjectileVelocity.ToString();
        const AQThrowRepAI* performerCopy = FindClientCopy(client, performer);
        EXPECT_EQ(performerCopy->m_montagesAsked, TArray<UAnimMontage*>({montage})) << "the montage is played here too, once";
    }
    // Undoes AddToRoot, so the montage can be collected after the test.
    montage->RemoveFromRoot();
}
