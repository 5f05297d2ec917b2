// Projectiles and projectile shooting through the game's classes on a dedicated server with clients:
// a bolt passes glass and as many pawns as its shooter's pass count (each damaged, no pickup), takes
// the next surface's reaction, sticks and leaves a pickup by its chance, then times out; it never
// hits its shooter. A crossbow launches its cached bolt from the muzzle toward what the aim finds,
// with per-shot values from overrides and attributes, one bolt a firing step. Both clients see the
// flight and the impacts the server applies; the server believes a client's launch and impact only
// as far as its own state bears them out.
#include "RKGame/Weapons/ProjectileTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Net/NetLogLimiter.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/QProjectile_Acid.h"
#include "Weapons/QProjectile_Grenade.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "Weapons/QProjectile_Static.h"

#include <cmath>
#include <functional>

// Shared scene for the projectile tests: a hovering AI shooter with a crossbow, and targets and
// slabs along its line of fire. The server is not started here, because the tests differ in how
// many clients they need: those using this class directly start it with none, and the derived
// class with two.
class QProjectileTest : public FWeaponNetTest
{
protected:
    // Pawns here hover: the test world has no floor.
    void Hover(AQPawn* pawn)
    {
        // Covers the server's pawn and the client copies that exist at the moment of the call. A
        // copy that arrives later still falls, so a test with clients has to call this again once
        // the copies are there.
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
    // An AI shooter at the origin (aim at z 150 along +X) with a drawn crossbow.
    AQTestCrossbow* ArmAIShooter(int32 passThroughPawns, float muzzleForward = 60.0f)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_shooter = ServerWorld()->SpawnActor<AQTestBoltShooterAI>(AQTestBoltShooterAI::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        // The controller is spawned and takes the pawn over before the crossbow is made, so the
        // weapon's shooter already has its controller when shooting is activated.
        controller->Possess(m_shooter);
        Hover(m_shooter);
        if (passThroughPawns > 0)
            m_shooter->GetGameplayAttributeComponent()->AddAttributeModifier(
                FString::Printf("AM(PawnShootingWeaponPassThroughQPawnsCount +%d)", passThroughPawns), FName("Test"));
        AQTestCrossbow* bow = SpawnWeapon<AQTestCrossbow>(m_shooter);
        // Set before shooting is activated and before a shot is fired. A small value such as 20
        // puts the muzzle inside the shooter's own body, which one test does on purpose.
        bow->m_muzzleForward = muzzleForward;
        bow->ActivateComponentShooting(bow->m_shooting);
        return bow;
    }
    // A zombie at x (its capsule blocks bolts), hovering at z.
    AQTestShotTarget* SpawnTarget(float x, float y = 0.0f, float z = 150.0f)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestShotTarget* pawn = ServerWorld()->SpawnActor<AQTestShotTarget>(AQTestShotTarget::StaticClass(), FVector(x, y, z), FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        Hover(pawn);
        return pawn;
    }
    // Slabs are placed at Y 0, on the AI shooter's line of fire. A test that fires along another
    // line has to move its slab there after the spawn.
    template <typename T = AQTestBoltSlab>
    T* SpawnSlab(float x, float z = 150.0f)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), FVector(x, 0.0f, z), FRotator::ZeroRotator, params);
    }
    // The bolt the crossbow's last launch sent (server).
    static AQTestBolt* LastBolt(const AQTestCrossbow* bow) { return Cast<AQTestBolt>(bow->m_shooting->m_shootProjectileRepData.m_shotProjectile); }
    const TArray<FQDynamicLootPositionItem>& DynamicLoot() const
    {
        // The list keeps the pickups of earlier shots in the same test, so a test that fires more
        // than once has to compare its length with the length before the shot.
        return Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_dynamicLoot.m_items;
    }
    // Keeps the order of the impacts. Comparing the result with a list of expected actors
    // therefore checks order, number and repeats in one step.
    static TArray<AActor*> ImpactActors(const AQTestBolt* bolt)
    {
        TArray<AActor*> actors;
        for (const FQTestBoltImpact& impact : bolt->m_impacts) actors.Add(impact.Actor.Get());
        return actors;
    }

    AQTestBoltShooterAI* m_shooter = nullptr;
};

TEST_F(QProjectileTest, ABoltPassesGlassAndTwoPawnsThenSticksInTheThirdLeavesAPickupAndTimesOut)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(2, 20.0f);  // the muzzle inside the shooter's own body
    AQTestGlassSlab* glass = SpawnSlab<AQTestGlassSlab>(200.0f);
    AQTestShotTarget* first = SpawnTarget(400.0f);
    AQTestShotTarget* second = SpawnTarget(600.0f);
    AQTestShotTarget* third = SpawnTarget(800.0f);
    TickFrames(2);
    // Taken before the shot, to be compared with the bolt that is launched afterwards. Until then
    // the waiting bolt is hidden and has no collision, so it can neither be seen nor stop
    // anything.
    AQProjectile* cached = bow->m_shooting->GetCachedProjectile();
    ASSERT_NE(cached, nullptr) << "a bolt is kept ready before the first shot";
    EXPECT_TRUE(cached->IsHidden());
    EXPECT_FALSE(cached->GetActorEnableCollision());

    bow->m_shooting->FireShots(1);
    AQTestBolt* bolt = LastBolt(bow);
    ASSERT_EQ(bolt, cached) << "the shot launches the cached bolt";
    EXPECT_NE(bow->m_shooting->GetCachedProjectile(), bolt) << "and the next one is spawned at once";
    EXPECT_EQ(bolt->m_pawnPassThroughCount, 2);
    TickFrames(10);

    // At 6000 units a second a frame carries the bolt about 200 units, so ten frames are ample for
    // the 800 to the third pawn. The glass does not use up the pawn count: with a count of 2 the
    // bolt passes the glass and two pawns, and the third pawn stops it.
    ASSERT_EQ(bolt->m_impacts.Num(), 4);
    EXPECT_EQ(ImpactActors(bolt), (TArray<AActor*>{glass, first, second, third}));
    const EQWeaponPhysicalReactionType reactions[] = {QPRT_PassThrough, QPRT_PassThrough, QPRT_PassThrough, QPRT_Attach};
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(bolt->m_impacts[i].Reaction, reactions[i]);
        EXPECT_EQ(bolt->m_impacts[i].PickupSpawned, i == 3) << "only the impact that stops the bolt leaves a pickup";
    }
    for (AQTestShotTarget* target : {first, second, third})
    {
        ASSERT_EQ(target->m_damageHandedIn.Num(), 1);
        // The expected damage is computed afresh for each pawn, with the same inputs apart from
        // the target. A bolt that has already gone through glass or another pawn loses no damage
        // by it.
        EXPECT_FLOAT_EQ(target->m_damageHandedIn[0], bolt->m_damage->CalculateDamage(-1.0f, 1.0f, m_shooter, target, NAME_None, true, nullptr).Damage);
    }
    EXPECT_FALSE(ImpactActors(bolt).Contains(m_shooter)) << "the shooter's own body never stops his bolt";

    // the pickup rides on the pawn it stuck in, a little behind the impact point
    ASSERT_EQ(DynamicLoot().Num(), 1);
    const FQDynamicLootPositionItem& loot = DynamicLoot()[0];
    EXPECT_EQ(loot.m_positionData.m_owningActor, third);
    EXPECT_FALSE(loot.m_positionData.m_physicaliseActor);
    EXPECT_TRUE(loot.m_positionData.m_onlyOneItem);
    const FQLootDefinition* preset =
        Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState())->m_lootManager->FindPresetLootDefinition(loot.m_dynamicLootID);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_lootActor.Get(), AQTestBoltPickup::StaticClass());
    EXPECT_EQ(preset->m_lootItemSetup.m_itemBlueprintAsset.Get(), UQInventoryItem_Ammo::StaticClass());
    // The third pawn stands at X 800, so a transform in world space would be far longer than 200.
    // A short one shows that the pickup's place is stored relative to its owner and will move
    // along with it.
    const float depth = loot.m_positionData.m_lootTransform.GetLocation().Size();
    EXPECT_LT(depth, 200.0f) << "relative to the pawn it is stuck in";

    // hidden at once, gone after the destroy timeout
    EXPECT_TRUE(bolt->IsHidden());
    EXPECT_FALSE(bolt->GetActorEnableCollision());
    // The bolt may be destroyed while time advances, so from here on it is watched through a weak
    // pointer and the plain one is no longer used.
    TWeakObjectPtr<AQTestBolt> weakBolt(bolt);
    // The timeout began at the impact, a few frames before this point, at most ten frames or about
    // a third of a second. The margin of 0.5 s covers that, so the bolt must still exist here and
    // be gone a second later.
    AdvanceSeconds(bolt->m_destroyTimeout - 0.5f);
    EXPECT_TRUE(weakBolt.IsValid() && !weakBolt->IsPendingKillPending());
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(!weakBolt.IsValid() || weakBolt->IsPendingKillPending());
}

