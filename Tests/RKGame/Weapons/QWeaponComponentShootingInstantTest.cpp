// Instant and spread shots through the game's classes on a dedicated server with two clients: the
// spread follows accuracy and aiming and is drawn from the seeded stream; a trace passes through
// glass and through pawns by the pass count and damages what it hits through the damage formula; a
// shot that hits nothing it may damage reports a miss; a spread shot traces its fan of pellets; the
// owning client's hits reach the server, which records them for the other clients.
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "Core/Math/RandomStream.h"
#include "Inventory/QInventory.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "CoreTypes/QDamageType.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Net/NetLogLimiter.h"
#include "Net/PushModel.h"

#include <cmath>
#include <functional>

namespace
{
// An AI shooter whose aim is its eyes along its rotation (the AI's per-shot aim plan is another
// area's; the weapons here have no muzzle mesh). On the raider team, so zombies are fair game.
class AQTestShooterAI : public AQPawnAI
{
    DECLARE_CLASS(AQTestShooterAI, AQPawnAI)

public:
    explicit AQTestShooterAI(const FObjectInitializer& init) : Super(init) { m_enemyType = QET_Assaulter; }  // possession makes a human type a raider
    void GetAimOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        r_location = GetActorLocation() + FVector(0.0f, 0.0f, 50.0f);
        r_rotation = GetActorRotation();
    }
};
}
IMPLEMENT_CLASS(AQTestShooterAI, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentShootingInstantTest : public FWeaponNetTest
{
protected:
    // The shooter's eyes are at (0, 0, 150), looking along +X.
    AQTestShooterAI* SpawnShooter(bool zombie = false)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestShooterAI* pawn = ServerWorld()->SpawnActor<AQTestShooterAI>(AQTestShooterAI::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        if (zombie) pawn->m_teamIndex = QTI_TeamZombies;
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->GravityScale = 0.0f;
        return pawn;
    }
    AQTestShotTarget* SpawnTarget(float x, float z = 150.0f)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestShotTarget* pawn = ServerWorld()->SpawnActor<AQTestShotTarget>(AQTestShotTarget::StaticClass(), FVector(x, 0.0f, z), FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->GravityScale = 0.0f;
        return pawn;
    }
    AQTestShotSlab* SpawnSlab(float x, bool glass)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestShotSlab* slab = ServerWorld()->SpawnActor<AQTestShotSlab>(AQTestShotSlab::StaticClass(), FVector(x, 0.0f, 150.0f), FRotator::ZeroRotator, params);
        if (glass) slab->MakeGlass();
        return slab;
    }
    // The test world has no floor: the pawn stays where it is, on the server and on every client.
    void Hover(AQPawn* pawn)
    {
        TArray<AQPawn*> copies = {pawn};
        for (int32 client = 0; client < NumClients(); ++client)
            if (AQPawn* copy = FindClientCopy(client, pawn)) copies.Add(copy);
        for (AQPawn* copy : copies)
        {
            if (UCharacterMovementComponent* movement = copy->GetCharacterMovement())
            {
                movement->GravityScale = 0.0f;
                movement->Velocity = FVector::ZeroVector;
            }
        }
    }
    template <typename T>
    T* Arm(AQPawn* holder)
    {
        T* weapon = SpawnWeapon<T>(holder);
        if (Cast<AQPawnPlayer>(holder))
        {
            // drawn on the server: it takes shots only from a weapon in hand
            if (!holder->GetInventory()) holder->SpawnInventory();
            EXPECT_TRUE(weapon->ActivateItem(holder, QIST_MainHand, true));
        }
        weapon->ActivateComponentShooting(weapon->m_shooting);
        return weapon;
    }
    // The formula's value of a hit at the distance from the shooter's eyes.
    static float FormulaDamage(const AQWeapon* weapon, const UQWeaponComponentDamage* damage, const UQWeaponComponentShootingInstant* shooting,
                               AActor* target, float distance)
    {
        return damage->CalculateDamage(-1.0f, distance / shooting->GetAdjustedRange(), weapon->GetOwnerPawn(), target, NAME_None, true, nullptr).Damage;
    }
};

