// A vehicle's armour, damage intake, wreck and repair on a server with a client, and the damage of
// its collisions: AI pawns the chassis overlaps and fast hits with the world.
#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QAISpecialAction.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "Vehicle/QVehicle.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace QVehicleCollision
{
// Declared here so the draw can be tested with chosen numbers instead of real random ones.
// Namespace and parameter type must match the definition, or the test does not link.
float ExplosionRoll(int32 randValue);
}

// An AI pawn that writes down the hits it gets instead of taking them (the numbers the vehicle deals).
class AQTestRunOverPawn : public AQTestDamagePawn
{
    DECLARE_CLASS(AQTestRunOverPawn, AQTestDamagePawn)
public:
    using Super::Super;
    struct FHit
    {
        // A stability of -1 marks a hit that was not a point damage event, which keeps it apart
        // from a real stability damage of 0.
        float m_damage, m_stability;
        UClass* m_type;
        AActor* m_causer;
        FVector m_direction;
    };
    // The base class is not called, so the pawn loses no health and never dies. One walker can
    // therefore be run over in case after case.
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        FHit hit{damage, -1.0f, damageEvent.DamageTypeClass.Get(), damageCauser, FVector::ZeroVector};
        // Only a point damage event carries stability and direction, so the type is checked before
        // the cast; other events keep -1 and a zero direction.
        if (damageEvent.IsOfType(FPointDamageEvent::ClassID))
        {
            const auto& point = static_cast<const FPointDamageEvent&>(damageEvent);
            hit.m_stability = point.m_stabilityDamage;
            hit.m_direction = point.ShotDirection;
        }
        m_hits.Add(hit);
        return damage;
    }
    TArray<FHit> m_hits;
};
IMPLEMENT_CLASS(AQTestRunOverPawn, "/Script/RKGameTests", CLASS_None)

class UQTestVehicleHitDamageType : public UQDamageType
{
    // This type and the explosion type below add nothing of their own. They are separate classes
    // so a test can tell from the class alone which of the two the vehicle chose.
    DECLARE_CLASS(UQTestVehicleHitDamageType, UQDamageType)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQTestVehicleHitDamageType, "/Script/RKGameTests", CLASS_None)

class UQTestVehicleExplosionDamageType : public UQDamageType
{
    DECLARE_CLASS(UQTestVehicleExplosionDamageType, UQDamageType)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQTestVehicleExplosionDamageType, "/Script/RKGameTests", CLASS_None)

// A vehicle with armour 50 that writes down its events and the damage its intake returns. Its
// chassis does not simulate: the test sets the velocity the vehicle moves at (stands in for driving).
class AQTestDamageVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestDamageVehicle, AQVehicle)
public:
    explicit AQTestDamageVehicle(const FObjectInitializer& init) : Super(init)
    {
        // Replication gives the client its own copy of the vehicle, which the wreck and overlap
        // tests look up.
        SetReplicates(true);
        VehicleMesh->BodyInstance.bSimulatePhysics = false;
        m_health->m_armorMax = 50.0f;
        m_hittingDamageType = UQTestVehicleHitDamageType::StaticClass();
        m_hitByPawnDamageType = UQTestVehicleHitDamageType::StaticClass();
        m_explosionDamageType = UQTestVehicleExplosionDamageType::StaticClass();
        // The reference stays valid only until another group is added. The armour factor 2 raises
        // the maximum from 50 to 100, and the other two lower what a collision deals, to 0.2 of
        // the damage and to no stability damage at all.
        FQVehicleUpgradeGroup& heavy = m_upgrades.Emplace_GetRef();
        heavy.m_id = FName("Heavy");
        heavy.m_type = QVUGT_Defense;
        heavy.m_armorBonusMultiplier = 2.0f;
        heavy.m_damageBonusMultiplier = 1.8f;
        heavy.m_stabilityBonusMultiplier = 2.5f;
        // The driver seat is used to show that a wreck refuses entry, the front right one to show
        // that it throws its passenger out.
        SetupSeat(QVS_Driver, {}, false, false);
        SetupSeat(QVS_FrontRow_Right, {}, false, false);
    }
    float TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override
    {
        // The result is noted after the vehicle's real intake has run, so m_taken holds what the
        // intake reported, including zeros. An empty list means that no damage call was made at
        // all.
        const float taken = Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
        m_taken.Add(taken);
        return taken;
    }
    void OnDamaged() override { m_events.Add("OnDamaged"); }
    void OnRepaired() override { m_events.Add("OnRepaired"); }
    // Both texts begin with "destroyed", so a test can count wreck events by that prefix and still
    // see whether the wreck was repairable.
    void OnVehicleDestroyed(bool isRepairable) override { m_events.Add(isRepairable ? "destroyed, repairable" : "destroyed"); }
    // The collision code sees this velocity although the chassis does not simulate, so a test
    // picks the impact speed without moving anything.
    void SetSpeed(const FVector& velocity) { VehicleMesh->ComponentVelocity = velocity; }
    TArray<float> m_taken;
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(AQTestDamageVehicle, "/Script/RKGameTests", CLASS_None)

