// The base pawn's construction and lifecycle: defaults and components, idle variations, team,
// full health at start, what reaches clients (initial-only fields, the death record, the inventory),
// possession notices and destruction.
#include "AI/Controllers/QAIController.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Animation/AnimMontageInstance.h"
#include "Animation/Skeleton.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/PlayerController.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QSkillsComponent.h"

#include "RKGame/RPG/SkillTestSupport.h"

#include <gtest/gtest.h>
#include "Net/UnrealNetwork.h"

namespace
{
// A trait that counts the possession notices it gets.
class UQPossessionTrait : public UQTrait
{
    DECLARE_CLASS(UQPossessionTrait, UQTrait)
public:
    explicit UQPossessionTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("PossessionTrait");
        // Tests put this trait straight into one pawn's m_traits and read the counters on that
        // same object, so nothing about it has to cross the network.
        m_shouldReplicate = false;
    }
    void OnPawnGainedController() override { ++m_possessed; }
    void OnPawnLostController() override { ++m_unpossessed; }
    // Counters rather than flags, so a notice delivered twice reads 2 and fails the tests that
    // expect exactly 1.
    int32 m_possessed = 0;
    int32 m_unpossessed = 0;
};
}
// Stands outside the unnamed namespace but can still name the class. It supplies the class object
// that StaticClass() hands to NewObject in the possession tests.
IMPLEMENT_CLASS(UQPossessionTrait, "/Script/RKGameTests", CLASS_None)

class QPawnTest : public FQPawnTest
{
};

TEST_F(QPawnTest, ConstructionGivesTheDefaultsComponentsAndCollision)
{
    // The argument is the number of connected clients, which FindClientCopy and ServerControllerOf
    // address from index 0. Zero is enough where nothing has to replicate.
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    // ASSERT ends the test at once, which is needed before a pointer is dereferenced; EXPECT
    // records the failure and lets the remaining checks run.
    ASSERT_NE(pawn, nullptr);
    EXPECT_FLOAT_EQ(pawn->GetMaxHealth(), 100.0f);
    EXPECT_EQ(pawn->m_weaponSocketName, FName("Weapon_R"));
    EXPECT_EQ(pawn->m_traitBurningName, FName("QTrait_Burning"));
    EXPECT_EQ(pawn->m_leftFootBoneName, FName("Ankle_L"));
    EXPECT_EQ(pawn->m_zombieficationCondition, QZC_KilledByZombie);
    EXPECT_EQ(pawn->m_noiseRangeFootstepSprint, QAINR_NoNoise);
    EXPECT_FLOAT_EQ(pawn->m_pawnDiedTimeStamp, -100000.0f);
    EXPECT_FALSE(pawn->m_useEpicRootMotionPreReplication);

    ASSERT_NE(pawn->m_pawnHealth, nullptr);
    EXPECT_EQ(pawn->m_pawnHealth->GetFName(), FName("HealthComp"));
    EXPECT_NE(pawn->m_decoDamageEvent, nullptr);
    EXPECT_NE(pawn->m_skillsComponent, nullptr);
    EXPECT_NE(pawn->m_featsComponent, nullptr);
    EXPECT_NE(pawn->m_interactionComponent, nullptr);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    // The typed getter and this field must name the same object, or the speed and crouch settings
    // checked below would belong to a component that users of the field never see.
    EXPECT_EQ(pawn->m_characterMovement, movement);
    EXPECT_FLOAT_EQ(movement->MaxWalkSpeed, 440.0f);
    EXPECT_TRUE(movement->CanEverCrouch());
    EXPECT_TRUE(movement->CanEverJump());

    UCapsuleComponent* capsule = pawn->GetCapsuleComponent();
    // TheCapsuleBoxUsesTheSmallestAbsoluteScale works from this radius of 40 and half height of
    // 90, so its numbers change along with these.
    EXPECT_FLOAT_EQ(capsule->GetUnscaledCapsuleRadius(), 40.0f);
    EXPECT_FLOAT_EQ(capsule->GetUnscaledCapsuleHalfHeight(), 90.0f);
    EXPECT_EQ(capsule->GetCollisionObjectType(), ECC_GameTraceChannel1);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_Camera), ECR_Ignore);
    EXPECT_EQ(capsule->GetCollisionResponseToChannel(ECC_GameTraceChannel2), ECR_Block);

    // Every attribute the pawn registers is there, with its base value.
    UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    float speed = 10.0f;
    // Only the return value is checked, which tells that the attribute is found by name. The 10
    // merely initialises the float that is passed along.
    EXPECT_TRUE(attributes->QueryAttributeForValue(QGameplayNames::PawnMovementSpeedModifier, nullptr, speed));
    float repair = 10.0f;
    EXPECT_TRUE(attributes->QueryAttributeForValue(QGameplayNames::DurableWeaponRepairTime, nullptr, repair));
    // with no modifier a value adjusted by an attribute stays as it is (the neutral 1 is not added)
    float adjusted = 5.0f;
    // False reports that nothing was adjusted. Adding the neutral 1 would turn 5 into 6, so the
    // value is compared exactly.
    EXPECT_FALSE(attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnMovementSpeedModifier, nullptr, adjusted));
    EXPECT_EQ(adjusted, 5.0f);
}