TEST_F(QWeaponComponentShootingInstantTest, TheSpreadFollowsAccuracyAndAiming)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestInstantRifle* rifle = SpawnWeapon<AQTestInstantRifle>(holder);
    EXPECT_EQ(rifle->CalcCurrentSpread(0.0f), 0.0f) << "no active shooting component";
    rifle->ActivateComponentShooting(rifle->m_shooting);
    rifle->m_shooting->m_minErrorRadius = 2.0f;
    rifle->m_shooting->m_maxErrorRadius = 10.0f;
    rifle->m_shooting->m_errorDampeningWhenAimed = 0.5f;
    struct FCase
    {
        float Accuracy;
        bool Aiming;
        float Spread;
    };
    const FCase cases[] = {{1.0f, false, 2.0f}, {0.0f, false, 10.0f}, {0.5f, false, 6.0f}, {0.0f, true, 5.0f}, {1.0f, true, 1.0f}, {0.25f, true, 4.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*FString::Printf("accuracy %.2f aiming %d", c.Accuracy, c.Aiming));
        holder->m_isAiming = c.Aiming;
        EXPECT_FLOAT_EQ(rifle->CalcCurrentSpread(c.Accuracy), c.Spread);
    }
    holder->m_isAiming = false;
    // a feat that widens the largest error radius works through the weapon's attributes
    rifle->m_gameplayAttributeComponent->AddAttributeModifier("AM(ShootingWeaponMaxErrorRadius +50%)", FName("Test"));
    EXPECT_FLOAT_EQ(rifle->CalcCurrentSpread(0.0f), 15.0f);

    // a pawn under an AI controller aims by its own plan
    AQTestShooterAI* ai = SpawnShooter();
    AQTestInstantRifle* aiRifle = Arm<AQTestInstantRifle>(ai);
    aiRifle->m_shooting->m_maxErrorRadius = 10.0f;
    EXPECT_EQ(aiRifle->CalcCurrentSpread(0.0f), 0.0f);
}

TEST_F(QWeaponComponentShootingInstantTest, TheAimSpreadDrawsPitchThenYawFromTheSeededStreamAlike)
{
    StartServer(1);
    AQPawn* holder = ServerPawn(0);
    AQTestInstantRifle* rifle = Arm<AQTestInstantRifle>(holder);
    rifle->m_shooting->m_minErrorRadius = 8.0f;
    rifle->m_shooting->m_maxErrorRadius = 8.0f;
    TickFrames(3);
    AQTestInstantRifle* copy = FindClientCopy(0, rifle);
    ASSERT_NE(copy, nullptr);
    copy->ActivateComponentShooting(copy->m_shooting);
    copy->m_shooting->m_minErrorRadius = 8.0f;
    copy->m_shooting->m_maxErrorRadius = 8.0f;

    for (int32 seed : {0, 7, -12345, 2147483647})
    {
        SCOPED_TRACE(seed);
        FRandomStream expected(seed);
        const float pitch = (0.5f - expected.GetFraction()) * 8.0f;
        const float yaw = (0.5f - expected.GetFraction()) * 8.0f;
        FRotator server(10.0f, 20.0f, 0.0f);
        rifle->m_shooting->m_randomStream.Initialize(seed);
        rifle->AddAimSpread(server);
        FRotator client(10.0f, 20.0f, 0.0f);
        copy->m_shooting->m_randomStream.Initialize(seed);
        copy->AddAimSpread(client);
        EXPECT_FLOAT_EQ(server.Pitch, 10.0f + pitch);
        EXPECT_FLOAT_EQ(server.Yaw, 20.0f + yaw);
        EXPECT_EQ(server, client) << "the same seed turns the shot alike on every machine";
        EXPECT_LE(FMath::Abs(server.Pitch - 10.0f), 4.0f);
        EXPECT_LE(FMath::Abs(server.Yaw - 20.0f), 4.0f);
    }
}

