// Fury mode's aligned finishers: the chain's widening target search, its choice of attack for the
// weapon in hand, its press buffering, lock and fallback to ordinary fire; the execution's choice of
// the attack that needs the least turning, its weapon, its held-back inputs and its end on the
// server's word; free sprinting while either runs; and what the server takes from a client (starts
// only in its own fury mode with rage, locks only from the pawn's own connection within reach, no
// execution target from a client).
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/Level.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Inventory/QEquippableActor_Fury.h"
#include "Inventory/QInventory.h"
#include "Net/NetLogLimiter.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_FuryAttackChain.h"
#include "Trait/QTrait_FuryExecution.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Inventory/QFireInputType.h"

#include <gtest/gtest.h>
#include "Net/UnrealNetwork.h"

namespace
{
// Shared by the bone that HandMesh adds and the attack that plays from it. The two have to match,
// or the attack would name a socket the mesh lacks.
const FName FuryHandBone("FuryHand");

// Attacks the shared victim trait takes; without a socket they face the victim.
class UQFuryTestStomp : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQFuryTestStomp, UQAlignedMeleeAttack)
public:
    // The arc name doubles as the attack's name: GiveExecutionWeapon copies it into the weapon's
    // definition, and ConfigureExecution refers to it by the same text.
    explicit UQFuryTestStomp(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Stomp"); }
};
// Equal to the stomp in all but its name. Between the two, the choice can only follow from the
// order of the lists or from the weapon ids, which is what the cases about ties and later entries
// need.
class UQFuryTestBackstab : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQFuryTestBackstab, UQAlignedMeleeAttack)
public:
    explicit UQFuryTestBackstab(const FObjectInitializer& init) : Super(init) { m_arcName = FName("Backstab"); }
};
// ... played from the attacker's hand as the attacker stands: no turning at all.
class UQFuryTestOwnYaw : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQFuryTestOwnYaw, UQAlignedMeleeAttack)
public:
    explicit UQFuryTestOwnYaw(const FObjectInitializer& init) : Super(init)
    {
        m_arcName = FName("Offered");
        m_attackerSocketName = FuryHandBone;
        // Leaves the turn at 0 whatever the attacker's yaw. In the execution's cases the pawn
        // stands 10 degrees off, so this attack beats the two that have to turn.
        m_rotateAttackerToVictim = false;
    }
};

// A class of its own, so that the execution's m_executionWeapon can name the item that
// GiveExecutionWeapon adds to the inventory.
class UQFuryTestWeaponItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQFuryTestWeaponItem, UQInventoryItem_Weapon)
public:
    using Super::Super;
};

// What the next chain made gets as its attacks: (blueprint, weapon ids).
TArray<TPair<UClass*, FString>> g_furyChainAttacks;

// Reads g_furyChainAttacks once, in the constructor. The list must be set before the pawn is
// spawned; a later change does not reach a chain that already exists.
class UQFuryTestChain : public UQTrait_FuryAttackChain
{
    DECLARE_CLASS(UQFuryTestChain, UQTrait_FuryAttackChain)
public:
    explicit UQFuryTestChain(const FObjectInitializer& init) : Super(init)
    {
        for (const TPair<UClass*, FString>& entry : g_furyChainAttacks)
        {
            FQS_FuryAttack& attack = m_furyAttacks.Emplace_GetRef();
            attack.m_alignedAttackBlueprint = entry.Key;
            attack.m_supportedWeaponClasses = entry.Value;
        }
    }
};

// The fury equippable of content that fires on the server, playing the execution.
class AQFuryTestEquippable : public AQEquippableActor_Fury
{
    DECLARE_CLASS(AQFuryTestEquippable, AQEquippableActor_Fury)
public:
    explicit AQFuryTestEquippable(const FObjectInitializer& init) : Super(init)
    {
        // Lets the last test send the fury input through the server's own start of fire, where the
        // server's rage has to be checked.
        m_startFireOnServer = true;
        m_furyAttackTraitName = FName("QTrait_FuryExecution");
    }
};

// A player pawn with both sides of the aligned pair, both fury traits, a hand bone on its mesh and a
// team the test sets.
class AQFuryTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQFuryTestPawn, AQPawnPlayer)
public:
    explicit AQFuryTestPawn(const FObjectInitializer& init) : Super(init)
    {
        // The chain stands here as its test subclass, yet Chain() finds it as
        // "QTrait_FuryAttackChain", since the subclass sets no other name.
        m_traitBlueprints = {UQTestAlignedAttackerTrait::StaticClass(), UQTestAlignedVictimTrait::StaticClass(), UQFuryTestChain::StaticClass(),
                             UQTrait_FuryExecution::StaticClass()};
        m_traitAlignedAttackAttackerName = AQAlignedAttackTestPawn::AttackerTraitName;
        m_traitAlignedAttackVictimName = AQAlignedAttackTestPawn::VictimTraitName;
    }
    void PostInitializeComponents() override
    {
        // Set before the base runs, so whatever it sets up from the mesh already finds the hand
        // bone.
        if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(HandMesh());
        Super::PostInitializeComponents();
    }
    // QTI_NoTeam hands the question back to the real pawn; any other value overrides it.
    QE_TeamIndex GetTeamIndex() const override { return m_testTeam == QTI_NoTeam ? Super::GetTeamIndex() : m_testTeam; }
    UQTrait_FuryAttackChain* Chain() const { return Cast<UQTrait_FuryAttackChain>(GetTraitByName(FName("QTrait_FuryAttackChain"))); }
    UQTrait_FuryExecution* Execution() const { return Cast<UQTrait_FuryExecution>(GetTraitByName(FName("QTrait_FuryExecution"))); }
    UQTestAlignedAttackerTrait* Attacker() const { return Cast<UQTestAlignedAttackerTrait>(GetTraitByName(AQAlignedAttackTestPawn::AttackerTraitName)); }
    // Built on the first call and shared by all pawns of the run. It is rooted because the garbage
    // collector does not see a static pointer, so the mesh would otherwise be gone for the next
    // test.
    static USkeletalMesh* HandMesh()
    {
        static USkeletalMesh* mesh = [] {
            USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_FuryTestPawn"));
            made->AddToRoot();
            FReferenceSkeleton& bones = made->GetRefSkeleton();
            bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
            // Parent index 0 is the root added just before, so the order of the two calls matters.
            // The hand sits 40 units along X from it.
            bones.AddBone(FuryHandBone, 0, FTransform(FVector(40.0f, 0.0f, 0.0f)));
            return made;
        }();
        return mesh;
    }
    // Another team than the QTI_TeamZombies of SpawnEnemy, which makes the two enemies for the
    // target search.
    QE_TeamIndex m_testTeam = QTI_Team0;
};
}  // namespace

