// The thrown projectiles: a grenade's blast (a pooled explosion actor told of the surface, and a
// decal spawner on every machine), the normal it is oriented by, its pickup and its quick toss; an
// acid bottle's pool; a thrown weapon that sticks where it hit, or stays, and becomes loot.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Actor/QAcidActor.h"
#include "Actor/QDestructionActor.h"
#include "Actor/QFireDecalSpawnerActor.h"
#include "Actor/QInterface_Explosion.h"
#include "Components/SphereComponent.h"
#include "Engine/StaticMeshActor.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/QProjectile_Acid.h"
#include "Weapons/QProjectile_Grenade.h"
#include "Weapons/QProjectile_MeleeWeapon.h"

namespace
{
// An explosion that records how it was set off.
class AQTestBlast : public AQDestructionActor, public IQInterface_Explosion
{
    DECLARE_CLASS(AQTestBlast, AQDestructionActor)
public:
    using Super::Super;
    // Each call appends to m_names, so a test can tell a blast that was set off from one merely
    // present in the world, and can count how often it went off. The two pointers hold the latest
    // call's values.
    void InitExplosion(FName explosionName, AController* instigator, AActor* damageCauser) override
    {
        m_names.Add(explosionName);
        m_instigator = instigator;
        m_causer = damageCauser;
    }
    TArray<FName> m_names;
    AController* m_instigator = nullptr;
    AActor* m_causer = nullptr;
};

// A pickup whose root is a physical shape. The tests cast the root to UPrimitiveComponent to ask
// whether it simulates, and compare its attach parent, so a plain scene root would make that cast
// null.
class AQTestGrenadePickup : public AQPickup
{
    DECLARE_CLASS(AQTestGrenadePickup, AQPickup)
public:
    explicit AQTestGrenadePickup(const FObjectInitializer& init) : Super(init)
    {
        USphereComponent* sphere = CreateDefaultSubobject<USphereComponent>("Sphere");
        sphere->SetSphereRadius(5.0f);
        RootComponent = sphere;
    }
};

// A grenade that has a pickup class and keeps the pickups reported to it, which gives the tests a
// handle on actors spawned inside SpawnPickupInternal.
class AQTestPickupGrenade : public AQProjectile_Grenade
{
    DECLARE_CLASS(AQTestPickupGrenade, AQProjectile_Grenade)
public:
    explicit AQTestPickupGrenade(const FObjectInitializer& init) : Super(init)
    {
        m_pickupToSpawnClass = TAssetSubclassOf<AActor>(AQTestGrenadePickup::StaticClass());
        // It differs from the 0.5 expected of an ordinary throw, so the quick toss test can tell
        // which of the two scales Init applied.
        m_gravityScaleQuickToss = 0.3f;
    }
    void OnGrenadePickupSpawned(AActor* pickupSpawned, FHitResult surfaceHitResult) override { m_pickups.Add(pickupSpawned); }
    TArray<AActor*> m_pickups;
};

class AQTestAcidPool : public AQAcidActor
{
    DECLARE_CLASS(AQTestAcidPool, AQAcidActor)
public:
    // The root gives the pool a place in the world. An actor without a root component reports the
    // origin as its location, and the acid test looks for a pool at (200, 50, -100).
    explicit AQTestAcidPool(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};

class AQTestAcid : public AQProjectile_Acid
{
    DECLARE_CLASS(AQTestAcid, AQProjectile_Acid)
public:
    using Super::Super;
    // Keeps the reaction of each reported impact in order and counts those that came with a
    // pickup, so a test sees both how many impacts were reported and how they were classed.
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override
    {
        m_reactions.Add(reactionType);
        if (pickupSpawned) ++m_pickupsSpawned;
    }
    TArray<EQWeaponPhysicalReactionType> m_reactions;
    int32 m_pickupsSpawned = 0;
};

class AQTestBlade : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(AQTestBlade, AQProjectile_MeleeWeapon)
public:
    using Super::Super;
    void OnPickupSpawned(const FHitResult& surfaceHitResult, int32 lootID) override { m_lootIDs.Add(lootID); }
    // Writes the movement component directly, without a launch. The tests need a known flight
    // because the stuck pose and the falling loot's speed are worked out from it.
    void SetFlightVelocity(const FVector& velocity) { GetProjectileMovement()->Velocity = velocity; }
    TArray<int32> m_lootIDs;
};

class UQTestLootListener : public UObject
{
    DECLARE_CLASS(UQTestLootListener, UObject)
public:
    using Super::Super;
    // A dynamic delegate calls its target through the reflected function name, so OnLoot has to be
    // declared here for AddDynamic to bind it in the loot test.
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnLoot", &UQTestLootListener::OnLoot); }
    void OnLoot(int32 lootID) { m_ids.Add(lootID); }
    TArray<int32> m_ids;
};
}
IMPLEMENT_CLASS(UQTestLootListener, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBlast, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestGrenadePickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPickupGrenade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAcidPool, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAcid, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBlade, "/Script/RKGameTests", CLASS_None)