// The map's geometry is world-static: a bolt sticks in a wall of it, and every projectile's root
// blocks it alike while flying on the projectile channel, passing the camera and meeting weapon traces.
TEST_F(QProjectileTest, EveryProjectileMeetsTheWorldsStaticGeometry)
{
    StartServer(0);
    // The wall goes straight into the level's static geometry and has no actor of its own. It is
    // 25 thick to each side of X 400, so its face lies at 375, and a bolt in front of it must rest
    // short of the 380 checked below.
    ServerWorld()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(400.0f, 0.0f, 150.0f), FVector(25.0f, 500.0f, 500.0f)));
    AQTestCrossbow* bow = ArmAIShooter(0);
    TickFrames(2);
    bow->m_shooting->FireShots(1);
    AQTestBolt* bolt = LastBolt(bow);
    ASSERT_NE(bolt, nullptr);
    TickFrames(10);
    ASSERT_EQ(bolt->m_impacts.Num(), 1) << "the bolt struck the wall";
    EXPECT_EQ(bolt->m_impacts[0].Reaction, QPRT_Attach);
    EXPECT_TRUE(bolt->GetProjectileMovement()->HasStoppedSimulation());
    EXPECT_LT(bolt->GetActorLocation().X, 380.0f) << "stopped in front of the wall";
    // The velocity is asked for through the AActor type, as code would that knows the bolt just as
    // an actor. It has to agree with the stopped movement component.
    EXPECT_TRUE(static_cast<const AActor*>(bolt)->GetVelocity().IsZero());

    struct FCase
    {
        const char* Name;
        UClass* Class;
    };
    const FCase cases[] = {
        {"static-mesh bolt", AQProjectile_Static::StaticClass()},
        {"grenade", AQProjectile_Grenade::StaticClass()},
        {"acid bottle", AQProjectile_Acid::StaticClass()},
        {"thrown weapon", AQProjectile_MeleeWeapon::StaticClass()},
        {"test bolt", AQTestBolt::StaticClass()},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The settings are read from the class default object, so no projectile has to be spawned.
        // They must therefore be in place from construction and not be applied at launch.
        const AActor* projectile = Cast<AActor>(c.Class->GetDefaultObject());
        ASSERT_NE(projectile, nullptr);
        const UPrimitiveComponent* root = Cast<UPrimitiveComponent>(projectile->GetRootComponent());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->GetCollisionObjectType(), ECC_GameTraceChannel7);
        EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);
        EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_Camera), ECR_Ignore);
        EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_GameTraceChannel8), ECR_Block);
    }
}

TEST_F(QProjectileTest, TheSurfaceDecidesTheReactionAndThePickupChanceWhetherOneIsLeft)
{
    StartServer(0);
    struct FCase
    {
        const char* Name;
        UClass* Slab;
        float PickupChance;
        EQWeaponPhysicalReactionType Reaction;
        bool Pickup;
        bool Attached;
    };
    const FCase cases[] = {
        {"a plain wall: the bolt sticks and its pickup with it", AQTestBoltSlab::StaticClass(), 1.0f, QPRT_Attach, true, true},
        {"a stopping surface: the pickup falls freely", AQTestStopSlab::StaticClass(), 1.0f, QPRT_StopMovement, true, false},
        {"no chance of a pickup", AQTestBoltSlab::StaticClass(), 0.0f, QPRT_Attach, false, false},
    };
    // One crossbow serves all the cases. That is why the pickup chance is set again in each of
    // them, and why the refire interval has to pass at the end.
    AQTestCrossbow* bow = ArmAIShooter(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* wall = ServerWorld()->SpawnActor(c.Slab, nullptr, nullptr, params);
        wall->SetActorLocation(FVector(500.0f, 0.0f, 150.0f));
        // Pickups from the cases before stay in the list, so the count is compared with its value
        // before the shot, and the entry looked at is the last.
        const int32 lootBefore = DynamicLoot().Num();
        // Set while the next bolt is already waiting in the cache. The chance must therefore take
        // effect at the launch: CanSpawnPickup is settled right after the shot, before the bolt
        // has struck anything.
        bow->m_shooting->m_pickupSpawnChance = c.PickupChance;
        bow->m_shooting->FireShots(1);
        AQTestBolt* bolt = LastBolt(bow);
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(bolt->CanSpawnPickup(), c.Pickup);
        TickFrames(6);
        ASSERT_EQ(bolt->m_impacts.Num(), 1);
        EXPECT_EQ(bolt->m_impacts[0].Actor.Get(), wall);
        EXPECT_EQ(bolt->m_impacts[0].Reaction, c.Reaction);
        EXPECT_EQ(bolt->m_impacts[0].PickupSpawned, c.Pickup);
        ASSERT_EQ(DynamicLoot().Num(), lootBefore + (c.Pickup ? 1 : 0));
        if (c.Pickup)
        {
            const FQDynamicLootPosition& position = DynamicLoot().Last().m_positionData;
            // An attached pickup has an owner and no physics of its own; a free one has no owner
            // and is handed to physics. The two flags have to be opposite, or a pickup would fall
            // out of the wall or hang in the air.
            EXPECT_EQ(position.m_owningActor != nullptr, c.Attached);
            EXPECT_EQ(position.m_physicaliseActor, !c.Attached);
            if (!c.Attached)
            {
                // the bolt's body (5 long ahead of its centre) came to rest against the face at 490
                const float behind = position.m_lootTransform.GetLocation().X - 485.0f;
                // The bolt's centre rests at 490 - 5 = 485, and the pickup's distance beyond that
                // has to lie in the bolt's penetration range. One unit is allowed at either end
                // for where exactly the movement stopped.
                EXPECT_GE(behind, bolt->m_minPickupPenetration - 1.0f) << "placed behind the impact point along the flight";
                EXPECT_LE(behind, bolt->m_maxPickupPenetration + 1.0f);
            }
        }
        wall->Destroy();
        AdvanceSeconds(1.5f);  // the refire interval
    }
}

