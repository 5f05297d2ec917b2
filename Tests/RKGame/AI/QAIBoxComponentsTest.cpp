// The AI's box components on a server with an AI world: the blocking box's collision circles, the
// attack target's team, zone registration and nearest focus point, and the trigger box whose
// overlaps the AI world checks on its own schedule.
#include "AI/Components/QAIAttackTargetComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/PawnComponent/QAIBlockingComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Components/QAITriggerComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/QFactionComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Core/Math/RandomStream.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

#include <limits>

// An actor that writes down the overlap events of its components, as a level script would see them.
class AQTestTriggerOwner : public AActor
{
    DECLARE_CLASS(AQTestTriggerOwner, AActor)
public:
    explicit AQTestTriggerOwner(const FObjectInitializer& init) : Super(init)
    {
        m_trigger = CreateDefaultSubobject<UQAITriggerComponent>("Trigger");
        // BoxExtent is a half size, so an owner spawned at (0, 0, 100) covers -200 to 200 in x and
        // y and -100 to 300 in z. The trigger test repeats those numbers in its box query.
        m_trigger->BoxExtent = FVector(200.0f, 200.0f, 200.0f);
        RootComponent = m_trigger;
    }
    // Three routes lead into one array: this virtual, the actor's delegate and the component's
    // delegate. A different prefix for each lets a test compare the order across routes as well as
    // the events themselves.
    void NotifyActorBeginOverlap(AActor* other) override { m_events.Add("ActorBegin:" + other->GetName()); }
    void NotifyActorEndOverlap(AActor* other) override { m_events.Add("ActorEnd:" + other->GetName()); }
    void OnBeginEvent(AActor* overlapped, AActor* other) { m_events.Add("OnActorBegin:" + other->GetName()); }
    void OnEndEvent(AActor* overlapped, AActor* other) { m_events.Add("OnActorEnd:" + other->GetName()); }
    void OnComponentBegin(UPrimitiveComponent* overlapped, AActor* other, UPrimitiveComponent* otherComp, int32 bodyIndex, bool bFromSweep,
                          const FHitResult& sweep)
    {
        // the trigger's own events name no other component; the physics' would
        if (otherComp) return;
        // The body index and the sweep flag go into the text, so the expected strings ending in
        // ":-1" also prove that no body is named and that the event is not marked as a sweep.
        m_events.Add("ComponentBegin:" + other->GetName() + ":" + FString::FromInt(bodyIndex) + (bFromSweep ? ":sweep" : ""));
    }
    void OnComponentEnd(UPrimitiveComponent* overlapped, AActor* other, UPrimitiveComponent* otherComp, int32 bodyIndex)
    {
        if (otherComp) return;
        m_events.Add("ComponentEnd:" + other->GetName() + ":" + FString::FromInt(bodyIndex));
    }
    // Must be called after spawning by a test that wants delegate events. Without it the two
    // overridden notifications are still recorded, but no "OnActor" or "Component" lines appear.
    void Listen()
    {
        OnActorBeginOverlap.AddDynamic(this, &AQTestTriggerOwner::OnBeginEvent);
        OnActorEndOverlap.AddDynamic(this, &AQTestTriggerOwner::OnEndEvent);
        m_trigger->OnComponentBeginOverlap.AddDynamic(this, &AQTestTriggerOwner::OnComponentBegin);
        m_trigger->OnComponentEndOverlap.AddDynamic(this, &AQTestTriggerOwner::OnComponentEnd);
    }
    // Only this component's events: the physics may report the same pawns through the capsule.
    TArray<FString> TriggerEvents() const
    {
        TArray<FString> out;
        for (const FString& e : m_events)
        {
            if (e.StartsWith("Component") || e.StartsWith("OnActor") || e.StartsWith("Actor")) out.Add(e);
        }
        return out;
    }

    UQAITriggerComponent* m_trigger = nullptr;
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(AQTestTriggerOwner, "/Script/RKGameTests", CLASS_None)

namespace
{
class QAIBoxComponentsTest : public FGameFrameworkNetTest
{
protected:
    // Has to be the first call in a test, because m_aiWorld and m_zone stay null until it has run.
    void Start()
    {
        // The class is set before StartServer so that the server comes up with the game mode that
        // has an AI world. GetInstance below depends on it.
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        m_aiWorld = AQAIWorld::GetInstance(ServerGameState());
        ASSERT_NE(m_aiWorld, nullptr);
        m_zone = m_aiWorld->GetAIWorldZone();
        ASSERT_NE(m_zone, nullptr);
    }

    template <typename T>
    T* Spawn(const FVector& location, const FRotator& rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), location, rotation, params);
    }

