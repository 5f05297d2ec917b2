// The traits at the end of a pawn's life on a dedicated server with clients: the death presentation
// (started on each machine by itself), the suicide (its state on every machine, only for the player's
// own pawn), and the turn into a zombie (server steps and client steps, the fade to 1 and after).
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QRKGameSingleton.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/DamageEvents.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/Component/QHealthComponent.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/NetRefusalWindows.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_Death.h"
#include "Trait/QTrait_Suicide.h"
#include "Trait/QTrait_TurnToZombie.h"

#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace
{
// A foreground trait the server runs on a player's pawn with another pawn as its actor: the two pawns
// are then involved with each other, as in a grab (a pairing the server made itself: what a record
// names involves nobody by itself).
class UQHoldTestTrait : public UQTrait
{
    DECLARE_CLASS(UQHoldTestTrait, UQTrait)
public:
    explicit UQHoldTestTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("Hold");
        // Keeps the start on the machine that activates it. The tests start this trait with
        // ActivateTraitLocally and reckon with it on that pawn alone.
        m_shouldReplicate = false;
    }
    // Confirms the start without any condition, so once activated the trait holds its place until
    // a test calls FinishTrait.
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    // True only while the trait runs and only for the pawn it was activated with. A start with
    // empty data, as in the death test, takes the foreground but involves nobody, because a null
    // other is ruled out first.
    bool InteractsWithPawn(const AQPawn* other) const override { return IsTraitRunning() && other && other == m_traitExecutionData.m_actorParam1; }
};

// A background trait that counts the deaths it hears of.
class UQDeathListenerTrait : public UQTrait
{
    DECLARE_CLASS(UQDeathListenerTrait, UQTrait)
public:
    explicit UQDeathListenerTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("Listener");
        m_shouldReplicate = false;
        // The listener has to run beside the turn trait, which takes the foreground. In the
        // foreground itself it would compete with the trait whose effect it measures.
        m_runInBackground = true;
    }
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void OnPawnDiedWhileInBackground() override { ++m_deaths; }
    int32 m_deaths = 0;
};

// Counts the starts of the generic behaviour in place of running it, since the override does not
// call the base. The rest of the turn is the real trait's code, so the tests can tell a completed
// finish from a refused one by the count alone.
class UQTestTurnToZombieTrait : public UQTrait_TurnToZombie
{
    DECLARE_CLASS(UQTestTurnToZombieTrait, UQTrait_TurnToZombie)
public:
    using Super::Super;
    void StartGenericZombieBehavior() override { ++m_genericBehaviorStarts; }
    int32 m_genericBehaviorStarts = 0;
};

// A player's pawn that carries every trait under test, the turn included, although it is no
// AQPawnAI. That lets the refusal test start the turn on it and see the change itself turned down.
class AQEndOfLifeTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQEndOfLifeTestPawn, AQTestPawn)
public:
    explicit AQEndOfLifeTestPawn(const FObjectInitializer& init) : Super(init)
    {
        // The test subclass of the turn stands in this list, yet TurnOf finds it as
        // "QTrait_TurnToZombie", because the subclass sets no name of its own.
        m_traitBlueprints = {UQHoldTestTrait::StaticClass(), UQTrait_Suicide::StaticClass(), UQTrait_Death::StaticClass(),
                             UQTestTurnToZombieTrait::StaticClass()};
        m_traitDeathName = FName("QTrait_Death");
    }
};