TEST_F(QProjectileTest, AHitOnTheShooterIsSkippedAndNothingIsStored)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(0);
    bow->m_shooting->FireShots(1);
    AQTestBolt* bolt = LastBolt(bow);
    ASSERT_NE(bolt, nullptr);
    // The hit is built by hand and handed straight to NotifyHit, so the test does not depend on
    // how the flight would bring the bolt into contact with its shooter.
    FHitResult hit(FVector::ZeroVector, FVector(100.0f, 0.0f, 0.0f));
    hit.bBlockingHit = true;
    hit.Actor = m_shooter;
    hit.Location = hit.ImpactPoint = m_shooter->GetActorLocation();
    // Cleared first, so that a true value afterwards can come only from the handling of this hit.
    // The flag is how the bolt tells its movement component to carry on through.
    bolt->GetProjectileMovement()->m_skipCurrentHit = false;
    bolt->NotifyHit(Cast<UPrimitiveComponent>(bolt->GetRootComponent()), m_shooter, nullptr, true, hit.Location, FVector(-1.0f, 0.0f, 0.0f),
                    FVector::ZeroVector, hit);
    EXPECT_TRUE(bolt->GetProjectileMovement()->m_skipCurrentHit) << "the bolt flies on";
    EXPECT_TRUE(bolt->m_impacts.IsEmpty());
    EXPECT_FALSE(bolt->IsHidden());
}

TEST_F(QProjectileTest, ACrossbowLaunchesFromTheMuzzleWithThePerShotValuesOfOverridesAndAttributes)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(0);
    bow->m_muzzleUp = 20.0f;  // below the aim, so the launch turns up toward what the aim finds
    SpawnSlab(1000.0f);
    TickFrames(2);
    // Speed and gravity are read from the class's default object, so the expected values follow
    // the class if its defaults change.
    const AQTestBolt* defaults = AQTestBolt::StaticClass()->GetDefaultObject<AQTestBolt>();
    const float classSpeed = defaults->GetProjectileMovement()->InitialSpeed;
    const float classGravity = defaults->GetProjectileMovement()->ProjectileGravityScale;

    struct FCase
    {
        const char* Name;
        std::function<void(UQTestProjectileShooting&, UQGameplayAttributeComponent&)> Setup;
        float Speed;
        float Gravity;
        float Damage;
        float CritChance;
    };
    // The cases build on one another and must keep their order. The shooting component and the
    // attributes carry over, so a case has to undo an override it does not want: the attribute
    // case clears the damage override to get back to 30, and the last case still sees the gravity
    // of 0.25 and the critical chance of 0.4.
    const FCase cases[] = {
        {"the class's values", [](UQTestProjectileShooting&, UQGameplayAttributeComponent&) {}, classSpeed, classGravity, 30.0f, 0.0f},
        {"a speed override", [](UQTestProjectileShooting& s, UQGameplayAttributeComponent&) { s.SetProjectileSpeedOverride(3000.0f); }, 3000.0f, classGravity,
         30.0f, 0.0f},
        {"the speed override cleared", [](UQTestProjectileShooting& s, UQGameplayAttributeComponent&) { s.ClearProjectileSpeedOverride(); }, classSpeed,
         classGravity, 30.0f, 0.0f},
        {"a damage override", [](UQTestProjectileShooting& s, UQGameplayAttributeComponent&) { s.SetDamageOverride(55.0f); }, classSpeed, classGravity, 55.0f,
         0.0f},
        {"weapon attributes for gravity and critical chance",
         [](UQTestProjectileShooting& s, UQGameplayAttributeComponent& a) {
             s.ClearDamageOverride();
             a.AddAttributeModifier("AM(ShootingWeaponProjectileGravityScaleOverride +0.25)", FName("Test"));
             a.AddAttributeModifier("AM(ShootingWeaponProjectileCritDamageChanceOverride +0.4)", FName("Test"));
         },
         classSpeed, 0.25f, 30.0f, 0.4f},
        {"a speed attribute of 0 or less changes nothing",
         [](UQTestProjectileShooting&, UQGameplayAttributeComponent& a) { a.AddAttributeModifier("AM(ShootingWeaponProjectileSpeedOverride -100)", FName("Test")); },
         classSpeed, 0.25f, 30.0f, 0.4f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The bolt for this shot was spawned before the setup ran. The values must therefore be
        // given to it at the launch, as those from its spawn would still be the ones of the case
        // before.
        c.Setup(*bow->m_shooting, *bow->m_gameplayAttributeComponent);
        bow->m_shooting->FireShots(1);
        AQTestBolt* bolt = LastBolt(bow);
        ASSERT_NE(bolt, nullptr);
        FVector muzzle;
        FRotator ignored;
        bow->GetMuzzleOrigin(muzzle, ignored);
        EXPECT_TRUE(bolt->GetActorLocation().Equals(muzzle, 0.5f)) << "launched from the muzzle, not the aim origin";
        // The aim runs level at Z 150 and meets the slab's face at X 990, while the muzzle is at
        // (60, 0, 120). The launch has to climb 30 over 930, a Z part of about 0.032; a level
        // launch would miss that by more than the tolerance of 0.01.
        const FVector aimed = (FVector(990.0f, 0.0f, 150.0f) - muzzle).GetSafeNormal();
        EXPECT_TRUE(bolt->GetProjectileMovement()->Velocity.GetSafeNormal().Equals(aimed, 0.01f)) << "toward what the aim trace hit";
        EXPECT_FLOAT_EQ(bolt->GetProjectileMovement()->InitialSpeed, c.Speed);
        EXPECT_NEAR(bolt->GetProjectileMovement()->Velocity.Size(), c.Speed, 1.0f);
        const AActor* asActor = bolt;
        EXPECT_TRUE(asActor->GetVelocity().Equals(bolt->GetProjectileMovement()->Velocity, 0.01f)) << "read through the actor, the flight from the launch on";
        EXPECT_FLOAT_EQ(bolt->GetProjectileMovement()->ProjectileGravityScale, c.Gravity);
        EXPECT_FLOAT_EQ(bolt->m_damage->m_damage, c.Damage);
        EXPECT_FLOAT_EQ(bolt->m_damage->m_criticalHitChance, c.CritChance);
        EXPECT_FALSE(bolt->IsHidden());
        bolt->Destroy();
        // Waits out the refire interval, so that the next case's shot is not held back by this
        // one.
        AdvanceSeconds(1.5f);
    }
}

