// The context attack manager of a local player: the victims its attacks find are offered one per input
// (marked on the victim, the input's action bound), re-decided at random every tick between attacks of
// one input; a pressed input goes through the action queue and starts the attack, an input without an
// offer is left to the controller; InstantTrigger attacks start without input; a restriction of fire
// takes every offer away; a remote player's manager makes nothing.
#include "Components/QActionQueueComponent.h"
#include "GameFramework/InputComponent.h"
#include "Pawn/Component/QContextAttackManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/QAlignedMeleeAttack.h"

// The marker a victim shows while it is offered.
class UQOfferMarkerTrait : public UQTrait
{
    DECLARE_CLASS(UQOfferMarkerTrait, UQTrait)

public:
    explicit UQOfferMarkerTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("OfferMarker");
        m_runInBackground = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
};

// An attack whose victim the test names.
class UQOfferedAttack : public UQAlignedMeleeAttack
{
    DECLARE_CLASS(UQOfferedAttack, UQAlignedMeleeAttack)

public:
    explicit UQOfferedAttack(const FObjectInitializer& init) : Super(init)
    {
        m_arcName = FName("Offered");
        m_triggeringInput = PrimaryAttack;
    }
    AQPawn* FindVictimPawn_Implementation(AQPawn* forAttacker) override { return m_victim; }
    AQPawn* m_victim = nullptr;
};

class UQInstantOfferedAttack : public UQOfferedAttack
{
    DECLARE_CLASS(UQInstantOfferedAttack, UQOfferedAttack)

public:
    explicit UQInstantOfferedAttack(const FObjectInitializer& init) : Super(init) { m_triggeringInput = InstantTrigger; }
};

// An aligned-attack pawn that shows the marker; a zombie unless told.
class AQOfferTestPawn : public AQAlignedAttackTestPawn
{
    DECLARE_CLASS(AQOfferTestPawn, AQAlignedAttackTestPawn)

public:
    explicit AQOfferTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints.Add(UQOfferMarkerTrait::StaticClass());
        m_testTeam = QTI_TeamZombies;
    }
    UQTrait* Marker() const { return GetTraitByName(FName("OfferMarker")); }
};

IMPLEMENT_CLASS(UQOfferMarkerTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQOfferedAttack, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(UQInstantOfferedAttack, "/Script/RKGameTests", CLASS_Config)
IMPLEMENT_CLASS(AQOfferTestPawn, "/Script/RKGameTests", CLASS_None)

namespace
{
const FName OfferPrimaryAction("Fire");

class QContextAttackManagerTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_controller = ServerWorld()->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_manager = m_controller->m_contextAttackManager;
        m_pawn = SpawnPawn<AQOfferTestPawn>(FVector(0.0f, 0.0f, 100.0f));
        m_pawn->m_testTeam = QTI_Team0;
        m_controller->Possess(m_pawn);
        m_first = SpawnPawn<AQOfferTestPawn>(FVector(150.0f, 0.0f, 100.0f));
        m_second = SpawnPawn<AQOfferTestPawn>(FVector(0.0f, 150.0f, 100.0f));
        FQContextAttackInputData primary;
        primary.m_attackInput = PrimaryAttack;
        primary.m_traitName = FName("OfferMarker");
        primary.m_actionName = OfferPrimaryAction;
        FQContextAttackInputData instant;
        instant.m_attackInput = InstantTrigger;
        instant.m_traitName = FName("OfferMarker");
        m_manager->m_inputData = {primary, instant};
    }
    void TearDown() override
    {
        FMath::ResetRandForTests();
        FQPawnTest::TearDown();
    }
    // Makes the controller a local player's and the manager's attacks of the classes.
    void InitLocal(std::initializer_list<UClass*> attacks)
    {
        m_manager->m_contextAttackBlueprints.Reset();
        for (UClass* cls : attacks) m_manager->m_contextAttackBlueprints.Add(cls);
        m_controller->SetAsLocalPlayerController();
        m_manager->InitForOwningPlayer(m_controller);
    }
    UQOfferedAttack* Attack(int32 index) const { return Cast<UQOfferedAttack>(m_manager->m_contextAttacks[index]); }
    void Tick() { m_manager->TickComponent(1.0f / 30.0f, LEVELTICK_All, nullptr); }
    int32 PrimaryBindings() const
    {
        int32 count = 0;
        for (const FInputActionBinding& binding : m_manager->m_contextAttackInput->ActionBindings) count += binding.ActionName == OfferPrimaryAction ? 1 : 0;
        return count;
    }

    AQPlayerController* m_controller = nullptr;
    UQContextAttackManager* m_manager = nullptr;
    AQOfferTestPawn* m_pawn = nullptr;
    AQOfferTestPawn* m_first = nullptr;
    AQOfferTestPawn* m_second = nullptr;
};
}  // namespace