TEST_F(QWeaponComponentShootingInstantTest, AShotPassesGlassAndPawnsByThePassCountAndDamagesThroughTheFormula)
{
    StartServer(0);
    struct FCase
    {
        const char* Name;
        int32 PassCount;
        float GlassAt;  // 0: none
        TArray<int32> Hit;  // targets (at 300, 500, 700, 900) that take damage
    };
    const FCase cases[] = {
        {"the default pass count stops at the first pawn", 1, 0.0f, {0}},
        {"a pass count of 3 passes two pawns and stops at the third", 3, 0.0f, {0, 1, 2}},
        {"glass in front uses up nothing", 1, 200.0f, {0}},
        {"glass between two pawns uses up nothing", 2, 400.0f, {0, 1}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestShooterAI* shooter = SpawnShooter();
        if (c.PassCount != 1)
        {
            shooter->GetGameplayAttributeComponent()->AddAttributeModifier(
                FString::Printf("AM(PawnShootingWeaponPassThroughQPawnsCount +%d)", c.PassCount), FName("Test"));
        }
        AQTestInstantRifle* rifle = Arm<AQTestInstantRifle>(shooter);
        ASSERT_EQ(rifle->m_shooting->GetPassThroughPawnCount(), c.PassCount);
        TArray<AQTestShotTarget*> targets;
        for (float x : {300.0f, 500.0f, 700.0f, 900.0f}) targets.Add(SpawnTarget(x));
        AQTestShotSlab* glass = c.GlassAt > 0.0f ? SpawnSlab(c.GlassAt, true) : nullptr;
        TickFrames(2);

        rifle->m_shooting->FireShots(1);
        for (int32 i = 0; i < targets.Num(); ++i)
        {
            SCOPED_TRACE(i);
            if (c.Hit.Contains(i))
            {
                ASSERT_EQ(targets[i]->m_damageHandedIn.Num(), 1);
                const float distance = targets[i]->GetActorLocation().X - 30.0f;
                EXPECT_NEAR(targets[i]->m_damageHandedIn[0], FormulaDamage(rifle, rifle->m_damage, rifle->m_shooting, targets[i], distance), 1e-3f);
            }
            else
            {
                EXPECT_TRUE(targets[i]->m_damageHandedIn.IsEmpty());
            }
        }
        if (glass)
        {
            EXPECT_EQ(glass->m_hitsTaken, 1) << "the pane is hit on the way";
        }
        // the server recorded the last impact for the other clients
        EXPECT_GT(rifle->m_shooting->m_shotImpactedData.m_eventTimestamp, 0.0f);
        EXPECT_EQ(rifle->m_shooting->m_shotImpactedData.m_hitResult.GetActor(), targets[c.Hit.Last()]);
        EXPECT_EQ(rifle->m_shooting->m_shotImpactedData.m_hitComponentIndex, targets[c.Hit.Last()]->GetComponents().Find(targets[c.Hit.Last()]->m_hitBox));
        EXPECT_EQ(rifle->m_shooting->m_shotMissedData.m_eventTimestamp, 0.0f);
        for (AActor* actor : targets) actor->Destroy();
        if (glass) glass->Destroy();
        rifle->Destroy();
        shooter->Destroy();
        TickFrames(1);
    }
}

TEST_F(QWeaponComponentShootingInstantTest, AShotThatHitsNothingItMayDamageReportsAMiss)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        bool ZombieShooter;  // zombies may not hurt zombies
        int32 Range;
        bool Target;
    };
    const FCase cases[] = {
        {"nothing in the way", false, 5000, false},
        {"only a pawn the shooter may not damage", true, 5000, true},
        {"a range of 0 has no length", false, 0, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestShooterAI* shooter = SpawnShooter(c.ZombieShooter);
        AQTestInstantRifle* rifle = Arm<AQTestInstantRifle>(shooter);
        rifle->m_shooting->m_range = c.Range;
        AQTestShotTarget* target = c.Target ? SpawnTarget(500.0f) : nullptr;
        TickFrames(2);
        FVector origin;
        FRotator aim;
        shooter->GetAimOrigin(origin, aim);
        const FVector end = origin + FVector(static_cast<float>(c.Range), 0.0f, 0.0f);
        rifle->m_shooting->FireShots(1);
        EXPECT_GT(rifle->m_shooting->m_shotMissedData.m_eventTimestamp, 0.0f);
        EXPECT_TRUE(FVector(rifle->m_shooting->m_shotMissedData.m_startOfTrace).Equals(origin, 1.0f));
        EXPECT_TRUE(FVector(rifle->m_shooting->m_shotMissedData.m_endOfTrace).Equals(end, 1.0f));
        EXPECT_EQ(rifle->m_shooting->m_shotImpactedData.m_eventTimestamp, 0.0f);
        if (target)
        {
            EXPECT_TRUE(target->m_damageHandedIn.IsEmpty());
        }
        // the other clients see the miss
        TickFrames(3);
        const AQTestInstantRifle* seen = FindClientCopy(0, rifle);
        ASSERT_NE(seen, nullptr);
        EXPECT_TRUE(FVector(seen->m_shooting->m_shotMissedData.m_endOfTrace).Equals(end, 1.0f));
        if (target) target->Destroy();
        rifle->Destroy();
        shooter->Destroy();
        TickFrames(1);
    }
}