TEST_F(QProjectileTest, AFiringStepOfThreeShotsLaunchesOneBoltWithAWarning)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(0);
    TickFrames(2);
    AQProjectile* cached = bow->m_shooting->GetCachedProjectile();
    bow->m_shooting->FireShots(3);
    EXPECT_EQ(LastBolt(bow), cached);
    TArray<AQTestBolt*> bolts;
    ServerWorld()->GetActorsOfClass(bolts);
    int32 launched = 0;
    // The world also holds the bolt that was cached for the next shot. It is hidden, so leaving
    // out hidden bolts counts just those that were really launched.
    for (const AQTestBolt* each : bolts)
        if (!each->IsHidden() && !each->IsPendingKillPending()) ++launched;
    EXPECT_EQ(launched, 1);
    // The warning is logged once for the step, not once for each shot that was dropped.
    EXPECT_EQ(m_log.Count("UQWeaponComponentShootingProjectile::ServerFireShots: number of shots is 3, but only 1 is supported"), 1);
}

// A player's crossbow: the holder's client decides the shot and the impacts, the server applies
// them and both clients see the same flight.
class QProjectileNetTest : public QProjectileTest
{
protected:
    void SetUp() override
    {
        // The base is set up first and the server then started with two clients. Client 0 belongs
        // to the holder and client 1 to the bystander.
        QProjectileTest::SetUp();
        StartServer(2);
        m_holder = ServerPawn(0);
        Hover(m_holder);
        // the other player stands aside, off the line of fire, and stays within the shooter's net
        // range (falling without a floor it would soon be too far to be sent the shots)
        m_bystander = ServerPawn(1);
        m_bystander->SetActorLocation(m_holder->GetActorLocation() + FVector(0.0f, -600.0f, 0.0f));
        Hover(m_bystander);
        m_bow = SpawnWeapon<AQTestCrossbow>(m_holder);
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        EXPECT_TRUE(m_bow->ActivateItem(m_holder, QIST_MainHand, true));
        m_bow->ActivateComponentShooting(m_bow->m_shooting);
        FRotator ignored;
        // The eye point is the origin for placing the targets, and it sets the height of the
        // muzzle in Join. It is read after the holder has been made to hover, so that it stays
        // right.
        m_holder->GetActorEyesViewPoint(m_eyes, ignored);
    }
    // Called once the scene is set: the clients get their copies, the holder's client aims along +X.
    void Join()
    {
        // These frames let the clients receive the pawns, the weapon and what the test has spawned
        // so far. Hover follows a second time because the call in SetUp could reach only the
        // copies that existed then.
        TickFrames(8);
        Hover(m_holder);
        Hover(m_bystander);
        m_own = FindClientCopy(0, m_bow);
        m_other = FindClientCopy(1, m_bow);
        ASSERT_TRUE(m_own && m_other);
        // The holder's copy on its own client may have drifted before it was made to hover. The
        // shot is aimed on that client, so its pawn has to stand where the server has it.
        FindClientCopy(0, m_holder)->SetActorLocation(m_holder->GetActorLocation());
        // the muzzle at eye height: the bolt flies along the aim
        m_own->m_muzzleUp = m_eyes.Z - m_holder->GetActorLocation().Z;
        // Shooting was activated in SetUp on the server's weapon alone; the client's copy needs
        // its own activation before it can fire.
        m_own->ActivateComponentShooting(m_own->m_shooting);
        ClientController(0)->SetControlRotation(FRotator::ZeroRotator);
    }
    AQTestShotTarget* SpawnTargetAhead(float ahead, float side = 0.0f)
    {
        AQTestShotTarget* target = SpawnTarget(m_eyes.X + ahead, m_eyes.Y + side, m_eyes.Z);
        target->SetActorLocation(FVector(m_eyes.X + ahead, m_eyes.Y + side, m_eyes.Z));
        return target;
    }
    // The holder's client fires; the bolt the server launched (null when it launched none).
    AQTestBolt* ClientShot()
    {
        // The launch record keeps the last bolt until another launch replaces it, so the record
        // alone cannot tell a refused shot from an accepted one. A changed timestamp can, and
        // without one the result is null and not the earlier bolt.
        const float before = m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp;
        m_own->m_shooting->FireShots(1);
        TickFrames(2);
        return m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp != before ? LastBolt(m_bow) : nullptr;
    }
    int32 RefusalLines(const char* call, const char* reason) const
    {
        return CountRefusals("LogQWeapon", call, reason);
    }

    AQPawn* m_holder = nullptr;
    AQPawn* m_bystander = nullptr;
    AQTestCrossbow* m_bow = nullptr;
    AQTestCrossbow* m_own = nullptr;
    AQTestCrossbow* m_other = nullptr;
    FVector m_eyes;
};

TEST_F(QProjectileNetTest, BothClientsSeeTheFlightAndTheImpactsTheServerApplies)
{
    m_holder->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnShootingWeaponPassThroughQPawnsCount +1)", FName("Test"));
    AQTestGlassSlab* glass = SpawnSlab<AQTestGlassSlab>(m_eyes.X + 250.0f, m_eyes.Z);
    // SpawnSlab placed the glass at Y 0. It is moved onto the holder's line of fire before Join,
    // so the clients get it in its final place.
    glass->SetActorLocation(FVector(m_eyes.X + 250.0f, m_eyes.Y, m_eyes.Z));
    AQTestShotTarget* first = SpawnTargetAhead(500.0f);
    AQTestShotTarget* second = SpawnTargetAhead(800.0f);
    Join();
    // each client has taken the server's cached bolt for its own
    AQProjectile* cached = m_bow->m_shooting->GetCachedProjectile();
    ASSERT_NE(cached, nullptr);
    // A client must use the replicated copy of the server's bolt, not one spawned by itself;
    // otherwise a launch on the client and the server's bolt would be two unrelated projectiles.
    EXPECT_EQ(m_own->m_shooting->GetCachedProjectile(), FindClientCopy(0, cached));
    EXPECT_EQ(m_other->m_shooting->GetCachedProjectile(), FindClientCopy(1, cached));

    AQTestBolt* bolt = ClientShot();
    ASSERT_EQ(bolt, cached);
    TickFrames(12);

    // the server applied the shooter's impacts: glass and the first pawn passed, the second stopped it
    EXPECT_EQ(ImpactActors(bolt), (TArray<AActor*>{glass, first, second}));
    // Three copies of the bolt fly through this pawn, one on the server and one on each client,
    // yet the damage must be handed in once.
    EXPECT_EQ(first->m_damageHandedIn.Num(), 1);
    EXPECT_EQ(second->m_damageHandedIn.Num(), 1);
    ASSERT_EQ(DynamicLoot().Num(), 1);
    EXPECT_EQ(DynamicLoot()[0].m_positionData.m_owningActor, second);
    // every client flew its copy into the same surfaces and reacted alike
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const AQTestBolt* copy = FindClientCopy(client, bolt);
        ASSERT_NE(copy, nullptr);
        // A client's bolt strikes that client's own copies of the glass and the pawns, so the
        // expected actors are looked up for each client and not taken from the server.
        EXPECT_EQ(ImpactActors(copy), (TArray<AActor*>{FindClientCopy(client, static_cast<AActor*>(glass)), FindClientCopy(client, static_cast<AActor*>(first)),
                                                     FindClientCopy(client, static_cast<AActor*>(second))}));
        ASSERT_EQ(copy->m_impacts.Num(), 3);
        EXPECT_EQ(copy->m_impacts[0].Reaction, QPRT_PassThrough);
        EXPECT_EQ(copy->m_impacts[1].Reaction, QPRT_PassThrough);
        EXPECT_EQ(copy->m_impacts[2].Reaction, QPRT_Attach);
        EXPECT_TRUE(copy->IsHidden()) << "a client hides its bolt at the impact that stops it";
    }
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