TEST_F(QPawnTest, TenServerPawnsGetIdleVariationsInTurn)
{
    // A client in the same process makes copies of the pawns in between: only the server counts.
    StartServer(1);
    // The counter goes up before it is used and wraps at four, so pawn i gets (i + 1) % 4: pawn 3
    // gets 0 and pawn 9 gets 2. If the client's copy also took a number, the second server pawn
    // would get 3 instead of 2.
    const int32 expected[] = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    for (int32 i = 0; i < 10; ++i)
    {
        // The pawns stand 100 apart and their capsules are 80 wide, so neighbours do not overlap
        // when they spawn.
        AQTestPawn* pawn = SpawnPawn(FVector(100.0f * i, 0.0f, 0.0f));
        ASSERT_NE(pawn, nullptr);
        EXPECT_EQ(pawn->m_idleVariation, expected[i]) << "pawn " << i;
        // The copy exists only after the server has sent the pawn and the client has spawned it,
        // so frames must run before the lookup.
        TickFrames(2);
        const AQTestPawn* copy = FindClientCopy(0, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_idleVariation, expected[i]) << "pawn " << i;
    }
}

TEST_F(QPawnTest, WithoutIdleVariationsEveryPawnPlaysTheFirst)
{
    StartServer(0);
    AQTestPawn* first = SpawnPawn();
    EXPECT_EQ(first->m_idleVariation, 1);
    // The base class has no variations.
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(SpawnPawn<AQPawn>(FVector(100.0f * (i + 1), 0.0f, 0.0f))->m_idleVariation, 0);
    // The three base pawns must leave the counter at 0, so this pawn gets 0 + 1 = 1. Had they left
    // it at the first pawn's 1, this one would get 2.
    EXPECT_EQ(SpawnPawn(FVector(900.0f, 0.0f, 0.0f))->m_idleVariation, 1);  // the counter wrapped to 0
}

TEST_F(QPawnTest, AnUnseenPawnIsDestroyedOnTheServer)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    // Takes the pawn past the one second limit before the call, which decides at that moment and
    // is not repeated.
    AdvanceSeconds(1.5f);
    pawn->DestroyWhenUnseen();  // a dedicated server renders nothing: unseen for over a second
    // A destroyed actor stays in memory until garbage collection, so the pointer can still be read
    // and the mark on the object is what shows the destruction.
    EXPECT_TRUE(pawn->IsPendingKillPending());
}

TEST_F(QPawnTest, APawnWithoutPlayerStateReportsNoTeamAndAPlayerStateGivesItsTeam)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    EXPECT_EQ(pawn->GetTeamIndex(), QTI_NoTeam);
    // Pins the number behind the name: a team inserted ahead of it in the enum would shift the
    // value and fail here.
    EXPECT_EQ(static_cast<int32>(pawn->GetTeamIndex()), 19);
    pawn->SetTeamIndex(QTI_Team2);  // no player state: nothing to set
    EXPECT_EQ(pawn->GetTeamIndex(), QTI_NoTeam);

    AQPlayerReplicationInfo* playerState =
        ServerWorld()->SpawnActor<AQPlayerReplicationInfo>(AQPlayerReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // Assigned by hand, without a controller, so the test covers only the pawn passing its team
    // reads and writes on to the player state.
    pawn->PlayerState = playerState;
    pawn->SetTeamIndex(QTI_Team3);
    EXPECT_EQ(pawn->GetTeamIndex(), QTI_Team3);
    EXPECT_EQ(playerState->GetTeamIndex(), QTI_Team3);
}