TEST_F(QContextAttackManagerTest, ALocalPlayerGetsItsAttacksAndInputOnceItHasItsPlayer)
{
    // On the server the controller is a remote player's: nothing is made, and a dedicated server
    // never ticks the manager.
    EXPECT_FALSE(m_manager->PrimaryComponentTick.IsTickFunctionRegistered());
    m_manager->m_contextAttackBlueprints = {UQOfferedAttack::StaticClass()};
    EXPECT_TRUE(m_controller->NotifyReceivedPlayer.IsBoundToObject(m_manager));
    m_controller->NotifyReceivedPlayer.Broadcast(m_controller);
    EXPECT_FALSE(m_controller->NotifyReceivedPlayer.IsBoundToObject(m_manager));
    EXPECT_EQ(m_manager->m_contextAttacks.Num(), 0);
    EXPECT_EQ(m_manager->m_contextAttackInput, nullptr);
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 0);

    // A local player's: the attacks (a class that is no aligned attack is reported and skipped), the
    // input component on the controller's stack, and an input without action reported.
    FQContextAttackInputData kick;
    kick.m_attackInput = KickAttack;
    m_manager->m_inputData.Add(kick);
    FLogCapture log;
    InitLocal({UQOfferedAttack::StaticClass(), AQOfferTestPawn::StaticClass(), nullptr, UQInstantOfferedAttack::StaticClass()});
    ASSERT_EQ(m_manager->m_contextAttacks.Num(), 2);
    EXPECT_EQ(m_manager->m_contextAttacks[0]->GetClass(), UQOfferedAttack::StaticClass());
    EXPECT_EQ(m_manager->m_contextAttacks[0]->GetOuter(), m_manager);
    // (a class list keeps only the classes of its kind: the pawn class reads as none)
    EXPECT_EQ(log.Count("attackBP None doesn't implement QInterface_ContextAttack", "LogQWeapon", ELogVerbosity::Error), 2);
    // the instant entry needs no action; the kick does
    EXPECT_EQ(log.Count("input data contains entry with no input action!", "LogQWeapon", ELogVerbosity::Error), 1);
    ASSERT_NE(m_manager->m_contextAttackInput, nullptr);
    EXPECT_EQ(m_manager->m_contextAttackInput->GetFName(), FName("contextAttackInput"));
    EXPECT_TRUE(m_controller->GetInputStack().Contains(m_manager->m_contextAttackInput));
    // nothing is bound before a victim is offered
    EXPECT_EQ(PrimaryBindings(), 0);

    // Unregistering takes the input off the stack.
    UInputComponent* input = m_manager->m_contextAttackInput;
    m_manager->UnregisterComponent();
    EXPECT_FALSE(m_controller->GetInputStack().Contains(input));
    EXPECT_EQ(m_manager->m_contextAttackInput, nullptr);
}

TEST_F(QContextAttackManagerTest, AnOfferMarksTheVictimAndBindsTheInputWhileItLasts)
{
    InitLocal({UQOfferedAttack::StaticClass()});
    Attack(0)->m_victim = m_first;
    Tick();
    ASSERT_EQ(m_manager->GetCurrentAttacks().Num(), 1);
    EXPECT_EQ(m_manager->GetCurrentAttacks()[0].m_targetPawn, m_first);
    EXPECT_EQ(m_manager->GetCurrentAttacks()[0].m_input, PrimaryAttack);
    EXPECT_TRUE(m_first->Marker()->IsTraitRunning());
    EXPECT_EQ(PrimaryBindings(), 1);
    // staying on offer changes nothing
    Tick();
    EXPECT_EQ(PrimaryBindings(), 1);
    EXPECT_TRUE(m_first->Marker()->IsTraitRunning());

    // A victim that no longer qualifies (here: already in a pair) loses the offer and its marker.
    m_first->VictimTrait()->m_state = QTS_Foreground;
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 0);
    EXPECT_FALSE(m_first->Marker()->IsTraitRunning());
    EXPECT_EQ(PrimaryBindings(), 0);
    EXPECT_FALSE(m_manager->HandleInput(PrimaryAttack));
}