    // A blocking box as a level places it: registered where it stands.
    UQAIBlockingComponent* AddBlocker(const FVector& location, const FRotator& rotation, const FVector& extent, const FVector& scale)
    {
        AActor* actor = Spawn<AActor>(location, rotation);
        UQAIBlockingComponent* blocker = NewObject<UQAIBlockingComponent>(actor, UQAIBlockingComponent::StaticClass(), NAME_None);
        blocker->BoxExtent = extent;
        blocker->SetRelativeScale3D(scale);
        blocker->SetRelativeLocation(location);
        blocker->SetRelativeRotation(rotation);
        actor->SetRootComponent(blocker);
        blocker->RegisterComponent();
        return blocker;
    }

    UQAIAttackTargetComponent* AddAttackTarget(AActor* owner, const FVector& extent)
    {
        UQAIAttackTargetComponent* target = NewObject<UQAIAttackTargetComponent>(owner, UQAIAttackTargetComponent::StaticClass(), NAME_None);
        target->BoxExtent = extent;
        // An owner that already has a root keeps it, and the target is then just one more
        // component on it. A bare actor gets the target as its root and so takes its place in the
        // world from it.
        if (!owner->GetRootComponent()) owner->SetRootComponent(target);
        target->RegisterComponent();
        return target;
    }

    // Possession comes before registration, so the pawn already has its AI controller when the
    // game state lists it. The trees are not refreshed here: a test that queries by position has
    // to call RebuildTrees after its last spawn or move.
    AQPawnAI* SpawnAgent(const FVector& location)
    {
        AQPawnAI* pawn = Spawn<AQPawnAI>(location);
        AQAIController* controller = Spawn<AQAIController>(location);
        controller->Possess(pawn);
        EnsureRegistered(pawn);  // as its activation does
        return pawn;
    }

    void EnsureRegistered(AQPawn* pawn)
    {
        // Looks before it adds, so a pawn that was already registered on the way is not listed
        // twice.
        if (!ServerGameState()->GetRegisteredPawns().Contains(pawn)) ServerGameState()->RegisterPawn(pawn);
    }

    // The game state's pawn tree as this frame has it.
    void RebuildTrees()
    {
        // Overlap checks find pawns through this tree, not through their live positions. A test
        // that moves a pawn and skips the rebuild would get answers for the old place.
        ServerGameState()->RebuildPawnKDTree();
        ServerGameState()->RebuildVehicleKDTree();
    }

    AQAIWorld* m_aiWorld = nullptr;
    AQAIWorldZone* m_zone = nullptr;
};