TEST_F(QPawnTest, APawnStartsAtFullHealthWhateverItsComponentSays)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    ASSERT_NE(pawn->m_pawnHealth, nullptr);
    EXPECT_FLOAT_EQ(pawn->m_pawnHealth->m_health, 100.0f);
    pawn->m_maxHealth = 100.0f;
    pawn->m_pawnHealth->m_health = 50.0f;
    // Both the current and the old value are lowered, so the checks below show that each is raised
    // again and not just the one that is broadcast.
    pawn->m_pawnHealth->m_oldHealth = 50.0f;
    TArray<float> broadcasts;
    pawn->m_pawnHealth->OnHealthChangedDelegate.AddLambda([&broadcasts](float health) { broadcasts.Add(health); });
    // The engine already ran this while constructing the pawn. Calling it again repeats the start
    // health step on a pawn at 50: health goes from 50 to 100 with one broadcast carrying 100.
    pawn->PostInitProperties();
    EXPECT_FLOAT_EQ(pawn->m_pawnHealth->m_health, 100.0f);
    EXPECT_FLOAT_EQ(pawn->m_pawnHealth->m_oldHealth, 100.0f);
    ASSERT_EQ(broadcasts.Num(), 1);
    EXPECT_FLOAT_EQ(broadcasts[0], 100.0f);
    pawn->PostInitProperties();  // already full: no second broadcast
    EXPECT_EQ(broadcasts.Num(), 1);
}

TEST_F(QPawnTest, ALateClientSeesTheInitialOnlyFieldsOnceAsTheyWereWhenItJoined)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn();
    UQTestFireTrait* trait = AddRunningTrait(pawn, "QTrait_Early", true);
    // Both flags must be set before the first tick, because the trait list a client gets is made
    // when the pawn is first sent to it.
    trait->m_shouldReplicate = true;
    trait->m_initialReplication = true;
    TickFrames(3);
    AQTestPawn* early = FindClientCopy(0, pawn);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->m_idleVariation, 1);
    ASSERT_EQ(early->m_initialTraitReplicationData.Num(), 1);
    EXPECT_EQ(early->m_initialTraitReplicationData[0].m_traitName, FName("QTrait_Early"));

    // Changes after the first bunch do not reach a client that has the pawn already.
    pawn->m_idleVariation = 7;
    // With push model replication an unmarked property may not even be compared. The mark makes
    // sure that the value stays at 1 on the client because the field is initial only, and not
    // because the change went unnoticed.
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_idleVariation, pawn);
    UQTestFireTrait* later = AddRunningTrait(pawn, "QTrait_Later", false);
    later->m_shouldReplicate = true;
    later->m_initialReplication = true;
    TickFrames(3);
    EXPECT_EQ(early->m_idleVariation, 1);
    EXPECT_EQ(early->m_initialTraitReplicationData.Num(), 1);

    // A client that joins now gets the current values in its first bunch, and only those.
    const int32 lateClient = AddClient();
    TickFrames(3);
    AQTestPawn* late = FindClientCopy(lateClient, pawn);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->m_idleVariation, 7);
    // The late client gets both traits in the order they were added, while the early client still
    // holds one entry. Each client keeps the list as it stood when the pawn was first sent to it.
    ASSERT_EQ(late->m_initialTraitReplicationData.Num(), 2);
    EXPECT_EQ(late->m_initialTraitReplicationData[1].m_traitName, FName("QTrait_Later"));
    // Repeats the first change for the late client: having received 7 in its first bunch, it must
    // not follow to 8.
    pawn->m_idleVariation = 8;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_idleVariation, pawn);
    TickFrames(3);
    EXPECT_EQ(late->m_idleVariation, 7);
}

TEST_F(QPawnTest, OnlyRunningReplicatedTraitsWithANameMakeTheInitialState)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn();
    // Only the first row meets every condition and each other row breaks exactly one, so a check
    // that gets lost lets its row through and raises the count above 1.
    struct FCase
    {
        const char* m_name;
        bool m_running, m_replicate, m_initial;
    } cases[] = {
        {"Shown", true, true, true},
        {"NotRunning", false, true, true},
        {"NotReplicated", true, false, true},
        {"NotInitial", true, true, false},
        {"", true, true, true},  // a nameless trait can not be started by name: left out, not fatal
    };
    for (const FCase& c : cases)
    {
        UQTestFireTrait* trait = AddRunningTrait(pawn, c.m_name, false);
        // Overwrites the state that AddRunningTrait left behind. A trait in the background counts
        // as running, so the list is not limited to the foreground trait.
        trait->m_state = c.m_running ? QTS_Background : QTS_Stopped;
        trait->m_shouldReplicate = c.m_replicate;
        trait->m_initialReplication = c.m_initial;
    }
    // The capture must exist before the first tick, since the error for the nameless trait is
    // logged while the pawn's first bunch is being made.
    FLogCapture log;
    TickFrames(3);
    AQTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(log.Contains("UQTrait::CreateInitialReplicationTraitData: trait with no m_name", "LogQTrait", ELogVerbosity::Error));
    ASSERT_EQ(copy->m_initialTraitReplicationData.Num(), 1);
    EXPECT_EQ(copy->m_initialTraitReplicationData[0].m_traitName, FName("Shown"));
}