// Each DECLARE_CLASS above needs its line here; add one with every new test class.
IMPLEMENT_CLASS(UQFuryTestStomp, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFuryTestBackstab, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFuryTestOwnYaw, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFuryTestWeaponItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQFuryTestChain, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFuryTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQFuryTestEquippable, "/Script/RKGameTests", CLASS_None)

class QTraitFuryTest : public FQPawnTest
{
protected:
    // The default is two attacks that take any weapon. A test that wants others replaces the list
    // before it spawns its pawn.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        g_furyChainAttacks = {{UQFuryTestStomp::StaticClass(), FString()}, {UQFuryTestBackstab::StaticClass(), FString()}};
    }
    // The list is a global and would carry over into the next test, so it is emptied here. The
    // tests that loop over cases call this themselves after each case.
    void TearDown() override
    {
        g_furyChainAttacks.Reset();
        FQPawnTest::TearDown();
    }
    // The attacker at the origin facing +X, on a floor.
    AQFuryTestPawn* SpawnAttacker(int32 client = -1)
    {
        AQFuryTestPawn* pawn = SpawnPawn<AQFuryTestPawn>(FVector(0.0f, 0.0f, -10.0f));
        // With the default of -1 the pawn stays without a player, which is enough for the tests
        // that run on the server alone.
        if (client >= 0) ServerControllerOf(client)->Possess(pawn);
        TickFrames(5);
        // Set by hand after the ticks: not every test adds a floor, so the pawn may have begun to
        // fall by then.
        pawn->GetCharacterMovement()->SetMovementMode(MOVE_Walking);
        return pawn;
    }
    // An enemy at an angle (degrees off +X) and distance from the origin, facing away from it.
    AQAlignedAttackTestPawn* SpawnEnemy(float angle, float distance)
    {
        const FRotator direction(0.0f, angle, 0.0f);
        // For example, 90 degrees and 300 units give (0, 300, -10), level with the attacker.
        AQAlignedAttackTestPawn* enemy = SpawnPawn<AQAlignedAttackTestPawn>(direction.Vector() * distance + FVector(0.0f, 0.0f, -10.0f));
        // Looking along the line away from the origin, the enemy shows the attacker its back, so
        // attacks from behind need no extra turning of the victim.
        enemy->SetActorRotation(direction);
        enemy->m_testTeam = QTI_TeamZombies;
        return enemy;
    }
    // A weapon with a melee component offering the attacks by their names, held in the main hand as
    // the inventory's item of the execution weapon's class.
    AQTestWeapon* GiveExecutionWeapon(AQPawn* pawn, const TArray<UClass*>& attacks, bool drawn)
    {
        // Builds the weapon in steps that depend on each other: the melee component with its
        // attacks, then the inventory item, then the link between item and actor, and the equip
        // state last.
        AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
        UQWeaponComponentMelee* melee = NewObject<UQWeaponComponentMelee>(weapon, UQWeaponComponentMelee::StaticClass(), FName("Melee"));
        for (UClass* cls : attacks)
        {
            // Each weapon gets its own attack objects, held by its melee component, so a test can
            // look for changes to them without touching another weapon's.
            UQAlignedMeleeAttack* attack = NewObject<UQAlignedMeleeAttack>(melee, cls);
            FQMeleeAttackDefinition definition;
            definition.m_meleeAttackBlueprint = cls;
            definition.m_meleeAttackName = attack->m_arcName;
            definition.m_meleeAttack = attack;
            melee->m_meleeAttackDefinitions.Add(definition);
        }
        weapon->m_activeMeleeComponent = melee;
        UQInventoryItem* item = pawn->GetInventory()->AddInventoryItemFromClass(UQFuryTestWeaponItem::StaticClass(), 1, false, false, 0, false);
        // The link is needed both ways: the inventory finds the actor through the item, and the
        // test compares the active item with weapon->GetInventoryItem().
        Cast<UQInventoryItem_Equippable>(item)->SetItemActor(weapon);
        weapon->SetInventoryItem(item);
        // With drawn false the weapon is in the inventory but not ready, so the execution has to
        // draw it before it can attack.
        weapon->SetCurrentItemEquipState(drawn ? IES_Activated : IES_Deactivated, false);
        return weapon;
    }
    // Changes only the instance it is given. The network tests configure the server's pawn alone,
    // because the server finds the target and chooses the attack.
    static void ConfigureExecution(UQTrait_FuryExecution* execution, const TArray<const char*>& names)
    {
        execution->m_furyAttacks.Reset();
        for (const char* name : names) execution->m_furyAttacks.Emplace_GetRef().m_alignedAttackName = FName(name);
        execution->m_executionWeapon = TAssetSubclassOf<UQInventoryItem_Weapon>(UQFuryTestWeaponItem::StaticClass());
    }
    // Writes the server's state directly and calls OnRep_FuryModeActive itself, since a change
    // made on the server does not trigger that function there. Mode and rage are separate
    // arguments, so a test can fail one condition while the other holds.
    static void SetFuryMode(AQFuryTestPawn* pawn, bool on, float rage)
    {
        UQRageComponent* component = pawn->m_rageComponent;
        component->m_currentRage = rage;
        component->m_isFuryModeActiveReplicated = on;
        component->OnRep_FuryModeActive();
    }
    // The movement component books the cost of sprinting on this component, so without it the
    // tests could not see whether a sprint is free. It is registered before the pawn takes it.
    UQStaminaComponent* GiveStamina(AQFuryTestPawn* pawn)
    {
        UQStaminaComponent* stamina = NewObject<UQStaminaComponent>(pawn, UQStaminaComponent::StaticClass(), FName("FuryStamina"));
        stamina->RegisterComponent();
        pawn->SetStaminaComponent(stamina);
        return stamina;
    }
    // Call it after StartServer, since it needs the server's world.
    void AddFloor() { AddTestFloor(*ServerWorld()->PersistentLevel); }
};