class AQTestVehicleMatchGameInfo : public AQTestDamageGameInfo
{
    DECLARE_CLASS(AQTestVehicleMatchGameInfo, AQTestDamageGameInfo)
public:
    using Super::Super;
    // Writes the state directly, so no transition runs and the match only appears to be waiting.
    void ForceMatchState(FName state) { MatchState = state; }
};
IMPLEMENT_CLASS(AQTestVehicleMatchGameInfo, "/Script/RKGameTests", CLASS_None)

namespace
{
class QVehicleDamageTest : public FPawnDamageNetTest
{
protected:
    void SetUp() override
    {
        FPawnDamageNetTest::SetUp();
        // Set after the base setup and before a test calls StartServer, so the server starts with
        // the game mode whose match state can be forced.
        m_gameModeClass = AQTestVehicleMatchGameInfo::StaticClass();
    }
    AQTestDamageVehicle* SpawnVehicle(bool repairable = true, const FVector& location = FVector(0.0f, 800.0f, 100.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Spawning is deferred so that m_isRepairable has its value before the construction
        // finishes, and not only afterwards.
        params.bDeferConstruction = true;
        const FTransform at(location);
        auto* vehicle = Cast<AQTestDamageVehicle>(ServerWorld()->SpawnActor(AQTestDamageVehicle::StaticClass(), &at, params));
        vehicle->m_isRepairable = repairable;
        vehicle->FinishSpawning(at);
        return vehicle;
    }
    AQTestRunOverPawn* SpawnWalker(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        auto* pawn = ServerWorld()->SpawnActor<AQTestRunOverPawn>(AQTestRunOverPawn::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The controller gets a default character row before it takes the pawn. The enemy type
        // follows last; it is the value the explosion list is compared with.
        controller->SetCharacterData(FQS_CharacterDataTableRow());
        controller->Possess(pawn);
        pawn->SetEnemyType(QET_Walker);
        return pawn;
    }
    static void RunOver(AQVehicle* vehicle, AActor* pawn)
    {
        // The overlap handler is called directly, so the chassis and the pawn need not touch and a
        // test decides exactly when and how often a contact happens.
        vehicle->OnChassisBeginOverlap(vehicle->VehicleMesh, pawn, nullptr, 0, false, FHitResult());
    }
    static UCurveFloat* Curve(std::initializer_list<std::pair<float, float>> keys)
    {
        UCurveFloat* curve = NewObject<UCurveFloat>(GetTransientPackage());
        // A curve with a single key has the same value at every speed, so the pair {0, 0.2} means
        // a factor of 0.2 throughout.
        for (const auto& key : keys) curve->FloatCurve.AddKey(key.first, key.second);
        return curve;
    }
    static FDamageEvent Blunt() { return FDamageEvent(UQTestBluntDamageType::StaticClass()); }
};
}

TEST_F(QVehicleDamageTest, ArmourTakesHitsFirstAndAVehicleThatIsNotDamageableTakesNothing)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle();
    ASSERT_FLOAT_EQ(vehicle->GetArmor(), 50.0f);
    ASSERT_FLOAT_EQ(vehicle->GetMaxArmor(), 50.0f);
    struct FCase
    {
        // The first hit of 30 leaves 20 of the 50 armour. The second uses up those 20 and takes
        // the other 10 from health, 100 to 90. Both calls report the full 30, whichever part
        // absorbed it.
        float m_hit, m_armour, m_health;
    } cases[] = {{30.0f, 20.0f, 100.0f}, {30.0f, 0.0f, 90.0f}};
    for (const FCase& c : cases)
    {
        EXPECT_FLOAT_EQ(vehicle->TakeDamage(c.m_hit, Blunt(), nullptr, nullptr), c.m_hit);
        EXPECT_FLOAT_EQ(vehicle->GetArmor(), c.m_armour);
        EXPECT_FLOAT_EQ(vehicle->GetHealth(), c.m_health);
    }
    EXPECT_EQ(vehicle->m_events, (TArray<FString>{"OnDamaged", "OnDamaged"}));