TEST_F(QContextAttackManagerTest, TwoAttacksOnOneInputOfferOneChosenAtRandomEveryTick)
{
    InitLocal({UQOfferedAttack::StaticClass(), UQOfferedAttack::StaticClass()});
    Attack(0)->m_victim = m_first;
    Attack(1)->m_victim = m_second;
    // the draws the ticks will make: one per tick, truncate(r / 32768 x 2)
    constexpr int32 Ticks = 40;
    FMath::RandInit(7);
    int32 expected[Ticks];
    for (int32& pick : expected) pick = static_cast<int32>(FMath::Rand() / 32768.0 * 2);
    FMath::RandInit(7);
    int32 changes = 0;
    AQPawn* last = nullptr;
    bool seen[2] = {false, false};
    for (int32 tick = 0; tick < Ticks; ++tick)
    {
        SCOPED_TRACE(tick);
        Tick();
        ASSERT_EQ(m_manager->GetCurrentAttacks().Num(), 1);
        const FQContextAttackTarget& offer = m_manager->GetCurrentAttacks()[0];
        AQOfferTestPawn* chosen = expected[tick] == 0 ? m_first : m_second;
        AQOfferTestPawn* other = chosen == m_first ? m_second : m_first;
        EXPECT_EQ(offer.m_targetPawn, chosen);
        EXPECT_EQ(offer.m_attackIndex, expected[tick]);
        EXPECT_TRUE(chosen->Marker()->IsTraitRunning());
        EXPECT_FALSE(other->Marker()->IsTraitRunning());
        EXPECT_EQ(PrimaryBindings(), 1);
        seen[expected[tick]] = true;
        changes += last && last != offer.m_targetPawn ? 1 : 0;
        last = offer.m_targetPawn;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    EXPECT_GT(changes, 0);
}

TEST_F(QContextAttackManagerTest, APressedInputStartsTheOfferedAttackThroughTheActionQueueAndAnUnofferedOneIsLeftAlone)
{
    InitLocal({UQOfferedAttack::StaticClass()});
    // no offer: the input is not consumed and nothing runs
    EXPECT_FALSE(m_manager->HandleInput(PrimaryAttack));
    EXPECT_FALSE(m_manager->ExecuteContextAttack(PrimaryAttack));
    EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, 0);

    Attack(0)->m_victim = m_first;
    Tick();
    // another input than the offered one is not consumed either
    EXPECT_FALSE(m_manager->HandleInput(KickAttack));
    EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, 0);
    // the bound action is the press of the offered input
    ASSERT_EQ(PrimaryBindings(), 1);
    m_manager->m_contextAttackInput->ActionBindings[0].ActionDelegate.ExecuteIfBound();
    EXPECT_FALSE(m_controller->m_actionQueueComponent->HasPendingAction());
    EXPECT_TRUE(m_pawn->AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(m_pawn->AttackerTrait()->m_currentAttackVictim, m_first);
    EXPECT_EQ(m_pawn->AttackerTrait()->StartedAttackClass(), UQOfferedAttack::StaticClass());

    // the queue's context attack action carries the input in its low byte; a byte out of range runs nothing
    m_pawn->AttackerTrait()->FinishTrait();
    FQQueuedAction action;
    action.m_type = QQA_ContextAttack;
    action.m_param1 = 0x100 | PrimaryAttack;
    EXPECT_EQ(m_controller->m_actionQueueComponent->ExecuteAction(action), 1);
    EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, 2);
    EXPECT_TRUE(m_pawn->AttackerTrait()->IsTraitRunning());
    m_pawn->AttackerTrait()->FinishTrait();
    action.m_param1 = 200;
    EXPECT_EQ(m_controller->m_actionQueueComponent->ExecuteAction(action), 0);
    EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, 2);
}

TEST_F(QContextAttackManagerTest, AnInstantAttackStartsInEveryTickItFindsAVictimAndIsNeverOffered)
{
    InitLocal({UQInstantOfferedAttack::StaticClass()});
    Attack(0)->m_victim = m_first;
    for (int32 round = 1; round <= 3; ++round)
    {
        SCOPED_TRACE(round);
        Tick();
        EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, round);
        EXPECT_TRUE(m_pawn->AttackerTrait()->IsTraitRunning());
        EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 0);
        EXPECT_FALSE(m_first->Marker()->IsTraitRunning());
        // while the pair runs the attack finds no victim, so it is not started again
        Tick();
        EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, round);
        m_pawn->AttackerTrait()->FinishTrait();
    }
}