// ---- the target search --------------------------------------------------------------------------------

TEST_F(QTraitFuryTest, TheSearchWidensItsConeAndNeverTriesItsLastAngle)
{
    StartServer(0);
    AQFuryTestPawn* pawn = SpawnAttacker();
    UQTrait_FuryAttackChain* chain = pawn->Chain();
    // Far but nearly ahead against near but wider: one search at full width prefers the near one,
    // the widening search takes the first cone that holds anybody.
    AQAlignedAttackTestPawn* farAhead = SpawnEnemy(15.0f, 900.0f);
    AQAlignedAttackTestPawn* nearWide = SpawnEnemy(30.0f, 100.0f);
    TickFrames(2);
    // The counter-check: the same two enemies and one search at the full 160 degrees give the near
    // one. Without this line, farAhead below might win for some reason other than the widening.
    EXPECT_EQ(UQKismetFunctionLibrary::GetBestTarget(pawn, 1000.0f, 160.0f, false, true, true, false, NAME_None, nullptr, 1.05f, 10.0f, 5.0f, 0.65f),
              nearWide);
    // A cone of 20 degrees holds the enemy at 15 but not the one at 30, so the search ends there
    // and the shorter distance of the other is not weighed.
    EXPECT_EQ(chain->FindTarget(), farAhead);
    farAhead->Destroy();
    nearWide->Destroy();

    struct FCase
    {
        const char* m_what;
        float m_angle;
        // An excluded end: cones are tried while they are below this value. With a step of 20, a
        // maximum of 160 ends at 140 and misses an enemy at 150, while 161 still lets 160 through.
        float m_maxCone;
        // At 0 the cone would not grow, so such a step has to end the search with no result and
        // not in an endless loop.
        float m_step;
        bool m_found;
    } cases[] = {
        {"150 degrees lies in the last cone (160)", 150.0f, 180.0f, 20.0f, true},
        {"170 degrees: 180 itself is never tried", 170.0f, 180.0f, 20.0f, false},
        {"a maximum of 160 stops at the cone of 140", 150.0f, 160.0f, 20.0f, false},
        {"a maximum just above 160 tries 160", 150.0f, 161.0f, 20.0f, true},
        {"a step that is not above 0 finds nothing", 10.0f, 180.0f, 0.0f, false},
        {"beyond the distance", 10.0f, 180.0f, 20.0f, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The distance hangs on the text of the case. If that text is changed in the table alone,
        // the enemy moves back to 300 and the case fails.
        const bool far = FString(c.m_what) == "beyond the distance";
        AQAlignedAttackTestPawn* enemy = SpawnEnemy(c.m_angle, far ? 1100.0f : 300.0f);
        TickFrames(1);
        // All cases share one chain, so both values are written anew for each and nothing is left
        // of the case before.
        chain->m_maxTargetConeAngle = c.m_maxCone;
        chain->m_targetSearchConeAngleStepSize = c.m_step;
        EXPECT_EQ(chain->FindTarget(), c.m_found ? enemy : nullptr);
        // Removed before the next case, whose search would otherwise find this enemy as well.
        enemy->Destroy();
        TickFrames(1);
    }
}

// ---- the chain's choice ---------------------------------------------------------------------------------

TEST_F(QTraitFuryTest, TheChainPlaysTheLastFittingAttackThatTheWeaponInHandAllows)
{
    struct FCase
    {
        const char* m_what;
        // Each entry pairs an attack with the weapon ids it accepts, separated by semicolons. An
        // empty text accepts any weapon and also bare hands. Empty parts do no harm:
        // ";Axe;;Sword;" still names Sword.
        TArray<TPair<UClass*, FString>> m_attacks;
        const char* m_weaponId;  // null: no weapon
        float m_attackerYaw;
        UClass* m_expected;  // null: nothing fits
    } cases[] = {
        {"both fit: the later one", {{UQFuryTestStomp::StaticClass(), ""}, {UQFuryTestBackstab::StaticClass(), ""}}, "Club", 0.0f,
         UQFuryTestBackstab::StaticClass()},
        {"a list naming neither id is skipped", {{UQFuryTestStomp::StaticClass(), ""}, {UQFuryTestBackstab::StaticClass(), "Axe;Sword"}}, "Club",
         0.0f, UQFuryTestStomp::StaticClass()},
        {"a list naming the id is used", {{UQFuryTestStomp::StaticClass(), ""}, {UQFuryTestBackstab::StaticClass(), ";Axe;;Sword;"}}, "Sword", 0.0f,
         UQFuryTestBackstab::StaticClass()},
        {"a list needs a weapon", {{UQFuryTestStomp::StaticClass(), ""}, {UQFuryTestBackstab::StaticClass(), "Axe;Sword"}}, nullptr, 0.0f,
         UQFuryTestStomp::StaticClass()},
        {"an empty list takes any weapon", {{UQFuryTestStomp::StaticClass(), ""}}, nullptr, 0.0f, UQFuryTestStomp::StaticClass()},
        {"59 degrees to turn still fits", {{UQFuryTestStomp::StaticClass(), ""}}, "Club", 59.0f, UQFuryTestStomp::StaticClass()},
        {"61 degrees do not", {{UQFuryTestStomp::StaticClass(), ""}}, "Club", -61.0f, nullptr},
        {"an entry without an attack never fits", {{UQFuryTestStomp::StaticClass(), ""}, {nullptr, ""}}, "Club", 0.0f, UQFuryTestStomp::StaticClass()},
        {"a class that is no aligned attack never fits", {{AQTestWeapon::StaticClass(), ""}}, "Club", 0.0f, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The chain takes its attacks when it is made, so each case needs a new pawn and gets a
        // whole new server. The base's SetUp is called, not the fixture's, because the case brings
        // its own list in the next line.
        FQPawnTest::SetUp();
        g_furyChainAttacks = c.m_attacks;
        StartServer(0);
        AQFuryTestPawn* pawn = SpawnAttacker();
        AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 200.0f);
        if (c.m_weaponId) GiveWeapon(pawn, QIST_MainHand)->m_weaponId = FString(c.m_weaponId);
        // The enemy is straight ahead at 0 degrees, so the pawn's yaw is the angle to turn. 59
        // passes and -61 fails, so the limit lies between them and applies to either side.
        pawn->SetActorRotation(FRotator(0.0f, c.m_attackerYaw, 0.0f));
        const FQS_FuryAttack* chosen = pawn->Chain()->FindFuryAttack(enemy);
        EXPECT_EQ(chosen ? chosen->m_alignedAttackBlueprint.Get() : nullptr, c.m_expected);
        // an enemy without the victim side takes none
        enemy->m_traitAlignedAttackVictimName = NAME_None;
        // The same pair with nothing else changed: an attack needs a trait on the victim's side to
        // answer it, so an empty name rules out every entry.
        EXPECT_EQ(pawn->Chain()->FindFuryAttack(enemy), nullptr);
        TearDown();
    }
    // The loop ended with a TearDown, and the test framework will call another after the test.
    // This gives that one something to take down.
    FQPawnTest::SetUp();
}

// ---- the chain's presses --------------------------------------------------------------------------------

TEST_F(QTraitFuryTest, APressBuffersOneAttackALockWaitsAndNoTargetFiresTheWeapon)
{
    StartServer(0);
    AddFloor();
    AQFuryTestPawn* pawn = SpawnAttacker();
    AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 200.0f);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    UQTrait_FuryAttackChain* chain = pawn->Chain();
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    TickFrames(10);
    FQS_TraitExecutionData start;
    // The chain must be running before it can take the fire input; once it has finished, the same
    // press goes to the weapon.
    ASSERT_TRUE(chain->ActivateTrait(start));
    TickFrames(1);

    // a press is the chain's: the weapon does not hear it; the next tick starts the attack
    EXPECT_TRUE(pawn->StartFire(QFT_Primary));
    EXPECT_TRUE(weapon->m_started.IsEmpty());
    // A press is only noted when it comes in. The search and the choice of attack happen in the
    // chain's tick, so nothing could be checked before this line.
    TickFrames(1);
    EXPECT_EQ(pawn->Attacker()->m_acceptedStarts, 1);
    // Both default attacks fit here, and the later entry of the list wins.
    EXPECT_EQ(pawn->Attacker()->StartedAttackClass(), UQFuryTestBackstab::StaticClass());
    EXPECT_EQ(pawn->Attacker()->m_currentAttackVictim, enemy);
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_Attacking);
    EXPECT_TRUE(movement->IsSprinting());

    // two presses during the attack buffer one more attack
    pawn->StartFire(QFT_Primary);
    // The pending press is a flag and not a count: the second press changes nothing, which the
    // total of 2 starts confirms further down.
    pawn->StartFire(QFT_Primary);
    TickFrames(3);
    EXPECT_EQ(pawn->Attacker()->m_acceptedStarts, 1);
    EXPECT_TRUE(chain->IsFirePending());
    pawn->Attacker()->FinishTrait();
    // One tick takes the chain from the ended attack to idle and stops its sprint; the buffered
    // press is used in the tick after that. Checking both at once would miss the idle state
    // between them.
    TickFrames(1);
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_Idle);
    EXPECT_FALSE(movement->IsSprinting());
    TickFrames(1);
    EXPECT_EQ(pawn->Attacker()->m_acceptedStarts, 2);
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_Attacking);
    // the asked attack may take a while to start (a client's waits for the server); past the wait,
    // or once it ran and ended, the chain is idle again and nothing more was buffered
    pawn->Attacker()->FinishTraitIfRunning();
    AdvanceSeconds(chain->m_attackStartTimeout + 0.1f);
    EXPECT_EQ(pawn->Attacker()->m_acceptedStarts, 2);
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_Idle);

    // an enemy no attack fits is locked; the approach's speed is set from the registration's
    chain->m_maxAllowedAlignmentRotation = 1.0f;
    // With 10 degrees to turn and only 1 allowed, neither attack fits, though the enemy is still a
    // valid target. That is the difference between a lock and no target at all.
    pawn->SetActorRotation(FRotator(0.0f, 10.0f, 0.0f));
    pawn->StartFire(QFT_Primary);
    TickFrames(1);
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_TargetLocked);
    EXPECT_EQ(chain->m_currentTarget, enemy);
    EXPECT_EQ(chain->m_traitRuntimeData.m_actorParam1, enemy) << "the server keeps the lock it sends";
    EXPECT_FLOAT_EQ(chain->m_reachTargetVelocityScaling, 1.0f);
    EXPECT_EQ(pawn->Attacker()->m_acceptedStarts, 2);

    // without an enemy the press is ordinary fire
    chain->FinishTrait();
    // The lock went with the finish, so the restarted chain begins without a target and the next
    // press has to search anew.
    ASSERT_TRUE(chain->ActivateTrait(start));
    EXPECT_EQ(chain->m_currentTarget, nullptr);
    // Health is written straight into the field, so the property must be marked dirty by hand for
    // the change to replicate. At 0 the only enemy is no longer a target.
    enemy->m_pawnHealth->m_health = 0.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, enemy->m_pawnHealth);
    pawn->StartFire(QFT_Primary);
    // The weapon hears of the press one tick later, after the chain has searched and found nobody;
    // right after the press it must still be silent.
    EXPECT_TRUE(weapon->m_started.IsEmpty());
    TickFrames(1);
    EXPECT_EQ(weapon->m_started, TArray<uint8>{QFT_Primary});
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_Idle);

    // finished, the chain leaves the input to the weapon
    chain->FinishTrait();
    pawn->StartFire(QFT_Primary);
    // The second entry is there without a tick: with the chain finished, the press reaches the
    // weapon at once.
    EXPECT_EQ(weapon->m_started.Num(), 2);
}