// The shooter's client reports the impact before the server's copy gets there: a reaction that
// stops the bolt stops the server's copy where the report was believed, on every machine the copy
// stops at the surface, and glass lets every copy fly on.
TEST_F(QProjectileNetTest, AnImpactThatStopsTheBoltStopsEveryCopyAndGlassLetsThemFlyOn)
{
    struct FCase
    {
        const char* Name;
        UClass* Slab;
        bool Stops;
    };
    const FCase cases[] = {
        {"glass the bolt passes", AQTestGlassSlab::StaticClass(), false},
        {"a plain surface the bolt sticks in", AQTestBoltSlab::StaticClass(), true},
        {"a surface that stops the bolt", AQTestStopSlab::StaticClass(), true},
    };
    Join();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // 150 units is less than the 200 or so that a bolt flies in one frame, so the shooter's
        // client meets the surface straight away and its report can arrive ahead of the server's
        // own flight.
        const float slabX = m_eyes.X + 150.0f;
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* slab = ServerWorld()->SpawnActor<AActor>(c.Slab, FVector(slabX, m_eyes.Y, m_eyes.Z), FRotator::ZeroRotator, params);
        // The slab is spawned after Join, so it needs a few frames to reach the clients. Without
        // them their bolts would fly through a place where they have no surface yet.
        TickFrames(4);
        AQTestBolt* bolt = ClientShot();
        ASSERT_NE(bolt, nullptr);
        TickFrames(10);
        ASSERT_FALSE(bolt->m_impacts.IsEmpty()) << "the server believed the shooter's impact";
        EXPECT_EQ(bolt->m_impacts[0].Actor.Get(), slab);
        // The order is the server, then the shooter's client, then the other client; the trace
        // labels below go by this index. A copy that was not found is added as null and caught by
        // the assertion in the loop.
        TArray<AQProjectile*> copies = {bolt};
        for (int32 client = 0; client < 2; ++client) copies.Add(FindClientCopy(client, static_cast<AQProjectile*>(bolt)));
        for (int32 i = 0; i < copies.Num(); ++i)
        {
            SCOPED_TRACE(i == 0 ? "server" : i == 1 ? "shooter's client" : "other client");
            const AQTestBolt* copy = Cast<AQTestBolt>(copies[i]);
            ASSERT_NE(copy, nullptr);
            ASSERT_FALSE(copy->m_impacts.IsEmpty()) << "this copy flew into the surface";
            const UProjectileMovementComponent* movement = copy->GetProjectileMovement();
            const float x = copy->GetActorLocation().X;
            if (c.Stops)
            {
                // Hidden is not enough to count as stopped. A bolt that is only hidden could fly
                // on and meet further surfaces, so the simulation, the velocity and the place are
                // checked too.
                EXPECT_TRUE(movement->HasStoppedSimulation());
                EXPECT_TRUE(movement->Velocity.IsZero());
                EXPECT_TRUE(copy->IsHidden());
                EXPECT_LT(x, slabX + 50.0f) << "stopped at the surface, not flying on hidden";
            }
            else
            {
                EXPECT_FALSE(movement->HasStoppedSimulation());
                EXPECT_GT(movement->Velocity.X, 1000.0f);
                EXPECT_FALSE(copy->IsHidden());
                // Ten frames at about 200 units carry a bolt that was not stopped some 2000 units,
                // so 500 beyond the glass is a cautious limit.
                EXPECT_GT(x, slabX + 500.0f);
            }
        }
        slab->Destroy();
        TickFrames(80);  // the bolt's timeout and the next shot's refire interval
    }
}