void ExpectNear(const FVector& actual, const FVector& expected, const char* what)
{
    // The tolerance absorbs float rounding from the quarter turns and from spacings such as 500 /
    // 6, which have no exact value.
    EXPECT_NEAR(actual.X, expected.X, 0.01f) << what;
    EXPECT_NEAR(actual.Y, expected.Y, 0.01f) << what;
    EXPECT_NEAR(actual.Z, expected.Z, 0.01f) << what;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// blocking

TEST_F(QAIBoxComponentsTest, ABlockingBoxIsARowOfCirclesAlongItsLongerSide)
{
    Start();
    struct FCase
    {
        const char* Name;
        FVector Location;
        float Yaw;
        FVector Extent;
        FVector Scale;
        float Radius;
        // The two ends come first, then the inner circles from the first end towards the second.
        // For the turned box the row starts at local y = -20, which a yaw of 90 degrees carries to
        // world x = +20.
        TArray<FVector> Centres;  // in the order the component lists them
    };
    // The 600 long box has radius 50, so its end centres sit at -250 and 250. Seven circles leave
    // six gaps over those 500 units, about 83.3 each.
    const float third = 500.0f / 6.0f;
    // The expected counts equal the whole diameters that fit the longer side, plus one: 600 / 100
    // gives 6 + 1 = 7, 640 / 100 gives 6 + 1 = 7 with the gaps stretched to 90, 60 / 20 gives 3 +
    // 1 = 4, and a square gives 1 + 1 = 2. The expected z is half the scaled Z extent above the
    // box centre: 20 gives 10, and 5 scaled by 2 gives 5.
    const FCase cases[] = {
        {"a square box: two circles on its centre, raised by half its height", FVector(100, 200, 0), 0.0f, FVector(50, 50, 100), FVector(1, 1, 1), 50.0f,
         {FVector(100, 200, 50), FVector(100, 200, 50)}},
        {"600 by 100: seven circles from -250 to +250, ends first", FVector(0, 0, 0), 0.0f, FVector(300, 50, 20), FVector(1, 1, 1), 50.0f,
         {FVector(-250, 0, 10), FVector(250, 0, 10), FVector(-250 + third, 0, 10), FVector(-250 + 2 * third, 0, 10), FVector(0, 0, 10),
          FVector(250 - 2 * third, 0, 10), FVector(250 - third, 0, 10)}},
        {"longer along y, turned a quarter: the row runs along the world's x", FVector(0, 0, 0), 90.0f, FVector(10, 30, 0), FVector(1, 1, 1), 10.0f,
         {FVector(20, 0, 0), FVector(-20, 0, 0), FVector(20 - 40.0f / 3, 0, 0), FVector(20 - 80.0f / 3, 0, 0)}},
        {"640 by 100 holds six radii and a part: seven circles", FVector(0, 0, 0), 0.0f, FVector(320, 50, 0), FVector(1, 1, 1), 50.0f,
         {FVector(-270, 0, 0), FVector(270, 0, 0), FVector(-180, 0, 0), FVector(-90, 0, 0), FVector(0, 0, 0), FVector(90, 0, 0), FVector(180, 0, 0)}},
        {"the scale counts, a mirrored one as its size", FVector(0, 0, 0), 0.0f, FVector(20, 40, 5), FVector(-2, 1, 2), 40.0f,
         {FVector(0, 0, 5), FVector(0, 0, 5)}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQAIBlockingComponent* blocker = AddBlocker(c.Location, FRotator(0, c.Yaw, 0), c.Extent, c.Scale);
        const TArray<FQS_CollisionPoint>& points = blocker->GetCollisionPoints();
        ASSERT_EQ(points.Num(), c.Centres.Num());
        for (int32 i = 0; i < points.Num(); ++i)
        {
            ExpectNear(points[i].m_location, c.Centres[i], "centre");
            EXPECT_FLOAT_EQ(points[i].m_radius, c.Radius);
        }
        // Starts with one default point, so the count below comes out right only if that point is
        // kept and the circles are added behind it.
        TArray<FQS_CollisionPoint> appended = {FQS_CollisionPoint()};
        blocker->AppendCollisionPoints(appended);
        EXPECT_EQ(appended.Num(), points.Num() + 1) << "appends to what the caller had";
    }
}

TEST_F(QAIBoxComponentsTest, ABoxWithoutAUsableSizeIsLoggedAndBlocksNowhere)
{
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A zero width, a NaN, an infinity, and a sliver whose long side is a billion times its short
    // one. The four take the same way out: one log line and an empty list.
    const FVector extents[] = {FVector(0, 100, 50), FVector(nan, 100, 50), FVector(inf, 100, 50), FVector(0.001f, 1e6f, 1)};
    for (const FVector& extent : extents)
    {
        SCOPED_TRACE(*extent.ToString());
        // The log is cleared for each extent so that the count of 1 belongs to the box added next
        // and not to the earlier ones.
        m_log.Clear();
        UQAIBlockingComponent* blocker = AddBlocker(FVector::ZeroVector, FRotator::ZeroRotator, extent, FVector(1, 1, 1));
        EXPECT_TRUE(blocker->GetCollisionPoints().IsEmpty());
        EXPECT_EQ(m_log.Count("UQAIBlockingComponent::GenerateCollisionPoints - numCircles is < 2 should never happen!"), 1);
        // The box stands at the queried point and the margin is 100, yet the answer is false: the
        // margin widens existing circles, and there are none.
        EXPECT_FALSE(blocker->IsInsideCollisionPoint(FVector::ZeroVector, 100.0f));
    }
}

TEST_F(QAIBoxComponentsTest, ThePositionMustLieStrictlyInsideACircleWidenedByTheMargin)
{
    Start();
    // circles of radius 50 at x = -250, -166.7, ..., 250
    UQAIBlockingComponent* blocker = AddBlocker(FVector::ZeroVector, FRotator::ZeroRotator, FVector(300, 50, 100), FVector(1, 1, 1));
    struct FCase
    {
        FVector Point;
        float Margin;
        bool Inside;
    };
    // The distance is measured in x and y from the circle centres. (280, 40) is 30 and 40 away
    // from the end centre at x = 250, exactly 50, so it is outside; a margin of 10 makes the
    // radius 60 and takes it in. (-330, 0) is 80 from the other end, inside 50 + 35 = 85.
    const FCase cases[] = {
        {FVector(-250, 0, 0), 0.0f, true},      {FVector(-300, 0, 0), 0.0f, false},  // on the rim is outside
        {FVector(-300, 0, 0), 0.5f, true},      {FVector(-330, 0, 0), 35.0f, true},
        {FVector(0, 49.9f, 0), 0.0f, true},     {FVector(0, 50, 0), 0.0f, false},
        {FVector(0, 0, 5000), 0.0f, true},  // the height is not compared
        {FVector(280, 40, 0), 0.0f, false},     {FVector(280, 40, 0), 10.0f, true},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(blocker->IsInsideCollisionPoint(c.Point, c.Margin), c.Inside) << *c.Point.ToString() << " margin " << c.Margin;
    }
}

TEST_F(QAIBoxComponentsTest, AMovedBlockingBoxKeepsItsCirclesUntilTheyAreMadeAgain)
{
    Start();
    UQAIBlockingComponent* blocker = AddBlocker(FVector::ZeroVector, FRotator::ZeroRotator, FVector(50, 50, 50), FVector(1, 1, 1));
    // Registration alone puts the blocker on the game state's list, exactly once. The matching
    // removal is checked at the end of this test.
    ASSERT_EQ(ServerGameState()->GetBlockingComponents().Num(), 1);
    EXPECT_EQ(ServerGameState()->GetBlockingComponents()[0].m_component.Get(), blocker);
    // The circles are stored in world space when they are made. Moving the component leaves them
    // at the origin, so code that moves a blocker must call GenerateCollisionPoints afterwards.
    blocker->SetWorldLocation(FVector(1000, 0, 0));
    EXPECT_TRUE(blocker->IsInsideCollisionPoint(FVector(0, 0, 0), 0.0f));
    EXPECT_FALSE(blocker->IsInsideCollisionPoint(FVector(1000, 0, 0), 0.0f));
    blocker->GenerateCollisionPoints();
    EXPECT_FALSE(blocker->IsInsideCollisionPoint(FVector(0, 0, 0), 0.0f));
    EXPECT_TRUE(blocker->IsInsideCollisionPoint(FVector(1000, 0, 0), 0.0f));

    // the switches and the ignore list
    EXPECT_TRUE(blocker->IsBlockingActive());
    blocker->DeactivateBlocking();
    EXPECT_FALSE(blocker->IsBlockingActive());
    blocker->ActivateBlocking();
    EXPECT_TRUE(blocker->IsBlockingActive());
    // The list is a plain field read at query time, so assigning it after registration takes
    // effect at once. The Shambler check shows that a type not in the list is still blocked.
    blocker->m_enemyTypeToIgnore = {QET_Walker, QET_Runner};
    EXPECT_TRUE(blocker->IsEnemyTypeIgnored(QET_Runner));
    EXPECT_FALSE(blocker->IsEnemyTypeIgnored(QET_Shambler));

    // no body, no overlaps: the AI movement alone sees it
    EXPECT_FALSE(blocker->ShouldCreatePhysicsState());
    EXPECT_FALSE(blocker->GetGenerateOverlapEvents());
    blocker->UnregisterComponent();
    EXPECT_TRUE(ServerGameState()->GetBlockingComponents().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// attack targets

TEST_F(QAIBoxComponentsTest, TheFocusIsTheBoxPointNearestToTheAskingPawn)
{
    Start();
    // centred at (1000, 0, 100), a quarter turn, twice as long along its own x (the world's y)
    AActor* owner = Spawn<AActor>(FVector(1000, 0, 100), FRotator(0, 90, 0));
    UQAIAttackTargetComponent* target = AddAttackTarget(owner, FVector(50, 10, 100));
    // The scale is applied after registration, and the focus still has to follow it. The half
    // sizes become 100, 10 and 100, and the quarter turn swaps the first two, so in the world the
    // box spans x 990 to 1010, y -100 to 100 and z 0 to 200.
    target->SetRelativeScale3D(FVector(2, 1, 1));
    target->SetWorldLocation(FVector(1000, 0, 100));
    target->SetWorldRotation(FRotator(0, 90, 0));
    struct FCase
    {
        FVector From;
        FVector Focus;
    };
    // Each expected focus is the asking position clamped to the box on every axis. (2000, 30, 900)
    // becomes (1010, 30, 200): x stops at the far face, y is already inside, z stops at the top.
    const FCase cases[] = {
        {FVector(0, 0, 100), FVector(990, 0, 100)},         // in front: the near face
        {FVector(0, 500, 100), FVector(990, 100, 100)},     // beyond the end: the corner
        {FVector(1000, -40, 100), FVector(1000, -40, 100)},  // inside: where it is
        {FVector(2000, 30, 900), FVector(1010, 30, 200)},    // behind and above
    };
    for (const FCase& c : cases)
    {
        // Starts at a value that no case expects, so a call that failed to write its result would
        // show up.
        FVector focus(-1, -1, -1);
        target->GetFocusLocation(c.From, focus);
        ExpectNear(focus, c.Focus, *c.From.ToString());
    }

    // the AI controller aims there rather than at the owner's middle
    AQPawnAI* pawn = SpawnAgent(FVector(0, 500, 100));
    AQAIController* controller = Cast<AQAIController>(pawn->GetController());
    ASSERT_NE(controller, nullptr);
    FVector aim;
    controller->GetFocusLocationFrom(owner, aim);
    FVector expected;
    // Asked with the pawn's actual location, so the controller must give exactly what the
    // component gives for the same input. That allows an exact comparison instead of a tolerance.
    target->GetFocusLocation(pawn->GetActorLocation(), expected);
    EXPECT_EQ(aim, expected);
    // Guards against both sides agreeing on the owner's own position, which would pass the
    // equality above without using the box.
    EXPECT_NE(aim, FVector(1000, 0, 100));
}

TEST_F(QAIBoxComponentsTest, AnAttackTargetGivesItsOwnerATeamAndJoinsTheZoneWhileAttackable)
{
    Start();
    AActor* barricade = Spawn<AActor>(FVector(500, 0, 0));
    UQAIAttackTargetComponent* target = AddAttackTarget(barricade, FVector(50, 50, 50));
    EXPECT_EQ(target->GetTeamIndex(), QTI_TeamDefenders);
    EXPECT_EQ(UQKismetFunctionLibrary::GetTeamIndex(barricade), QTI_TeamDefenders);
    // The team is looked up when asked for, so writing the field is enough. The barricade stays
    // with the raiders from here on, which is why the zone is later asked for that team's targets.
    target->m_teamIndex = QTI_TeamRaiders;
    EXPECT_EQ(UQKismetFunctionLibrary::GetTeamIndex(barricade), QTI_TeamRaiders);
    // a faction given by a script comes first
    UQFactionComponent* faction = NewObject<UQFactionComponent>(barricade, UQFactionComponent::StaticClass(), NAME_None);
    faction->m_faction = QTI_Team3;
    faction->RegisterComponent();
    EXPECT_EQ(UQKismetFunctionLibrary::GetTeamIndex(barricade), QTI_Team3);
    // With the faction component gone the attack target's team counts again, and the zone checks
    // below rely on it.
    faction->DestroyComponent();
    // An actor with neither a faction nor an attack target component has no team at all.
    EXPECT_EQ(UQKismetFunctionLibrary::GetTeamIndex(Spawn<AActor>(FVector::ZeroVector)), QTI_NoTeam);

    // A registered target starts out not attackable and unknown to the zone. SetIsAttackable has
    // to be called before the AI can find it there.
    EXPECT_FALSE(target->IsAttackable());
    EXPECT_FALSE(m_zone->IsTarget(barricade));
    target->SetIsAttackable(true);
    EXPECT_TRUE(target->IsAttackable());
    EXPECT_TRUE(m_zone->IsTarget(barricade));
    // The zone files a target under the target's own team, here the raiders, not under the team
    // that would attack it.
    EXPECT_TRUE(m_zone->GetTeamTargets(QTI_TeamRaiders).Contains(barricade));
    target->SetIsAttackable(false);
    EXPECT_FALSE(target->IsAttackable());
    EXPECT_FALSE(m_zone->IsTarget(barricade));
    EXPECT_TRUE(m_zone->GetTeamTargets(QTI_TeamRaiders).IsEmpty());

    // the same value again does nothing, even when the zone lost the owner meanwhile
    target->SetIsAttackable(true);
    // Takes the owner out behind the component's back. The setter compares with its own flag and
    // not with the zone, so the repeated true does not put the owner back; it takes a false and
    // then a true to join again.
    m_zone->RemoveTarget(barricade);
    target->SetIsAttackable(true);
    EXPECT_FALSE(m_zone->IsTarget(barricade));
    EXPECT_TRUE(target->IsAttackable());
}

TEST_F(QAIBoxComponentsTest, WithoutAnAIWorldZoneAnAttackTargetStaysAsItWas)
{
    Start();
    AActor* barricade = Spawn<AActor>(FVector(500, 0, 0));
    UQAIAttackTargetComponent* target = AddAttackTarget(barricade, FVector(50, 50, 50));
    // m_zone still points at the zone actor, so the test can ask it directly and hand it back to
    // the AI world below.
    m_aiWorld->SetAIWorldZone(nullptr);
    target->SetIsAttackable(true);
    // The flag changes only together with the zone entry. If it were set without a zone, the
    // component would claim to be attackable while no zone listed its owner, and a later true
    // would be ignored as no change.
    EXPECT_FALSE(target->IsAttackable());
    EXPECT_FALSE(m_zone->IsTarget(barricade));

    // a component without owner
    UQAIAttackTargetComponent* loose = NewObject<UQAIAttackTargetComponent>(ServerWorld(), UQAIAttackTargetComponent::StaticClass(), NAME_None);
    // The zone is put back first, so the missing owner is the one remaining reason for the refusal
    // below.
    m_aiWorld->SetAIWorldZone(m_zone);
    ASSERT_EQ(loose->GetOwner(), nullptr);
    loose->SetIsAttackable(true);
    EXPECT_FALSE(loose->IsAttackable());
    EXPECT_FALSE(target->ShouldCreatePhysicsState());
}

// ---------------------------------------------------------------------------------------------
// triggers

TEST_F(QAIBoxComponentsTest, ATriggerReportsTheAIPawnsThatComeAndGo)
{
    Start();
    AQTestTriggerOwner* owner = Spawn<AQTestTriggerOwner>(FVector(0, 0, 100));
    owner->Listen();
    UQAITriggerComponent* trigger = owner->m_trigger;
    // Spawning the owner registered its trigger, and that alone entered it in the AI world's list.
    ASSERT_EQ(m_aiWorld->m_globalAITriggerComponentList.Num(), 1);
    EXPECT_EQ(m_aiWorld->m_globalAITriggerComponentList[0].Get(), trigger);

    AQPawnAI* first = SpawnAgent(FVector(0, 0, 100));
    AQPawnAI* second = SpawnAgent(FVector(100, 100, 100));
    AQPawnAI* outside = SpawnAgent(FVector(1000, 0, 100));
    AQPawnPlayer* player = Spawn<AQPawnPlayer>(FVector(-100, 0, 100));
    ASSERT_NE(player, nullptr);
    // no floor here: everyone stays where put; the player's capsule overlaps through physics, which is
    // not what is tested, so it keeps quiet
    for (ACharacter* pawn : TArray<ACharacter*>{first, second, outside, player}) pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
    player->GetCapsuleComponent()->SetGenerateOverlapEvents(false);
    // The player has to be in the game state's tree too. Otherwise its absence from the trigger's
    // result would prove nothing about the choice of AI pawns.
    EnsureRegistered(player);
    RebuildTrees();
    TArray<AActor*> inBox;
    ServerGameState()->QueryPawnsInBox(FBox(FVector(-200, -200, -100), FVector(200, 200, 300)), inBox);
    ASSERT_TRUE(inBox.Contains(player)) << "the player stands in the box, yet is not reported";
    // Drops whatever was recorded while the pawns were being placed, so the list below holds this
    // check's events alone.
    owner->m_events.Reset();

    TArray<AQPawnAI*> inside;
    // With true the call may run an overlap check before it fills the array, and that check raises
    // the events. With false, as used further down, it just returns the pawns already known.
    trigger->GetOverlappingAIPawns(inside, true);
    EXPECT_EQ(inside, (TArray<AQPawnAI*>{first, second}));
    const FString a = first->GetName();
    const FString b = second->GetName();
    // The events come pawn by pawn, not route by route: the actor's virtual, then the actor's
    // delegate, then the component's delegate, and only then the next pawn.
    EXPECT_EQ(owner->TriggerEvents(), (TArray<FString>{"ActorBegin:" + a, "OnActorBegin:" + a, "ComponentBegin:" + a + ":-1", "ActorBegin:" + b,
                                                      "OnActorBegin:" + b, "ComponentBegin:" + b + ":-1"}));
    EXPECT_EQ(trigger->GetLastOverlapCheckTime(), ServerWorld()->GetTimeSeconds());

    // a second check at the same moment is not run; a later one with nobody moved says nothing
    owner->m_events.Reset();
    trigger->GetOverlappingAIPawns(inside, true);
    AdvanceSeconds(0.1f);
    trigger->DoOverlapCheck();
    EXPECT_TRUE(owner->TriggerEvents().IsEmpty()) << *FString::Join(owner->TriggerEvents(), ", ") << " at " << *first->GetActorLocation().ToString()
                                                  << " and " << *second->GetActorLocation().ToString();

    // one leaves, one comes
    first->SetActorLocation(FVector(2000, 0, 100));
    outside->SetActorLocation(FVector(50, -50, 100));
    RebuildTrees();
    // The clock has not moved since the previous DoOverlapCheck, yet this one reports changes. The
    // skip at the same moment belongs to GetOverlappingAIPawns; a direct call does its work
    // regardless. Leaving pawns are reported before arriving ones.
    trigger->DoOverlapCheck();
    const FString c = outside->GetName();
    EXPECT_EQ(owner->TriggerEvents(), (TArray<FString>{"ActorEnd:" + a, "OnActorEnd:" + a, "ComponentEnd:" + a + ":-1", "ActorBegin:" + c,
                                                      "OnActorBegin:" + c, "ComponentBegin:" + c + ":-1"}));
    trigger->GetOverlappingAIPawns(inside, false);
    // The remaining pawn keeps its place and the newcomer goes to the end, so the order is the
    // order of entering.
    EXPECT_EQ(inside, (TArray<AQPawnAI*>{second, outside}));

    // one destroyed inside raises nothing, stays listed dead and is no longer reported
    owner->m_events.Reset();
    second->Destroy();
    RebuildTrees();
    AdvanceSeconds(0.1f);
    RebuildTrees();
    trigger->DoOverlapCheck();
    EXPECT_TRUE(owner->TriggerEvents().IsEmpty());
    // The entries are the raw list, with the dead pawn and the newcomer in it. Code that walks
    // them must expect dead ones; GetOverlappingAIPawns leaves those out.
    EXPECT_EQ(trigger->GetOverlappingAIPawnEntries().Num(), 2);
    trigger->GetOverlappingAIPawns(inside, false);
    EXPECT_EQ(inside, (TArray<AQPawnAI*>{outside}));

    // unregistered, it leaves the AI world's list
    trigger->UnregisterComponent();
    EXPECT_TRUE(m_aiWorld->m_globalAITriggerComponentList.IsEmpty());
    trigger->RegisterComponent();
    // The second call on a registered component must not add a second entry, or the trigger would
    // take two shares of the AI world's budget.
    trigger->RegisterComponent();
    EXPECT_EQ(m_aiWorld->m_globalAITriggerComponentList.Num(), 1);
}

TEST_F(QAIBoxComponentsTest, TheAIWorldChecksAtMostItsBudgetOfDueTriggersAFrame)
{
    Start();
    TArray<UQAITriggerComponent*> triggers;
    // The owners stand 1000 apart with boxes 400 wide, so the triggers do not touch, and no pawns
    // are placed among them. The array index is also the index in the AI world's list, which the
    // expected cursor values rely on.
    for (int32 i = 0; i < 25; ++i) triggers.Add(Spawn<AQTestTriggerOwner>(FVector(i * 1000.0f, 0, 0))->m_trigger);
    ASSERT_EQ(m_aiWorld->m_globalAITriggerComponentList.Num(), 25);
    triggers[24]->m_highOverlapFrequencyUpdate = true;
    // The start value lies far enough in the past that a new trigger is due at its first turn,
    // whatever its interval.
    for (UQAITriggerComponent* trigger : triggers) ASSERT_EQ(trigger->GetLastOverlapCheckTime(), -1000.0f);

    // the AI world's own tick runs the checks: three frames reach all 25
    TickFrames(3);
    for (UQAITriggerComponent* trigger : triggers) EXPECT_NE(trigger->GetLastOverlapCheckTime(), -1000.0f);

    // from here frames are driven by hand, to see each one
    m_aiWorld->SetActorTickEnabled(false);
    // Longer than both intervals, so every trigger is due when the table starts. With the AI
    // world's tick off, time passes without a check.
    AdvanceSeconds(3.0f);
    m_aiWorld->m_nextTriggerUpdateIndex = 0;
    auto stamps = [&]() {
        TArray<float> out;
        for (UQAITriggerComponent* trigger : triggers) out.Add(trigger->GetLastOverlapCheckTime());
        return out;
    };
    struct FFrame
    {
        const char* Name;
        float Advance;
        TArray<int32> Checked;  // this frame's, at most 10
        int32 CursorAfter;
    };
    // The first three frames share one moment T. At T + 0.1 nobody is due; at T + 0.7 the
    // high-frequency trigger 24 is, the others not yet. At T + 2.2 all are due, but ten checks are
    // spent on 0 to 9 before the cursor gets to 24, so being high-frequency shortens the interval
    // and gives no right to go first.
    const FFrame frames[] = {
        {"all due: the first ten", 0.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {"the next ten, where the last frame stopped", 0.0f, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 20},
        {"the last five; the end sends the cursor to the front", 0.0f, {20, 21, 22, 23, 24}, 0},
        {"nobody due: the whole list is walked", 0.1f, {}, 0},
        {"0.7 s on: only the high-frequency one", 0.6f, {24}, 0},
        {"2.2 s on: ten of the normal ones again", 1.5f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
        {"the rest wait a frame beyond their interval", 0.0f, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 20},
    };
    for (const FFrame& frame : frames)
    {
        SCOPED_TRACE(frame.Name);
        if (frame.Advance > 0.0f) AdvanceSeconds(frame.Advance);
        // A check shows itself by its time stamp. Comparing the stamps around the call tells which
        // triggers were checked without a hook in the trigger.
        const TArray<float> before = stamps();
        m_aiWorld->TickTriggers();
        const TArray<float> after = stamps();
        TArray<int32> checked;
        for (int32 i = 0; i < triggers.Num(); ++i)
        {
            if (after[i] != before[i]) checked.Add(i);
        }
        EXPECT_EQ(checked, frame.Checked);
        for (int32 index : checked) EXPECT_EQ(after[index], ServerWorld()->GetTimeSeconds());
        EXPECT_EQ(m_aiWorld->m_nextTriggerUpdateIndex, frame.CursorAfter);
    }
}

TEST_F(QAIBoxComponentsTest, WithoutABudgetNoTriggerIsCheckedAndTheAIWorldSaysSoOnce)
{
    Start();
    UQAITriggerComponent* trigger = Spawn<AQTestTriggerOwner>(FVector::ZeroVector)->m_trigger;
    m_aiWorld->m_maxAITriggerOverlapUpdatesPerFrame = 0;
    // Several frames, so that a message repeated each frame would be counted more than once.
    TickFrames(5);
    EXPECT_EQ(trigger->GetLastOverlapCheckTime(), -1000.0f);
    EXPECT_EQ(m_log.Count("m_maxAITriggerOverlapUpdatesPerFrame is 0. No AI Trigger Components will update."), 1);
    m_aiWorld->m_maxAITriggerOverlapUpdatesPerFrame = 1;
    // One trigger and a budget of one: a single frame is enough, which shows that the budget is
    // read again each frame and that zero is not a lasting off switch.
    Tick();
    EXPECT_NE(trigger->GetLastOverlapCheckTime(), -1000.0f);
}

// ---------------------------------------------------------------------------------------------
// the AI world's interaction collision, through its KD tree

TEST_F(QAIBoxComponentsTest, InteractionCollisionQueriesAnswerAsAScanOfTheLiveEntries)
{
    Start();
    // two owners, so that one can die and take its entries with it
    UQInteractionComponent* kept = NewObject<UQInteractionComponent>();
    UQInteractionComponent* dying = NewObject<UQInteractionComponent>();
    // Nothing else is known to hold these two objects, so they are rooted to keep garbage
    // collection from taking them before the test chooses to.
    kept->AddToRoot();
    dying->AddToRoot();
    // A fixed seed gives the same boxes and queries on each run, so a failing query number can be
    // reproduced.
    FRandomStream random(1234);
    auto randomBox = [&](float world, float maxHalf) {
        // The height range is a tenth of the width, so the boxes lie in a flat layer as in a level
        // and many of them overlap a query.
        const FVector at(random.FRandRange(-world, world), random.FRandRange(-world, world), random.FRandRange(-world * 0.1f, world * 0.1f));
        const FVector half(random.FRandRange(1.0f, maxHalf), random.FRandRange(1.0f, maxHalf), random.FRandRange(1.0f, maxHalf));
        return FBox(at - half, at + half);
    };
    TArray<int32> ids;
    // Every third entry, starting with the first, belongs to the owner that dies later: 134 of the
    // 400.
    for (int32 i = 0; i < 400; ++i) ids.Add(m_aiWorld->AddInteractionCollisionEntry(randomBox(3000.0f, 150.0f), nullptr, i % 3 ? kept : dying));
    auto expectScan = [&](const char* phase) {
        SCOPED_TRACE(phase);
        for (int32 q = 0; q < 150; ++q)
        {
            // One query in five may reach 1500 to each side instead of 300, so both narrow and
            // wide searches of the tree are covered. Centres go out to 3300, past the 3000 of the
            // entries, to include the edges.
            const FBox query = randomBox(3300.0f, q % 5 ? 300.0f : 1500.0f);
            TArray<FQS_AIInteractionCollisionData*> found;
            m_aiWorld->GetCollidingInteractionObjects(query, found);
            TArray<int32> foundIds;
            for (const FQS_AIInteractionCollisionData* entry : found) foundIds.Add(entry->m_id);
            TArray<int32> expected;
            // The reference answer: a plain walk over the entries with the same validity test and
            // box test that the tree query has to honour.
            for (const FQS_AIInteractionCollisionData& entry : m_aiWorld->GetInteractionCollisionEntries())
            {
                if (AQAIWorld::IsInteractionCollisionEntryValid(&entry) && entry.m_collisionBox.Intersect(query)) expected.Add(entry.m_id);
            }
            // The tree returns entries in its own order, so both lists are sorted and compared as
            // sets of ids. A duplicate in the result would still make them differ.
            foundIds.Sort();
            expected.Sort();
            ASSERT_EQ(foundIds, expected) << "query " << q;
        }
    };
    expectScan("built");
    // entries added after a query are found by the next one
    for (int32 i = 0; i < 120; ++i) ids.Add(m_aiWorld->AddInteractionCollisionEntry(randomBox(3000.0f, 150.0f), nullptr, i % 3 ? kept : dying));
    expectScan("after additions");
    // Removes every fourth id across both batches, 130 of 520, so entries from before and after
    // the first query are affected.
    for (int32 i = 0; i < ids.Num(); i += 4) m_aiWorld->RemoveInteractionObject(ids[i]);
    expectScan("after removals");
    dying->RemoveFromRoot();
    // The entries are not removed by hand. Their owner is now invalid, and the validity test has
    // to keep them out of the results.
    dying->MarkPendingKill();
    expectScan("after an owner died");
    // The queries of the last phase have already caused the rebuild, so this loop looks at the
    // list after the clean-up. It has to come after expectScan.
    for (const FQS_AIInteractionCollisionData& entry : m_aiWorld->GetInteractionCollisionEntries())
    {
        EXPECT_EQ(entry.m_interactionComponent.Get(), kept) << "the dead owner's entries went at the rebuild";
    }
    kept->RemoveFromRoot();
}