// ---- free sprinting -------------------------------------------------------------------------------------

TEST_F(QTraitFuryTest, SprintingCostsNoStaminaWhileAFuryTraitRuns)
{
    StartServer(0);
    AddFloor();
    AQFuryTestPawn* pawn = SpawnAttacker();
    UQStaminaComponent* stamina = GiveStamina(pawn);
    UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    // A cost set by the test, so that the value put back at the end can be told from 0.
    movement->m_usedStaminaSprint = 10.0f;
    TickFrames(10);
    ASSERT_TRUE(movement->StartSprinting());
    ASSERT_FLOAT_EQ(stamina->GetStaminaConsumption(), 10.0f);
    UQTrait_FuryAttackChain* chain = pawn->Chain();

    FQS_TraitExecutionData start;
    ASSERT_TRUE(chain->ActivateTrait(start));
    // The start has to do two things: set the cost to 0 for later sprints, and take the 10 of the
    // sprint already running off the stamina component.
    EXPECT_FLOAT_EQ(movement->m_usedStaminaSprint, 0.0f);
    EXPECT_FLOAT_EQ(stamina->GetStaminaConsumption(), 0.0f);
    // a sprint stopped and started again meanwhile costs nothing either
    movement->StopSprinting();
    movement->StartSprinting();
    EXPECT_FLOAT_EQ(stamina->GetStaminaConsumption(), 0.0f);
    chain->FinishTrait();
    // The saved cost is put back, and because the pawn still sprints its 10 are booked again.
    // Restoring the setting alone would leave this sprint free until its end.
    EXPECT_FLOAT_EQ(movement->m_usedStaminaSprint, 10.0f);
    EXPECT_TRUE(movement->IsSprinting()) << "an idle chain leaves the sprint alone";
    EXPECT_FLOAT_EQ(stamina->GetStaminaConsumption(), 10.0f);

    // not sprinting at the end: nothing is added
    ASSERT_TRUE(chain->ActivateTrait(start));
    // Stopped while the cost was 0, so the finish puts back the setting of 10 but must not book it
    // for a pawn that is not sprinting.
    movement->StopSprinting();
    chain->FinishTrait();
    EXPECT_FLOAT_EQ(stamina->GetStaminaConsumption(), 0.0f);
    EXPECT_FLOAT_EQ(movement->m_usedStaminaSprint, 10.0f);
}