class QThrownProjectilesTest : public FWeaponNetTest
{
protected:
    // The floor is added without a look at bServer, so the server's world and the clients' worlds
    // get the same ground. The base class fills the world first.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FWeaponNetTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    // Spawns exactly class T on the server, unrotated, so forward is +X. The instigator doubles as
    // owner and may be null; the blast test passes a pawn because it checks who is credited with
    // the explosion.
    template <typename T>
    T* SpawnProjectileAt(const FVector& at, AQPawn* instigator = nullptr)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        params.Instigator = instigator;
        params.Owner = instigator;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), at, FRotator::ZeroRotator, params);
    }
    // Builds a blocking hit by hand, so a test picks the surface, point and normal itself and
    // needs no real collision. Both normals are set alike, and so are both locations; fields not
    // named here, such as the bone, keep their defaults.
    static FHitResult HitOn(AActor* actor, const FVector& at, const FVector& normal)
    {
        FHitResult hit;
        hit.bBlockingHit = true;
        hit.Location = at;
        hit.ImpactPoint = at;
        hit.ImpactNormal = normal;
        hit.Normal = normal;
        hit.Actor = actor;
        // A null actor leaves the component empty too, which makes a hit with nothing to attach
        // to. A root that is no primitive also gives a null component, because Cast fails.
        if (actor) hit.Component = Cast<UPrimitiveComponent>(actor->GetRootComponent());
        return hit;
    }
    template <typename T>
    static int32 CountActors(UWorld* world)
    {
        TArray<T*> actors;
        world->GetActorsOfClass(actors);
        return actors.Num();
    }
};

TEST_F(QThrownProjectilesTest, AGrenadeBlastTakesAPooledExplosionAndEveryMachineGetsTheDecalSpawner)
{
    StartServer(2);
    AQPawn* thrower = ServerPawn(0);
    AActor* car = SpawnProp(FVector(300.0f, 0.0f, 0.0f));
    AQProjectile_Grenade* grenade = SpawnProjectileAt<AQProjectile_Grenade>(FVector(300.0f, 0.0f, 20.0f), thrower);
    TickFrames(5);
    const FVector at(300.0f, 0.0f, 10.0f);
    const FHitResult hit = HitOn(car, at, FVector(0.0f, 0.0f, 1.0f));
    // Counts taken beforehand let the later checks ask for exactly one more per world, whatever
    // spawners are already there.
    const int32 spawnersBefore[] = {CountActors<AQFireDecalSpawnerActor>(ServerWorld()), CountActors<AQFireDecalSpawnerActor>(ClientWorld(0)),
                                    CountActors<AQFireDecalSpawnerActor>(ClientWorld(1))};

    // Called on the server alone. The blast is examined straight afterwards with no frame between,
    // so it has to be fully set up by the time the call returns; the clients' decal spawners get
    // frames to arrive.
    grenade->ProcessExplosion(hit, AQTestBlast::StaticClass(), AQFireDecalSpawnerActor::StaticClass(), FName("Frag"));
    TArray<AQTestBlast*> blasts;
    ServerWorld()->GetActorsOfClass(blasts);
    AQTestBlast* blast = nullptr;
    // Other actors of the class may stand in the world without having been set off. A recorded
    // name marks the one this explosion used.
    for (AQTestBlast* candidate : blasts)
        if (!candidate->m_names.IsEmpty()) blast = candidate;
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->m_names, TArray<FName>{FName("Frag")});
    EXPECT_EQ(blast->m_instigator, thrower->GetController());
    EXPECT_EQ(blast->m_causer, grenade);
    // InitExplosion above doesn't receive the hit, so the hit actor and normal reach the blast by
    // another way, through members it inherits.
    EXPECT_EQ(blast->m_hitActor, car);
    EXPECT_EQ(blast->m_hitNormal, FVector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(blast->GetInstigator(), thrower);
    EXPECT_NEAR(FVector::Dist(blast->GetActorLocation(), at), 0.0f, 0.01f);

    TickFrames(5);
    UWorld* worlds[] = {ServerWorld(), ClientWorld(0), ClientWorld(1)};
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        TArray<AQFireDecalSpawnerActor*> spawners;
        worlds[i]->GetActorsOfClass(spawners);
        // The assertion is per world, with the index traced: 0 is the server, 1 and 2 are the
        // clients. It must hold before Last() is read, since that needs a non-empty list.
        ASSERT_EQ(spawners.Num(), spawnersBefore[i] + 1);
        EXPECT_EQ(spawners.Last()->m_spawnNormal, FVector(0.0f, 0.0f, 1.0f));
        // The tolerance is a whole unit, against 0.01 for the blast on the server, which leaves
        // room for rounding in a location that travelled to a client.
        EXPECT_NEAR(FVector::Dist(spawners.Last()->GetActorLocation(), at), 0.0f, 1.0f);
    }

    // no explosion class: neither blast nor decal spawner, even with a decal spawner class
    grenade->ProcessExplosion(hit, nullptr, AQFireDecalSpawnerActor::StaticClass(), FName("Frag"));
    TickFrames(5);
    for (int32 i = 0; i < 3; ++i) EXPECT_EQ(CountActors<AQFireDecalSpawnerActor>(worlds[i]), spawnersBefore[i] + 1) << i;
    // Still one name: the second call did not set the earlier blast off again either, which a
    // count of decal spawners alone would not show.
    EXPECT_EQ(blast->m_names.Num(), 1);
}