TEST_F(QWeaponComponentShootingInstantTest, ASpreadShotTracesItsFanFromTheSeedAndNeverReportsAMiss)
{
    StartServer(0);
    AQTestShooterAI* shooter = SpawnShooter();
    AQTestShotgun* shotgun = Arm<AQTestShotgun>(shooter);
    UQTestSpreadShooting* spread = shotgun->m_shooting;
    const FRotator aim(5.0f, 30.0f, 0.0f);

    // the same seed, the same fan; every pellet within the largest exit angle of the aim
    TArray<FVector> first, second;
    spread->m_randomStream.Initialize(99);
    spread->CalcTraceDirections(aim, first);
    spread->m_randomStream.Initialize(99);
    spread->CalcTraceDirections(aim, second);
    ASSERT_EQ(first.Num(), 6);
    EXPECT_EQ(first, second);
    float largest = 0.0f;
    for (const FVector& direction : first)
    {
        const float angle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(FVector::DotProduct(direction, aim.Vector()), -1.0f, 1.0f)));
        EXPECT_LE(angle, 10.0f + 1e-3f);
        largest = FMath::Max(largest, angle);
    }
    EXPECT_GT(largest, 0.5f) << "the pellets do spread";
    // the ring: evenly spaced around the aim
    struct FCase
    {
        const char* Name;
        int32 MaxAngle;
        int32 TracesAI;
        int32 Expected;
    };
    const FCase cases[] = {{"no exit angle: every pellet along the aim", 0, 6, 6}, {"an AI's count left at -1: no traces", 10, -1, 0}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        spread->m_maxExitAngle = c.MaxAngle;
        spread->m_numberOfTracesAI = c.TracesAI;
        TArray<FVector> directions;
        spread->CalcTraceDirections(aim, directions);
        ASSERT_EQ(directions.Num(), c.Expected);
        for (const FVector& direction : directions) EXPECT_TRUE(direction.Equals(aim.Vector(), 1e-4f));
    }
    spread->m_maxExitAngle = 10;
    spread->m_numberOfTracesAI = 6;

    // a target close in front takes every pellet; each pellet is its own hit through the formula
    AQTestShotTarget* target = SpawnTarget(100.0f);
    TickFrames(2);
    spread->FireShots(1);
    ASSERT_EQ(target->m_damageHandedIn.Num(), 6);
    for (float damage : target->m_damageHandedIn) EXPECT_NEAR(damage, 5.0f, 1e-3f);
    EXPECT_EQ(spread->m_shotImpactedData.m_damageType.Get(), UQDamageType::StaticClass()) << "spread hits travel with the base type";
    // nothing hit: still no miss
    target->Destroy();
    TickFrames(1);
    spread->FireShots(1);
    EXPECT_EQ(spread->m_shotMissedData.m_eventTimestamp, 0.0f);
}