// ---- the execution's choice ----------------------------------------------------------------------------

TEST_F(QTraitFuryTest, TheExecutionTakesTheAttackNeedingTheLeastTurnOfATargetNotTooFarAbove)
{
    struct FCase
    {
        const char* m_what;
        // Names in the order of the trait's list; m_expected is an index into it. "Kick" is on no
        // weapon here, so the entry behind it, at index 1, has to win.
        TArray<const char*> m_entries;
        // Only height above the attacker is limited: 63 passes and 64 fails, while 300 below still
        // passes.
        float m_targetHeight;  // above the attacker
        int32 m_expected;      // -1: none
    } cases[] = {
        {"a tie: the first", {"Stomp", "Backstab"}, 0.0f, 0},
        {"the second needs less turning", {"Backstab", "Offered"}, 0.0f, 1},
        {"the first needs less turning", {"Offered", "Backstab"}, 0.0f, 0},
        {"an attack the weapon lacks is passed over", {"Kick", "Stomp"}, 0.0f, 1},
        {"far below passes", {"Stomp"}, -300.0f, 0},
        {"63 above passes", {"Stomp"}, 63.0f, 0},
        {"64 above fails", {"Stomp"}, 64.0f, -1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FQPawnTest::SetUp();
        StartServer(0);
        AQFuryTestPawn* pawn = SpawnAttacker();
        // There is no floor in this test. With movement ticking, both pawns would fall and the
        // height given by the case would no longer be exact.
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        // ten degrees to turn toward the enemy, who faces away
        pawn->SetActorRotation(FRotator(0.0f, 10.0f, 0.0f));
        AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 200.0f);
        enemy->GetCharacterMovement()->SetComponentTickEnabled(false);
        enemy->SetActorLocation(enemy->GetActorLocation() + FVector(0.0f, 0.0f, c.m_targetHeight));
        // The weapon offers all three attacks in every case, so the choice depends on the trait's
        // own list and on the angles: 10 degrees to turn for Stomp and Backstab, 0 for Offered.
        AQTestWeapon* weapon = GiveExecutionWeapon(pawn, {UQFuryTestStomp::StaticClass(), UQFuryTestBackstab::StaticClass(), UQFuryTestOwnYaw::StaticClass()}, true);
        UQTrait_FuryExecution* execution = pawn->Execution();
        ConfigureExecution(execution, c.m_entries);
        const FQS_FuryExecution* chosen = execution->FindAlignedAttack(enemy);
        if (c.m_expected < 0)
        {
            EXPECT_EQ(chosen, nullptr);
            EXPECT_EQ(execution->FindTarget(), nullptr) << "no attack fits: no target either";
        }
        else
        {
            // Compares addresses: the result points into the trait's own array, so it must not be
            // kept across a change of m_furyAttacks.
            EXPECT_EQ(chosen, &execution->m_furyAttacks[c.m_expected]);
            EXPECT_EQ(chosen ? chosen->m_usingWeapon : nullptr, weapon);
            EXPECT_EQ(execution->FindTarget(), enemy);
        }
        // the measure leaves the attack's own victim turn as it was
        for (const FQMeleeAttackDefinition& definition : weapon->m_activeMeleeComponent->m_meleeAttackDefinitions)
            EXPECT_TRUE(Cast<UQAlignedMeleeAttack>(definition.m_meleeAttack)->m_rotateVictimToAttacker);
        TearDown();
    }
    FQPawnTest::SetUp();
}