    vehicle->m_isDamageable = false;
    // Even an infinite hit has to be stopped before any arithmetic, or health would be lost for
    // good.
    for (float hit : {1.0f, 500.0f, std::numeric_limits<float>::infinity()})
    {
        EXPECT_EQ(vehicle->TakeDamage(hit, Blunt(), nullptr, nullptr), 0.0f);
        EXPECT_FLOAT_EQ(vehicle->GetHealth(), 90.0f);
    }
    vehicle->m_isDamageable = true;
    // The vehicle is damageable again here, so the 0 comes from the value not being a number and
    // not from the switch above.
    EXPECT_EQ(vehicle->TakeDamage(NAN, Blunt(), nullptr, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(vehicle->GetHealth(), 90.0f);

    // an armour multiplier of 2 doubles the maximum, and the server refills it
    vehicle->MountUpgradeGroup(FName("Heavy"));
    EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), 100.0f);
    EXPECT_FLOAT_EQ(vehicle->GetArmor(), 100.0f);
    vehicle->UnmountUpgradeGroup(FName("Heavy"));
    EXPECT_FLOAT_EQ(vehicle->GetArmor(), 50.0f);
}

// TakeSeat stands in for entering.
TEST_F(QVehicleDamageTest, ARepairableWreckEjectsEveryoneOnceAndComesBackWithSetRepaired)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle(true);
    TickFrames(5);
    ASSERT_TRUE(vehicle->TakeSeat(ServerPawn(0), QVS_FrontRow_Right));
    // Armour 50 and health 100 add up to 150, so 200 wrecks the vehicle in one hit.
    vehicle->TakeDamage(200.0f, Blunt(), nullptr, nullptr);
    EXPECT_TRUE(vehicle->IsDestroyed());
    EXPECT_TRUE(vehicle->HasStateBit(QVSB_Destroyed));
    EXPECT_FALSE(vehicle->IsEnterable());
    EXPECT_FALSE(vehicle->IsInside(ServerPawn(0))) << "everyone is out";
    EXPECT_FALSE(vehicle->m_health->m_isDying) << "a wreck stays";
    EXPECT_FALSE(vehicle->EnterVehicle(ServerPawn(0), QVS_Driver));
    // a wreck takes what the intake reports but loses nothing more
    const float health = vehicle->GetHealth();
    // The return value is still 20 although health stays where it was, so a caller cannot tell
    // from it whether a wreck lost anything.
    EXPECT_FLOAT_EQ(vehicle->TakeDamage(20.0f, Blunt(), nullptr, nullptr), 20.0f);
    EXPECT_FLOAT_EQ(vehicle->GetHealth(), health);
    EXPECT_EQ(vehicle->m_events.FilterByPredicate([](const FString& e) { return e.StartsWith("destroyed"); }),
              TArray<FString>{"destroyed, repairable"});
    // These frames carry the health to the client, whose copy works out for itself that it is a
    // wreck.
    TickFrames(5);
    AQTestDamageVehicle* copy = FindClientCopy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsDestroyed()) << "the client follows the replicated health";

    // Mounted while still a wreck, so the repair has to refill to 100, the scaled maximum, and not
    // to the base of 50.
    vehicle->MountUpgradeGroup(FName("Heavy"));
    vehicle->SetRepaired();
    EXPECT_FLOAT_EQ(vehicle->GetHealth(), 100.0f);
    EXPECT_FLOAT_EQ(vehicle->GetArmor(), 100.0f) << "refilled to the upgrade-scaled maximum";
    EXPECT_FALSE(vehicle->IsDestroyed());
    EXPECT_TRUE(vehicle->IsEnterable());
    EXPECT_EQ(vehicle->m_events.Last(), FString("OnRepaired"));
    TickFrames(5);
    EXPECT_FALSE(copy->IsDestroyed());
    EXPECT_EQ(copy->m_events.Last(), FString("OnRepaired"));

    // the client's own calls change nothing and say so
    m_log.Clear();
    copy->SetRepaired();
    copy->RestoreArmor();
    EXPECT_EQ(m_log.Count("Called AQVehicle::SetRepaired on client.", "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("Called AQVehicle::RestoreArmor on client.", "LogQVehicle", ELogVerbosity::Warning), 1);
}

TEST_F(QVehicleDamageTest, AVehicleThatIsNotRepairableDiesOnceAndBeforeTheMatchNothingIsMarked)
{
    StartServer(1);
    AQTestDamageVehicle* wreck = SpawnVehicle(false);
    wreck->TakeDamage(200.0f, Blunt(), nullptr, nullptr);
    EXPECT_TRUE(wreck->m_events.Contains(FString("destroyed")));
    // A vehicle that cannot be repaired really dies and gets a life span, whereas the repairable
    // wreck above stays in the world until it is repaired.
    EXPECT_TRUE(wreck->m_health->m_isDying);
    EXPECT_FLOAT_EQ(wreck->GetLifeSpan(), UQHealthComponent::DedicatedServerDeadLifeSpan) << "gone 2 s later on a dedicated server";
    // Neither a further hit nor a repair may raise a second destroyed event or bring the vehicle
    // back.
    wreck->TakeDamage(50.0f, Blunt(), nullptr, nullptr);
    wreck->SetRepaired();  // not repairable: nothing, silently
    EXPECT_EQ(wreck->m_events.FilterByPredicate([](const FString& e) { return e.StartsWith("destroyed"); }).Num(), 1);
    EXPECT_TRUE(wreck->IsDestroyed());

    // While the match waits to start, losing all health still makes IsDestroyed true, but the
    // state bit stays clear and no event is raised. The two therefore must not be treated as the
    // same thing.
    Cast<AQTestVehicleMatchGameInfo>(GameMode())->ForceMatchState(MatchState::WaitingToStart);
    AQTestDamageVehicle* early = SpawnVehicle(true);
    early->TakeDamage(500.0f, Blunt(), nullptr, nullptr);
    EXPECT_TRUE(early->IsDestroyed());
    EXPECT_FALSE(early->HasStateBit(QVSB_Destroyed));
    EXPECT_TRUE(early->m_events.FilterByPredicate([](const FString& e) { return e.StartsWith("destroyed"); }).IsEmpty());
}

TEST_F(QVehicleDamageTest, RunningOverAWalkerHurtsItByTheFactorsAndTheVehicleALittle)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle(true, FVector(0.0f, 800.0f, 100.0f));
    AQTestRunOverPawn* walker = SpawnWalker(FVector(300.0f, 800.0f, 100.0f));
    // A constant factor of 0, shared by the rows that switch off one kind of damage or both.
    UCurveFloat* zero = Curve({{0.0f, 0.0f}});
    struct FCase
    {
        const char* m_what;
        UCurveFloat* m_damageCurve;
        UCurveFloat* m_stabilityCurve;
        bool m_heavy;
        int32 m_hits;  // 0: the walker is left alone
        // A run-over deals 100 damage and 100 stability and costs the vehicle 2, each times its
        // factor. A damage factor of 0.2 gives 20 to the walker and 2 * 0.2 = 0.4 to the vehicle;
        // the stability factor does not touch the vehicle's share. With damage 0 but stability
        // left, the walker still gets 1, while the vehicle pays nothing.
        float m_damage, m_stability, m_self;
    } cases[] = {
        {"no curves, no upgrades", nullptr, nullptr, false, 1, 100.0f, 100.0f, 2.0f},
        {"damage curve 0.2 and a stability curve 0.5", Curve({{0.0f, 0.2f}}), Curve({{0.0f, 0.5f}}), false, 1, 20.0f, 50.0f, 0.4f},
        {"damage factor 0, stability above: the minimum 1", zero, nullptr, false, 1, 1.0f, 100.0f, 0.0f},
        {"both factors 0: harmless", zero, zero, false, 0, 0.0f, 0.0f, 0.0f},
        // 1 - 1.8 + 1 = 0.2 and 1 - 2.5 + 1 = -0.5: the stability damage stops at 0 and heals nothing
        {"upgrade means lower the factors", nullptr, nullptr, true, 1, 20.0f, 0.0f, 0.4f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        vehicle->m_damageSpeedMultiplier = c.m_damageCurve;
        vehicle->m_stabilitySpeedMultiplier = c.m_stabilityCurve;
        // Removing the group first gives every row the same start, whatever the one before it
        // mounted. It is also called when nothing is mounted.
        vehicle->UnmountUpgradeGroup(FName("Heavy"));
        if (c.m_heavy) vehicle->MountUpgradeGroup(FName("Heavy"));
        vehicle->SetSpeed(FVector(-1000.0f, 0.0f, 0.0f));
        // Both lists are emptied so that the counts below belong to this contact alone.
        walker->m_hits.Empty();
        vehicle->m_taken.Empty();
        RunOver(vehicle, walker);
        // An assertion, because the code below reads the first hit and must not go on without one.
        ASSERT_EQ(walker->m_hits.Num(), c.m_hits);
        if (c.m_hits == 0)
        {
            // With both factors 0 the contact is dropped completely: the walker gets no hit and
            // the vehicle does not pay its share.
            EXPECT_TRUE(vehicle->m_taken.IsEmpty());
            continue;
        }
        const AQTestRunOverPawn::FHit& hit = walker->m_hits[0];
        EXPECT_FLOAT_EQ(hit.m_damage, c.m_damage);
        EXPECT_FLOAT_EQ(hit.m_stability, c.m_stability);
        EXPECT_EQ(hit.m_type, UQTestVehicleHitDamageType::StaticClass());
        EXPECT_EQ(hit.m_causer, vehicle);
        // The walker stands on the +X side while the vehicle moves along -X, so the direction of
        // the hit follows the velocity and not the line to the pawn.
        EXPECT_TRUE(hit.m_direction.Equals(FVector(-1.0f, 0.0f, 0.0f), 1e-4f));
        if (c.m_self > 0.0f)
        {
            ASSERT_EQ(vehicle->m_taken.Num(), 1);
            EXPECT_NEAR(vehicle->m_taken[0], c.m_self, 1e-4f);
        }
        else
        {
            // A share of 0 may come as a damage call that returns 0 or as no call at all; both
            // leave the vehicle as it was.
            EXPECT_TRUE(vehicle->m_taken.IsEmpty() || vehicle->m_taken[0] == 0.0f);
        }
    }
}

TEST_F(QVehicleDamageTest, TheOverlapSkipsGrabbersTheDeadAndClientsAndACurveThatIsNotFinite)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle();
    AQTestRunOverPawn* walker = SpawnWalker(FVector(300.0f, 800.0f, 100.0f));
    vehicle->SetSpeed(FVector(1000.0f, 0.0f, 0.0f));
    // The dead pawn is an ordinary test pawn, because the recording one ignores damage and could
    // not be killed.
    AQTestDamagePawn* dead = SpawnVictim(FVector(300.0f, 600.0f, 100.0f));
    dead->TakeDamage(5000.0f, PointHit(5000.0f, FName("Spine"), UQTestUnresistedDamageType::StaticClass()), nullptr, nullptr);
    ASSERT_TRUE(dead->IsDead());
    TickFrames(5);
    AQTestDamageVehicle* copy = FindClientCopy(0, vehicle);
    ASSERT_NE(copy, nullptr);
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_overlap;
    } cases[] = {
        {"a zombie holding on to the vehicle", [&] {
             // The grab lasts for this one contact only; left on, it would explain away the result
             // of every later row that uses the walker.
             walker->SetSpecialAction(QAISA_Grab);
             RunOver(vehicle, walker);
             walker->SetSpecialAction(QAISA_NoAction);
         }},
        {"a dead AI pawn", [&] { RunOver(vehicle, dead); }},
        {"a player pawn", [&] { RunOver(vehicle, ServerPawn(0)); }},
        {"nothing", [&] { RunOver(vehicle, nullptr); }},
        {"on a client", [&] { copy->OnChassisBeginOverlap(copy->VehicleMesh, walker, nullptr, 0, false, FHitResult()); }},
        {"a damage curve that is not finite", [&] {
             // The curve is taken off again after the contact, so the final part runs with the
             // plain factor of 1.
             vehicle->m_damageSpeedMultiplier = Curve({{0.0f, std::numeric_limits<float>::infinity()}});
             RunOver(vehicle, walker);
             vehicle->m_damageSpeedMultiplier = nullptr;
         }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        vehicle->m_taken.Empty();
        c.m_overlap();
        // The walker's list is never cleared here, so a hit in any row would show. For the dead
        // pawn and the player, which record nothing, the sign is that the vehicle took no share.
        EXPECT_TRUE(walker->m_hits.IsEmpty());
        EXPECT_TRUE(vehicle->m_taken.IsEmpty());
    }
    EXPECT_TRUE(m_log.Contains("AQVehicle::GetCollisionDamageMultipliers", "LogQVehicle", ELogVerbosity::Warning));

    // no hitting damage type: a warning, no damage to the pawn; the vehicle still takes its share
    vehicle->m_hittingDamageType = nullptr;
    RunOver(vehicle, walker);
    EXPECT_TRUE(walker->m_hits.IsEmpty());
    EXPECT_EQ(m_log.Count("AQVehicle::ReceiveActorBeginOverlap. Missing damage type for hitting AI pawn. Skipping damage/stability causing.", "LogQVehicle",
                          ELogVerbosity::Warning),
              1);
    ASSERT_EQ(vehicle->m_taken.Num(), 1);
    EXPECT_FLOAT_EQ(vehicle->m_taken[0], 2.0f);
}