TEST_F(QProjectileNetTest, ALaunchIsBelievedOnlyForAShotTheRefireIntervalAllowsNearTheShooter)
{
    Join();
    struct FCase
    {
        const char* Name;
        std::function<void()> Call;
        const char* Reason;  // null: accepted
    };
    FVector muzzle;
    FRotator rotation;
    // The muzzle comes from the client's copy of the weapon, since a genuine launch report would
    // carry that position. The refused case moves it 2000 units to the side.
    m_own->GetMuzzleOrigin(muzzle, rotation);
    // The order is part of the test. The honest launch has to come directly before the one that is
    // too early, because it is what starts the refire interval. In the second case a shot is
    // reported first, so that the distance alone is left as the reason to refuse the launch.
    const FCase cases[] = {
        {"a launch without a shot report", [&] { m_own->m_shooting->ServerShootProjectile(muzzle, rotation, true); }, "a launch without a shot"},
        {"a launch far from the shooter",
         [&] {
             m_own->m_shooting->ServerOnShotsFired(1);
             m_own->m_shooting->ServerShootProjectile(muzzle + FVector(0.0f, 2000.0f, 0.0f), rotation, true);
         },
         "farther than"},
        {"an honest launch", [&] { ClientShot(); }, nullptr},
        {"a second launch within the refire interval", [&] { ClientShot(); }, "faster than one each"},
    };
    int32 launches = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_log.Clear();
        // Taken before the call, because acceptance is read from the launch record: a refused
        // launch must leave the timestamp exactly as it was.
        const float before = m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp;
        c.Call();
        TickFrames(3);
        const bool launched = m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp != before;
        EXPECT_EQ(launched, c.Reason == nullptr);
        if (launched) ++launches;
        if (c.Reason)
        {
            // A refusal may be logged for the shot report or for the launch, depending on which of
            // the two was turned down. The sum must be 1: one reason, logged once.
            EXPECT_EQ(RefusalLines("ServerShootProjectile", c.Reason) + RefusalLines("ServerOnShotsFired", c.Reason), 1);
        }
        // The wait lets the log limiter pass the next refusal, which would otherwise be missing
        // from the count. It is left out after the honest launch, since it would outlast the
        // refire interval that the next case needs. The choice goes by the case's name, so
        // renaming that case means changing this comparison too.
        if (std::string(c.Name) != "an honest launch") AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    }
    EXPECT_EQ(launches, 1);
    // another player's launch never reaches the server
    const float before = m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp;
    m_other->m_shooting->ServerShootProjectile(muzzle, rotation, true);
    TickFrames(3);
    // The bystander's client does not own this weapon, so its server call is dropped before any of
    // the launch checks can run.
    EXPECT_EQ(m_bow->m_shooting->m_shootProjectileRepData.m_eventTimestamp, before);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QProjectileNetTest, AnImpactIsBelievedOnlyNearTheServersFlightAndMovesNothingOnTheShootersWord)
{
    AQTestShotTarget* ahead = SpawnTargetAhead(3000.0f);      // on the flight, beyond where a bolt gets in a frame
    AQTestShotTarget* beyond = SpawnTargetAhead(3200.0f);
    AQTestShotTarget* aside = SpawnTargetAhead(600.0f, 1500.0f);  // far from it
    Join();
    AQTestShotTarget* ownAhead = FindClientCopy(0, ahead);
    AQTestShotTarget* ownAside = FindClientCopy(0, aside);
    AQTestShotTarget* ownBeyond = FindClientCopy(0, beyond);
    ASSERT_TRUE(ownAhead && ownAside && ownBeyond);
    // The server's position of the pawn, kept to show later that an accepted report does not move
    // it to a place named by the client.
    const FVector aheadAt = ahead->GetActorLocation();

    // The report the holder's client makes of a hit on a pawn's near face.
    auto report = [&](AQTestBolt* serverBolt, AActor* ownActor, const std::function<void(FHitResult&, FVector&, EQWeaponPhysicalReactionType&)>& change) {
        AQTestBolt* copy = FindClientCopy(0, serverBolt);
        ASSERT_NE(copy, nullptr);
        FHitResult hit(m_eyes, m_eyes + FVector(5000.0f, 0.0f, 0.0f));
        hit.bBlockingHit = true;
        hit.Actor = ownActor;
        // The hit lies 34 units in front of the pawn's centre, on the side facing the shooter,
        // which makes the unchanged report plausible. The cases then spoil one thing at a time.
        if (ownActor) hit.Location = hit.ImpactPoint = ownActor->GetActorLocation() - FVector(34.0f, 0.0f, 0.0f);
        hit.Normal = hit.ImpactNormal = FVector(-1.0f, 0.0f, 0.0f);
        // A position 5000 up, far from anything in the scene, is sent in place of the bolt's and
        // the struck component's real positions. If the server used it, the bolt or the pawn would
        // turn up there.
        FVector bogus = FVector(0.0f, 0.0f, 5000.0f);
        EQWeaponPhysicalReactionType reaction = QPRT_Attach;
        change(hit, bogus, reaction);
        // The struck component is sent as its index in the actor's component list. With no actor
        // the value is 65535, the same number that a failed Find of -1 becomes when cast to 16
        // bits.
        const uint16 index = ownActor ? static_cast<uint16>(ownActor->GetComponents().Find(ownActor->GetRootComponent())) : 65535;
        copy->ServerReactToHit(index, bogus, FRotator(0.0f, 90.0f, 0.0f), bogus, FRotator(0.0f, 90.0f, 0.0f), FVector(1.0f, 0.0f, 0.0f), hit, reaction);
        TickFrames(2);
    };
    auto nothing = [](FHitResult&, FVector&, EQWeaponPhysicalReactionType&) {};
    struct FCase
    {
        const char* Name;
        bool OnAside;
        std::function<void(FHitResult&, FVector&, EQWeaponPhysicalReactionType&)> Change;
        const char* Reason;
    };
    const FCase cases[] = {
        {"a pawn far from the flight", true, nothing, "from the projectile's flight"},
        {"a hit point far from the pawn", false, [](FHitResult& h, FVector&, EQWeaponPhysicalReactionType&) { h.Location = FVector(h.Location) + FVector(0, 0, 900); },
         "a hit point"},
        {"a hit that is not finite", false, [](FHitResult& h, FVector&, EQWeaponPhysicalReactionType&) { h.Distance = NAN; }, "not finite"},
        {"a reaction out of range", false,
         [](FHitResult&, FVector&, EQWeaponPhysicalReactionType& r) { r = static_cast<EQWeaponPhysicalReactionType>(7); }, "out of range"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestBolt* bolt = ClientShot();
        ASSERT_NE(bolt, nullptr);
        m_log.Clear();
        // The hit names the client's copy of the pawn, as a real report would, while the checks
        // below look at the server's pawns.
        report(bolt, c.OnAside ? static_cast<AActor*>(ownAside) : ownAhead, c.Change);
        EXPECT_TRUE(ahead->m_damageHandedIn.IsEmpty());
        EXPECT_TRUE(aside->m_damageHandedIn.IsEmpty());
        EXPECT_TRUE(beyond->m_damageHandedIn.IsEmpty());
        // A refused report must leave nothing behind: no damage to any of the three pawns and no
        // impact on the bolt.
        EXPECT_TRUE(bolt->m_impacts.IsEmpty());
        EXPECT_EQ(RefusalLines("ServerReactToHit", c.Reason), 1);
        // The bolt is genuine and still flying toward the pawn at 3000. It is removed after some
        // four frames, about 800 units, so it cannot strike that pawn itself and spoil the next
        // case.
        bolt->Destroy();
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    }

    // an honest report is applied where the server has the pawn and the bolt: the shooter's
    // positions move nothing; the holder's pawns pierce one pawn (the attribute's neutral value)
    AQTestBolt* bolt = ClientShot();
    ASSERT_NE(bolt, nullptr);
    // With a count of 1, the first pawn reported must be pierced and the second must stop the
    // bolt. The checks that follow rest on this.
    ASSERT_EQ(bolt->m_pawnPassThroughCount, 1);
    // The report claims that the bolt sticks, as the lambda's default reaction is QPRT_Attach. The
    // server still has a pawn to pierce and must decide on a pass by itself.
    report(bolt, ownAhead, nothing);
    ASSERT_EQ(ahead->m_damageHandedIn.Num(), 1);
    EXPECT_LT(FVector::Dist(ahead->GetActorLocation(), aheadAt), 10.0f) << "only the hit's own push moves it";
    // The claimed position was (0, 0, 5000). Being more than 1000 units away from it shows that
    // the bolt stayed on the server's own flight.
    EXPECT_GT(FVector::Dist(bolt->GetActorLocation(), FVector(0.0f, 0.0f, 5000.0f)), 1000.0f);
    ASSERT_EQ(bolt->m_impacts.Num(), 1);
    EXPECT_EQ(bolt->m_impacts[0].Reaction, QPRT_PassThrough) << "the server's own count of the pawns it may pierce";
    // no pawn twice; the next pawn stops the bolt, which takes no impact after that
    m_log.Clear();
    report(bolt, ownAhead, nothing);
    EXPECT_EQ(ahead->m_damageHandedIn.Num(), 1);
    EXPECT_EQ(RefusalLines("ServerReactToHit", "hit twice by one projectile"), 1);
    report(bolt, ownBeyond, nothing);
    ASSERT_EQ(beyond->m_damageHandedIn.Num(), 1);
    // Two impacts and not three: the repeated report on the first pawn was refused and did not use
    // up anything.
    ASSERT_EQ(bolt->m_impacts.Num(), 2);
    EXPECT_EQ(bolt->m_impacts[1].Reaction, QPRT_Attach);
    report(bolt, ownBeyond, nothing);
    EXPECT_EQ(beyond->m_damageHandedIn.Num(), 1);
    EXPECT_EQ(RefusalLines("ServerReactToHit", "has already stopped"), 1);
    // the cached bolt, never launched, takes none either
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    // The wait just before lets the limiter log again, and clearing the log keeps the earlier
    // refusals out of the count that follows.
    m_log.Clear();
    AQTestBolt* waiting = Cast<AQTestBolt>(m_bow->m_shooting->GetCachedProjectile());
    ASSERT_NE(waiting, nullptr);
    report(waiting, ownAhead, nothing);
    EXPECT_EQ(ahead->m_damageHandedIn.Num(), 1);
    EXPECT_EQ(RefusalLines("ServerReactToHit", "was never launched"), 1);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QProjectileTest, TimersTargetedLaunchesAndReplicatedLaunchParametersBehaveAsConfigured)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(0);
    AQTestBoltSlab* wall = SpawnSlab(600.0f);
    TickFrames(2);

    // a destroy timeout that is not positive: a warning, and the bolt goes at its impact
    {
        // Changes are made to the cached bolt, because that is the very one the next FireShots
        // launches. The blocks below prepare theirs in the same way.
        AQTestBolt* bolt = Cast<AQTestBolt>(bow->m_shooting->GetCachedProjectile());
        ASSERT_NE(bolt, nullptr);
        bolt->m_destroyTimeout = 0.0f;
        TWeakObjectPtr<AQTestBolt> weak(bolt);
        bow->m_shooting->FireShots(1);
        // Three frames bring the bolt to the wall at 600, and the fourth gives the impact time to
        // take effect. With a zero timeout nothing more is needed before the bolt is gone.
        TickFrames(4);
        EXPECT_TRUE(!weak.IsValid() || weak->IsPendingKillPending());
        EXPECT_EQ(m_log.Count("destroy timeout is set to invalid value (0.000000). Destroying immediately"), 1);
        AdvanceSeconds(1.5f);
    }
    // a reaction time: hits in flight are only remembered; one stop reaction comes when it is up
    {
        AQTestBolt* bolt = Cast<AQTestBolt>(bow->m_shooting->GetCachedProjectile());
        ASSERT_NE(bolt, nullptr);
        // Ten frames are about a third of a second, well inside the 1.5 s, although the bolt has
        // long reached the wall by then. The further 1.5 s take the clock past the reaction time,
        // and a single impact must come out.
        bolt->m_reactionTimeAfterThrow = 1.5f;
        bow->m_shooting->FireShots(1);
        TickFrames(10);
        EXPECT_TRUE(bolt->m_impacts.IsEmpty()) << "the wall is only remembered";
        AdvanceSeconds(1.5f);
        ASSERT_EQ(bolt->m_impacts.Num(), 1);
        EXPECT_EQ(bolt->m_impacts[0].Reaction, QPRT_StopMovement);
        EXPECT_EQ(bolt->m_impacts[0].Actor.Get(), wall) << "the remembered hit, at the bolt's place then";
    }
    wall->Destroy();
    // a targeted launch flies without gravity for its distance, then with the no-target scale
    {
        AQTestBolt* bolt = Cast<AQTestBolt>(bow->m_shooting->GetCachedProjectile());
        ASSERT_NE(bolt, nullptr);
        bolt->m_gravityScaleNoTarget = 2.0f;
        bolt->SetActorLocation(FVector(100.0f, 0.0f, 150.0f));
        // Called on the bolt directly and not through a shot. The 1000 is the distance to fly
        // without gravity, much shorter than the 10000 to the target, so the switch happens in
        // mid-flight.
        bolt->InitTargeted(FVector(10100.0f, 0.0f, 150.0f), 1000.0f, false, true);
        EXPECT_FLOAT_EQ(bolt->GetProjectileMovement()->ProjectileGravityScale, 0.0f);
        EXPECT_TRUE(bolt->GetProjectileMovement()->Velocity.GetSafeNormal().Equals(FVector(1.0f, 0.0f, 0.0f), 1.0e-3f));
        EXPECT_TRUE(static_cast<const AActor*>(bolt)->GetVelocity().Equals(bolt->GetProjectileMovement()->Velocity, 0.01f));
        // The launch is also recorded in the parameters that OnRep_InitialInitParams reads, so a
        // copy that receives them can start the same flight.
        EXPECT_TRUE(bolt->m_initalInitParams.m_isValid);
        TickFrames(1);
        EXPECT_FLOAT_EQ(bolt->GetProjectileMovement()->ProjectileGravityScale, 0.0f) << "200 units flown";
        // Seven frames at about 200 units make 1400, past the limit of 1000, so the gravity must
        // by now be the 2.0 set above.
        TickFrames(6);
        EXPECT_FLOAT_EQ(bolt->GetProjectileMovement()->ProjectileGravityScale, 2.0f) << "past 1000 units";
    }
    // launch parameters that say neither where nor which way launch nothing
    {
        AQTestBolt* bolt = Cast<AQTestBolt>(bow->m_shooting->GetCachedProjectile());
        ASSERT_NE(bolt, nullptr);
        // The bolt launched directly above did not go through the crossbow, so a fresh one is
        // asked for to have a bolt that has not flown yet.
        bow->m_shooting->SpawnCachedProjectile();
        AQTestBolt* waiting = Cast<AQTestBolt>(bow->m_shooting->GetCachedProjectile());
        ASSERT_NE(waiting, nullptr);
        // Neither value is exactly zero, yet both mean nothing: the target is a hundred-thousandth
        // of a unit from the origin, and a yaw of 360 degrees is no turn at all. An exact
        // comparison with zero would take them for a real launch.
        waiting->m_initalInitParams.m_initTarget = FVector(0.0f, 0.00001f, 0.0f);
        waiting->m_initalInitParams.m_initDirection = FRotator(0.0f, 360.0f, 0.0f);
        waiting->OnRep_InitialInitParams();
        EXPECT_TRUE(waiting->IsHidden());
        // A yaw of 90 degrees turns +X into +Y. The target is still next to nothing, so the
        // direction alone has to be enough to launch the bolt.
        waiting->m_initalInitParams.m_initDirection = FRotator(0.0f, 90.0f, 0.0f);
        waiting->OnRep_InitialInitParams();
        EXPECT_FALSE(waiting->IsHidden());
        EXPECT_TRUE(waiting->GetProjectileMovement()->Velocity.GetSafeNormal().Equals(FVector(0.0f, 1.0f, 0.0f), 1.0e-3f));
    }
}