// ---- the execution over the network --------------------------------------------------------------------

TEST_F(QTraitFuryTest, AnExecutionRunsOnTheServersRageAndTargetHoldsInputsBackAndEndsWithItsAttack)
{
    StartServer(2);
    AddFloor();
    AQFuryTestPawn* pawn = SpawnAttacker(0);
    AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 200.0f);
    // Not drawn, so that the check on the active item later shows the execution equipped it.
    AQTestWeapon* weapon = GiveExecutionWeapon(pawn, {UQFuryTestStomp::StaticClass()}, false);
    ConfigureExecution(pawn->Execution(), {"Stomp"});
    UQStaminaComponent* stamina = GiveStamina(pawn);
    pawn->GetQMovementComponent()->m_usedStaminaSprint = 10.0f;
    TickFrames(10);
    AQFuryTestPawn* own = FindClientCopy(0, pawn);
    ASSERT_NE(own, nullptr);
    AQFuryTestPawn* seen = FindClientCopy(1, pawn);
    ASSERT_NE(seen, nullptr);
    AQPlayerController* controller = Cast<AQPlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    UQTrait_FuryExecution* execution = pawn->Execution();

    // fury mode off on the server: the client's start is refused
    SetFuryMode(pawn, false, 50.0f);
    m_log.Clear();
    FQS_TraitExecutionData start;
    own->Execution()->ActivateTrait(start);
    TickFrames(5);
    EXPECT_FALSE(execution->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("fury mode is off on the server", "LogQTrait", ELogVerbosity::Warning));
    EXPECT_FALSE(own->Execution()->IsTraitRunning()) << "the server's refusal does not leave the client running";
    TickFrames(5);

    // a client's start naming a target is refused: the server finds its own
    SetFuryMode(pawn, true, 50.0f);
    FQS_TraitExecutionData named;
    // The client's own copy of the enemy, because that is an object the network can match with the
    // server's pawn.
    named.m_actorParam1 = FindClientCopy(0, enemy);
    named.m_startResult = QTSR_StartBackground;
    named.m_createdOnClient = true;
    m_log.Clear();
    // Sent directly, since a normal start leaves the target empty. The enemy named is valid and in
    // reach, so it is the naming that gets refused.
    own->ServerOnActivatedTrait(pawn->GetTraitIndex(execution), named);
    TickFrames(5);
    EXPECT_FALSE(execution->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("the server finds the target itself", "LogQTrait", ELogVerbosity::Warning));

    // in fury mode with rage: the server finds the enemy, draws the weapon and starts the attack
    m_log.Clear();
    // A new record for the accepted start, with neither the target nor the client flags of the
    // refused one.
    FQS_TraitExecutionData fresh;
    ASSERT_TRUE(own->Execution()->ActivateTrait(fresh));
    TickFrames(5);
    ASSERT_TRUE(execution->IsTraitRunning());
    EXPECT_EQ(execution->m_currentTarget, enemy);
    EXPECT_EQ(execution->GetExecutionState(), 1);
    EXPECT_TRUE(execution->HasEquippedExecutionWeapon());
    // The item was in the inventory but not drawn before, so the execution itself made it the
    // active one.
    EXPECT_EQ(pawn->GetInventory()->GetActiveItem(QIST_MainHand), weapon->GetInventoryItem());
    EXPECT_TRUE(pawn->Attacker()->IsTraitRunning());
    EXPECT_EQ(pawn->Attacker()->m_traitExecutionData.m_nameParam1, FName("Stomp"));
    EXPECT_EQ(pawn->Attacker()->m_currentAttackVictim, enemy);
    // The second client took no part in the start and shows that the running state also reaches
    // players who merely watch.
    EXPECT_TRUE(seen->Execution()->IsTraitRunning());
    EXPECT_FLOAT_EQ(pawn->GetQMovementComponent()->m_usedStaminaSprint, 0.0f);
    EXPECT_FLOAT_EQ(stamina->GetStaminaConsumption(), 0.0f) << "the execution's sprint is free";
    const EQPlayerControlRestriction held[] = {QCR_Jump,   QCR_Crouch,          QCR_Fire,        QCR_Kick,         QCR_Aim,        QCR_Reload,
                                               QCR_ToggleInventory, QCR_ConsumeItem, QCR_Interactions, QCR_IngameMenu, QCR_CarryObject, QCR_Communicate};
    // Goes through every restriction, so one held without being listed fails as surely as a listed
    // one that is not held. Whoever changes the trait's set has to change this list too.
    for (uint8 value = 0; value < QCR_MAX; ++value)
    {
        const EQPlayerControlRestriction restriction = static_cast<EQPlayerControlRestriction>(value);
        SCOPED_TRACE(*AQPlayerController::GetControlRestrictionName(restriction));
        bool expected = false;
        for (EQPlayerControlRestriction h : held) expected |= h == restriction;
        EXPECT_EQ(controller->GetControlRestrictionHolders(restriction).Contains(UQTrait_FuryExecution::RestrictionID), expected);
    }
    // primary fire is swallowed while it runs
    EXPECT_TRUE(pawn->StartFire(QFT_Primary));
    EXPECT_TRUE(weapon->m_started.IsEmpty());
    EXPECT_FALSE(m_log.Contains("ignored", "LogQTrait", ELogVerbosity::Warning)) << "nothing the player sent was refused";

    // the attack ends: the server ends the execution everywhere and gives everything back
    const int32 restores = pawn->GetInventory()->GetRestoreEquipSlotRequests();
    // Only the attack is ended, on the server. The execution has to notice that by itself and then
    // finish on all three machines.
    pawn->Attacker()->FinishTrait();
    TickFrames(5);
    EXPECT_FALSE(execution->IsTraitRunning());
    EXPECT_FALSE(own->Execution()->IsTraitRunning());
    EXPECT_FALSE(seen->Execution()->IsTraitRunning());
    EXPECT_EQ(pawn->GetInventory()->GetRestoreEquipSlotRequests(), restores + 1);
    EXPECT_FLOAT_EQ(pawn->GetQMovementComponent()->m_usedStaminaSprint, 10.0f);
    EXPECT_FALSE(pawn->GetQMovementComponent()->IsSprinting());
    // The other half of the check above: no restriction may still carry the execution's id, or the
    // player would stay without that input.
    for (uint8 value = 0; value < QCR_MAX; ++value)
        EXPECT_FALSE(controller->GetControlRestrictionHolders(static_cast<EQPlayerControlRestriction>(value)).Contains(UQTrait_FuryExecution::RestrictionID));

    // nobody to execute: the execution ends at once
    enemy->m_pawnHealth->m_health = 0.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, enemy->m_pawnHealth);
    // Mode and rage still allow the start, so the client's call succeeds. The end comes from the
    // server, which finds no living target, and it has to reach the owner too.
    ASSERT_TRUE(own->Execution()->ActivateTrait(fresh));
    TickFrames(5);
    EXPECT_FALSE(execution->IsTraitRunning());
    EXPECT_FALSE(own->Execution()->IsTraitRunning());
}