TEST_F(QVehicleDamageTest, TheExplosionDrawPicksTheExplosionTypeForListedEnemiesByTheCurve)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle();
    AQTestRunOverPawn* walker = SpawnWalker(FVector(300.0f, 800.0f, 100.0f));
    // the draw: 0.00 .. 100.00, the three largest values of 15 bits give 100.00
    EXPECT_EQ(QVehicleCollision::ExplosionRoll(0), 0.0f);
    // The expected values fit the number times 10001 / 32768, cut to whole hundredths: 16384 gives
    // 5000.5 and so 50.00, 32764 gives 9999.78 and so 99.99, and 32765 gives 10000.08 and so
    // 100.00.
    EXPECT_FLOAT_EQ(QVehicleCollision::ExplosionRoll(16384), 50.0f);
    EXPECT_FLOAT_EQ(QVehicleCollision::ExplosionRoll(32764), 99.99f);
    for (int32 top : {32765, 32766, 32767}) EXPECT_EQ(QVehicleCollision::ExplosionRoll(top), 100.0f) << top;

    // The choice comes back as a class's default object, so comparing pointers is enough to tell
    // the two types apart.
    const UQDamageType* hitting = UQTestVehicleHitDamageType::StaticClass()->GetDefaultObject<UQDamageType>();
    const UQDamageType* explosion = UQTestVehicleExplosionDamageType::StaticClass()->GetDefaultObject<UQDamageType>();
    EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, walker), hitting) << "no probability curve";
    // An explosion needs both a probability curve and a listed enemy type. They are added one
    // after the other, and the hitting type stays until both are there.
    vehicle->m_explosionProbability = Curve({{0.0f, 100.0f}});
    EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, walker), hitting) << "walkers are not listed";
    vehicle->m_explosionEnemies = {QET_Walker};
    // A fixed seed makes the draws repeatable from run to run, which matters for the count of rare
    // draws below.
    std::srand(144);
    for (int32 draw = 0; draw < 50; ++draw) EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, walker), explosion);
    EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, nullptr), hitting) << "no pawn, no draw";
    vehicle->m_explosionProbability = Curve({{0.0f, 0.0f}});
    int32 explosions = 0;
    // Even at probability 0 a draw of 100.00 explodes. Three of 32768 values give it, so 2000
    // draws should bring about 0.2 explosions, and the limit of 5 leaves ample room.
    for (int32 draw = 0; draw < 2000; ++draw) explosions += vehicle->ChooseHittingDamageType(500.0f, walker) == explosion ? 1 : 0;
    EXPECT_LT(explosions, 5) << "only a draw of 100.00";
    vehicle->m_explosionProbability = Curve({{0.0f, std::numeric_limits<float>::quiet_NaN()}});
    // A probability that is not a number never picks the explosion, so the vehicle falls back to
    // its normal type.
    EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, walker), hitting);
    // Once the draw has picked the explosion, a missing type gives null and not the hitting type,
    // so a caller has to be ready for null.
    vehicle->m_explosionDamageType = nullptr;
    vehicle->m_explosionProbability = Curve({{0.0f, 100.0f}});
    EXPECT_EQ(vehicle->ChooseHittingDamageType(500.0f, walker), nullptr) << "chosen but unset";

    // the overlap deals the explosion type
    vehicle->m_explosionDamageType = UQTestVehicleExplosionDamageType::StaticClass();
    vehicle->SetSpeed(FVector(800.0f, 0.0f, 0.0f));
    RunOver(vehicle, walker);
    ASSERT_EQ(walker->m_hits.Num(), 1);
    EXPECT_EQ(walker->m_hits[0].m_type, UQTestVehicleExplosionDamageType::StaticClass());
}