// An AI pawn that starts as a human raider and has all a turn needs: the trait, the name of the
// zombie row and an animation class. It also records the last OnDied broadcast it was bound to, so
// a test can check the announcement and its arguments.
class AQZombieTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQZombieTestPawnAI, AQPawnAI)
public:
    explicit AQZombieTestPawnAI(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQHoldTestTrait::StaticClass(), UQTrait_Suicide::StaticClass(), UQTestTurnToZombieTrait::StaticClass(),
                             UQDeathListenerTrait::StaticClass()};
        m_traitTurnToZombieName = FName("QTrait_TurnToZombie");
        m_zombieCharacterData = FName("Zombie");
        // Used up by the change: the test expects this reference to be empty afterwards, so one
        // pawn can show the swap a single time.
        m_zombieAnimBlueprint = UQAnimGraphInstance::StaticClass();
        m_teamIndex = QTI_TeamRaiders;  // a human
        // Differs from the QET_Runner expected after the turn, so the check on the enemy type
        // cannot pass by the starting value.
        m_enemyType = QET_Thug;
    }
    // The parameters have to match the OnDied delegate it is bound to with AddUObject. The count
    // tells a repeated announcement from a single one, while the other two fields keep just the
    // latest values.
    void OnDiedHeard(float damage, AQPawn* killer, const UDamageType* damageType)
    {
        ++m_diedBroadcasts;
        m_lastDiedDamage = damage;
        m_lastDiedDamageType = damageType;
    }
    int32 m_diedBroadcasts = 0;
    float m_lastDiedDamage = 0.0f;
    const UDamageType* m_lastDiedDamageType = nullptr;
};

// Gives the server's AI pawn a controller whose behaviour component, roaming location and
// character data the test can inspect before and after the turn.
class AQZombieTestController : public AQAIController
{
    DECLARE_CLASS(AQZombieTestController, AQAIController)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}
};

// A behaviour that waits for good: its root holds a decorator without child, where the walk parks.
QAIBehaviorNode* BuildEndOfLifeWaitingBehavior(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData& data)
{
    QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, QAICT_Sequence, "Waiting", "");
    // No child is added to this decorator before the behaviour is finished. That keeps the
    // behaviour alive over the ticks, so when it is gone after the change, the turn removed it and
    // it did not just run out.
    QAIBuildReactToEvent(behavior, "");
    return QAIFinishBehavior(behavior);
}
}  // namespace

// Each class above with DECLARE_CLASS has its IMPLEMENT_CLASS here; a new test class needs both.
IMPLEMENT_CLASS(UQHoldTestTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQDeathListenerTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestTurnToZombieTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQEndOfLifeTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQZombieTestPawnAI, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQZombieTestController, "/Script/RKGameTests", CLASS_None)