// ---- the chain over the network -------------------------------------------------------------------------

TEST_F(QTraitFuryTest, AChainsLockReachesBothClientsAndTheServerRefusesABadOne)
{
    g_furyChainAttacks.Reset();  // nothing fits: a press locks
    StartServer(2);
    AddFloor();
    AQFuryTestPawn* pawn = SpawnAttacker(0);
    AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 300.0f);
    // Out of reach at 1500 units, yet a living enemy, so distance is its only fault when it is
    // sent as a lock.
    AQAlignedAttackTestPawn* faraway = SpawnEnemy(90.0f, 1500.0f);
    // Within reach at 300 units, so the later refusal rests on its health alone. At -90 degrees it
    // lies outside the narrow cones, so the owner's press finds the enemy straight ahead first.
    AQAlignedAttackTestPawn* other = SpawnEnemy(-90.0f, 300.0f);
    AQFuryTestPawn* bystander = SpawnPawn<AQFuryTestPawn>(FVector(-400.0f, 0.0f, -10.0f));
    // Gives client 1 a player with a pawn of its own, which the attempt to relay the owner's chain
    // needs later on.
    ServerControllerOf(1)->Possess(bystander);
    TickFrames(10);
    AQFuryTestPawn* own = FindClientCopy(0, pawn);
    AQFuryTestPawn* seen = FindClientCopy(1, pawn);
    ASSERT_TRUE(own && seen);
    // The team is set on each client's copy by hand, since SpawnEnemy writes it on the server's
    // pawn. The owner's press searches on its own machine and would not see an enemy there
    // otherwise.
    for (int32 client : {0, 1})
        if (AQAlignedAttackTestPawn* copy = FindClientCopy(client, enemy)) copy->m_testTeam = QTI_TeamZombies;
    UQTrait_FuryAttackChain* chain = pawn->Chain();
    const int32 index = pawn->GetTraitIndex(chain);

    // without the server's rage the client's chain does not start there
    SetFuryMode(pawn, true, 0.0f);
    m_log.Clear();
    FQS_TraitExecutionData start;
    own->Chain()->ActivateTrait(start);
    TickFrames(5);
    EXPECT_FALSE(chain->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("fury attack chain refused", "LogQTrait", ELogVerbosity::Warning));
    // The client's chain may or may not still run after the refusal, so this call copes with both
    // and clears the way for the next start.
    own->Chain()->FinishTraitIfRunning();

    SetFuryMode(pawn, true, 50.0f);
    FQS_TraitExecutionData again;
    ASSERT_TRUE(own->Chain()->ActivateTrait(again));
    TickFrames(5);
    ASSERT_TRUE(chain->IsTraitRunning());
    ASSERT_TRUE(seen->Chain()->IsTraitRunning());

    // the owner's press locks the enemy; the server and the other client follow
    m_log.Clear();
    own->StartFire(QFT_Primary);
    TickFrames(5);
    EXPECT_EQ(own->Chain()->GetChainState(), UQTrait_FuryAttackChain::Chain_TargetLocked);
    EXPECT_EQ(own->Chain()->m_currentTarget, FindClientCopy(0, enemy));
    EXPECT_EQ(chain->GetChainState(), UQTrait_FuryAttackChain::Chain_TargetLocked);
    EXPECT_EQ(chain->m_currentTarget, enemy);
    EXPECT_EQ(seen->Chain()->GetChainState(), UQTrait_FuryAttackChain::Chain_TargetLocked);
    EXPECT_EQ(seen->Chain()->m_currentTarget, FindClientCopy(1, enemy));
    EXPECT_FALSE(m_log.Contains("ignored", "LogQTrait", ELogVerbosity::Warning)) << "nothing the player sent was refused";

    // bad locks from the owner: refused, the lock stays
    auto lockOf = [&](AActor* actor) {
        FQS_TraitRuntimeData data;
        data.m_actorParam1 = actor;
        data.m_createdOnClient = true;
        return data;
    };
    struct FCase
    {
        const char* m_what;
        AActor* m_actor;  // the client's copy is sent
        const char* m_reason;
    } cases[] = {
        {"a pawn out of reach", faraway, "units away"},
        {"its own pawn", pawn, "locks its own pawn"},
        {"an actor that is no pawn", ServerGameState(), "which is no pawn"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its log line
        m_log.Clear();
        // Each bad lock is sent past the client's own search, which would not choose these actors.
        // A good lock is in place already, so a refusal must also leave that one untouched on the
        // server and on the other client.
        own->ServerReplicateTraitRuntimeData(index, lockOf(FindClientCopy(0, c.m_actor)));
        TickFrames(5);
        EXPECT_TRUE(m_log.Contains(c.m_reason, "LogQTrait", ELogVerbosity::Warning));
        EXPECT_EQ(chain->m_currentTarget, enemy);
        EXPECT_EQ(seen->Chain()->m_currentTarget, FindClientCopy(1, enemy));
    }
    // a dead one too
    other->m_pawnHealth->m_health = 0.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, other->m_pawnHealth);
    OpenFreshRefusalWindows(ServerDriver());
    m_log.Clear();
    own->ServerReplicateTraitRuntimeData(index, lockOf(FindClientCopy(0, other)));
    TickFrames(5);
    EXPECT_TRUE(m_log.Contains("which is dead", "LogQTrait", ELogVerbosity::Warning));
    EXPECT_EQ(chain->m_currentTarget, enemy);

    // another player's relay of the owner's chain gets nowhere
    AQPlayerController* others = Cast<AQPlayerController>(ClientController(1));
    ASSERT_NE(others, nullptr);
    // Brought back to life, so that a refusal below cannot come from the target being dead. What
    // is left wrong is who sends the lock.
    other->m_pawnHealth->m_health = 100.0f;
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, other->m_pawnHealth);
    TickFrames(3);
    m_log.Clear();
    FQS_TraitRuntimeData relayed = lockOf(FindClientCopy(1, other));
    relayed.m_createdOnClient = false;
    // Goes through the second player's controller with that client's copy of the first player's
    // pawn. The test checks the outcome alone: the lock stays the owner's on the server and on the
    // other client.
    others->ServerReplicateTraitRuntimeData(seen, index, relayed);
    TickFrames(5);
    EXPECT_EQ(chain->m_currentTarget, enemy);
    EXPECT_EQ(seen->Chain()->m_currentTarget, FindClientCopy(1, enemy));

    // the chain's end lets the lock go everywhere
    chain->FinishTrait();
    // The server's finish may already have ended the chain on a client or may still be on its way,
    // so both copies are finished only if they run.
    own->Chain()->FinishTraitIfRunning();
    seen->Chain()->FinishTraitIfRunning();
    EXPECT_EQ(chain->m_currentTarget, nullptr);
}