TEST_F(QVehicleDamageTest, WorldHitsAboveTheSpeedDamageTheVehicleOnceAnInterval)
{
    StartServer(1);
    AQTestDamageVehicle* vehicle = SpawnVehicle();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AStaticMeshActor* wall = ServerWorld()->SpawnActor<AStaticMeshActor>(AStaticMeshActor::StaticClass(), FVector(500.0f, 800.0f, 100.0f),
                                                                         FRotator::ZeroRotator, params);
    // The hit event is raised by hand with empty positions and an empty hit result; the other
    // actor and the vehicle's own velocity are what the rows vary.
    const auto hit = [&](AActor* other) { vehicle->NotifyHit(vehicle->VehicleMesh, other, nullptr, true, FVector::ZeroVector, FVector::ZeroVector,
                                                             FVector::ZeroVector, FHitResult()); };
    // Time moves on before the first contact, so the interval between damaging hits cannot hold it
    // back.
    AdvanceSeconds(1.0f);
    struct FCase
    {
        const char* m_what;
        float m_wait;
        float m_speed;
        AActor* m_other;
        bool m_damages;
    } cases[] = {
        {"above 2000", 0.0f, 2100.0f, wall, true},
        {"0.1 s later", 0.1f, 2100.0f, wall, false},
        {"0.3 s after the first", 0.2f, 2100.0f, wall, true},
        {"exactly 2000", 0.3f, 2000.0f, wall, false},
        {"0.1 s after the slow contact, which restarted the interval", 0.1f, 2100.0f, wall, false},
        {"a pawn", 0.3f, 3000.0f, ServerPawn(0), false},
        {"nothing", 0.3f, 3000.0f, nullptr, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        if (c.m_wait > 0.0f) AdvanceSeconds(c.m_wait);
        // The speed is set along Y here and along X further down; its size decides, not its
        // direction.
        vehicle->SetSpeed(FVector(0.0f, c.m_speed, 0.0f));
        vehicle->m_taken.Empty();
        hit(c.m_other);
        if (c.m_damages)
        {
            ASSERT_EQ(vehicle->m_taken.Num(), 1);
            EXPECT_FLOAT_EQ(vehicle->m_taken[0], 2.0f);
        }
        else
        {
            EXPECT_TRUE(vehicle->m_taken.IsEmpty());
        }
    }
    // the damage curve scales it; one that is not finite deals none
    AdvanceSeconds(0.3f);
    vehicle->m_damageSpeedMultiplier = Curve({{0.0f, 3.0f}});
    vehicle->SetSpeed(FVector(2500.0f, 0.0f, 0.0f));
    vehicle->m_taken.Empty();
    hit(wall);
    ASSERT_EQ(vehicle->m_taken.Num(), 1);
    // The base share of 2 times the curve's 3 gives 6.
    EXPECT_FLOAT_EQ(vehicle->m_taken[0], 6.0f);
    // Without this wait the empty list at the end could come from the interval and would say
    // nothing about the curve.
    AdvanceSeconds(0.3f);
    vehicle->m_damageSpeedMultiplier = Curve({{0.0f, std::numeric_limits<float>::quiet_NaN()}});
    vehicle->m_taken.Empty();
    hit(wall);
    EXPECT_TRUE(vehicle->m_taken.IsEmpty());
}