TEST_F(QProjectileTest, AProjectileClassOverrideReplacesTheCachedProjectileOnTheServer)
{
    StartServer(0);
    AQTestCrossbow* bow = ArmAIShooter(0);
    TickFrames(2);
    AQProjectile* first = bow->m_shooting->GetCachedProjectile();
    ASSERT_NE(first, nullptr);
    // This is the class the crossbow uses anyway, but going from no override to one still replaces
    // the waiting bolt. Setting the same override a second time must not.
    bow->m_shooting->SetProjectileOverride(AQTestBolt::StaticClass());
    AQProjectile* overridden = bow->m_shooting->GetCachedProjectile();
    ASSERT_NE(overridden, nullptr);
    EXPECT_NE(overridden, first) << "a new bolt of the override's class";
    bow->m_shooting->SetProjectileOverride(AQTestBolt::StaticClass());
    EXPECT_EQ(bow->m_shooting->GetCachedProjectile(), overridden) << "the class already in effect changes nothing";
    // A slab is an actor but not a projectile. The override is not ignored in favour of the
    // earlier class: it leaves the crossbow without a bolt until it is cleared.
    bow->m_shooting->SetProjectileOverride(AQTestBoltSlab::StaticClass());
    EXPECT_EQ(bow->m_shooting->GetCachedProjectile(), nullptr) << "no projectile class, no bolt";
    bow->m_shooting->FireShots(1);
    // No shot was fired earlier in this test, so the launch record is still empty and a null here
    // shows that nothing was launched.
    EXPECT_EQ(LastBolt(bow), nullptr);
    bow->m_shooting->ClearProjectileOverride();
    ASSERT_NE(bow->m_shooting->GetCachedProjectile(), nullptr);
    EXPECT_EQ(bow->m_shooting->GetCachedProjectile()->GetClass(), AQTestBolt::StaticClass()) << "the blueprint's class again";

    // the card: the bolt's speed and damage entries, and the damage override's
    FQWeaponCardStats stats;
    bow->m_shooting->GetWeaponCardStats(stats, bow->m_gameplayAttributeComponent, nullptr, nullptr);
    ASSERT_TRUE(stats.Contains(FName("ProjectileSpeedStat")));
    EXPECT_EQ(stats[FName("ProjectileSpeedStat")].ToString(), FString("6000"));
    bow->m_shooting->SetDamageOverride(41.5f);
    // The stats are emptied before the second query, so the entry checked below can only have come
    // from that query.
    stats.Reset();
    bow->m_shooting->GetWeaponCardStats(stats, bow->m_gameplayAttributeComponent, nullptr, nullptr);
    ASSERT_TRUE(stats.Contains(FName("DamageStat")));
    // The card shows whole numbers, and 41.5 is rounded up to 42 and not cut to 41.
    EXPECT_EQ(stats[FName("DamageStat")].ToString(), FString("42"));
}