TEST_F(QThrownProjectilesTest, TheBlastFollowsTheSurfaceASimpleTraceFindsWhereTheHitActorAsksForIt)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        bool ComplexPlacement;
        // At -90 the grenade is 10 above the floor and a trace along its downward flight meets it.
        // At 500 it is 600 above, farther than the trace reaches, so the reported normal has to
        // come back.
        float GrenadeHeight;  // the floor's top is at -100
        FVector Expected;
    };
    // A sideways normal can't be mistaken for the floor's upward one, so the result shows which of
    // the two sources was used.
    const FVector reported(1.0f, 0.0f, 0.0f);
    const FCase cases[] = {
        {"complex placement keeps the hit's normal", true, -90.0f, reported},
        {"simple placement takes the floor's normal", false, -90.0f, FVector(0.0f, 0.0f, 1.0f)},
        {"simple placement that finds nothing keeps the hit's", false, 500.0f, reported},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The prop stands well off the grenade's path and serves as the hit actor whose flag is
        // read. The surface a trace can find is therefore the floor, not the prop.
        AActor* ground = SpawnProp(FVector(0.0f, 600.0f, 500.0f));
        ground->bUseComplexCollisionForFireDecalPlacement = c.ComplexPlacement;
        // A second projectile sits at the very point the grenade occupies. The expected normals
        // must come out with it there, so it must not be taken for the surface.
        AQTestBlade* probe = SpawnProjectileAt<AQTestBlade>(FVector(0.0f, 0.0f, c.GrenadeHeight));
        AQProjectile_Grenade* grenade = SpawnProjectileAt<AQProjectile_Grenade>(FVector(0.0f, 0.0f, c.GrenadeHeight));
        // Straight down, towards the floor. A spawned grenade faces +X, and a trace that way would
        // miss the ground.
        grenade->GetProjectileMovement()->Velocity = FVector(0.0f, 0.0f, -1000.0f);
        const FVector normal = grenade->GetExplosionSurfaceNormal(HitOn(ground, FVector(0.0f, 0.0f, -100.0f), reported));
        EXPECT_NEAR(FVector::Dist(normal, c.Expected), 0.0f, 1.0e-3f);
        probe->Destroy();
    }
}