TEST_F(QPawnTest, TheDeathRecordReachesClientsOnlyOnceThePawnIsTornOff)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn();
    TickFrames(3);
    AQTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);

    pawn->m_deathData.m_damage = 42.0f;
    pawn->m_deathData.m_hitBoneName = FName("Head");
    TickFrames(3);
    // The record was changed on the server and three frames have run, yet the copy still holds its
    // default 0: the data is held back while the pawn is alive to the network.
    EXPECT_FLOAT_EQ(copy->m_deathData.m_damage, 0.0f);

    FLogCapture log;
    // The message checked below is logged at Log, which the usual Display level filters out. The
    // category is global, so it is set back right after the ticks to keep other tests unaffected.
    LogQPawnDyingMP.SetVerbosity(ELogVerbosity::Log);
    // Tearing off ends replication after one last update, so the death record has to travel with
    // that update; afterwards the copy lives on by itself.
    pawn->TearOff();
    TickFrames(3);
    LogQPawnDyingMP.SetVerbosity(ELogVerbosity::Display);
    EXPECT_FLOAT_EQ(copy->m_deathData.m_damage, 42.0f);
    EXPECT_EQ(copy->m_deathData.m_hitBoneName, FName("Head"));
    EXPECT_TRUE(log.Contains("Cleaning AQPawn::TornOff"));
}

TEST_F(QPawnTest, TheInventoryIsSpawnedOnTheServerOnlyAndSetOnTheClient)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn();
    // A dynamic delegate binds only to a reflected function on a UObject, so a listener object is
    // used here in place of a lambda.
    UQInventorySetListener* serverListener = NewObject<UQInventorySetListener>(pawn);
    pawn->OnInventorySet.AddDynamic(serverListener, &UQInventorySetListener::OnInventorySet);
    TickFrames(3);
    AQTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);

    // A client may not make its own inventory.
    copy->SpawnInventory();
    EXPECT_EQ(copy->GetInventory(), nullptr);

    pawn->SpawnInventory();
    AQInventory* first = pawn->GetInventory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetOwner(), pawn);
    EXPECT_EQ(serverListener->m_count, 1);
    pawn->SpawnInventory();  // replaces the old one
    EXPECT_NE(pawn->GetInventory(), first);
    EXPECT_TRUE(first->IsPendingKillPending());
    EXPECT_EQ(serverListener->m_count, 2);

    UQInventorySetListener* clientListener = NewObject<UQInventorySetListener>(copy);
    copy->OnInventorySet.AddDynamic(clientListener, &UQInventorySetListener::OnInventorySet);
    // The inventory is an actor with its own channel. The pawn's reference to it can resolve on
    // the client only once the inventory's copy exists there.
    TickFrames(5);
    AQInventory* clientInventory = copy->GetInventory();
    ASSERT_NE(clientInventory, nullptr);
    EXPECT_EQ(clientInventory, FindClientCopy(0, pawn->GetInventory()));
    EXPECT_EQ(clientInventory->GetOwner(), copy);
    EXPECT_EQ(clientInventory->GetInstigator(), copy);
    // At least one, not exactly one: the test requires that the client is told, but leaves open
    // how many updates it takes until the inventory is complete.
    EXPECT_GE(clientListener->m_count, 1);
}

TEST_F(QPawnTest, AimingReachesEveryClient)
{
    StartServer(2);
    AQTestPawn* pawn = SpawnPawn();
    pawn->StartAiming();
    TickFrames(3);
    for (int32 client = 0; client < 2; ++client)
    {
        AQTestPawn* copy = FindClientCopy(client, pawn);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->IsAiming());
    }
    pawn->StopAiming();
    TickFrames(3);
    EXPECT_FALSE(FindClientCopy(0, pawn)->IsAiming());
}

TEST_F(QPawnTest, PossessionReachesEveryTraitAndTheGainedControllerEvent)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    UQPossessionTrait* trait = NewObject<UQPossessionTrait>(pawn, UQPossessionTrait::StaticClass(), FName("Possession"));
    // The trait is listed without being started by the test, so the notice has to go through
    // m_traits itself.
    pawn->m_traits.Add(trait);
    int32 gained = 0;
    pawn->OnPawnGainedController.AddLambda([&gained]() { ++gained; });
    AAIController* controller = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    controller->Possess(pawn);
    EXPECT_EQ(trait->m_possessed, 1);
    EXPECT_EQ(gained, 1);
    controller->UnPossess();
    EXPECT_EQ(trait->m_unpossessed, 1);
}