TEST_F(QContextAttackManagerTest, RestrictedFireOrNoPawnTakesEveryOfferAway)
{
    InitLocal({UQOfferedAttack::StaticClass(), UQInstantOfferedAttack::StaticClass()});
    Attack(0)->m_victim = m_first;
    Tick();
    ASSERT_EQ(m_manager->GetCurrentAttacks().Num(), 1);

    m_controller->SetSingleControlRestriction(QCR_Fire, FName("Cutscene"));
    Attack(1)->m_victim = m_second;
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 0);
    EXPECT_FALSE(m_first->Marker()->IsTraitRunning());
    EXPECT_EQ(PrimaryBindings(), 0);
    EXPECT_EQ(m_pawn->AttackerTrait()->m_acceptedStarts, 0);  // the instant attack waits too

    m_controller->ClearControlRestrictions(FName("Cutscene"));
    Attack(1)->m_victim = nullptr;
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 1);
    m_controller->UnPossess();
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 0);
    EXPECT_FALSE(m_first->Marker()->IsTraitRunning());
}

TEST_F(QContextAttackManagerTest, AVictimWithoutTheMarkerIsOfferedUnmarkedAndUnbound)
{
    InitLocal({UQOfferedAttack::StaticClass()});
    m_manager->m_inputData[0].m_traitName = FName("NoMarker");
    Attack(0)->m_victim = m_first;
    FLogCapture log;
    Tick();
    EXPECT_EQ(m_manager->GetCurrentAttacks().Num(), 1);
    EXPECT_EQ(PrimaryBindings(), 0);
    EXPECT_EQ(log.Count("UQContextAttackManager::SetTargetDisplay: Trait NoMarker not found on pawn", "LogQWeapon", ELogVerbosity::Error), 1);
    // and an input without any entry shows nothing
    m_manager->m_inputData.Reset();
    Attack(0)->m_victim = nullptr;
    Tick();
    EXPECT_EQ(log.Count("UQContextAttackManager::SetTargetDisplay: No target data!", "LogQWeapon", ELogVerbosity::Warning), 1);
}

namespace
{
class QContextAttackManagerNetTest : public FQPawnTest
{
};
}  // namespace

TEST_F(QContextAttackManagerNetTest, AnAttackOfferedOnThePlayersMachineStartsOnTheServer)
{
    StartServer(1);
    AddTestFloor(*ServerWorld()->PersistentLevel);
    AQOfferTestPawn* attacker = SpawnPawn<AQOfferTestPawn>(FVector(0.0f, 0.0f, -10.0f));
    attacker->m_testTeam = QTI_Team0;
    AQOfferTestPawn* victim = SpawnPawn<AQOfferTestPawn>(FVector(150.0f, 0.0f, -10.0f));
    ServerControllerOf(0)->Possess(attacker);
    TickFrames(5);
    AQPlayerController* local = Cast<AQPlayerController>(ClientController(0));
    AQOfferTestPawn* attackerOnClient = FindClientCopy(0, attacker);
    AQOfferTestPawn* victimOnClient = FindClientCopy(0, victim);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(victimOnClient, nullptr);
    ASSERT_EQ(local->GetPawn(), attackerOnClient);
    attackerOnClient->m_testTeam = QTI_Team0;

    UQContextAttackManager* manager = local->m_contextAttackManager;
    FQContextAttackInputData primary;
    primary.m_attackInput = PrimaryAttack;
    primary.m_traitName = FName("OfferMarker");
    primary.m_actionName = OfferPrimaryAction;
    manager->m_inputData = {primary};
    manager->m_contextAttackBlueprints = {UQOfferedAttack::StaticClass()};
    manager->InitForOwningPlayer(local);
    ASSERT_EQ(manager->m_contextAttacks.Num(), 1);
    Cast<UQOfferedAttack>(manager->m_contextAttacks[0])->m_victim = victimOnClient;
    manager->TickComponent(1.0f / 30.0f, LEVELTICK_All, nullptr);
    ASSERT_EQ(manager->GetCurrentAttacks().Num(), 1);
    EXPECT_TRUE(victimOnClient->Marker()->IsTraitRunning());
    // the marker is the player's own: the server's victim shows none
    EXPECT_FALSE(victim->Marker()->IsTraitRunning());

    EXPECT_TRUE(manager->HandleInput(PrimaryAttack));
    TickFrames(3);
    EXPECT_TRUE(attacker->AttackerTrait()->IsTraitRunning());
    EXPECT_EQ(attacker->AttackerTrait()->m_currentAttackVictim, victim);
    EXPECT_EQ(attacker->AttackerTrait()->StartedAttackClass(), UQOfferedAttack::StaticClass());
}
