// A suicider seen by two players: when it explodes (its script's blast, then its death) its acid lands
// on the floor below it on the server and on both clients, and the acid manager damages whoever
// stands in a pool once per interval; acid hits hide its bubbles on every machine; a client's ask for
// acid is checked by the server, which places only the suicider's own acid below its own pawn.
#include "AI/PawnComponent/QAISuiciderComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAISuiciderAcidManager.h"
#include "AI/World/QAIWorld.h"
#include "Actor/QAcidActor.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/GameplayStatics.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Replication/QAITwoClientAITest.h"
#include "RKGameModule.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include "Net/UnrealNetwork.h"

namespace
{
// The acid pool as its script runs it: shown, it starts (registers its damage); it notes its targets.
class AQSuicTestAcid : public AQAcidActor
{
    DECLARE_CLASS(AQSuicTestAcid, AQAcidActor)
public:
    explicit AQSuicTestAcid(const FObjectInitializer& init) : Super(init)
    {
        // An actor takes its location from its root component. Without one, the places compared in
        // the tests would mean nothing.
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        // A radius of 200 and 40 damage per second; the first test finds both again in the
        // manager's record.
        m_damageRadius = 200.0f;
        m_overlapDamagePerSec = 40.0f;
        m_acidDamageType = UQDamageType::StaticClass();
    }
    // Starting the acid from this hook is what gets the pool into the manager's list without a
    // script asset.
    void StartAcidBlueprint() override { StartAcid(); }
    void OnAcidTarget(AActor* target) override { m_targets.Add(target); }
    TArray<AActor*> m_targets;
};

// The decal, and an actor with a place that is no acid pool.
class AQSuicTestDecal : public AActor
{
    DECLARE_CLASS(AQSuicTestDecal, AActor)
public:
    // The root gives it a location. The damage pass test also registers actors of this class as
    // pools: the manager takes a plain actor, and this one does not register itself.
    explicit AQSuicTestDecal(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};

// A suicider whose script blasts the row's damage over the row's radius and kills the pawn; its
// bubbles: head and neck show one ("Bubble_A"), the arm another, the leg none.
class AQSuicTestSuicider : public AQPawnAI
{
    DECLARE_CLASS(AQSuicTestSuicider, AQPawnAI)
public:
    explicit AQSuicTestSuicider(const FObjectInitializer& init) : Super(init)
    {
        m_suicider = CreateDefaultSubobject<UQAISuiciderComponent>("Suicider");
        // The classes used when SpawnAcid is called with null for both.
        m_suicider->m_defaultAcidActorBlueprint = AQSuicTestAcid::StaticClass();
        m_suicider->m_defaultAcidDecalBlueprint = AQSuicTestDecal::StaticClass();
        // Keyed by bone. Two bones share Bubble_A, so hiding that bubble has to remove two
        // entries, and NAME_None stands for a bone that has no bubble.
        m_suicider->m_suicImpactBubbles = {{FName("Head"), FName("Bubble_A")},
                                           {FName("Neck"), FName("Bubble_A")},
                                           {FName("Arm"), FName("Bubble_B")},
                                           {FName("Leg"), NAME_None}};
    }
    // Does what the script would do, in its order: the blast first, then the death. It does not
    // call SpawnAcid; the acid that the first test expects afterwards comes from the death.
    void Explode()
    {
        TArray<AActor*> ignore;
        // Keeps the pawn out of its own blast, so that SuicidePawn alone ends its life.
        ignore.Add(this);
        UGameplayStatics::ApplyRadialDamageWithFalloff(this, m_suicider->GetSelfExplosionDamage(), 0.0f, GetActorLocation(), 0.0f,
                                                       m_suicider->GetSelfExplosionRadius(), 1.0f, UQDamageType::StaticClass(), ignore, this,
                                                       GetController());
        SuicidePawn();
    }
    // Notes the bone in place of a visual effect. Repeats are kept, so a bubble hidden twice would
    // lengthen the list and fail the comparison.
    void HideBubble(FName hitBone, FVector hitLocation) override { m_hidden.Add(hitBone); }
    UQAISuiciderComponent* m_suicider = nullptr;
    TArray<FName> m_hidden;
};

// A suicider without acid classes.
class AQSuicTestDrySuicider : public AQPawnAI
{
    DECLARE_CLASS(AQSuicTestDrySuicider, AQPawnAI)
public:
    explicit AQSuicTestDrySuicider(const FObjectInitializer& init) : Super(init)
    {
        // Sets neither default class, so SpawnAcid has nothing to fall back on when it is given
        // null.
        m_suicider = CreateDefaultSubobject<UQAISuiciderComponent>("Suicider");
    }
    UQAISuiciderComponent* m_suicider = nullptr;
};

// An AI pawn without controller (its own enemy type decides whether it is human) that notes the
// damage it takes instead of taking it.
class AQSuicTestStander : public AQPawnAI
{
    DECLARE_CLASS(AQSuicTestStander, AQPawnAI)
public:
    using Super::Super;
    struct FHit
    {
        float m_damage = 0.0f;
        bool m_point = false;
        UClass* m_type = nullptr;
        AActor* m_causer = nullptr;
    };
    // Does not call Super, so health stays untouched and the pawn can stand through many passes.
    // The full amount is returned as damage dealt.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        // The event is taken apart at once into plain values, so the checks can run long after the
        // call has ended.
        m_hits.Add({damage, damageEvent.IsOfType(FPointDamageEvent::ClassID), damageEvent.DamageTypeClass.Get(), damageCauser});
        return damage;
    }
    TArray<FHit> m_hits;
};

// A damage type that is no game damage type.
class UQSuicTestEngineDamage : public UDamageType
{
    // Derives from the engine's UDamageType and not from UQDamageType. A pool registered with it
    // deals damage of type UDamageType, not of this class.
    DECLARE_CLASS(UQSuicTestEngineDamage, UDamageType)
public:
    using Super::Super;
};
}  // namespace