TEST_F(QPawnTest, DestructionCancelsRunningTraitsAndTakesTheInventoryAlong)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    UQTestFireTrait* foreground = AddRunningTrait(pawn, "Front", true);
    UQTestFireTrait* background = AddRunningTrait(pawn, "Back", false);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    // Must be fetched before Destroy, because the pawn lets go of its inventory and GetInventory
    // returns null afterwards.
    AQInventory* inventory = pawn->GetInventory();
    pawn->Destroy();
    EXPECT_FALSE(foreground->IsTraitRunning());
    EXPECT_FALSE(background->IsTraitRunning());
    EXPECT_TRUE(inventory->IsPendingKillPending());
    EXPECT_EQ(inventory->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_EQ(pawn->GetInventory(), nullptr);
    // The weapon is an actor of its own. The inventory empties the slot when it goes, but does not
    // destroy what was in it.
    EXPECT_FALSE(weapon->IsPendingKillPending());
}

TEST_F(QPawnTest, ThePawnIsNoBaseAndSpawnsNoControllerOfItsOwn)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    EXPECT_FALSE(pawn->CanBeBaseForCharacter(nullptr));
    // The engine's version spawns a controller when this class is set. Setting it rules out that
    // the null controller below comes merely from a missing class.
    pawn->AIControllerClass = AAIController::StaticClass();
    pawn->SpawnDefaultController();
    EXPECT_EQ(pawn->GetController(), nullptr);
}

TEST_F(QPawnTest, TheAssistListForgetsGoneAndOldAttackersAndEmptiesAtFullHealth)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    AQTestPawn* stays = SpawnPawn(FVector(200.0f, 0.0f, 0.0f));
    AQTestPawn* goes = SpawnPawn(FVector(400.0f, 0.0f, 0.0f));
    // Full health empties the list, so the pawn must be hurt for the entries to survive the first
    // tick.
    pawn->m_pawnHealth->SetHealth(50.0f);
    pawn->AddAssist(stays);
    pawn->AddAssist(goes);
    goes->Destroy();
    // Tick is called directly and world time stands still, so entries age by the delta passed in:
    // 30, then 59.9, which is still kept, then 60.1, which is past the limit. The destroyed
    // attacker goes at the first tick whatever its age.
    pawn->Tick(30.0f);
    ASSERT_EQ(pawn->GetAssistList().Num(), 1);
    EXPECT_EQ(pawn->GetAssistList()[0].m_object.Get(), stays);
    pawn->Tick(29.9f);
    EXPECT_EQ(pawn->GetAssistList().Num(), 1);
    pawn->Tick(0.2f);  // 60 seconds old: gone
    EXPECT_TRUE(pawn->GetAssistList().IsEmpty());

    // This entry is only 0.1 seconds old at the next tick, so age cannot be what removes it; the
    // restored health must be.
    pawn->AddAssist(stays);
    pawn->m_pawnHealth->SetHealth(100.0f);
    pawn->Tick(0.1f);
    EXPECT_TRUE(pawn->GetAssistList().IsEmpty());
}

TEST_F(QPawnTest, TheCapsuleBoxUsesTheSmallestAbsoluteScale)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn(FVector(10.0f, 20.0f, 30.0f));
    // The smallest absolute scale is 0.5, so the radius is 40 * 0.5 = 20 and the half height 90 *
    // 0.5 = 45. Around (10, 20, 30) that gives -10 to 30, 0 to 40 and -15 to 75. Keeping the minus
    // sign would swap Min and Max.
    pawn->GetCapsuleComponent()->SetWorldScale3D(FVector(2.0f, -0.5f, 3.0f));
    const FBox box = pawn->GetCapsuleBoundingBox();
    EXPECT_TRUE(box.Min.Equals(FVector(-10.0f, 0.0f, -15.0f), 0.01f)) << *box.Min.ToString();
    EXPECT_TRUE(box.Max.Equals(FVector(30.0f, 40.0f, 75.0f), 0.01f)) << *box.Max.ToString();
}