class QTraitEndOfLifeTest : public FQPawnTest
{
protected:
    // Runs for the server's world and for each client's, so a pawn's copies stand on the same
    // ground as the pawn itself.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);  // the pawns stay where they are put, on every machine
    }
    // The base goes first, so the table and the engine outlive whatever it takes down. Both later
    // steps do nothing in a test that did not call UseCharacterTable: m_table is null and the
    // pointer to the engine is empty.
    void TearDown() override
    {
        FQPawnTest::TearDown();
        if (m_table) m_table->RemoveFromRoot();
        m_engine.reset();
    }
    // Null for a null pawn and for a trait that is not a T. Pass UQTrait as T where only the
    // common interface is needed, as for "Hold" and "Listener".
    template <typename T>
    static T* TraitOf(const AQPawn* pawn, const char* name)
    {
        return pawn ? Cast<T>(pawn->GetTraitByName(FName(name))) : nullptr;
    }
    static UQTrait_Suicide* SuicideOf(const AQPawn* pawn) { return TraitOf<UQTrait_Suicide>(pawn, "QTrait_Suicide"); }
    static UQTestTurnToZombieTrait* TurnOf(const AQPawn* pawn) { return TraitOf<UQTestTurnToZombieTrait>(pawn, "QTrait_TurnToZombie"); }
    // Client players' pawns, possessed and seen by every client.
    void StartWithPlayers(int32 players)
    {
        // One client per player, and client i possesses m_players[i]. So FindClientCopy(0,
        // m_players[0]) is the owner's copy, and FindClientCopy(1, m_players[0]) is the same pawn
        // as another player sees it.
        StartServer(players);
        for (int32 i = 0; i < players; ++i)
        {
            // Pawns stand 300 units apart along X, for example at 0 and 300, so they do not
            // overlap at the spawn.
            m_players.Add(SpawnPawn<AQEndOfLifeTestPawn>(FVector(300.0f * i, 0.0f, 0.0f)));
            ServerControllerOf(i)->Possess(m_players.Last());
        }
        // Gives the pawns and their possession time to reach the clients. FindClientCopy directly
        // after the spawn could still come back empty.
        TickFrames(10);
    }
    // A human AI pawn near the players, with its controller and two painted mesh slots on every machine.
    AQZombieTestPawnAI* SpawnHuman(bool withController = true)
    {
        FActorSpawnParameters params;
        // The spawn goes ahead even where something blocks the place, which is why the result is
        // used below without a null check.
        params.bNoFail = true;
        AQZombieTestPawnAI* pawn =
            ServerWorld()->SpawnActor<AQZombieTestPawnAI>(AQZombieTestPawnAI::StaticClass(), FVector(0.0f, 300.0f, 0.0f), FRotator::ZeroRotator, params);
        // Without a controller the server has a valid AI pawn that nobody drives, which is the
        // second case of the refusal test.
        if (withController)
        {
            AQZombieTestController* controller = ServerWorld()->SpawnActor<AQZombieTestController>(AQZombieTestController::StaticClass(), FVector::ZeroVector,
                                                                                                 FRotator::ZeroRotator, params);
            controller->Possess(pawn);
        }
        TickFrames(10);
        return pawn;
    }
    // Works on the one copy it is given, so a test that reads materials on several machines calls
    // it for each. Two slots are painted, hence the two entries expected in m_zombificationMIDs
    // after the change.
    static void PaintSlots(AQPawn* pawn)
    {
        for (int32 slot = 0; slot < 2; ++slot) pawn->GetMesh()->SetMaterial(slot, NewObject<UMaterial>());
    }
    // The game singleton's character table, with a human row and a zombie row (before the server starts).
    void UseCharacterTable()
    {
        m_engine = std::make_unique<FScopedGameEngine>();
        m_table = NewObject<UQDataTable>();
        // A raw pointer in the fixture does not keep the object from garbage collection, so the
        // table is rooted here and released in TearDown.
        m_table->AddToRoot();
        // The rows differ in health (100 and 250), and an experience value is given only for the
        // zombie (7), so each later check shows which row was used. A failed ASSERT leaves this
        // helper alone, not the test that called it, and the table is then not handed to the
        // singleton.
        ASSERT_TRUE(m_table->ReadFromText("RowStruct=QS_CharacterDataTableRow\n[Human]\nm_maxHealth=100\n[Zombie]\nm_maxHealth=250\nm_xpValue=7\n",
                                          "characters.tablesrc"));
        m_engine->Singleton()->SetCharacterDataTable(m_table);
    }
    // Reads the fade as the mesh shows it. A slot without a dynamic instance gives -1, which no
    // point of a fade from 0 to 1 can be mistaken for.
    static float Zombification(const UQTrait_TurnToZombie* trait, const AQPawn* pawn, int32 slot)
    {
        const auto* instance = Cast<UMaterialInstanceDynamic>(pawn->GetMesh()->GetMaterial(slot));
        return instance ? instance->K2_GetScalarParameterValue(FName("Zombification")) : -1.0f;
    }

    TArray<AQEndOfLifeTestPawn*> m_players;
    std::unique_ptr<FScopedGameEngine> m_engine;
    UQDataTable* m_table = nullptr;
};

// ---- death -----------------------------------------------------------------------------------------