TEST_F(QProjectileNetTest, TheHitZoneOfAReportedImpactIsTheServersOwnNeverTheBoneTheClientNames)
{
    Join();
    // a head hit counts double: a wrong zone shows in the damage
    ASSERT_GE(m_holder->GetGameplayAttributeComponent()->AddAttributeModifier("AM(PawnDamageBonus +100% | CC(HitZones&Head))", FName("Test")), 0);
    // The point of impact and the reported bone are set independently. In the last two cases they
    // contradict each other, once in either direction, so the expected damage shows which of the
    // two the server went by.
    const struct
    {
        const char* Name;
        const char* PointBone;  // the bone on the bolt's flight, where the reported point lies
        const char* ReportedBone;
        bool HeadDamage;
    } cases[] = {
        {"a torso point, no bone named", "Neck", "None", false},
        {"a torso point named the head", "Neck", "Head", false},
        {"a head point named the torso", "Head", "Spine", true},
    };
    float torsoDamage = -1.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim(FVector(m_eyes.X + 3000.0f, m_eyes.Y, m_eyes.Z));
        // The victim must hold its place exactly, because the bone is lined up with the flight by
        // height. With no movement mode it neither falls nor walks.
        victim->GetCharacterMovement()->SetMovementMode(MOVE_None);
        // Moves the victim up or down by the difference between the eyes and the chosen bone, so
        // that this bone lies on the level flight of the bolt.
        victim->SetActorLocation(victim->GetActorLocation() + FVector(0.0f, 0.0f, m_eyes.Z - victim->GetBoneLocation(FName(c.PointBone)).Z));
        victim->m_maxHealth = 1000.0f;
        // Current and maximum health are both raised to 1000. The victim survives even a doubled
        // hit, and the damage is simply what is missing from 1000.
        victim->m_pawnHealth->m_health = 1000.0f;
        TickFrames(5);
        AQTestDamagePawn* victimCopy = FindClientCopy(0, victim);
        ASSERT_NE(victimCopy, nullptr);
        AQTestBolt* bolt = ClientShot();
        ASSERT_NE(bolt, nullptr);
        AQTestBolt* copy = FindClientCopy(0, bolt);
        ASSERT_NE(copy, nullptr);
        FHitResult hit(m_eyes, m_eyes + FVector(5000.0f, 0.0f, 0.0f));
        hit.bBlockingHit = true;
        hit.Actor = victimCopy;
        // Taken from the server's victim, 10 units in front of the bone, so the place is honest
        // and just the bone name may be wrong.
        hit.Location = hit.ImpactPoint = victim->GetBoneLocation(FName(c.PointBone)) - FVector(10.0f, 0.0f, 0.0f);
        hit.Normal = hit.ImpactNormal = FVector(0.0f, 0.0f, 1.0f);
        hit.BoneName = FName(c.ReportedBone);
        // The index is that of the mesh in the client copy's component list. The report therefore
        // names the mesh as struck, as a hit with a bone would, and not the pawn's root.
        const uint16 index = static_cast<uint16>(victimCopy->GetComponents().Find(static_cast<UActorComponent*>(victimCopy->GetMesh())));
        copy->ServerReactToHit(index, victim->GetActorLocation(), FRotator::ZeroRotator, FVector(hit.Location), FRotator::ZeroRotator, FVector(1.0f, 0.0f, 0.0f),
                               hit, QPRT_PassThrough);
        TickFrames(3);
        const float damage = 1000.0f - victim->GetHealth();
        ASSERT_GT(damage, 0.0f);
        // The first case sets the measure for the others, so it has to stay a plain torso hit. A
        // head hit in its place would double the reference.
        if (torsoDamage < 0.0f) torsoDamage = damage;
        EXPECT_NEAR(damage, c.HeadDamage ? 2.0f * torsoDamage : torsoDamage, 1e-3f);
        EXPECT_EQ(victim->CountEvents("Dismembered"), 0);
        // The real bolt is still on its way to the victim and would add damage of its own. Both
        // are removed, and the wait also covers the refire interval before the next shot.
        bolt->Destroy();
        victim->Destroy();
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds) + 1.0f);
    }
    EXPECT_EQ(RefusalLines("ServerReactToHit", ""), 0);
}