TEST_F(QWeaponComponentShootingInstantTest, TheOwningClientsHitReachesTheServerWhichDamagesAndRecordsIt)
{
    StartServer(2);
    AQPawn* holder = ServerPawn(0);
    Hover(holder);
    AQTestInstantRifle* rifle = Arm<AQTestInstantRifle>(holder);
    FVector eyes;
    FRotator ignored;
    holder->GetActorEyesViewPoint(eyes, ignored);
    AQTestShotTarget* target = SpawnTarget(eyes.X + 600.0f, eyes.Z);
    target->SetActorLocation(FVector(eyes.X + 600.0f, eyes.Y, eyes.Z));
    TickFrames(5);
    AQTestInstantRifle* own = FindClientCopy(0, rifle);
    AQTestInstantRifle* other = FindClientCopy(1, rifle);
    ASSERT_TRUE(own && other && FindClientCopy(0, target));
    // the holder's client stands where the server has it
    Hover(holder);
    FindClientCopy(0, holder)->SetActorLocation(holder->GetActorLocation());
    own->ActivateComponentShooting(own->m_shooting);
    ClientController(0)->SetControlRotation(FRotator::ZeroRotator);

    own->m_shooting->FireShots(1);  // the holder's client decides the shot
    TickFrames(5);
    ASSERT_EQ(target->m_damageHandedIn.Num(), 1);
    EXPECT_NEAR(target->m_damageHandedIn[0], FormulaDamage(rifle, rifle->m_damage, rifle->m_shooting, target, 570.0f), 1.0f)
        << "the damage is the server's formula over the server's distance";
    EXPECT_EQ(rifle->m_shooting->m_shotImpactedData.m_hitResult.GetActor(), target);
    EXPECT_EQ(rifle->m_shooting->m_shotImpactedData.m_hitComponentIndex, target->GetComponents().Find(target->m_hitBox));
    // the other client learns of the impact with its own copy of the component
    const AQTestShotTarget* seen = FindClientCopy(1, target);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(other->m_shooting->m_shotImpactedData.m_hitResult.GetActor(), seen);
    EXPECT_EQ(other->m_shooting->m_shotImpactedData.m_hitResult.GetComponent(), seen->m_hitBox);
}

// A client's hit report is believed only as far as the server can check it: a refused report is
// logged with the connection and the reason, counted against it, and damages nothing.
class QInstantShotServerCallsTest : public QWeaponComponentShootingInstantTest
{
protected:
    void SetUp() override
    {
        QWeaponComponentShootingInstantTest::SetUp();
        StartServer(2);
        AQPawn* holder = ServerPawn(0);
        Hover(holder);
        m_rifle = Arm<AQTestInstantRifle>(holder);
        FRotator ignored;
        holder->GetActorEyesViewPoint(m_eyes, ignored);
        m_target = SpawnTarget(m_eyes.X + 600.0f, m_eyes.Z);
        m_target->SetActorLocation(FVector(m_eyes.X + 600.0f, m_eyes.Y, m_eyes.Z));
        TickFrames(5);
        m_own = FindClientCopy(0, m_rifle);
        m_other = FindClientCopy(1, m_rifle);
        m_ownTarget = FindClientCopy(0, m_target);
        ASSERT_TRUE(m_own && m_other && m_ownTarget);
        m_own->ActivateComponentShooting(m_own->m_shooting);
    }
    // The hit the client's trace would report on the target's near face.
    FHitResult HitOnTarget() const
    {
        FHitResult hit(m_eyes, m_eyes + FVector(5000.0f, 0.0f, 0.0f));
        hit.bBlockingHit = true;
        hit.Actor = m_ownTarget;
        hit.Component = m_ownTarget->m_hitBox;
        hit.Location = hit.ImpactPoint = m_ownTarget->GetActorLocation() - FVector(30.0f, 0.0f, 0.0f);
        hit.Normal = hit.ImpactNormal = FVector(-1.0f, 0.0f, 0.0f);
        hit.Distance = 570.0f;
        hit.Time = 570.0f / 5000.0f;
        return hit;
    }
    int16 TargetBoxIndex() const { return static_cast<int16>(m_ownTarget->GetComponents().Find(m_ownTarget->m_hitBox)); }
    int32 RefusalLines(const char* reason) const
    {
        return CountRefusals("LogQWeapon", "ServerNotifyHit", reason);
    }

    AQTestInstantRifle* m_rifle = nullptr;
    AQTestInstantRifle* m_own = nullptr;
    AQTestInstantRifle* m_other = nullptr;
    AQTestShotTarget* m_target = nullptr;
    AQTestShotTarget* m_ownTarget = nullptr;
    FVector m_eyes;
};