TEST_F(QThrownProjectilesTest, AGrenadesPickupLiesBehindTheHitAndFallsOrSticksByTheSurface)
{
    StartServer(1);
    AActor* wall = SpawnProp(FVector(500.0f, 0.0f, 0.0f));
    // the depth is drawn between the least and greatest penetration, behind the hit along the flight
    for (int32 i = 0; i < 12; ++i)
    {
        // The depth is random, so twelve draws test the bounds better than one. A fresh grenade
        // per round keeps m_pickups at a single entry.
        AQTestPickupGrenade* grenade = SpawnProjectileAt<AQTestPickupGrenade>(FVector(400.0f, 0.0f, 0.0f));
        ASSERT_TRUE(grenade->IsPickupClassResolved()) << "a class in memory is taken at once";
        const FVector at(450.0f, 0.0f, 0.0f);
        grenade->SpawnPickupInternal(HitOn(nullptr, at, FVector(-1.0f, 0.0f, 0.0f)), QPRT_StopMovement);
        ASSERT_EQ(grenade->m_pickups.Num(), 1);
        AQPickup* pickup = Cast<AQPickup>(grenade->m_pickups[0]);
        ASSERT_NE(pickup, nullptr);
        // The hit is at X 450 and the flight goes along +X, so an offset of 15 to 45 puts the
        // pickup between X 465 and 495, past the struck surface. The 0.01 is slack for float
        // rounding.
        const FVector offset = pickup->GetActorLocation() - at;
        EXPECT_GE(offset.X, 15.0f - 0.01f);
        EXPECT_LE(offset.X, 45.0f + 0.01f);
        EXPECT_NEAR(offset.Y, 0.0f, 0.01f);
        EXPECT_TRUE(Cast<UPrimitiveComponent>(pickup->GetRootComponent())->IsSimulatingPhysics()) << "a stop lets it fall";
        EXPECT_TRUE(pickup->m_destroyWhenPickedUp);
        grenade->Destroy();
    }
    // an attaching surface holds it at the hit bone
    AQTestPickupGrenade* grenade = SpawnProjectileAt<AQTestPickupGrenade>(FVector(400.0f, 0.0f, 0.0f));
    // This time the hit names a real actor, and HitOn supplies the wall's root as the component to
    // attach to. Physics must be off for the pickup to follow its parent, since a simulating body
    // moves on its own.
    grenade->SpawnPickupInternal(HitOn(wall, FVector(450.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), QPRT_Attach);
    ASSERT_EQ(grenade->m_pickups.Num(), 1);
    AQPickup* stuck = Cast<AQPickup>(grenade->m_pickups[0]);
    EXPECT_EQ(stuck->GetRootComponent()->GetAttachParent(), wall->GetRootComponent());
    EXPECT_FALSE(Cast<UPrimitiveComponent>(stuck->GetRootComponent())->IsSimulatingPhysics());

    // no pickup class: a warning, nothing spawned
    AQProjectile_Grenade* plain = SpawnProjectileAt<AQProjectile_Grenade>(FVector(400.0f, 0.0f, 0.0f));
    plain->SpawnPickupInternal(HitOn(nullptr, FVector(450.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), QPRT_StopMovement);
    EXPECT_TRUE(m_log.Contains("AQProjectile::SpawnPickupInternal: no pickup class specified: "));
}

TEST_F(QThrownProjectilesTest, AQuickTossFliesWithItsOwnGravity)
{
    StartServer(1);
    struct FCase
    {
        bool Quick;
        float Gravity;
    };
    // The 0.3 comes from the test grenade's constructor. The 0.5 is set nowhere in the test, so it
    // is the grenade's own default, and changing that default breaks the second case.
    for (const FCase& c : {FCase{true, 0.3f}, FCase{false, 0.5f}})
    {
        AQTestPickupGrenade* grenade = SpawnProjectileAt<AQTestPickupGrenade>(FVector(0.0f, 0.0f, 200.0f));
        grenade->Init(FRotator(10.0f, 0.0f, 0.0f), c.Quick, false);
        EXPECT_FLOAT_EQ(grenade->GetProjectileMovement()->ProjectileGravityScale, c.Gravity) << c.Quick;
    }
}

TEST_F(QThrownProjectilesTest, AnAcidBottleLeavesItsPooledAcidAndReportsItsHitAsAStop)
{
    StartServer(1);
    AQTestAcid* acid = SpawnProjectileAt<AQTestAcid>(FVector(0.0f, 0.0f, 100.0f));
    EXPECT_FALSE(acid->CanSpawnPickup());
    const FVector at(200.0f, 50.0f, -100.0f);
    const int32 before = CountActors<AQTestAcidPool>(ServerWorld());
    // A decal spawner class is passed although none may be spawned, so the zero count below shows
    // that the acid ignores it rather than that it had nothing to spawn.
    acid->ProcessExplosion(HitOn(nullptr, at, FVector(0.0f, 0.0f, 1.0f)), AQTestAcidPool::StaticClass(), AQFireDecalSpawnerActor::StaticClass());
    TArray<AQTestAcidPool*> pools;
    ServerWorld()->GetActorsOfClass(pools);
    ASSERT_EQ(pools.Num(), before + 1);
    bool placed = false;
    // The list's order is not relied on: one pool at the hit point is enough, and the count above
    // has shown that one was added.
    for (AQTestAcidPool* pool : pools) placed |= FVector::Dist(pool->GetActorLocation(), at) < 0.01f;
    EXPECT_TRUE(placed);
    EXPECT_EQ(CountActors<AQFireDecalSpawnerActor>(ServerWorld()), 0) << "the acid brings no decal spawner";

    // One hit must lead to exactly one reported impact, classed as a stop and with no pickup,
    // which agrees with CanSpawnPickup being false.
    acid->OnProjectileHaveBeenHit(HitOn(nullptr, at, FVector(0.0f, 0.0f, 1.0f)));
    ASSERT_EQ(acid->m_reactions.Num(), 1);
    EXPECT_EQ(acid->m_reactions[0], QPRT_StopMovement);
    EXPECT_EQ(acid->m_pickupsSpawned, 0);
}

TEST_F(QThrownProjectilesTest, AThrownWeaponSticksAtItsImpactPoseOrStaysWhereTheHitCutAPawnApart)
{
    StartServer(1);
    AActor* post = SpawnProp(FVector(500.0f, 0.0f, 0.0f));
    AQTestBlade* blade = SpawnProjectileAt<AQTestBlade>(FVector(450.0f, 0.0f, 0.0f));
    // Ten units back along the flight. The blade is unrotated and flies along +X, so a hit at X
    // 480 gives a resting place at 480 - 10 = 470.
    blade->m_impactOffset = FVector(-10.0f, 0.0f, 0.0f);
    blade->SetFlightVelocity(FVector(1000.0f, 0.0f, 0.0f));
    const FHitResult hit = HitOn(post, FVector(480.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f));
    FTransform pose;
    UPrimitiveComponent* component = nullptr;
    // The pose is asked for first, then the same hit is played through ReceiveProjectileImpacted,
    // so a failure shows whether the computed pose or its application is wrong.
    blade->GetImpactTransform(hit, false, pose, component);
    EXPECT_NEAR(FVector::Dist(pose.GetLocation(), FVector(470.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
    EXPECT_EQ(component, post->GetRootComponent());

    blade->ReceiveProjectileImpacted(hit, false, QPRT_Attach);
    EXPECT_NEAR(FVector::Dist(blade->GetActorLocation(), FVector(470.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
    EXPECT_EQ(blade->GetRootComponent()->GetAttachParent(), post->GetRootComponent());

    // a pawn whose body part the hit destroyed: it stays where it is
    AQTestDamagePawn* victim = SpawnVictim(FVector(800.0f, 0.0f, 0.0f));
    // Set by hand in place of real damage; the blade's choice to stay is tested, not the
    // destruction of the body part.
    victim->m_bodyPartDestroyedByLastHit = true;
    AQTestBlade* second = SpawnProjectileAt<AQTestBlade>(FVector(760.0f, 0.0f, 0.0f));
    second->SetFlightVelocity(FVector(1000.0f, 0.0f, 0.0f));
    const FVector before = second->GetActorLocation();
    second->ReceiveProjectileImpacted(HitOn(victim, FVector(790.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), false, QPRT_Attach);
    // An exact comparison is right here: no frame passes between the two readings, so neither
    // flight nor rounding can shift a blade that the impact left alone.
    EXPECT_EQ(second->GetActorLocation(), before);
    EXPECT_EQ(second->GetRootComponent()->GetAttachParent(), nullptr);
}

TEST_F(QThrownProjectilesTest, AThrownWeaponBecomesLootHoldingOneOfItsItem)
{
    StartServer(1);
    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(GetTransientPackage());
    item->m_itemCount = 1;
    // The same id is looked for in the loot definition below, which ties the loot to this item and
    // not to a default one.
    item->m_uniqueItemID = 17;
    item->m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestGrenadePickup::StaticClass());
    AActor* post = SpawnProp(FVector(500.0f, 0.0f, 0.0f));
    // A reference, not a copy, so the later counts and Last() see the entries added by each spawn.
    const FDynamicLootRepArray& loot = ServerGameState()->m_dynamicLoot;
    const int32 before = loot.m_items.Num();

    AQTestBlade* blade = SpawnProjectileAt<AQTestBlade>(FVector(450.0f, 0.0f, 0.0f));
    blade->m_instigatorWeapon = item;
    UQTestLootListener* listener = NewObject<UQTestLootListener>(GetTransientPackage());
    // The spawned loot is announced twice, through the overridden OnPickupSpawned and through this
    // delegate. Both must carry the same id as the new loot entry.
    blade->OnPickupSpawnedDelegate.AddDynamic(listener, &UQTestLootListener::OnLoot);
    blade->SetFlightVelocity(FVector(1000.0f, 0.0f, 0.0f));
    blade->SpawnPickupInternal(HitOn(post, FVector(480.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), QPRT_Attach);
    ASSERT_EQ(loot.m_items.Num(), before + 1);
    // The reference points into the array and is good only until another item is added. It is not
    // used after the next spawn, which reads Last() afresh.
    const FQDynamicLootPositionItem& entry = loot.m_items.Last();
    // the definition stays with the server's loot manager; the item carries where it lies
    const FQLootDefinition* preset = ServerGameState()->m_lootManager->FindPresetLootDefinition(entry.m_dynamicLootID);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_lootItemSetup.m_itemCount, 1);
    EXPECT_EQ(preset->m_lootItemSetup.m_uniqueItemID, 17);
    EXPECT_EQ(preset->m_lootItemSetup.m_itemBlueprintAsset.Get(), UQInventoryItem_Weapon::StaticClass());
    EXPECT_EQ(preset->m_lootActor.Get(), AQTestGrenadePickup::StaticClass());
    EXPECT_TRUE(entry.m_positionData.m_onlyOneItem);
    // Stuck loot belongs to the struck actor and is not physicalised. The loose blade below shows
    // the opposite case.
    EXPECT_EQ(entry.m_positionData.m_owningActor, post);
    EXPECT_FALSE(entry.m_positionData.m_physicaliseActor);
    ASSERT_EQ(blade->m_lootIDs.Num(), 1);
    EXPECT_EQ(blade->m_lootIDs[0], entry.m_dynamicLootID);
    EXPECT_EQ(listener->m_ids, TArray<int32>{entry.m_dynamicLootID});

    // not sticking, it falls with a quarter of its flight
    AQTestBlade* loose = SpawnProjectileAt<AQTestBlade>(FVector(450.0f, 0.0f, 0.0f));
    loose->m_instigatorWeapon = item;
    // Without attaching, the loot is physicalised and keeps part of the blade's speed: 1000 * 0.25
    // = 250 along X.
    loose->m_attachOnImpact = false;
    loose->SetFlightVelocity(FVector(1000.0f, 0.0f, 0.0f));
    loose->SpawnPickupInternal(HitOn(nullptr, FVector(480.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), QPRT_StopMovement);
    ASSERT_EQ(loot.m_items.Num(), before + 2);
    EXPECT_TRUE(loot.m_items.Last().m_positionData.m_physicaliseActor);
    EXPECT_NEAR(FVector::Dist(loot.m_items.Last().m_positionData.m_initialVelocity, FVector(250.0f, 0.0f, 0.0f)), 0.0f, 0.01f);

    // without a loot manager: logged, no loot, no events
    UQLootManager* manager = ServerGameState()->m_lootManager;
    // The game state is shared with the rest of the test, so the manager is taken away for one
    // spawn and put back before the checks. No assertion stands between, so none can leave it
    // null.
    ServerGameState()->m_lootManager = nullptr;
    AQTestBlade* lost = SpawnProjectileAt<AQTestBlade>(FVector(450.0f, 0.0f, 0.0f));
    lost->m_instigatorWeapon = item;
    lost->SpawnPickupInternal(HitOn(post, FVector(480.0f, 0.0f, 0.0f), FVector(-1.0f, 0.0f, 0.0f)), QPRT_Attach);
    ServerGameState()->m_lootManager = manager;
    EXPECT_TRUE(m_log.Contains("UQInventoryItem::SpawnPickup: No loot manager!"));
    // The two entries are those of the stuck and the loose blade; the failed spawn added none.
    EXPECT_EQ(loot.m_items.Num(), before + 2);
    EXPECT_TRUE(lost->m_lootIDs.IsEmpty());
}