TEST_F(QPawnTest, KickTimeIsTheLargestFloatUntilAKickHits)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    EXPECT_EQ(pawn->GetTimeSinceLastKick(), std::numeric_limits<float>::max());
    // Moves world time on before the kick, so a time measured from the start of the world would
    // read about 1.5 below and not 0.5.
    AdvanceSeconds(1.0f);
    pawn->SetKickAttackHitPawn();
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(pawn->GetTimeSinceLastKick(), 0.5f, 0.05f);
    pawn->ResetTimeSinceLastKick();
    EXPECT_EQ(pawn->GetTimeSinceLastKick(), std::numeric_limits<float>::max());
}

TEST_F(QPawnTest, AIIgnoringPlayersAndTraitsDecideWhetherAPawnIsAnAITarget)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    EXPECT_TRUE(pawn->CanBeAITarget());
    // This flag is static and so shared by all pawns. It is turned off again further down, both
    // for the trait check and for the tests that follow.
    AQPawn::s_aiIgnorePlayers = true;
    EXPECT_FALSE(pawn->CanBeAITarget());
    pawn->m_isAIControlledForTest = true;
    EXPECT_TRUE(pawn->CanBeAITarget());
    AQPawn::s_aiIgnorePlayers = false;
    UQTestFireTrait* trait = AddRunningTrait(pawn, "Hidden", true);
    // The ignore flag is off by now and the pawn was a valid target before, so only the trait can
    // cause the refusal.
    trait->m_disableAITargetting = true;
    EXPECT_FALSE(pawn->CanBeAITarget());
}

namespace
{
UAnimMontage* MakeMontage(const char* name, bool bTimeDilated)
{
    UAnimMontage* montage =
        NewObject<UAnimMontage>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UAnimMontage::StaticClass(), FName(name)));
    // Montage_Play refuses a montage without length. Ten seconds also keeps it playing well beyond
    // the time that the test advances.
    montage->SequenceLength = 10.0f;
    montage->BlendOut.SetBlendTime(5.0f);
    // Playback starts in a section, so a montage built in code needs at least one, beginning at 0.
    montage->AddAnimCompositeSection("Default", 0.0f);
    montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
    montage->bEnableTimeDilation = bTimeDilated;
    return montage;
}
}

TEST_F(QPawnTest, TimeDilationScalesOnlyTimeDilatedMontagesAndResetUndoesIt)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    pawn->GetMesh()->SetAnimInstanceClass(UAnimInstance::StaticClass());
    UAnimInstance* anim = pawn->GetMesh()->GetAnimInstance();
    ASSERT_NE(anim, nullptr);
    UAnimMontage* dilated = MakeMontage("Dilated", true);
    UAnimMontage* plain = MakeMontage("Plain", false);
    auto rateOf = [anim](const UAnimMontage* montage) {
        for (const FAnimMontageInstance* instance : anim->MontageInstances)
            if (instance && instance->Montage == montage) return instance->GetPlayRate();
        // No expected rate is negative, so a montage that is not playing fails the comparison
        // instead of passing by chance.
        return -1.0f;
    };
    anim->Montage_Play(dilated, 1.0f);
    // A duration of 0 sets no reset timer, so the dilation holds until ResetTimeDilation. The
    // montage started at rate 1 and ends up at 1 * 0.5.
    pawn->SetTimeDilation(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 0.5f);
    EXPECT_FLOAT_EQ(rateOf(dilated), 0.5f);
    pawn->ResetTimeDilation();
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 1.0f);
    EXPECT_FLOAT_EQ(rateOf(dilated), 1.0f);

    anim->Montage_Play(plain, 1.0f);
    pawn->SetTimeDilation(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(rateOf(plain), 1.0f);
    pawn->ResetTimeDilation();
    // The reset must skip the same montages as the scaling did. Dividing this one by 0.5 as well
    // would leave it at 2.
    EXPECT_FLOAT_EQ(rateOf(plain), 1.0f);

    // Refused amounts change nothing and leave no timer behind.
    FLogCapture log;
    // NaN and infinity are refused along with negative amounts. A plain test for less than zero
    // would let both through, since neither compares below zero.
    for (float amount : {-0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        pawn->SetTimeDilation(amount, 1.0f);
    EXPECT_EQ(log.Count("Negative time dilation values are not supported"), 3);
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 1.0f);
    EXPECT_FLOAT_EQ(rateOf(plain), 1.0f);

    // With a duration the reset comes by timer.
    pawn->SetTimeDilation(0.25f, 0.5f);
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 0.25f);
    AdvanceSeconds(0.6f);
    EXPECT_FLOAT_EQ(pawn->CustomTimeDilation, 1.0f);
}