TEST_F(QInstantShotServerCallsTest, AReportThatFailsACheckIsRefusedLoggedAndDamagesNothing)
{
    // a wall only the server has, for the report of a hit behind it
    AQTestShotSlab* wall = nullptr;
    struct FCase
    {
        const char* Name;
        std::function<void(FHitResult&, FVector&, TSubclassOf<UQDamageType>&)> Change;
        bool ShotFirst;
        const char* Reason;
    };
    const FCase cases[] = {
        {"a distance that is not a number", [](FHitResult& h, FVector&, TSubclassOf<UQDamageType>&) { h.Distance = NAN; }, true, "not finite"},
        {"a damage type of the client's choosing", [](FHitResult&, FVector&, TSubclassOf<UQDamageType>& t) { t = UQTestCutDamageType::StaticClass(); }, true,
         "is not the one this weapon shoots"},
        {"no damage type", [](FHitResult&, FVector&, TSubclassOf<UQDamageType>& t) { t = nullptr; }, true, "damage type None"},
        {"a hit beyond the range", [](FHitResult& h, FVector&, TSubclassOf<UQDamageType>&) { h.Location = FVector(h.Location) + FVector(6000.0f, 0.0f, 0.0f); },
         true, "beyond the weapon's reach"},
        {"a trace that starts far from the shooter", [](FHitResult&, FVector& s, TSubclassOf<UQDamageType>&) { s += FVector(0.0f, 1000.0f, 0.0f); }, true,
         "from the shooter's shot origin"},
        {"a hit in empty air", [](FHitResult& h, FVector&, TSubclassOf<UQDamageType>&) {
             h.Actor.Reset();
             h.Component.Reset();
             h.Location = FVector(h.Location) + FVector(0.0f, 400.0f, 0.0f);
         },
         true, "reaches nothing near the hit"},
        {"a hit without a shot the server accepted", [](FHitResult&, FVector&, TSubclassOf<UQDamageType>&) {}, false, "more hits than the shots"},
        {"a hit behind a wall the server has", [&wall, this](FHitResult&, FVector&, TSubclassOf<UQDamageType>&) { wall = SpawnSlab(m_eyes.X + 300.0f, false); },
         true, "stops at"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FHitResult hit = HitOnTarget();
        FVector start = m_eyes;
        TSubclassOf<UQDamageType> type = UQTestBluntDamageType::StaticClass();
        c.Change(hit, start, type);
        if (wall) wall->SetActorLocation(FVector(m_eyes.X + 300.0f, m_eyes.Y, m_eyes.Z));
        if (c.ShotFirst) m_own->m_shooting->ServerOnShotsFired(1);
        m_own->m_shooting->ServerNotifyHit(hit, start, type, TargetBoxIndex());
        TickFrames(3);
        EXPECT_TRUE(m_target->m_damageHandedIn.IsEmpty());
        EXPECT_EQ(m_rifle->m_shooting->m_shotImpactedData.m_eventTimestamp, 0.0f);
        EXPECT_EQ(RefusalLines(c.Reason), 1);
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);  // room in the log, and a fresh shot budget
    }
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QInstantShotServerCallsTest, AShotHitsAnActorOnlyOnceATraceAndNeverBehindASurfaceTheServerHasJustInFront)
{
    // a holder whose shots pass a pawn: each shot brings two hit slots, but a single trace
    ServerPawn(0)->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnShootingWeaponPassThroughQPawnsCount +2)", FName("Test"));
    ASSERT_EQ(m_rifle->m_shooting->GetPassThroughPawnCount(), 2);
    m_own->m_shooting->ServerOnShotsFired(1);
    m_own->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    m_own->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    TickFrames(3);
    EXPECT_EQ(m_target->m_damageHandedIn.Num(), 1) << "the second report of the same shot on the same pawn";
    EXPECT_EQ(RefusalLines("more often than one shot's 1 traces can"), 1);

    // the next shots may hit it again, even when their reports reach the server in one frame
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    for (int32 shot = 0; shot < 2; ++shot)
    {
        m_own->m_shooting->ServerOnShotsFired(1);
        m_own->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    }
    TickFrames(3);
    EXPECT_EQ(m_target->m_damageHandedIn.Num(), 3);

    // a wall the server has a little in front of the target, within the latency tolerance of the hit
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    AQTestShotSlab* wall = SpawnSlab(m_eyes.X + 500.0f, false);
    wall->SetActorLocation(FVector(m_eyes.X + 500.0f, m_eyes.Y, m_eyes.Z));
    m_own->m_shooting->ServerOnShotsFired(1);
    m_own->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    TickFrames(3);
    EXPECT_EQ(m_target->m_damageHandedIn.Num(), 3);
    EXPECT_EQ(wall->m_hitsTaken, 0);
    EXPECT_EQ(RefusalLines("stops at"), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QInstantShotServerCallsTest, AnHonestReportIsDamagedByTheServersFormulaOnTheComponentTheServersTraceFinds)
{
    // another player's copy cannot report for the holder
    m_other->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    TickFrames(3);
    EXPECT_TRUE(m_target->m_damageHandedIn.IsEmpty());

    // whatever index the client names, the component is the one the server's trace hit
    struct FCase
    {
        const char* Name;
        int16 Index;
    };
    const FCase cases[] = {{"the box's own index", -2}, {"an index past the list", 200}, {"a negative index", -1}, {"the root's index", 0}};
    int32 hits = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FHitResult hit = HitOnTarget();
        hit.BoneName = FName("Head");  // the hit zone is the server's trace's, not the client's word
        hit.Component.Reset();
        m_own->m_shooting->ServerOnShotsFired(1);
        m_own->m_shooting->ServerNotifyHit(hit, m_eyes, UQTestBluntDamageType::StaticClass(), c.Index == -2 ? TargetBoxIndex() : c.Index);
        TickFrames(3);
        ASSERT_EQ(m_target->m_damageHandedIn.Num(), ++hits);
        EXPECT_NEAR(m_target->m_damageHandedIn.Last(), FormulaDamage(m_rifle, m_rifle->m_damage, m_rifle->m_shooting, m_target, 570.0f), 1.0f);
        const FQShotImpactedRepData& record = m_rifle->m_shooting->m_shotImpactedData;
        EXPECT_EQ(record.m_hitResult.GetActor(), m_target);
        EXPECT_EQ(record.m_hitResult.GetComponent(), m_target->m_hitBox);
        EXPECT_EQ(record.m_hitResult.BoneName, NAME_None);
        EXPECT_EQ(record.m_hitComponentIndex, m_target->GetComponents().Find(m_target->m_hitBox));
        AdvanceSeconds(1.0f);
    }
    EXPECT_EQ(m_log.Count("Rejected RPC ServerNotifyHit"), 0);
}