TEST_F(QTraitEndOfLifeTest, TheDeathTraitStartsOnEachMachineByItselfAndYieldsToAForegroundTraitItMayNotInterrupt)
{
    StartWithPlayers(2);
    AQEndOfLifeTestPawn* server = m_players[0];
    AQEndOfLifeTestPawn* owned = FindClientCopy(0, server);
    AQEndOfLifeTestPawn* seen = FindClientCopy(1, server);
    ASSERT_TRUE(owned && seen);
    UQTrait_Death* serverDeath = TraitOf<UQTrait_Death>(server, "QTrait_Death");
    EXPECT_TRUE(serverDeath->m_supportsRagdoll);

    // each machine's start stays there
    ASSERT_TRUE(serverDeath->StartDeath());
    EXPECT_EQ(server->m_foregroundTrait, serverDeath);
    TickFrames(5);
    EXPECT_FALSE(TraitOf<UQTrait_Death>(owned, "QTrait_Death")->IsTraitRunning());
    EXPECT_FALSE(TraitOf<UQTrait_Death>(seen, "QTrait_Death")->IsTraitRunning());
    // The trait is still running on the server, so a second start is turned down and does not
    // restart it.
    EXPECT_FALSE(serverDeath->StartDeath()) << "once";
    // The copy of another player's pawn can start its own presentation, and the owner's copy stays
    // idle after that as well.
    ASSERT_TRUE(TraitOf<UQTrait_Death>(seen, "QTrait_Death")->StartDeath());
    TickFrames(5);
    EXPECT_FALSE(TraitOf<UQTrait_Death>(owned, "QTrait_Death")->IsTraitRunning());
    // Ended here so that the check after the hand-made call below can only find the trait running
    // if that call had started it.
    serverDeath->FinishTrait();

    // the owner's own record for it is refused: nothing of it travels
    m_log.Clear();
    FQS_TraitExecutionData start;
    start.m_createdOnClient = true;
    start.m_startResult = QTSR_StartForeground;
    // Sends by hand what a client would report after starting a trait itself. StartDeath would not
    // do for this, since its start stays on the machine.
    owned->ServerOnActivatedTrait(owned->GetTraitIndex(TraitOf<UQTrait>(owned, "QTrait_Death")), start);
    TickFrames(3);
    EXPECT_FALSE(serverDeath->IsTraitRunning());
    EXPECT_GE(m_log.Count("which does not replicate"), 1);

    // another foreground trait it may not interrupt keeps the foreground
    UQTrait* hold = TraitOf<UQTrait>(server, "Hold");
    FQS_TraitExecutionData holdStart;
    ASSERT_TRUE(hold->ActivateTraitLocally(holdStart));
    EXPECT_FALSE(serverDeath->StartDeath());
    EXPECT_EQ(server->m_foregroundTrait, hold);
    hold->FinishTrait();
    // The same call that failed two lines earlier succeeds once the hold is over, so the running
    // foreground trait was the reason for the refusal.
    EXPECT_TRUE(serverDeath->StartDeath());
}

// ---- suicide ---------------------------------------------------------------------------------------

TEST_F(QTraitEndOfLifeTest, TheSuicideStateReachesEveryMachineWithTheStart)
{
    StartWithPlayers(2);
    struct FCase
    {
        const char* m_what;
        bool m_fromOwner;  // else the server starts it
        QE_SuicideState m_state;
    } cases[] = {
        {"the player's own, ignoring the animation", true, QSU_IgnoreAnimation},
        {"the server's, without a kick", false, QSU_ActivatedFromNoKickToAnimation},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQEndOfLifeTestPawn* server = m_players[0];
        // Index 0 is the server's pawn, 1 the owner's copy and 2 the other client's. The start
        // below relies on this order when it picks copies[1] for the owner.
        AQEndOfLifeTestPawn* copies[] = {server, FindClientCopy(0, server), FindClientCopy(1, server)};
        for (AQPawn* copy : copies) ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(SuicideOf(c.m_fromOwner ? copies[1] : server)->StartTheSuicide(c.m_state));
        TickFrames(5);
        for (AQPawn* copy : copies)
        {
            EXPECT_TRUE(SuicideOf(copy)->IsTraitRunning()) << int(copy->GetWorld()->GetNetMode());
            EXPECT_EQ(SuicideOf(copy)->m_traitState, c.m_state) << int(copy->GetWorld()->GetNetMode());
            // The state travels as a byte in the execution data. Checking both this byte and
            // m_traitState shows that each machine received the value and also took it over.
            EXPECT_EQ(SuicideOf(copy)->m_traitExecutionData.m_byteParam1, uint8(c.m_state));
        }
        // Both cases use the same pawn, so the trait is ended on each copy by hand before the next
        // start; one left running would blur the next case.
        for (AQPawn* copy : copies) SuicideOf(copy)->FinishTrait();
        TickFrames(2);
    }
}