// One line for each DECLARE_CLASS above, at global scope between the two parts of the unnamed
// namespace.
IMPLEMENT_CLASS(AQSuicTestAcid, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSuicTestDecal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSuicTestSuicider, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSuicTestDrySuicider, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSuicTestStander, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQSuicTestEngineDamage, "/Script/RKGameTests", CLASS_None)

namespace
{
// Runs a server with one or two clients in one process. The helpers look into each world directly,
// so a test acts on one machine, lets some frames pass for replication and then compares the
// others.
class QAISuiciderReplicationTest : public FQAITwoClientAITest
{
protected:
    void SetUp() override
    {
        SetUpWithGameMode(AQTestGameInfoWithAI::StaticClass());
        // The note about acid placed without ground is written at Log level and counted below, so
        // the category has to let that level through.
        LogQAI.SetVerbosity(ELogVerbosity::Log);
    }
    // the clients have the level's floor too
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQAITwoClientAITest::PopulateWorld(world, bServer);
        if (!bServer) AddTestFloor(*world->PersistentLevel);
    }

    // Null when the server's world has no AI world; tests that use the manager directly assert it
    // first.
    UQAISuiciderAcidManager* Manager() const
    {
        const AQAIWorld* aiWorld = AQAIWorld::GetInstance(ServerWorld());
        return aiWorld ? aiWorld->m_suiciderAcidManager : nullptr;
    }

    // The acid pools in use (shown) in a world.
    static TArray<AQSuicTestAcid*> ShownAcid(UWorld* world)
    {
        // Pools can exist in a world without being in use, so hidden ones are sorted out and the
        // counts below speak of visible acid.
        TArray<AQSuicTestAcid*> all;
        world->GetActorsOfClass(all);
        TArray<AQSuicTestAcid*> shown;
        for (AQSuicTestAcid* acid : all)
        {
            if (!acid->IsHidden()) shown.Add(acid);
        }
        return shown;
    }

    // One acid shown on the server and on each client, at location.
    void ExpectAcidEverywhereAt(const FVector& location)
    {
        UWorld* worlds[] = {ServerWorld(), ClientWorld(0), ClientWorld(1)};
        for (UWorld* world : worlds)
        {
            const TArray<AQSuicTestAcid*> acid = ShownAcid(world);
            // Exactly one, so a pool placed twice fails as well as a missing one. The assert also
            // guards the access to acid[0] below.
            ASSERT_EQ(acid.Num(), 1) << (world == ServerWorld() ? "server" : "client");
            EXPECT_TRUE(acid[0]->GetActorLocation().Equals(location, 1.0f)) << *acid[0]->GetActorLocation().ToString();
        }
    }

    void ExpectNoAcidAnywhere(const char* what)
    {
        EXPECT_EQ(ShownAcid(ServerWorld()).Num(), 0) << what;
        EXPECT_EQ(ShownAcid(ClientWorld(0)).Num(), 0) << what;
        EXPECT_EQ(ShownAcid(ClientWorld(1)).Num(), 0) << what;
    }