// The holder's calls stand in for its shots: ServerOnShotsFired and ServerNotifyHit as its shooting
// component sends them, aimed at its own copy of a target that crosses the line of fire.
TEST_F(QInstantShotServerCallsTest, HitsOnACrossingTargetOverALossyJitteryLinkAreTakenAndMissesAreNotCounted)
{
    Network().SetSeed(11);
    Network().SetLossPercent(10.0f);
    Network().SetDuplicatePercent(5.0f);
    Network().SetDelay(0.02, 0.1);
    m_log.Clear();
    const FVector centre = m_target->GetActorLocation();
    constexpr int32 Shots = 12;
    constexpr int32 FramesPerShot = 15;
    for (int32 frame = 0; frame < Shots * FramesPerShot + 10; ++frame)
    {
        // 120 units either side of the line, at up to 600 units a second
        const float time = static_cast<float>(frame) * FrameSeconds;
        m_target->SetActorLocation(centre + FVector(0.0f, 120.0f * std::sin(5.0f * time), 0.0f));
        if (frame % FramesPerShot == FramesPerShot - 1 && frame < Shots * FramesPerShot)
        {
            m_ownTarget = FindClientCopy(0, m_target);
            ASSERT_NE(m_ownTarget, nullptr);
            m_own->m_shooting->ServerOnShotsFired(1);
            m_own->m_shooting->ServerNotifyHit(HitOnTarget(), m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
        }
        Tick();
        m_target->ResetHealth();  // it takes every hit alive
    }
    Network().SetLossPercent(0.0f);
    Network().SetDuplicatePercent(0.0f);
    Network().SetDelay(0.0, 0.0);
    TickFrames(5);
    EXPECT_GT(ServerConnectionOf(0)->GetRoundTripSeconds(), 0.04);
    EXPECT_EQ(m_target->m_damageHandedIn.Num(), Shots);
    EXPECT_EQ(m_log.Count("Rejected RPC ServerNotifyHit"), 0) << *WarningText("LogQWeapon");

    // a shot into the air beside a target the server sees elsewhere: refused, never counted
    m_target->SetActorLocation(centre);
    FHitResult wide = HitOnTarget();
    wide.Actor.Reset();
    wide.Location = FVector(wide.Location) + FVector(0.0f, 400.0f, 0.0f);
    for (int32 call = 0; call <= 2 * UNetDriver::DefaultMaxRefusedCalls; ++call)
        m_own->m_shooting->ServerNotifyHit(wide, m_eyes, UQTestBluntDamageType::StaticClass(), TargetBoxIndex());
    TickFrames(3);
    EXPECT_GE(RefusalLines("reaches nothing near the hit"), 1);
    EXPECT_EQ(m_target->m_damageHandedIn.Num(), Shots);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QWeaponComponentShootingInstantTest, EveryShootingRecordChangedOnTheServerReachesTheOtherClients)
{
    // the records are replicated by marking: with the checking off, a write that forgot its mark
    // would leave the clients' copies as they were
    UE::Net::PushModel::SetVerifying(false);
    StartServer(1);
    AQTestShooterAI* shooter = SpawnShooter();
    AQTestInstantRifle* rifle = Arm<AQTestInstantRifle>(shooter);
    AQTestShotTarget* target = SpawnTarget(500.0f);
    TickFrames(3);
    UQTestInstantShooting* shooting = rifle->m_shooting;
    const auto hitAt = [&](float x) {
        FHitResult hit;
        hit.Actor = target;
        hit.Location = hit.ImpactPoint = FVector(x, 0.0f, 150.0f);
        return hit;
    };
    struct FStep
    {
        const char* What;
        std::function<void(int32)> Change;
        std::function<bool(const UQTestInstantShooting&, int32)> Holds;
    };
    const FStep steps[] = {
        {"shots fired", [&](int32 n) { shooting->ApplyShotsFired(static_cast<int16>(n)); },
         [](const UQTestInstantShooting& s, int32 n) { return s.m_shotsFiredData.m_numShots == n; }},
        {"empty shots", [&](int32 n) { shooting->ApplyEmptyShotsFired(static_cast<int16>(n)); },
         [](const UQTestInstantShooting& s, int32 n) { return s.m_emptyShotsFiredData.m_numShots == n; }},
        {"a miss", [&](int32 n) { shooting->ApplyShotMissed(FVector(0.0f, 0.0f, 100.0f), FVector(100.0f * n, 0.0f, 100.0f)); },
         [](const UQTestInstantShooting& s, int32 n) { return FVector(s.m_shotMissedData.m_endOfTrace).Equals(FVector(100.0f * n, 0.0f, 100.0f), 1.0f); }},
        {"a hit", [&](int32 n) { shooting->StoreShotImpacted(hitAt(100.0f * n), UQDamageType::StaticClass()); },
         [](const UQTestInstantShooting& s, int32 n) { return s.m_shotImpactedData.m_hitResult.ImpactPoint.Equals(FVector(100.0f * n, 0.0f, 150.0f), 1.0f); }},
        {"shooting ended", [&](int32) { shooting->ApplyShootingEnded(); },
         [&](const UQTestInstantShooting& s, int32) { return s.m_shootingEndedData.m_eventTimestamp == shooting->m_shootingEndedData.m_eventTimestamp; }},
        {"charging", [&](int32 n) { shooting->SetChargingState(n == 1 ? QCS_Charging : QCS_Discharging, 0.5f, false); },
         [](const UQTestInstantShooting& s, int32 n) { return s.GetChargingState() == (n == 1 ? QCS_Charging : QCS_Discharging); }},
        {"charging applied", [&](int32 n) { shooting->ApplyChargingState(n == 1 ? QCS_FullyCharged : QCS_FullyDischarged, 1.0f); },
         [](const UQTestInstantShooting& s, int32 n) { return s.GetChargingState() == (n == 1 ? QCS_FullyCharged : QCS_FullyDischarged); }},
    };
    for (const FStep& step : steps)
    {
        // the first event switches its record on, which has every value looked at; only the mark
        // carries the second, made while the record is still on
        for (int32 n = 1; n <= 2; ++n)
        {
            TickFrames(2);
            step.Change(n);
            TickFrames(3);
            const AQTestInstantRifle* seen = FindClientCopy(0, rifle);
            ASSERT_NE(seen, nullptr) << step.What;
            EXPECT_TRUE(step.Holds(*seen->m_shooting, n)) << step.What << " " << n;
        }
    }
}