// Content may let the fury equippable fire on the server: a remote player's fury input then starts the
// execution there only in the server's own fury mode with rage.
TEST_F(QTraitFuryTest, AFuryInputFiredOnTheServerStartsTheExecutionOnlyOnTheServersRage)
{
    StartServer(1);
    AddFloor();
    AQFuryTestPawn* pawn = SpawnAttacker(0);
    AQAlignedAttackTestPawn* enemy = SpawnEnemy(0.0f, 200.0f);
    // Drawn from the start, so the execution can begin its attack within the same call; no tick
    // follows before the checks.
    GiveExecutionWeapon(pawn, {UQFuryTestStomp::StaticClass()}, true);
    ConfigureExecution(pawn->Execution(), {"Stomp"});
    FActorSpawnParameters params;
    params.Owner = pawn;
    AQFuryTestEquippable* fury = ServerWorld()->SpawnActor<AQFuryTestEquippable>(AQFuryTestEquippable::StaticClass(), FVector::ZeroVector,
                                                                               FRotator::ZeroRotator, params);
    fury->SetCurrentItemEquipState(IES_Activated, false);
    // The fury slot is filled after the equippable was activated, so the pawn holds it ready, just
    // as if the player had equipped it.
    pawn->GetInventory()->SetActiveItemActor(QIST_Fury, fury);
    TickFrames(5);

    SetFuryMode(pawn, false, 50.0f);
    m_log.Clear();
    // Calls the body of the server function directly, as if the player's request had just arrived,
    // so the result can be checked without waiting for the network.
    fury->ServerStartFire_Implementation(QFT_Fury, 0, 0);
    EXPECT_FALSE(pawn->Execution()->IsTraitRunning());
    EXPECT_TRUE(m_log.Contains("fury attack refused: fury mode is off on the server"));
    // Counts real starts only: a refused input must not raise it, and the accepted one below
    // brings it to 1.
    EXPECT_EQ(fury->m_furyAttacksStarted, 0);

    SetFuryMode(pawn, true, 50.0f);
    fury->ServerStartFire_Implementation(QFT_Fury, 0, 0);
    EXPECT_TRUE(pawn->Execution()->IsTraitRunning());
    EXPECT_EQ(pawn->Execution()->m_currentTarget, enemy);
    EXPECT_EQ(fury->m_furyAttacksStarted, 1);
}