    AQSuicTestStander* SpawnStander(const FVector& feet, QE_EnemyType type)
    {
        // SpawnReplicated takes the location of the actor itself, which lies 90 above the feet.
        AQSuicTestStander* pawn = SpawnReplicated<AQSuicTestStander>(feet + FVector(0, 0, 90));
        pawn->SetEnemyType(type);
        pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
        pawn->SetIsActive();  // into the game state's pawn index
        return pawn;
    }

    // Counts the warnings that hold both the call's prefix and the reason, so a refusal of another
    // call, or of this one for another reason, does not count.
    int32 Refusals(const char* reason) const
    {
        int32 count = 0;
        for (const FString& text : m_log.Texts("LogQPlayerController", ELogVerbosity::Warning))
            count += text.Contains("AQPlayerController::ServerSpawnAcid: ") && text.Contains(reason) ? 1 : 0;
        return count;
    }

    // A damage pass of exactly seconds: the manager's counter starts over, then one tick of that length.
    void DamagePassOf(float seconds)
    {
        UQAISuiciderAcidManager* manager = Manager();
        // A pass deals damage for all the time gathered. With 0.3 seconds left from earlier
        // frames, a tick of 1.0 would deal 1.3 seconds' worth.
        manager->m_overlapTimeCounter = 0.0f;
        manager->TickComponent(seconds, LEVELTICK_All, nullptr);
    }
};

TEST_F(QAISuiciderReplicationTest, AnExplodingSuicidersAcidLandsBelowItEverywhereAndHurtsWhoStandsInIt)
{
    StartServer(2);
    ASSERT_NE(Manager(), nullptr);
    EXPECT_FLOAT_EQ(Manager()->m_overlapFrequency, ServerGameState()->m_dotUpdateFrequency) << "the game state's interval";
    // The pool will have radius 200 around the origin. The human and the walker both stand 150
    // away, so their enemy type alone decides between them; the third stands at 600, beyond the
    // edge.
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    AQSuicTestStander* human = SpawnStander(FVector(0, 150, FloorTopZ), QET_Assaulter);
    AQSuicTestStander* walker = SpawnStander(FVector(0, -150, FloorTopZ), QET_Walker);
    AQSuicTestStander* outside = SpawnStander(FVector(0, 600, FloorTopZ), QET_Savage);
    TickFrames(10);
    // The clients must have their copies before the explosion, since the acid is expected in their
    // worlds as well.
    ASSERT_NE(FindClientCopy(0, suicider), nullptr);
    ASSERT_NE(FindClientCopy(1, suicider), nullptr);

    suicider->Explode();
    EXPECT_TRUE(suicider->IsDead());
    TickFrames(5);
    // Below the pawn's own position, at the height of the floor and not of the pawn.
    ExpectAcidEverywhereAt(FVector(suicider->GetActorLocation().X, suicider->GetActorLocation().Y, FloorTopZ));
    ASSERT_EQ(Manager()->m_activeAcidActors.Num(), 1) << "only the server's pool registers";
    AQSuicTestAcid* pool = ShownAcid(ServerWorld())[0];
    EXPECT_EQ(Manager()->m_activeAcidActors[0].m_associatedActor.Get(), pool);
    EXPECT_FLOAT_EQ(Manager()->m_activeAcidActors[0].m_radius, 200.0f);
    EXPECT_FLOAT_EQ(Manager()->m_activeAcidActors[0].m_damagePerTime, 40.0f);

    // The blast and the frames since then may have left hits. The lists and the manager's counter
    // start over, so that the 2.5 seconds below hold acid passes alone.
    human->m_hits.Empty();
    walker->m_hits.Empty();
    Manager()->m_overlapTimeCounter = 0.0f;
    AdvanceSeconds(2.5f);  // two passes
    ASSERT_EQ(human->m_hits.Num(), 2) << "a human AI stands in acid and is harmed";
    for (const AQSuicTestStander::FHit& hit : human->m_hits)
    {
        // A pass runs on the first frame at or after the interval and charges the time really
        // gathered, so it can exceed the plain product a little. Two frames' worth of damage at 40
        // per second is allowed.
        EXPECT_NEAR(hit.m_damage, 40.0f * ServerGameState()->m_dotUpdateFrequency, 40.0f * 2.0f * FrameSeconds);
        EXPECT_TRUE(hit.m_point);
        EXPECT_EQ(hit.m_type, UQDamageType::StaticClass());
        // The pool is named as the causer, not the suicider it came from.
        EXPECT_EQ(hit.m_causer, pool);
    }
    EXPECT_TRUE(walker->m_hits.IsEmpty()) << "zombies stand in acid unharmed";
    EXPECT_TRUE(outside->m_hits.IsEmpty());
    // The pool is told whom it harms, and the walker, though inside the radius, is not reported.
    EXPECT_TRUE(pool->m_targets.Contains(human));
    EXPECT_FALSE(pool->m_targets.Contains(walker));
}