// Runs three forbidden starts and one allowed start from client 0. A refusal must leave the
// server's trait idle, log its reason and keep the player connected. The allowed start comes last
// because it leaves the trait running on m_players[0], which the case before it expects to be
// idle.
TEST_F(QTraitEndOfLifeTest, TheServerStartsASuicideFromAClientOnlyForThePlayersOwnPawn)
{
    StartWithPlayers(2);
    AQZombieTestPawnAI* ai = SpawnHuman();
    AQEndOfLifeTestPawn* own = FindClientCopy(0, m_players[0]);
    AQEndOfLifeTestPawn* other = FindClientCopy(0, m_players[1]);
    AQZombieTestPawnAI* aiCopy = FindClientCopy(0, ai);
    ASSERT_TRUE(own && other && aiCopy);
    // the player holds the AI pawn: its controller may relay trait calls about it
    FQS_TraitExecutionData hold;
    hold.m_actorParam1 = ai;
    // Makes the trait's InteractsWithPawn answer true for the AI pawn. The suicide must be refused
    // even so: being involved with a pawn is not the same as controlling it.
    ASSERT_TRUE(TraitOf<UQTrait>(m_players[0], "Hold")->ActivateTraitLocally(hold));
    const int32 suicideIndex = m_players[0]->GetTraitIndex(SuicideOf(m_players[0]));

    struct FCase
    {
        const char* m_what;
        // The action as client 0 performs it. The checks afterwards look at m_serverPawn, the
        // server's pawn for the same target, and a null m_refusal marks the start that must
        // succeed.
        std::function<void()> m_call;
        AQPawn* m_serverPawn;
        const char* m_refusal;
    } cases[] = {
        {"another player's pawn, from the client's own start", [&] { EXPECT_FALSE(SuicideOf(other)->StartTheSuicide(QSU_ActivateFromKick)); },
         m_players[1], "belongs to another player"},
        {"the held AI pawn, from the client's own start", [&] { EXPECT_FALSE(SuicideOf(aiCopy)->StartTheSuicide(QSU_ActivateFromKick)); }, ai,
         "asked by a player who does not control it"},
        {"its own pawn with a state that is none",
         [&] {
             // Goes straight to the server call, so the out-of-range state is judged by the server
             // and not by StartTheSuicide on the client.
             FQS_TraitExecutionData data;
             data.m_byteParam1 = QSU_MAX;
             data.m_createdOnClient = true;
             data.m_startResult = QTSR_StartForeground;
             own->ServerOnActivatedTrait(suicideIndex, data);
         },
         m_players[0], "which is none"},
        {"its own pawn", [&] { EXPECT_TRUE(SuicideOf(own)->StartTheSuicide(QSU_IgnoreAnimation)); }, m_players[0], nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its log line
        m_log.Clear();
        c.m_call();
        TickFrames(4);
        EXPECT_EQ(SuicideOf(c.m_serverPawn)->IsTraitRunning(), c.m_refusal == nullptr);
        if (c.m_refusal)
        {
            EXPECT_GE(m_log.Count(c.m_refusal), 1);
        }
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }
    // The state of the accepted start. The QSU_MAX sent one case earlier has left no trace in the
    // trait.
    EXPECT_EQ(SuicideOf(m_players[0])->m_traitState, QSU_IgnoreAnimation);
}

// ---- turning into a zombie -------------------------------------------------------------------------

TEST_F(QTraitEndOfLifeTest, AHumanTurnsIntoAZombieWithTheServerStepsOnTheServerAndTheRestEverywhere)
{
    UseCharacterTable();
    StartWithPlayers(2);
    AQZombieTestPawnAI* ai = SpawnHuman();
    AQZombieTestController* controller = Cast<AQZombieTestController>(ai->GetController());
    ai->SetCharacterData(FName("Human"));
    // Below both rows' maximum on purpose. After the turn 250 is expected, so neither the old 30
    // nor the human's 100 can pass for the zombie's full health.
    ai->m_pawnHealth->SetHealth(30.0f);
    // Gives the turn something to take away; the later check for a null inventory would prove
    // nothing on a pawn that had none.
    ai->SpawnInventory();
    TickFrames(5);
    AQZombieTestPawnAI* copies[] = {ai, FindClientCopy(0, ai), FindClientCopy(1, ai)};
    for (AQZombieTestPawnAI* copy : copies)
    {
        ASSERT_NE(copy, nullptr);
        PaintSlots(copy);
        FQS_TraitExecutionData listen;
        // The listener does not replicate, so it has to be started on each copy for every machine
        // to count the death it hears of.
        ASSERT_TRUE(TraitOf<UQTrait>(copy, "Listener")->ActivateTraitLocally(listen));
    }
    UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
    behavior->RunBehavior(&BuildEndOfLifeWaitingBehavior, FQS_AIBehaviorCreationData());
    // A second behaviour beside the main one. The turn has to stop both, which HasBehaviors checks
    // later in one go.
    behavior->RunInteractionBehavior(QAIBehaviorFactoryList::MakeBehavior(&BuildEndOfLifeWaitingBehavior, FQS_AIBehaviorCreationData()));
    ASSERT_NE(behavior->GetMainBehavior(), nullptr);
    ASSERT_NE(behavior->GetInteractionBehavior(), nullptr);
    // Bound on the server's pawn alone, so m_diedBroadcasts counts that machine's announcements
    // and the clients' counters stay out of it.
    ai->OnDied.AddUObject(ai, &AQZombieTestPawnAI::OnDiedHeard);

    // the server turns it: every machine runs the trait, the human's death is announced once
    FPointDamageEvent bite(40.0f, FHitResult(), FVector(1.0f, 0.0f, 0.0f), UQDamageType::StaticClass());
    ai->BecomeZombie(40.0f, bite, nullptr, nullptr);
    // Checked before any tick: the announcement happens inside BecomeZombie, ahead of the change
    // of data that comes later.
    EXPECT_EQ(ai->m_diedBroadcasts, 1);
    EXPECT_EQ(ai->m_lastDiedDamage, 40.0f);
    // The event carries a damage class, while listeners receive that class's default object.
    EXPECT_EQ(ai->m_lastDiedDamageType, UQDamageType::StaticClass()->GetDefaultObject());
    TickFrames(5);
    for (AQZombieTestPawnAI* copy : copies)
    {
        EXPECT_TRUE(TurnOf(copy)->IsTraitRunning()) << int(copy->GetWorld()->GetNetMode());
        EXPECT_FALSE(TurnOf(copy)->IsTurning()) << "not before the moment";
    }

    // the moment, on every machine (the script calls it on each)
    for (AQZombieTestPawnAI* copy : copies) ASSERT_TRUE(TurnOf(copy)->ChangeTurnToZombieData()) << int(copy->GetWorld()->GetNetMode());
    for (AQZombieTestPawnAI* copy : copies)
    {
        SCOPED_TRACE(int(copy->GetWorld()->GetNetMode()));
        EXPECT_TRUE(TurnOf(copy)->IsTurning());
        EXPECT_TRUE(copy->IsTurningIntoZombie());
        EXPECT_TRUE(copy->m_wasTurnedIntoZombie);
        EXPECT_EQ(copy->GetTeamIndex(), QTI_TeamZombies);
        EXPECT_EQ(copy->GetEnemyType(), QET_Runner);
        EXPECT_EQ(TraitOf<UQDeathListenerTrait>(copy, "Listener")->m_deaths, 1);
        EXPECT_EQ(copy->GetMesh()->GetAnimClass(), UQAnimGraphInstance::StaticClass());
        EXPECT_FALSE(copy->m_zombieAnimBlueprint.Get()) << "applied once";
        // One dynamic instance per painted slot. These are what the fade writes to from now on.
        EXPECT_EQ(TurnOf(copy)->m_zombificationMIDs.Num(), 2);
    }
    // server only: behaviour, character data, health, roaming, the inventory
    EXPECT_FALSE(behavior->HasBehaviors());
    EXPECT_EQ(ai->GetCharacterDataName(), FName("Zombie"));
    EXPECT_EQ(ai->GetMaxHealth(), 250.0f);
    EXPECT_EQ(ai->m_pawnHealth->GetHealth(), 250.0f);
    // where it turned, on the navigation when there is one under it
    EXPECT_LT(FVector::Dist2D(controller->GetRoamingLocation(), ai->GetActorLocation()), 1.0f);
    EXPECT_EQ(ai->GetInventory(), nullptr);
    for (int32 client = 1; client < 3; ++client)
    {
        // Read before the next tick, so nothing the server changed has had time to arrive. What
        // the clients changed above is therefore their own part of the turn.
        EXPECT_EQ(copies[client]->m_characterDataIndex, FQS_CharacterDataTableRow::GetRowIndexByName(FName("Human")))
            << "the character data is the server's to change: clients keep the replicated row until the next update";
        EXPECT_EQ(copies[client]->GetController(), nullptr);
    }
    TickFrames(5);
    EXPECT_EQ(copies[1]->m_pawnHealth->GetHealth(), 250.0f) << "the health arrives from the server";

    // the finish: the server's controller takes the zombie's row and the generic behaviour starts;
    // a client, which never has the AI controller, still ends its trait
    m_log.Clear();
    // Each copy is finished by its own call, as each was changed by its own call; the checks
    // follow without a tick between them.
    for (AQZombieTestPawnAI* copy : copies) TurnOf(copy)->FinishTrait();
    for (AQZombieTestPawnAI* copy : copies)
    {
        EXPECT_FALSE(TurnOf(copy)->IsTraitRunning()) << int(copy->GetWorld()->GetNetMode());
        EXPECT_FALSE(TurnOf(copy)->IsTurning());
        EXPECT_EQ(copy->m_foregroundTrait, nullptr);
    }
    EXPECT_EQ(TurnOf(ai)->m_genericBehaviorStarts, 1);
    // 7 is set in the zombie row only, so the controller must have read its data again after the
    // pawn's row changed.
    EXPECT_EQ(controller->GetCharacterData()->m_xpValue, 7.0f);
    EXPECT_EQ(m_log.Count("Tried to turn the owner pawn to a zombie"), 0);

    // already turned: nothing again
    ai->BecomeZombie(40.0f, bite, nullptr, nullptr);
    EXPECT_EQ(ai->m_diedBroadcasts, 1);
    EXPECT_FALSE(TurnOf(ai)->IsTraitRunning());
}

// Follows the fade on a client at 0.25 a second: 0.5 after 2 seconds, about 0.75 a second later,
// and 1 after 4.5 seconds, where an unlimited rise would give 1.125. The trait is finished at the
// halfway mark, so the second half shows that the fade does not depend on it running.
TEST_F(QTraitEndOfLifeTest, TheFadeRisesAQuarterASecondStopsAtOneAndOutlivesTheTrait)
{
    StartWithPlayers(1);
    AQZombieTestPawnAI* ai = SpawnHuman();
    AQZombieTestPawnAI* copy = FindClientCopy(0, ai);
    ASSERT_NE(copy, nullptr);
    PaintSlots(copy);
    ASSERT_TRUE(TurnOf(ai)->StartTurnToZombie());
    TickFrames(3);
    UQTestTurnToZombieTrait* trait = TurnOf(copy);
    ASSERT_TRUE(trait->IsTraitRunning());
    // The change is made on the client's copy alone; the server's pawn stays before its moment.
    // The fade is local to the machine that made the change.
    ASSERT_TRUE(trait->ChangeTurnToZombieData());
    ASSERT_EQ(trait->m_zombificationMIDs.Num(), 2);

    AdvanceSeconds(2.0f);
    const float halfway = Zombification(trait, copy, 0);
    // The tolerance leaves room for the frame steps: 0.02 is 0.08 seconds of fade.
    EXPECT_NEAR(halfway, 0.5f, 0.02f);
    EXPECT_EQ(Zombification(trait, copy, 1), halfway);
    trait->FinishTrait();
    ASSERT_FALSE(trait->IsTraitRunning());
    // The component's tick drives what is left of the fade. If finishing switched it off, the
    // materials would stay at about 0.5.
    EXPECT_TRUE(trait->IsComponentTickEnabled());

    AdvanceSeconds(1.0f);
    EXPECT_GT(Zombification(trait, copy, 0), halfway) << "on after the finish";
    AdvanceSeconds(1.5f);
    EXPECT_EQ(Zombification(trait, copy, 0), 1.0f) << "ends at 1";
    EXPECT_EQ(Zombification(trait, copy, 1), 1.0f);
    // The instances are let go once they reach 1. The later read of 1 comes from the mesh, which
    // still uses them.
    EXPECT_TRUE(trait->m_zombificationMIDs.IsEmpty());
    AdvanceSeconds(2.0f);
    EXPECT_EQ(Zombification(trait, copy, 0), 1.0f);
}

// The trait can start on an unsuitable pawn, so the check falls at the change and again at the
// finish. In both cases the change must leave the pawn as it was, and the finish must still free
// the foreground without starting the generic behaviour.
TEST_F(QTraitEndOfLifeTest, TurningAPawnThatIsNoAIPawnOrHasLostItsControllerIsRefusedAndItsTraitStillEnds)
{
    StartWithPlayers(1);
    struct FCase
    {
        const char* m_what;
        bool m_aiPawn;
        bool m_controller;
        const char* m_warning;  // of the change and of the finish
    } cases[] = {
        {"a player's pawn", false, false, "however the pawn was not valid"},
        {"an AI pawn without its controller on the server", true, false, "however the ai controller was not valid"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQPawn* pawn = c.m_aiPawn ? static_cast<AQPawn*>(SpawnHuman(c.m_controller)) : static_cast<AQPawn*>(m_players[0]);
        UQTestTurnToZombieTrait* trait = TurnOf(pawn);
        ASSERT_TRUE(trait->StartTurnToZombie());
        m_log.Clear();
        EXPECT_FALSE(trait->ChangeTurnToZombieData());
        EXPECT_FALSE(trait->IsTurning());
        EXPECT_FALSE(pawn->m_wasTurnedIntoZombie);
        // Only the player's pawn is checked for a message from the change itself. The case without
        // a controller is judged by its return value here and by the warning at the finish.
        if (!c.m_aiPawn)
        {
            EXPECT_EQ(m_log.Count("however the pawn was not valid"), 1);
        }
        // Cleared again so that the count of 1 below belongs to the finish alone.
        m_log.Clear();
        trait->FinishTrait();
        EXPECT_EQ(m_log.Count(c.m_warning), 1);
        EXPECT_FALSE(trait->IsTraitRunning()) << "finished anyway";
        EXPECT_EQ(pawn->m_foregroundTrait, nullptr);
        EXPECT_EQ(trait->m_genericBehaviorStarts, 0);
    }
}

// The owning client's start succeeds on its own machine, but the report of it is refused by the
// server, whose trait stays idle. The return value on a client therefore says nothing about the
// server.
TEST_F(QTraitEndOfLifeTest, OnlyTheServerStartsTheTurn)
{
    StartWithPlayers(1);
    AQEndOfLifeTestPawn* own = FindClientCopy(0, m_players[0]);
    ASSERT_NE(own, nullptr);
    m_log.Clear();
    EXPECT_TRUE(TurnOf(own)->StartTurnToZombie()) << "the owning client runs its own start";
    TickFrames(4);
    EXPECT_FALSE(TurnOf(m_players[0])->IsTraitRunning());
    EXPECT_GE(m_log.Count("which only the server starts"), 1);
}