TEST_F(QPawnTest, OnlyTheOwningClientSetsThePawnsAimingOnTheServer)
{
    StartServer(2);
    AQTestPawn* pawn = SpawnPawn();
    APlayerController* owner = ServerControllerOf(0);
    ASSERT_NE(owner, nullptr);
    // Possession makes client 0 the pawn's owner. The engine carries a client's server calls only
    // for actors which that client's connection owns.
    owner->Possess(pawn);
    TickFrames(5);
    AQTestPawn* ownerCopy = FindClientCopy(0, pawn);
    AQTestPawn* otherCopy = FindClientCopy(1, pawn);
    ASSERT_NE(ownerCopy, nullptr);
    ASSERT_NE(otherCopy, nullptr);

    // Another player's machine may change its own copy, but its call never reaches the server.
    otherCopy->StartAiming();
    TickFrames(5);
    EXPECT_FALSE(pawn->IsAiming());

    ownerCopy->StartAiming();
    TickFrames(5);
    EXPECT_TRUE(pawn->IsAiming());
    ownerCopy->StopAiming();
    TickFrames(5);
    EXPECT_FALSE(pawn->IsAiming());
    // This copy set itself to aiming earlier, and while the server's value stayed false there was
    // no change to send. The owner's switch to true and back is what made the server send a value
    // that overrides it.
    EXPECT_FALSE(otherCopy->IsAiming());  // the server's value came back to the other client
}