TEST_F(QAISuiciderReplicationTest, TheScriptReadsTheExplosionFromTheRowAndNothingWithoutOne)
{
    StartServer(1);
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    FQS_CharacterDataTableRow row;
    row.m_explosionDamage = 75.0f;
    row.m_explosionRadius = 320.0f;
    // The getters read the character data held by the AI controller, so the row is put there and
    // not on the pawn.
    suicider->GetAIController()->SetCharacterData(row);
    EXPECT_FLOAT_EQ(suicider->m_suicider->GetSelfExplosionDamage(), 75.0f);
    EXPECT_FLOAT_EQ(suicider->m_suicider->GetSelfExplosionRadius(), 320.0f);

    // a suicider nobody controls has no row
    AQSuicTestSuicider* loose = SpawnReplicated<AQSuicTestSuicider>(FVector(500, 0, FloorTopZ + 90));
    // Leaves just the messages of the two calls below, each of which has to warn exactly once.
    m_log.Clear();
    // Without a row both values are 0, so a script that goes on regardless gets a blast without
    // damage or reach.
    EXPECT_FLOAT_EQ(loose->m_suicider->GetSelfExplosionDamage(), 0.0f);
    EXPECT_FLOAT_EQ(loose->m_suicider->GetSelfExplosionRadius(), 0.0f);
    EXPECT_EQ(m_log.Count("SUICIDER TRIED TO GET SELF EXPLOSION DAMAGE HOWEVER IT WASN'T defined ", "LogQAI", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("SUICIDER TRIED TO GET SELF EXPLOSION RADIUS HOWEVER IT WASN'T defined ", "LogQAI", ELogVerbosity::Warning), 1);
}

TEST_F(QAISuiciderReplicationTest, AcidLandsOnTheGroundOrAThousandUnitsDownAndNeedsItsClasses)
{
    StartServer(2);
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    AQSuicTestDrySuicider* dry = SpawnAgent<AQSuicTestDrySuicider>(FVector(300, 0, FloorTopZ));
    TickFrames(10);
    struct FCase
    {
        const char* m_what;
        FVector m_at;
        FVector m_expectedOffset;  // from m_at with the floor's z where it lands on the floor
        bool m_onGround;
    };
    // The second case shows that a fall of 700 is still within the trace. The third lies at x
    // 30000, where no floor is hit, so the result is AcidTraceDown below the start.
    const FCase cases[] = {
        {"standing on the floor", FVector(0, 0, FloorTopZ + 90), FVector::ZeroVector, true},
        {"in the air above the floor", FVector(0, 0, FloorTopZ + 700), FVector::ZeroVector, true},
        {"above a pit deeper than the trace", FVector(30000, 0, 0), FVector(0, 0, -UQAISuiciderComponent::AcidTraceDown), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        suicider->SetActorLocation(c.m_at);
        FVector location;
        FVector normal;
        // A false result still fills both outputs: the end of the trace, and a normal pointing
        // down instead of up. The caller therefore has a place to use either way.
        EXPECT_EQ(suicider->m_suicider->FindAcidPlacement(location, normal), c.m_onGround);
        const FVector expected = c.m_onGround ? FVector(c.m_at.X, c.m_at.Y, FloorTopZ) : c.m_at + c.m_expectedOffset;
        EXPECT_TRUE(location.Equals(expected, 1.0f)) << *location.ToString();
        EXPECT_TRUE(normal.Equals(c.m_onGround ? FVector(0, 0, 1) : FVector(0, 0, -1), 1e-3f)) << *normal.ToString();
    }

    // the pit: the acid is placed at the trace's end, with a note
    m_log.Clear();
    // The suicider still stands where the last case put it, above the pit, so this relies on that
    // case coming last.
    suicider->m_suicider->SpawnAcid(nullptr, nullptr);
    EXPECT_EQ(m_log.Count("Failed to find valid collision when spawning acid, using fallback solution by just spawning it down a certain amount. ", "LogQAI",
                          ELogVerbosity::Log),
              1);
    TickFrames(3);
    // Missing ground does not stop the acid: the pool is there, at the point that
    // FindAcidPlacement gave.
    ASSERT_EQ(ShownAcid(ServerWorld()).Num(), 1);
    EXPECT_TRUE(ShownAcid(ServerWorld())[0]->GetActorLocation().Equals(FVector(30000, 0, -UQAISuiciderComponent::AcidTraceDown), 1.0f));

    // without classes of its own or given: nothing
    m_log.Clear();
    // Two calls and two errors: the first has neither class, the second has the acid but no decal.
    // One missing class is enough to place nothing.
    dry->m_suicider->SpawnAcid(nullptr, nullptr);
    dry->m_suicider->SpawnAcid(AQSuicTestAcid::StaticClass(), nullptr);
    EXPECT_EQ(m_log.Count("Invalid setup of actor and decal blueprints inside the suicider component. No acid will be spawned in "
                          "UQAISuiciderComponent::SpawnAcid(). ",
                          "LogQAI", ELogVerbosity::Error),
              2);
    TickFrames(3);
    // Still the one pool from the pit.
    EXPECT_EQ(ShownAcid(ServerWorld()).Num(), 1);
    // given both, a suicider without its own places them
    dry->m_suicider->SpawnAcid(AQSuicTestAcid::StaticClass(), AQSuicTestDecal::StaticClass());
    TickFrames(3);
    // The pool above the pit and the new one from the dry suicider, which shows that classes
    // passed in replace missing defaults.
    EXPECT_EQ(ShownAcid(ServerWorld()).Num(), 2);
    EXPECT_EQ(ShownAcid(ClientWorld(1)).Num(), 2);
}

TEST_F(QAISuiciderReplicationTest, AcidHitsHideEachBubbleOnceOnEveryMachine)
{
    StartServer(2);
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    TickFrames(10);
    AQSuicTestSuicider* copies[] = {FindClientCopy(0, suicider), FindClientCopy(1, suicider)};
    ASSERT_NE(copies[0], nullptr);
    ASSERT_NE(copies[1], nullptr);
    struct FCase
    {
        const char* m_bone;
        // Adds up over the cases, because m_hidden is not emptied between them.
        TArray<FName> m_hiddenSoFar;
        int32 m_bubblesLeft;
    };
    // The entries go from 4 to 2, 1, 0 and 0. Neck takes both entries of Bubble_A. Head then has
    // no entry left, so nothing is hidden and the entry with NAME_None goes. The second Arm finds
    // an empty list and changes nothing.
    const FCase cases[] = {
        {"Neck", {FName("Bubble_A")}, 2},                           // the head's entry goes with it
        {"Head", {FName("Bubble_A")}, 1},                           // hidden already; the leg's empty entry goes
        {"Arm", {FName("Bubble_A"), FName("Bubble_B")}, 0},
        {"Arm", {FName("Bubble_A"), FName("Bubble_B")}, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_bone);
        // Called on the server's pawn alone; the copies have to follow by replication. The result
        // is true even when no bubble is left to hide.
        EXPECT_TRUE(suicider->m_suicider->SuicAcidHit(FName(c.m_bone), FVector(1, 2, 3)));
        TickFrames(3);
        for (AQSuicTestSuicider* pawn : {suicider, copies[0], copies[1]})
        {
            EXPECT_EQ(pawn->m_hidden, c.m_hiddenSoFar);
            // The entries are removed on the clients too, not just on the server, so the three
            // machines stay in step.
            EXPECT_EQ(pawn->m_suicider->m_suicImpactBubbles.Num(), c.m_bubblesLeft);
        }
    }
}

TEST_F(QAISuiciderReplicationTest, APassDamagesEachPawnOnceForTheTimeThatPassedAndDropsDeadPools)
{
    StartServer(1);
    UQAISuiciderAcidManager* manager = Manager();
    ASSERT_NE(manager, nullptr);
    // At the origin, 50 from the first two pools and 1000 from the third. With radius 200 the
    // first two both reach it and the third does not.
    AQSuicTestStander* human = SpawnStander(FVector(0, 0, FloorTopZ), QET_Flanker);
    FActorSpawnParameters params;
    params.bNoFail = true;
    AActor* first = ServerWorld()->SpawnActor<AQSuicTestDecal>(AQSuicTestDecal::StaticClass(), FVector(50, 0, FloorTopZ), FRotator::ZeroRotator, params);
    AActor* second = ServerWorld()->SpawnActor<AQSuicTestDecal>(AQSuicTestDecal::StaticClass(), FVector(-50, 0, FloorTopZ), FRotator::ZeroRotator, params);
    AActor* away = ServerWorld()->SpawnActor<AQSuicTestDecal>(AQSuicTestDecal::StaticClass(), FVector(1000, 0, FloorTopZ), FRotator::ZeroRotator, params);
    TickFrames(3);  // the game state's pawn tree has the pawn

    struct FCase
    {
        const char* m_what;
        // Runs just before the pass and changes the manager's records from the state that the
        // previous case left.
        std::function<void()> m_arrange;
        float m_seconds;
        TArray<float> m_damage;
        UClass* m_type;
        int32 m_recordsAfter;
    };
    // The cases build on each other, so their order matters. The amounts are rate times seconds:
    // 10 x 1.0 = 10, then 10 x 1.1 = 11 with the records unchanged, then 30 x 1.0 = 30 once the
    // first pool is gone. Two pools never add up to 40; the one registered earlier wins. A pool is
    // deregistered before it is registered with new values, which keeps one record for it.
    const FCase cases[] = {
        {"in two overlapping pools: the first only", [&] { manager->RegisterAcidDamage(first, 200.0f, 10.0f, UQDamageType::StaticClass());
                                                          manager->RegisterAcidDamage(second, 200.0f, 30.0f, UQDamageType::StaticClass()); },
         1.0f, {10.0f}, UQDamageType::StaticClass(), 2},
        {"a pass 1.1 seconds after the last deals 1.1 seconds' worth", [] {}, 1.1f, {11.0f}, UQDamageType::StaticClass(), 2},
        {"the first deregistered: the second", [&] { manager->DeregisterAcidDamage(first); }, 1.0f, {30.0f}, UQDamageType::StaticClass(), 1},
        {"a pool of no game damage type deals the engine's", [&] { manager->DeregisterAcidDamage(second);
                                                                  manager->RegisterAcidDamage(second, 200.0f, 5.0f, UQSuicTestEngineDamage::StaticClass()); },
         1.0f, {5.0f}, UDamageType::StaticClass(), 1},
        {"a pool too far away misses the pawn", [&] { manager->DeregisterAcidDamage(second);
                                                      manager->RegisterAcidDamage(away, 200.0f, 5.0f, UQDamageType::StaticClass()); },
         1.0f, {}, nullptr, 1},
        {"a pool destroyed without deregistering: no damage, no record", [&] { manager->DeregisterAcidDamage(away);
                                                                              manager->RegisterAcidDamage(second, 200.0f, 5.0f, UQDamageType::StaticClass());
                                                                              second->Destroy(); },
         1.0f, {}, nullptr, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        c.m_arrange();
        // Emptied after the arranging, so that just the coming pass is compared.
        human->m_hits.Empty();
        DamagePassOf(c.m_seconds);
        // Has to stop the case on a mismatch, since the loop below uses the same index for both
        // lists. Where no damage is expected the loop does not run, and the null type is not
        // compared.
        ASSERT_EQ(human->m_hits.Num(), c.m_damage.Num());
        for (int32 i = 0; i < c.m_damage.Num(); ++i)
        {
            EXPECT_NEAR(human->m_hits[i].m_damage, c.m_damage[i], 1e-3f);
            EXPECT_EQ(human->m_hits[i].m_type, c.m_type);
        }
        EXPECT_EQ(manager->m_activeAcidActors.Num(), c.m_recordsAfter);
        // The counter goes back to 0 even after 1.1 seconds: the whole time has been charged as
        // damage, so a carried remainder would be charged twice.
        EXPECT_FLOAT_EQ(manager->m_overlapTimeCounter, 0.0f);
    }
    // below the interval nothing happens and the time adds up
    manager->RegisterAcidDamage(first, 200.0f, 10.0f, UQDamageType::StaticClass());
    human->m_hits.Empty();
    manager->m_overlapTimeCounter = 0.0f;
    // Half a second is below the interval, so the pass is put off and the time stays in the
    // counter for later ticks.
    manager->TickComponent(0.5f, LEVELTICK_All, nullptr);
    EXPECT_TRUE(human->m_hits.IsEmpty());
    EXPECT_FLOAT_EQ(manager->m_overlapTimeCounter, 0.5f);
    // deregistering an actor without a record changes nothing
    manager->DeregisterAcidDamage(human);
    // The record of the first pool is untouched by the call for an actor that was never a pool.
    EXPECT_EQ(manager->m_activeAcidActors.Num(), 1);
}

TEST_F(QAISuiciderReplicationTest, AClientsSuiciderAsksTheServerWhichPlacesItsOwnAcidBelowItsOwnPawn)
{
    StartServer(2);
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    TickFrames(10);
    AQSuicTestSuicider* copy = FindClientCopy(1, suicider);
    ASSERT_NE(copy, nullptr);
    // Without authority the copy cannot place acid that others see; its SpawnAcid has to go
    // through the player's controller to the server.
    ASSERT_FALSE(copy->HasAuthority());
    ASSERT_FALSE(Cast<AQPlayerController>(ServerControllerOf(1))->AreCheatsAllowed()) << "a player without cheats";
    // the server's suicider dies (its health cut by hand: a death whose acid the server did not place)
    suicider->m_pawnHealth->m_health = 0.0f;
    // The health was written directly, past its usual setter. Push-based replication sends a
    // property once it is marked as changed, so without this line the clients might not hear of
    // the death.
    MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, suicider->m_pawnHealth);

    // Both classes are left to the component's defaults. The server judges the request by its own
    // pawn, whose health is already 0.
    copy->m_suicider->SpawnAcid(nullptr, nullptr);
    TickFrames(5);
    EXPECT_EQ(m_log.Count("AQPlayerController::ServerSpawnAcid: ", "LogQPlayerController", ELogVerbosity::Warning), 0)
        << *FString::Join(m_log.Texts("LogQPlayerController", ELogVerbosity::Warning), "\n");  // the refusal, if any
    // One pool in each of the three worlds, so the client that asked does not end up with a second
    // pool of its own.
    ExpectAcidEverywhereAt(FVector(0, 0, FloorTopZ));

    // one pool per life: asking again places nothing more
    OpenFreshRefusalWindows(ServerDriver());
    // The refusal window is fresh and the log empty, so the repeated request has to show as
    // exactly one line.
    m_log.Clear();
    copy->m_suicider->SpawnAcid(nullptr, nullptr);
    TickFrames(5);
    EXPECT_EQ(Refusals("whose acid is already placed in this life"), 1);
    ExpectAcidEverywhereAt(FVector(0, 0, FloorTopZ));

    // every client that sees the death asks: a fair player's 200 late asks close nothing
    ServerDriver()->MaxRefusedCalls = 10;
    // Two hundred requests against a limit of 10 refused calls: if these late requests counted
    // toward it, the limit would be passed many times over.
    for (int32 ask = 0; ask < 200; ++ask)
    {
        copy->m_suicider->SpawnAcid(nullptr, nullptr);
        // True at 19, 39 and so on up to 199, so half a second passes after each group of twenty,
        // about five seconds in all.
        if (ask % 20 == 19) AdvanceSeconds(0.5f);
    }
    TickFrames(5);
    // The connection would be gone if the server had closed it for too many refused calls.
    EXPECT_NE(ServerConnectionOf(1), nullptr);
}

TEST_F(QAISuiciderReplicationTest, AClientsAcidOfAnotherClassPlaceOrPawnIsRefusedAndPlacesNothing)
{
    StartServer(2);
    // Four suiciders for four situations: one whose acid would be accepted, one without acid
    // classes, one that stays alive, and one 6000 away, beyond the 3000 allowed from the caller's
    // pawn.
    AQSuicTestSuicider* suicider = SpawnAgent<AQSuicTestSuicider>(FVector(0, 0, FloorTopZ));
    AQSuicTestDrySuicider* dry = SpawnAgent<AQSuicTestDrySuicider>(FVector(500, 0, FloorTopZ));
    AQSuicTestSuicider* living = SpawnAgent<AQSuicTestSuicider>(FVector(-500, 0, FloorTopZ));
    AQSuicTestSuicider* far = SpawnAgent<AQSuicTestSuicider>(FVector(0, 6000, FloorTopZ));
    TickFrames(10);
    // The requests name the client's own copies, since a call made on the client has to refer to
    // objects of the client's world.
    APawn* copy = FindClientCopy(0, suicider);
    APawn* dryCopy = FindClientCopy(0, dry);
    APawn* livingCopy = FindClientCopy(0, living);
    APawn* farCopy = FindClientCopy(0, far);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(dryCopy, nullptr);
    ASSERT_TRUE(livingCopy && farCopy);
    // health cut by hand: deaths whose acid the server did not place
    for (AQPawn* dying : {static_cast<AQPawn*>(suicider), static_cast<AQPawn*>(dry), static_cast<AQPawn*>(far)})
    {
        // The pawn called living is left out of this loop on purpose of its case: its health stays
        // above 0, so it counts as not dying.
        dying->m_pawnHealth->m_health = 0.0f;
        MARK_PROPERTY_DIRTY_FROM_NAME(UQHealthComponent, m_health, dying->m_pawnHealth);
    }
    // A pawn the server knows and the client controls, but without a suicider component.
    APawn* ownPawn = ClientController(0)->GetPawn();
    ASSERT_NE(ownPawn, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The point where the server itself would place the suicider's acid.
    const FVector below(0, 0, FloorTopZ);
    struct FCase
    {
        const char* m_what;
        APawn* m_pawn;
        FVector m_location;
        FVector m_normal;
        UClass* m_acid;
        UClass* m_decal;
        const char* m_reason;
    };
    // The first six cases leave both classes null and still expect a reason about a value, the
    // pawn or its distance, so a null class is not what gets reported there. In the last case the
    // classes and the pawn are right, and the place is 2000 from the suicider where 250 is
    // allowed.
    const FCase cases[] = {
        {"a location that is not finite", copy, FVector(nan, 0, 0), FVector(0, 0, 1), nullptr, nullptr, "not finite"},
        {"a normal that is not finite", copy, below, FVector(0, nan, 0), nullptr, nullptr, "not finite"},
        {"a pawn that is no suicider", ownPawn, below, FVector(0, 0, 1), nullptr, nullptr, "which is no suicider"},
        {"no pawn", nullptr, below, FVector(0, 0, 1), nullptr, nullptr, "named no pawn"},
        {"a suicider that is not dying", livingCopy, FVector(-500, 0, FloorTopZ), FVector(0, 0, 1), nullptr, nullptr, "which is not dying"},
        {"a dying suicider far from the caller", farCopy, FVector(0, 6000, FloorTopZ), FVector(0, 0, 1), nullptr, nullptr, "farther than 3000 from its pawn"},
        {"a suicider without acid", dryCopy, FVector(500, 0, FloorTopZ), FVector(0, 0, 1), AQSuicTestAcid::StaticClass(),
         AQSuicTestDecal::StaticClass(), "which has no acid"},
        {"another acid class", copy, below, FVector(0, 0, 1), AQSuicTestDecal::StaticClass(), nullptr, "which is not the acid of"},
        {"a class that is no actor", copy, below, FVector(0, 0, 1), UQAISuiciderComponent::StaticClass(), nullptr, "which is not the acid of"},
        {"another decal class", copy, below, FVector(0, 0, 1), AQSuicTestAcid::StaticClass(), AQSuicTestAcid::StaticClass(),
         "which is not the acid decal of"},
        {"far from where the server has the suicider", copy, FVector(2000, 0, FloorTopZ), FVector(0, 0, 1), AQSuicTestAcid::StaticClass(),
         AQSuicTestDecal::StaticClass(), "from where the server has it, farther than 250"},
    };
    // The client's own controller, so that ServerSpawnAcid travels to the server as a real call.
    AQPlayerController* remote = Cast<AQPlayerController>(ClientController(0));
    ASSERT_NE(remote, nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its line
        m_log.Clear();
        // Calls the server function directly, past the component, because the component would fill
        // in its own classes and place.
        remote->ServerSpawnAcid(c.m_pawn, c.m_location, c.m_normal, c.m_acid, c.m_decal);
        TickFrames(5);
        // Exactly one line with the expected reason: a refusal for a different reason leaves the
        // count at 0.
        EXPECT_EQ(Refusals(c.m_reason), 1);
        // Checked after each case in all three worlds, so the case that let a pool through is the
        // one that fails.
        ExpectNoAcidAnywhere(c.m_what);
    }

    // within the margin the acid lands where the server has it, not where the client said
    remote->ServerSpawnAcid(copy, FVector(150, 80, FloorTopZ + 40), FVector(1, 0, 0), AQSuicTestAcid::StaticClass(), AQSuicTestDecal::StaticClass());
    // The requested place is about 175 from the floor point (150, 80 and 40 along the axes),
    // inside the margin of 250, and its normal points sideways.
    TickFrames(5);
    // The pool lies at the server's own point. That it appears at all also shows that the refused
    // requests did not use up the one pool of this life.
    ExpectAcidEverywhereAt(below);
}
}  // namespace
