/*
 * Tests damage from the event structs up to the actors that receive it. The first tests need no
 * world: they check type ids, the fallback damage type, network serialization and the radial
 * fall-off. The DamageTest fixture then starts a world in which damage is applied through
 * UGameplayStatics or TakeDamage, and small recording actors and a controller note which script
 * events arrive, in what order and with what amounts. Tests compare those records with the
 * returned damage, so both the outcome and the notifications are covered.
 */
#include "GameFrameworkTestClasses.h"

#include "Content/ObjectPathArchive.h"
#include "GameFramework/DamageEvents.h"
#include "GameFramework/GameplayStatics.h"

namespace
{
// One entry per script event received. What detail means depends on kind: the shot direction for
// "Point", the blast origin for "Radial", and zero for "Any", which has no place or direction to
// report.
struct FDamageRecord
{
    FString kind;
    float damage = 0.0f;
    FVector detail = FVector::ZeroVector;  // shot direction or origin
    AController* instigator = nullptr;
};

// Appends each damage event to one shared list, so a test can check the order of events as well as
// their contents. The scene component is there as a root because an actor without one has no
// location of its own, and the radial tests depend on distances.
class ADamageTarget : public AActor
{
    DECLARE_CLASS(ADamageTarget, AActor)
public:
    explicit ADamageTarget(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
    void ReceivePointDamage(float damage, const UDamageType*, FVector hitLocation, FVector, UPrimitiveComponent*, FName bone, FVector shotFrom,
                            AController* by, AActor*) override
    {
        m_records.Add({"Point", damage, shotFrom, by});
        // Kept outside the record because the other kinds of damage have neither. Each point hit
        // overwrites the last, so these describe the latest one.
        m_lastHitLocation = hitLocation;
        m_lastBone = bone;
    }
    void ReceiveRadialDamage(float damage, const UDamageType*, FVector origin, const FHitResult&, AController* by, AActor*) override
    {
        m_records.Add({"Radial", damage, origin, by});
    }
    FVector m_lastHitLocation = FVector::ZeroVector;
    FName m_lastBone;
    void ReceiveAnyDamage(float damage, const UDamageType*, AController* by, AActor*) override { m_records.Add({"Any", damage, FVector::ZeroVector, by}); }
    TArray<FDamageRecord> m_records;
};

// A bare pawn with a root and no automatic AI controller, so the sole controller in its test is
// the attacker spawned there.
class ADamagePawn : public APawn
{
    DECLARE_CLASS(ADamagePawn, APawn)
public:
    explicit ADamagePawn(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        AutoPossessAI = EAutoPossessAI::Disabled;
    }
};

// Stands on the giving side: the amounts add up over all hits, while the victim is just the latest
// one.
class ADamageAIController : public AAIController
{
    DECLARE_CLASS(ADamageAIController, AAIController)
public:
    using AAIController::AAIController;
    void ReceiveInstigatedAnyDamage(float damage, const UDamageType*, AActor* damaged, AActor*) override
    {
        m_dealt += damage;
        m_lastVictim = damaged;
    }
    float m_dealt = 0.0f;
    AActor* m_lastVictim = nullptr;
};

class UTestFireDamage : public UDamageType
{
    DECLARE_CLASS(UTestFireDamage, UDamageType)
public:
    // Set in the constructor so that the class default object carries it too; that object is what
    // GetDamageTypeDefault hands out.
    explicit UTestFireDamage(const FObjectInitializer& init) : Super(init) { m_canSetThingsonFire = true; }
};

// A game's own event type built on point damage. IsOfType answers for its own id and passes others
// to the base: 10 matches here, while 1 and 0 are matched further down the chain. Code that
// handles point damage therefore accepts this event as well.
struct FGameDamageEvent : public FPointDamageEvent
{
    static constexpr int32 ClassID = 10;
    int32 GetTypeID() const override { return ClassID; }
    bool IsOfType(int32 id) const override { return id == ClassID || FPointDamageEvent::IsOfType(id); }
};
}

IMPLEMENT_CLASS(ADamageTarget, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ADamagePawn, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ADamageAIController, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UTestFireDamage, "/Script/EngineTests", CLASS_None)

TEST(DamageEventTest, ClassIdsAnswerForThemselvesAndTheirBases)
{
    const FDamageEvent base;
    const FPointDamageEvent point;
    const FRadialDamageEvent radial;
    const FGameDamageEvent game;
    EXPECT_TRUE(base.IsOfType(FDamageEvent::ClassID));
    EXPECT_FALSE(base.IsOfType(FPointDamageEvent::ClassID));
    EXPECT_TRUE(point.IsOfType(FPointDamageEvent::ClassID));
    EXPECT_TRUE(point.IsOfType(FDamageEvent::ClassID));
    EXPECT_FALSE(point.IsOfType(FRadialDamageEvent::ClassID));
    EXPECT_TRUE(radial.IsOfType(FRadialDamageEvent::ClassID));
    EXPECT_FALSE(radial.IsOfType(FPointDamageEvent::ClassID));
    // Plain numbers instead of ClassID, so that a changed id constant fails here and does not slip
    // through by being compared with itself.
    EXPECT_TRUE(game.IsOfType(10));
    EXPECT_TRUE(game.IsOfType(1));
    EXPECT_TRUE(game.IsOfType(0));
    EXPECT_EQ(game.GetTypeID(), 10);
    EXPECT_EQ(point.m_stabilityDamage, -1.0f);
}

// An event without a class must still give a usable damage type object, so callers can read its
// settings without a null check.
TEST(DamageEventTest, DamageTypeDefaultFallsBackToTheBaseType)
{
    const FDamageEvent none;
    EXPECT_EQ(none.GetDamageTypeDefault(), UDamageType::StaticClass()->GetDefaultObject<UDamageType>());
    const FDamageEvent fire(UTestFireDamage::StaticClass());
    EXPECT_TRUE(fire.GetDamageTypeDefault()->m_canSetThingsonFire);
}

// As a remote-call parameter the event carries its damage type class; what is no damage type reads as none.
TEST(DamageEventTest, NetSerializeCarriesTheDamageTypeClassAndRefusesOtherClasses)
{
    struct FCase
    {
        const char* Name;
        UClass* Written;
        UClass* Expected;
    };
    const FCase cases[] = {
        {"a damage type", UTestFireDamage::StaticClass(), UTestFireDamage::StaticClass()},
        {"none", nullptr, nullptr},
        {"a class that is no damage type", ADamageTarget::StaticClass(), nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TArray<uint8> bytes;
        FObjectPathWriter writer(bytes);
        // written as a raw class, the way a peer could send any class
        UObject* raw = c.Written;
        writer << raw;
        // Starts with a real class so that the null expected in two of the cases proves that
        // reading replaced it. With an empty event, a read that did nothing would pass too.
        FDamageEvent read(UDamageType::StaticClass());
        FObjectPathReader reader(bytes);
        bool bSuccess = false;
        // A class that is no damage type does not count as a failed read: both results stay true
        // and the class simply comes out as null.
        EXPECT_TRUE(read.NetSerialize(reader, nullptr, bSuccess));
        EXPECT_TRUE(bSuccess);
        EXPECT_EQ(read.DamageTypeClass.Get(), c.Expected);
    }
    // and a written event reads back the same
    TArray<uint8> bytes;
    FObjectPathWriter writer(bytes);
    FDamageEvent written(UTestFireDamage::StaticClass());
    bool bSuccess = false;
    written.NetSerialize(writer, nullptr, bSuccess);
    FObjectPathReader reader(bytes);
    // Starts without a class, so the fire type can only have come from the bytes.
    FDamageEvent read;
    read.NetSerialize(reader, nullptr, bSuccess);
    EXPECT_EQ(read.DamageTypeClass.Get(), UTestFireDamage::StaticClass());
}

// The expected values follow (1 - (distance - inner) / (outer - inner)) ^ falloff, with the base
// held between 0 and 1. For radii 100 and 300 at distance 200 the base is 0.5, and an exponent of
// 2 makes it 0.25. An exponent of 0 gives 1 at 250. With radii 100 and 50 the outer one is raised
// to 100, so distance 75 still lies inside and gets full damage.
TEST(RadialDamageParamsTest, ScaleFallsOffBetweenTheRadii)
{
    struct Case
    {
        float inner, outer, falloff, distance, expected;
    };
    const Case cases[] = {
        {100.0f, 300.0f, 1.0f, 50.0f, 1.0f},     // inside the inner radius
        {100.0f, 300.0f, 1.0f, 100.0f, 1.0f},    // on it
        {100.0f, 300.0f, 1.0f, 200.0f, 0.5f},    // half way
        {100.0f, 300.0f, 2.0f, 200.0f, 0.25f},   // squared fall-off
        {100.0f, 300.0f, 1.0f, 300.0f, 0.0f},    // at the outer radius
        {100.0f, 300.0f, 1.0f, 1000.0f, 0.0f},   // beyond
        {100.0f, 300.0f, 0.0f, 250.0f, 1.0f},    // no fall-off
        {-50.0f, 200.0f, 1.0f, 100.0f, 0.5f},    // a negative inner radius counts as 0
        {100.0f, 50.0f, 1.0f, 75.0f, 1.0f},      // an outer radius below the inner one is the inner one
        {0.0f, 200.0f, 1.0f, -10.0f, 1.0f},      // a negative distance counts as 0
    };
    for (const Case& c : cases)
    {
        const FRadialDamageParams params(100.0f, 0.0f, c.inner, c.outer, c.falloff);
        EXPECT_NEAR(params.GetDamageScale(c.distance), c.expected, 1e-5f) << c.inner << " " << c.outer << " " << c.distance;
    }
}

class DamageTest : public FrameworkTestBase
{
protected:
    // The base fixture is set up before the world is started, and each test below can then use
    // m_world and m_gameMode directly.
    void SetUp() override
    {
        FrameworkTestBase::SetUp();
        StartWorld();
    }
};

TEST_F(DamageTest, PointDamageReachesTheScriptEventsAndTheInstigator)
{
    ADamageTarget* target = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    ADamageAIController* instigator = m_world->SpawnActor<ADamageAIController>();
    FHitResult hit;
    // The hit is filled in by hand, so no trace or collision shape is needed. The impact point and
    // bone differ from the target's own location and an empty name, which shows that the event
    // passes on the hit's data.
    hit.ImpactPoint = FVector(95.0f, 0.0f, 10.0f);
    hit.BoneName = FName("head");
    const float taken =
        UGameplayStatics::ApplyPointDamage(target, 25.0f, FVector(1.0f, 0.0f, 0.0f), hit, instigator, nullptr, UTestFireDamage::StaticClass());
    EXPECT_EQ(taken, 25.0f);
    // One hit gives two events, the specific one first and the general one second. Code that
    // listens to both sees the same damage twice and must not add the two up.
    ASSERT_EQ(target->m_records.Num(), 2);
    EXPECT_EQ(target->m_records[0].kind, "Point");
    EXPECT_EQ(target->m_records[0].damage, 25.0f);
    EXPECT_TRUE(target->m_records[0].detail.Equals(FVector(1.0f, 0.0f, 0.0f), 1e-3f));
    EXPECT_EQ(target->m_lastHitLocation, FVector(95.0f, 0.0f, 10.0f));
    EXPECT_EQ(target->m_lastBone, FName("head"));
    EXPECT_EQ(target->m_records[1].kind, "Any");
    EXPECT_EQ(target->m_records[1].instigator, instigator);
    EXPECT_EQ(instigator->m_dealt, 25.0f);
    EXPECT_EQ(instigator->m_lastVictim, target);
}

// Damage without a point or radial event raises the general event alone. An amount of 0 returns 0
// and raises nothing, which is why the count is still 1 at the end.
TEST_F(DamageTest, PlainDamageSkipsThePointAndRadialEvents)
{
    ADamageTarget* target = m_world->SpawnActor<ADamageTarget>();
    EXPECT_EQ(UGameplayStatics::ApplyDamage(target, 10.0f, nullptr, nullptr, nullptr), 10.0f);
    ASSERT_EQ(target->m_records.Num(), 1);
    EXPECT_EQ(target->m_records[0].kind, "Any");
    // no damage, no events
    EXPECT_EQ(UGameplayStatics::ApplyDamage(target, 0.0f, nullptr, nullptr, nullptr), 0.0f);
    EXPECT_EQ(target->m_records.Num(), 1);
}

TEST_F(DamageTest, RadialDamageFallsOffWithDistanceAndStopsAtTheOuterRadius)
{
    const FVector origin(0.0f, 0.0f, 0.0f);
    ADamageTarget* near = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(50.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    ADamageTarget* mid = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(0.0f, 200.0f, 0.0f), FRotator::ZeroRotator);
    ADamageTarget* far = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(0.0f, 0.0f, 400.0f), FRotator::ZeroRotator);
    // This target and the immune one stand well inside the inner radius, at 10 and 20. Their empty
    // records can therefore be put down to the ignore list and to bCanBeDamaged, not to distance.
    ADamageTarget* ignored = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(10.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    ADamageTarget* immune = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(20.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    immune->bCanBeDamaged = false;
    const bool bHit = UGameplayStatics::ApplyRadialDamageWithFalloff(m_world, 100.0f, 10.0f, origin, 100.0f, 300.0f, 1.0f, nullptr,
                                                                     TArray<AActor*>{ignored});
    EXPECT_TRUE(bHit);
    ASSERT_EQ(near->m_records.Num(), 2);
    EXPECT_EQ(near->m_records[0].kind, "Radial");
    EXPECT_NEAR(near->m_records[0].damage, 100.0f, 1e-3f);
    EXPECT_EQ(near->m_records[0].detail, origin);
    // half way between the radii: half way between the minimum and the full damage
    ASSERT_EQ(mid->m_records.Num(), 2);
    // At 200, between radii 100 and 300, the scale is 0.5. It is applied between the minimum and
    // the full damage: 10 + 0.5 * (100 - 10) = 55, not 50.
    EXPECT_NEAR(mid->m_records[0].damage, 55.0f, 1e-3f);
    EXPECT_TRUE(far->m_records.IsEmpty());
    EXPECT_TRUE(ignored->m_records.IsEmpty());
    EXPECT_TRUE(immune->m_records.IsEmpty());
}

TEST_F(DamageTest, RadialDamageUsesTheClosestComponentHit)
{
    // Placed at 1000, far outside the 400 radius, so any damage at all must come from the
    // component hits and not from the actor's location.
    ADamageTarget* target = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(1000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    FRadialDamageEvent radialEvent;
    radialEvent.Origin = FVector::ZeroVector;
    radialEvent.Params = FRadialDamageParams(80.0f, 0.0f, 0.0f, 400.0f, 1.0f);
    FHitResult farHit;
    farHit.ImpactPoint = FVector(300.0f, 0.0f, 0.0f);
    FHitResult nearHit;
    nearHit.ImpactPoint = FVector(0.0f, 100.0f, 0.0f);
    // The farther hit is listed first on purpose. At distance 300 it would give a scale of 0.25
    // and 20 damage, so the expected 60 shows that the list is searched for the closest hit.
    radialEvent.ComponentHits = {farHit, nearHit};
    // 100 of 400: three quarters of the damage, though the actor itself stands far away
    EXPECT_NEAR(target->TakeDamage(80.0f, radialEvent, nullptr, nullptr), 60.0f, 1e-3f);

    FHitResult best;
    FVector impulse;
    radialEvent.GetBestHitInfo(target, nullptr, best, impulse);
    // The reported hit is the first in the list, even though the other one decided the damage. The
    // impulse is the unit direction from Origin to that hit, here along +X.
    EXPECT_EQ(best.ImpactPoint, farHit.ImpactPoint);
    EXPECT_TRUE(impulse.Equals(FVector(1.0f, 0.0f, 0.0f), 1e-3f));
}

TEST_F(DamageTest, BestHitInfoWithoutAHitIsTheVictimsCentre)
{
    ADamageTarget* target = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(0.0f, 300.0f, 0.0f), FRotator::ZeroRotator);
    ADamageTarget* shooter = m_world->SpawnActor<ADamageTarget>(nullptr, FVector(0.0f, 100.0f, 0.0f), FRotator::ZeroRotator);
    FHitResult hit;
    FVector impulse;
    // With no hit to go by, the result is made from the two actors. The shooter at Y = 100 and the
    // victim at Y = 300 give an impulse along +Y and an impact normal facing back along -Y.
    FDamageEvent().GetBestHitInfo(target, shooter, hit, impulse);
    EXPECT_TRUE(hit.bBlockingHit);
    EXPECT_EQ(hit.GetActor(), target);
    EXPECT_EQ(FVector(hit.ImpactPoint), FVector(0.0f, 300.0f, 0.0f));
    EXPECT_TRUE(impulse.Equals(FVector(0.0f, 1.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(FVector(hit.ImpactNormal).Equals(FVector(0.0f, -1.0f, 0.0f), 1e-3f));

    FPointDamageEvent pointEvent;
    // A point event brings its own hit and shot direction, and these win over the actors'
    // positions: the impulse points down although the shooter stands to the side.
    pointEvent.HitInfo.BoneName = FName("spine");
    pointEvent.ShotDirection = FVector(0.0f, 0.0f, -1.0f);
    pointEvent.GetBestHitInfo(target, shooter, hit, impulse);
    EXPECT_EQ(hit.BoneName, FName("spine"));
    EXPECT_TRUE(impulse.Equals(FVector(0.0f, 0.0f, -1.0f), 1e-3f));
}

// Starts from a hit that lands, then closes one gate at a time and opens it again before the next.
// Each 0 thus has a single cause; without the resets a later check would pass for an earlier
// reason.
TEST_F(DamageTest, PawnsTakeDamageOnlyWhenTheyMay)
{
    ADamagePawn* pawn = m_world->SpawnActor<ADamagePawn>();
    ADamageAIController* attacker = m_world->SpawnActor<ADamageAIController>();
    EXPECT_EQ(UGameplayStatics::ApplyDamage(pawn, 5.0f, attacker, nullptr, nullptr), 5.0f);
    EXPECT_EQ(pawn->LastHitBy, attacker);
    pawn->bCanBeDamaged = false;
    EXPECT_EQ(UGameplayStatics::ApplyDamage(pawn, 5.0f, attacker, nullptr, nullptr), 0.0f);
    pawn->bCanBeDamaged = true;
    // a client's copy is not where damage is decided
    pawn->SetRole(ROLE_SimulatedProxy);
    EXPECT_EQ(UGameplayStatics::ApplyDamage(pawn, 5.0f, attacker, nullptr, nullptr), 0.0f);
    pawn->SetRole(ROLE_Authority);
    // nor is a world without a game mode
    m_world->AuthorityGameMode = nullptr;
    EXPECT_EQ(UGameplayStatics::ApplyDamage(pawn, 5.0f, attacker, nullptr, nullptr), 0.0f);
    // Put back so that the world ends the test with the game mode the fixture gave it.
    m_world->AuthorityGameMode = m_gameMode;
}

// Negative damage is passed on with its sign, both in the return value and in the general event.
// Together with the zero case above this means that the test for "no damage" must compare with 0
// and not use less-or-equal, or healing would be lost.
TEST_F(DamageTest, AnyDamageDelegateSeesHealingToo)
{
    ADamageTarget* target = m_world->SpawnActor<ADamageTarget>();
    EXPECT_EQ(UGameplayStatics::ApplyDamage(target, -4.0f, nullptr, nullptr, nullptr), -4.0f);
    ASSERT_EQ(target->m_records.Num(), 1);
    EXPECT_EQ(target->m_records[0].damage, -4.0f);
}