TEST_F(QPawnTest, OnlyAnAIPawnUnderTheGamesAIControllerIsAIControlled)
{
    StartServer(0);
    AQPawnAI* ai = SpawnPawn<AQPawnAI>();
    EXPECT_FALSE(ai->IsAIControlled());
    // The engine's own controller class is tried first, to show that being possessed by some AI
    // controller is not enough.
    AAIController* engineController = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    engineController->Possess(ai);
    EXPECT_FALSE(ai->IsAIControlled());
    engineController->UnPossess();
    AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    controller->Possess(ai);
    EXPECT_TRUE(ai->IsAIControlled());
    ai->SetActorRotation(FRotator(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(ai->GetLookRotation().Equals(FRotator(0.0f, 90.0f, 0.0f), 0.01f));

    AQTestPawn* pawn = SpawnPawn(FVector(300.0f, 0.0f, 0.0f));
    // The qualified name bypasses any override in the test pawn and asks the base class directly.
    EXPECT_FALSE(pawn->AQPawn::IsAIControlled());
}

TEST_F(QPawnTest, SkillsFeatsAndClassGoThroughThePawnsComponents)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    // The rows must come first, because a skill name without a row is refused, as "Unknown" shows
    // below.
    GiveTestSkillRows(pawn->m_skillsComponent, {"Sprinter"});
    EXPECT_TRUE(pawn->AddPawnSkill(FName("Sprinter")));
    // Adding a held skill succeeds without storing it again: the learned list checked below has a
    // single entry.
    EXPECT_TRUE(pawn->AddPawnSkill(FName("Sprinter")));  // already held
    EXPECT_FALSE(pawn->AddPawnSkill(NAME_None));
    EXPECT_FALSE(pawn->AddPawnSkill(FName("Unknown")));  // no row
    EXPECT_EQ(pawn->m_skillsComponent->GetAllLearnedSkills(), TArray<FString>{"Sprinter"});

    GiveTestFeatRows(pawn->m_featsComponent, {"Tough"});
    ASSERT_TRUE(pawn->m_featsComponent->AddFeat(FName("Tough")));
    EXPECT_TRUE(pawn->HasPawnFeat(FName("Tough")));
    EXPECT_TRUE(pawn->IsFeatEnabledOnPawn(FName("Tough")));
    // Holding a feat and having it enabled are separate states. Disabling changes only the second,
    // so HasPawnFeat still answers true.
    pawn->m_featsComponent->DisableFeat(FName("Tough"));
    EXPECT_TRUE(pawn->HasPawnFeat(FName("Tough")));
    EXPECT_FALSE(pawn->IsFeatEnabledOnPawn(FName("Tough")));
    EXPECT_FALSE(pawn->HasPawnFeat(FName("Other")));

    pawn->SetPawnClass(FName("Berserker"));  // no class component: nothing to switch
    EXPECT_EQ(pawn->GetCharacterClassComponent(), nullptr);

    pawn->SetGodMode(true);
    EXPECT_FALSE(pawn->bCanBeDamaged);
    pawn->SetGodMode(false);
    EXPECT_TRUE(pawn->bCanBeDamaged);
}

TEST_F(QPawnTest, ATeamChangeReachesThePlayerControllerAndTheScriptOncePerChange)
{
    StartServer(1);
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(controller->PlayerState);
    ASSERT_NE(playerState, nullptr);
    // The team is set before possession, so the pawn meets it on being possessed and reports one
    // change, from no team to Team3.
    playerState->SetTeamIndex(QTI_Team3);
    TArray<TPair<QE_TeamIndex, QE_TeamIndex>> changes;
    controller->OnPawnTeamChanged.AddLambda(
        [&changes](AQPlayerController*, QE_TeamIndex oldTeam, QE_TeamIndex newTeam) { changes.Add(TPair<QE_TeamIndex, QE_TeamIndex>(oldTeam, newTeam)); });
    AQTestPawn* pawn = SpawnPawn(FVector(0.0f, 0.0f, 500.0f));
    controller->Possess(pawn);
    ASSERT_EQ(pawn->GetTeamIndex(), QTI_Team3);
    ASSERT_EQ(changes.Num(), 1);
    EXPECT_EQ(changes[0].Key, QTI_NoTeam);
    EXPECT_EQ(changes[0].Value, QTI_Team3);

    pawn->RefreshTeam();  // nothing changed
    EXPECT_EQ(changes.Num(), 1);
    playerState->SetTeamIndex(QTI_Team5);
    // The refresh compares the player state's team with the one the pawn last reported, which is
    // why the earlier call stayed silent and this one reports Team3 to Team5.
    pawn->RefreshTeam();
    ASSERT_EQ(changes.Num(), 2);
    EXPECT_EQ(changes[1].Key, QTI_Team3);
    EXPECT_EQ(changes[1].Value, QTI_Team5);
}

TEST_F(QPawnTest, ABusyWeaponEndsAPlayersSprintAndFallingEndsHisCrouch)
{
    StartServer(1);
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    AQTestPawn* pawn = SpawnPawn(FVector(0.0f, 0.0f, 500.0f));
    controller->Possess(pawn);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    AQTestWeapon* offHand = GiveWeapon(pawn, QIST_OffHand);
    movement->m_isSprinting = true;
    // The first tick shows that an idle weapon in the off hand leaves the sprint alone, so the
    // stop after the second tick is due to the reload.
    pawn->Tick(FrameSeconds);
    EXPECT_TRUE(movement->IsSprinting());  // nothing busy
    offHand->m_isReloading = true;
    pawn->Tick(FrameSeconds);
    EXPECT_FALSE(movement->IsSprinting());

    movement->bWantsToCrouch = true;
    pawn->Falling();
    EXPECT_FALSE(movement->bWantsToCrouch);
}

TEST_F(QPawnTest, AClientsCopyTellsItsTraitsWhenItsControllerArrives)
{
    StartServer(1);
    AQTestPawn* pawn = SpawnPawn();
    TickFrames(3);
    AQTestPawn* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    UQPossessionTrait* trait = NewObject<UQPossessionTrait>(copy, UQPossessionTrait::StaticClass(), FName("Possession"));
    // Only the client's copy holds this trait, so the count can come only from the controller
    // arriving on the client and not from the server's Possess call.
    copy->m_traits.Add(trait);
    ServerControllerOf(0)->Possess(pawn);
    TickFrames(5);
    // Checked first, so that a controller which never arrived is told apart from a notice that was
    // not passed on.
    ASSERT_NE(copy->GetController(), nullptr);
    EXPECT_EQ(trait->m_possessed, 1);
}

TEST_F(QPawnTest, AKickIsUnderWayWhileTheKickWeaponMeleeAttacks)
{
    StartServer(0);
    AQTestPawn* pawn = SpawnPawn();
    EXPECT_FALSE(pawn->IsKickAttacking());  // no inventory
    AQTestWeapon* kick = GiveWeapon(pawn, QIST_OffHand);
    // GiveWeapon also provides the inventory. Emptying the slot leaves an inventory without a kick
    // weapon, and later ensures that the weapon counts through SetKickWeapon and not through the
    // off hand.
    pawn->GetInventory()->SetActiveItemActor(QIST_OffHand, nullptr);
    EXPECT_FALSE(pawn->IsKickAttacking());  // no kick weapon
    pawn->GetInventory()->SetKickWeapon(kick);
    EXPECT_FALSE(pawn->IsKickAttacking());
    kick->m_isMeleeAttacking = true;
    EXPECT_TRUE(pawn->IsKickAttacking());
    // QIST_Num is the number of slots and so lies one past the last valid index; the call must
    // refuse it and return false.
    EXPECT_FALSE(pawn->GetInventory()->SetActiveItemActor(QIST_Num, kick));  // no such slot
}
