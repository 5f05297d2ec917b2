// The rope trait on a dedicated server with clients: a weapon thrown on a rope flies, sticks in a
// pawn, waits and comes back to the hand, the pawn it stuck in takes the pull-out damage on the server
// only, and every machine plays the same states from the deciding machine's records (the server for
// an AI, the owning client for a player). Too long a rope, a rope through a wall, the return distance
// and the return timeout end the flight; the idle rope follows AttachRope. A client's records and
// starts that do not fit the server's rope are refused and change nothing.
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/NetConnection.h"
#include "Net/NetLogLimiter.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_RopeThrowing.h"
#include "Weapons/QProjectile_MeleeWeapon.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <functional>

#include <gtest/gtest.h>

// The trait as a script class makes it: it hears the rope's drawing and its states.
class UQRopeTestTrait : public UQTrait_RopeThrowing
{
    DECLARE_CLASS(UQRopeTestTrait, UQTrait_RopeThrowing)

public:
    explicit UQRopeTestTrait(const FObjectInitializer& init) : Super(init) { m_pawnPulloutDamage = 25.0f; }
    void DoDrawRope(FVector ropeSource, FVector ropeEnd) override
    {
        ++m_draws;
        m_lastRopeEnd = ropeEnd;
    }
    void OnRopeStateChanged(EQRopeState newState) override { m_states.Add(static_cast<int32>(newState)); }
    int32 m_draws = 0;
    FVector m_lastRopeEnd = FVector::ZeroVector;
    TArray<int32> m_states;
};

// A pawn with the rope trait, a weapon socket and a team.
class AQRopeTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQRopeTestPawn, AQTestPawn)

public:
    explicit AQRopeTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQRopeTestTrait::StaticClass()};
        m_weaponSocketName = FName("WeaponSocket");
    }
    QE_TeamIndex GetTeamIndex() const override { return m_testTeam; }
    UQRopeTestTrait* Rope() const { return Cast<UQRopeTestTrait>(GetTraitByName(FName("QTrait_RopeThrowing"))); }
    QE_TeamIndex m_testTeam = QTI_Team0;
};

IMPLEMENT_CLASS(UQRopeTestTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQRopeTestPawn, "/Script/RKGameTests", CLASS_None)

namespace
{
const TArray<int32> FullFlight = {QRP_Throwing, QRP_Thrown, QRP_Returning, QRP_Returned, QRP_Inactive};
}

class QTraitRopeThrowingTest : public FQPawnTest
{
protected:
    AQRopeTestPawn* SpawnRopePawn(const FVector& location, QE_TeamIndex team = QTI_Team0)
    {
        AQRopeTestPawn* pawn = SpawnPawn<AQRopeTestPawn>(location);
        pawn->m_testTeam = team;
        return pawn;
    }
    AQRopeTestPawn* SpawnAIThrower(const FVector& location)
    {
        AQRopeTestPawn* pawn = SpawnRopePawn(location);
        FActorSpawnParameters params;
        params.bNoFail = true;
        ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params)->Possess(pawn);
        return pawn;
    }
    AQRopeTestPawn* SpawnPlayerThrower(int32 client, const FVector& location)
    {
        AQRopeTestPawn* pawn = SpawnRopePawn(location);
        ServerControllerOf(client)->Possess(pawn);
        return pawn;
    }
    // What the throwing component leaves behind: the weapon riding on its projectile, which stands
    // still (speed 0) until the test gives it a speed. launched: the server's copy was launched (the
    // server checks a shooter's impact reports against it).
    AQProjectile_MeleeWeapon* Throw(AQPawn* pawn, AQWeapon* weapon, const FVector& at, bool launched)
    {
        FActorSpawnParameters params;
        params.Owner = pawn;
        params.Instigator = pawn;
        params.bNoFail = true;
        AQProjectile_MeleeWeapon* projectile =
            ServerWorld()->SpawnActor<AQProjectile_MeleeWeapon>(AQProjectile_MeleeWeapon::StaticClass(), at, FRotator::ZeroRotator, params);
        SetSpeed(projectile, 0.0f);
        if (launched) projectile->Init(FRotator::ZeroRotator, false, false);
        weapon->GetRootComponent()->AttachToComponent(projectile->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
        return projectile;
    }
    // Every client's copies ride the same way (each machine's throwing component attaches its own).
    void AttachOnClients(AQWeapon* weapon, AQProjectile_MeleeWeapon* projectile)
    {
        for (int32 client = 0; client < NumClients(); ++client)
        {
            AQWeapon* weaponCopy = FindClientCopy(client, weapon);
            AQProjectile_MeleeWeapon* projectileCopy = FindClientCopy(client, projectile);
            ASSERT_TRUE(weaponCopy && projectileCopy) << client;
            SetSpeed(projectileCopy, 0.0f);
            weaponCopy->GetRootComponent()->AttachToComponent(projectileCopy->GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
        }
    }
    // Refusal lines of a rope call that carry the reason and the player's pawn.
    int32 RefusalLines(const char* reason, const FString& pawnName) const
    {
        int32 count = 0;
        for (const FCapturedLogLine& line : m_log.Lines("LogQWeapon", ELogVerbosity::Warning))
            if (line.Text.Contains("Rejected RPC") && line.Text.Contains(FString(reason)) && line.Text.Contains(pawnName)) ++count;
        return count;
    }
    // The test world has no floor: the pawns stand where they are put, on every machine.
    void Pin(std::initializer_list<AQPawn*> pawns)
    {
        for (AQPawn* pawn : pawns)
        {
            pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
            for (int32 client = 0; client < NumClients(); ++client)
                if (AQPawn* copy = FindClientCopy(client, pawn)) copy->GetCharacterMovement()->SetComponentTickEnabled(false);
        }
    }
    static void SetSpeed(AQProjectile* projectile, float speed)
    {
        projectile->GetProjectileMovement()->InitialSpeed = speed;
        projectile->SetGravityScale(0.0f);
    }
    static FHitResult HitOn(AQPawn* pawn, const FVector& location)
    {
        FHitResult hit;
        hit.bBlockingHit = true;
        hit.Actor = pawn;
        hit.Component = pawn->GetCapsuleComponent();
        hit.Location = location;
        hit.ImpactPoint = location;
        hit.ImpactNormal = FVector(-1.0f, 0.0f, 0.0f);
        return hit;
    }
    static bool IsOnPawnSocket(const AQWeapon* weapon, const AQPawn* pawn)
    {
        const USceneComponent* root = weapon ? weapon->GetRootComponent() : nullptr;
        return root && root->GetAttachParent() == pawn->GetMesh() && root->GetAttachSocketName() == pawn->m_weaponSocketName;
    }
    static AActor* AttachedTo(const AActor* actor)
    {
        const USceneComponent* root = actor ? actor->GetRootComponent() : nullptr;
        const USceneComponent* parent = root ? root->GetAttachParent() : nullptr;
        return parent ? parent->GetOwner() : nullptr;
    }
    // Static geometry across the X axis at x.
    AActor* SpawnWall(float x)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* wall = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector(x, 0.0f, 0.0f), FRotator::ZeroRotator, params);
        UBoxComponent* box = NewObject<UBoxComponent>(wall, UBoxComponent::StaticClass(), FName("Wall"));
        box->SetBoxExtent(FVector(10.0f, 400.0f, 400.0f));
        box->SetCollisionObjectType(ECC_WorldStatic);
        wall->SetRootComponent(box);
        box->RegisterComponent();
        box->SetWorldLocation(FVector(x, 0.0f, 0.0f));
        return wall;
    }
    // An AI's rope in flight on the server alone: thrower at the origin, weapon on its projectile at `at`.
    struct FServerRope
    {
        AQRopeTestPawn* m_thrower = nullptr;
        AQTestWeapon* m_weapon = nullptr;
        AQProjectile_MeleeWeapon* m_projectile = nullptr;
        UQRopeTestTrait* Rope() const { return m_thrower->Rope(); }
    };
    FServerRope ThrowOnServer(const FVector& at)
    {
        FServerRope rope;
        rope.m_thrower = SpawnAIThrower(FVector::ZeroVector);
        Pin({rope.m_thrower});
        rope.m_weapon = GiveWeapon(rope.m_thrower, QIST_MainHand);
        rope.m_projectile = Throw(rope.m_thrower, rope.m_weapon, at, false);
        TickFrames(2);
        rope.Rope()->BeginRopeThrowing(rope.m_weapon);
        return rope;
    }
};

// An AI throws: the server decides. The weapon sticks in the victim, stays 1 s, is pulled out (the
// victim takes the pull-out damage once, on the server) and flies back; at the hand it is caught, the
// projectile goes and the weapon sits in the pawn's weapon socket, on the server and on the client
// that watches, which played every state from the server's records.
TEST_F(QTraitRopeThrowingTest, AnAIsWeaponSticksComesBackAndEveryMachinePlaysTheSameRope)
{
    StartServer(1);
    AQRopeTestPawn* thrower = SpawnAIThrower(FVector::ZeroVector);
    AQRopeTestPawn* victim = SpawnRopePawn(FVector(600.0f, 0.0f, 0.0f), QTI_TeamZombies);
    AQTestWeapon* weapon = GiveWeapon(thrower, QIST_MainHand);
    TickFrames(5);
    Pin({thrower, victim});
    AQProjectile_MeleeWeapon* projectile = Throw(thrower, weapon, FVector(540.0f, 0.0f, 50.0f), false);
    TickFrames(5);
    AttachOnClients(weapon, projectile);
    AQRopeTestPawn* watcher = FindClientCopy(0, thrower);
    AQRopeTestPawn* victimCopy = FindClientCopy(0, victim);
    AQProjectile_MeleeWeapon* projectileCopy = FindClientCopy(0, projectile);
    ASSERT_TRUE(watcher && victimCopy && projectileCopy);
    const TWeakObjectPtr<AQProjectile_MeleeWeapon> serverProjectile(projectile);
    const TWeakObjectPtr<AQProjectile_MeleeWeapon> clientProjectile(projectileCopy);
    ASSERT_EQ(watcher->Role, ROLE_SimulatedProxy);

    thrower->Rope()->BeginRopeThrowing(weapon);
    ASSERT_TRUE(thrower->Rope()->IsTraitRunning());
    EXPECT_EQ(thrower->Rope()->GetRopeProjectile(), projectile);
    EXPECT_FALSE(projectile->m_destroyOnImpact);
    EXPECT_FALSE(projectile->CanSpawnPickup()) << "the weapon comes back on its rope: no loot of it";
    TickFrames(5);
    EXPECT_TRUE(watcher->Rope()->IsTraitRunning());
    EXPECT_EQ(watcher->Rope()->GetCurrentThrownWeapon(), FindClientCopy(0, static_cast<AQWeapon*>(weapon)));
    EXPECT_EQ(watcher->Rope()->GetRopeState(), QRP_Throwing);
    EXPECT_GT(thrower->Rope()->m_draws, 0);
    EXPECT_GT(watcher->Rope()->m_draws, 0);

    const float health = victim->GetHealth();
    projectile->ReactToHit(HitOn(victim, FVector(560.0f, 0.0f, 50.0f)), FVector::ZeroVector, QPRT_Attach);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_EQ(thrower->Rope()->GetImpaledPawn(), victim);
    EXPECT_TRUE(projectile->IsHidden());
    EXPECT_FALSE(weapon->IsHidden());
    TickFrames(5);
    EXPECT_EQ(watcher->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_TRUE(projectileCopy->IsHidden());

    AdvanceSeconds(0.8f);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Thrown) << "the weapon waits its return delay";
    EXPECT_EQ(victim->GetHealth(), health);
    SetSpeed(projectile, 600.0f);
    AdvanceSeconds(0.3f);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Returning);
    EXPECT_FLOAT_EQ(victim->GetHealth(), health - 25.0f);
    EXPECT_EQ(thrower->Rope()->GetImpaledPawn(), nullptr);
    EXPECT_EQ(AttachedTo(projectile), nullptr) << "pulled out of the victim";
    EXPECT_EQ(AttachedTo(weapon), projectile);

    AdvanceSeconds(1.0f);
    TickFrames(5);
    EXPECT_FLOAT_EQ(victim->GetHealth(), health - 25.0f) << "one pull-out, one damage";
    EXPECT_EQ(watcher->Rope()->GetImpaledPawn(), nullptr) << "the watcher never knew where the weapon stuck";
    for (AQRopeTestPawn* each : {thrower, watcher})
    {
        SCOPED_TRACE(*each->GetName());
        EXPECT_FALSE(each->Rope()->IsTraitRunning());
        EXPECT_EQ(each->Rope()->GetRopeState(), QRP_Inactive);
        EXPECT_EQ(each->Rope()->m_states, FullFlight);
        EXPECT_EQ(each->Rope()->GetCurrentThrownWeapon(), nullptr);
    }
    EXPECT_TRUE(IsOnPawnSocket(weapon, thrower));
    EXPECT_TRUE(IsOnPawnSocket(FindClientCopy(0, static_cast<AQWeapon*>(weapon)), watcher));
    EXPECT_TRUE(!serverProjectile.IsValid() || serverProjectile->IsPendingKillPending());
    EXPECT_TRUE(!clientProjectile.IsValid() || clientProjectile->IsPendingKillPending()) << "the server's projectile went on the client too";
}

// A player throws: its own client decides, the server and the other client follow its records. The
// server believes the impact its projectile copy was told of, and deals the pull-out damage itself
// when the owner's rope comes back; the owner's machine pulls it out too but deals nothing.
TEST_F(QTraitRopeThrowingTest, APlayersOwnClientDecidesTheRopeAndTheServerDealsThePullOut)
{
    StartServer(2);
    AQRopeTestPawn* thrower = SpawnPlayerThrower(0, FVector::ZeroVector);
    AQRopeTestPawn* victim = SpawnRopePawn(FVector(300.0f, 0.0f, 0.0f), QTI_TeamZombies);
    AQTestWeapon* weapon = GiveWeapon(thrower, QIST_MainHand);
    TickFrames(5);
    Pin({thrower, victim});
    AQProjectile_MeleeWeapon* projectile = Throw(thrower, weapon, FVector(250.0f, 0.0f, 50.0f), true);
    TickFrames(5);
    AttachOnClients(weapon, projectile);
    AQRopeTestPawn* owner = FindClientCopy(0, thrower);
    AQRopeTestPawn* other = FindClientCopy(1, thrower);
    AQRopeTestPawn* victimOnOwner = FindClientCopy(0, victim);
    AQProjectile_MeleeWeapon* ownerProjectile = FindClientCopy(0, projectile);
    ASSERT_TRUE(owner && other && victimOnOwner && ownerProjectile);
    ASSERT_TRUE(owner->HasGameplayAuthority());
    const TWeakObjectPtr<AQProjectile_MeleeWeapon> otherProjectile(FindClientCopy(1, projectile));
    ASSERT_TRUE(otherProjectile.IsValid());
    ASSERT_FALSE(thrower->HasGameplayAuthority());

    thrower->Rope()->BeginRopeThrowing(weapon);
    TickFrames(5);
    for (AQRopeTestPawn* each : {thrower, owner, other}) EXPECT_EQ(each->Rope()->GetRopeState(), QRP_Throwing) << *each->GetName();

    const float health = victim->GetHealth();
    ownerProjectile->ReactToHit(HitOn(victimOnOwner, FVector(265.0f, 0.0f, 50.0f)), FVector::ZeroVector, QPRT_Attach);
    EXPECT_EQ(owner->Rope()->GetRopeState(), QRP_Thrown);
    TickFrames(5);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_EQ(other->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_EQ(thrower->Rope()->GetImpaledPawn(), victim) << "from the impact the server believed";

    SetSpeed(ownerProjectile, 1500.0f);
    AdvanceSeconds(1.1f);
    TickFrames(5);
    EXPECT_EQ(owner->Rope()->GetImpaledPawn(), nullptr) << "pulled out there too, without damage";
    EXPECT_FLOAT_EQ(victim->GetHealth(), health - 25.0f);
    EXPECT_EQ(thrower->Rope()->GetImpaledPawn(), nullptr);

    AdvanceSeconds(1.0f);
    TickFrames(5);
    for (AQRopeTestPawn* each : {thrower, owner, other})
    {
        SCOPED_TRACE(*each->GetName());
        EXPECT_FALSE(each->Rope()->IsTraitRunning());
        EXPECT_EQ(each->Rope()->m_states, FullFlight);
    }
    EXPECT_FLOAT_EQ(victim->GetHealth(), health - 25.0f);
    EXPECT_TRUE(IsOnPawnSocket(weapon, thrower));
    EXPECT_TRUE(IsOnPawnSocket(FindClientCopy(0, static_cast<AQWeapon*>(weapon)), owner));
    EXPECT_TRUE(IsOnPawnSocket(FindClientCopy(1, static_cast<AQWeapon*>(weapon)), other));
    EXPECT_TRUE(!otherProjectile.IsValid() || otherProjectile->IsPendingKillPending());
    for (int32 client : {0, 1}) EXPECT_TRUE(ServerConnectionOf(client)->IsOpen());
}

// The rope pulls the weapon back when it is as long as the rope (measured between the two sockets),
// or when the world stands between the hand and the weapon.
TEST_F(QTraitRopeThrowingTest, TooLongARopeOrAWallInBetweenPullsTheWeaponBack)
{
    StartServer(0);
    struct FCase
    {
        const char* m_what;
        float m_distance;
        bool m_wall;
        bool m_pulledBack;
    };
    const FCase cases[] = {
        {"well within the rope", 3000.0f, false, false},
        {"just within the rope", 4090.0f, false, false},
        {"as long as the rope", 4096.0f, false, true},
        {"beyond the rope", 5000.0f, false, true},
        {"a wall in between", 600.0f, true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AActor* wall = c.m_wall ? SpawnWall(300.0f) : nullptr;
        FServerRope rope = ThrowOnServer(FVector(c.m_distance, 0.0f, 0.0f));
        ASSERT_TRUE(rope.Rope()->IsTraitRunning());
        // the rope runs from the pawn mesh's socket to the weapon mesh's
        const FVector ropeStart = rope.m_thrower->GetMesh()->GetSocketLocation(rope.Rope()->m_pawnRopeAttachSocket);
        rope.m_projectile->SetActorLocation(ropeStart + FVector(c.m_distance, 0.0f, 0.0f));
        ASSERT_NEAR(FVector::Dist(ropeStart, rope.m_weapon->GetMesh()->GetSocketLocation(rope.Rope()->m_weaponRopeAttachSocket)), c.m_distance, 0.5f);
        TickFrames(2);
        EXPECT_EQ(rope.Rope()->GetRopeState(), c.m_pulledBack ? QRP_Returning : QRP_Throwing);
        rope.Rope()->ForceFinishTrait();
        rope.m_thrower->Destroy();
        if (wall) wall->Destroy();
        TickFrames(2);
    }
}

// The return counts as complete within 50 cm of the weapon socket on the horizontal, whatever the
// height; farther, the projectile is steered toward the hand again. A return that never gets close
// ends after 5 s.
TEST_F(QTraitRopeThrowingTest, TheReturnEndsCloseToTheHandOnTheHorizontalOrAfterItsTimeout)
{
    StartServer(0);
    struct FCase
    {
        const char* m_what;
        FVector m_offset;  // from the pawn's weapon socket
        bool m_returned;
    };
    const FCase cases[] = {
        {"far above the hand", FVector(30.0f, 0.0f, 400.0f), true},
        {"far below the hand", FVector(0.0f, 40.0f, -300.0f), true},
        {"just inside the distance", FVector(0.0f, -49.0f, 300.0f), true},
        {"just outside the distance", FVector(60.0f, 0.0f, 300.0f), false},
        {"farther out, low", FVector(0.0f, 120.0f, -300.0f), false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FServerRope rope = ThrowOnServer(FVector(500.0f, 0.0f, 0.0f));
        rope.Rope()->SetRopeState(QRP_Returning);
        ASSERT_EQ(rope.Rope()->GetRopeState(), QRP_Returning);
        SetSpeed(rope.m_projectile, 0.0f);  // stands where the test puts it
        const FVector socket = rope.m_thrower->GetMesh()->GetSocketLocation(rope.m_thrower->m_weaponSocketName);
        rope.m_projectile->SetActorLocation(socket + c.m_offset);
        SetSpeed(rope.m_projectile, 300.0f);
        TickFrames(1);
        EXPECT_EQ(rope.Rope()->IsTraitRunning(), !c.m_returned);
        if (!c.m_returned)
        {
            const FVector velocity = rope.m_projectile->GetProjectileMovement()->Velocity;
            EXPECT_GT((velocity | (socket - rope.m_projectile->GetActorLocation())), 0.0f) << "steered back toward the hand";
            rope.Rope()->ForceFinishTrait();
        }
        rope.m_thrower->Destroy();
        TickFrames(2);
    }

    // stuck far away, the return ends after its timeout
    FServerRope rope = ThrowOnServer(FVector(1000.0f, 0.0f, 0.0f));
    rope.Rope()->SetRopeState(QRP_Returning);
    SetSpeed(rope.m_projectile, 0.0f);
    rope.m_projectile->GetProjectileMovement()->Velocity = FVector::ZeroVector;
    AdvanceSeconds(4.8f);
    EXPECT_EQ(rope.Rope()->GetRopeState(), QRP_Returning);
    AdvanceSeconds(0.4f);
    EXPECT_FALSE(rope.Rope()->IsTraitRunning());
    EXPECT_EQ(rope.Rope()->m_states, (TArray<int32>{QRP_Throwing, QRP_Returning, QRP_Returned, QRP_Inactive}));
    EXPECT_TRUE(IsOnPawnSocket(rope.m_weapon, rope.m_thrower));
}

// "BeginReturn" pulls a weapon that lies still at once; a stackable throwable carries no rope and
// stays thrown after its impact; the trait ends by itself when its weapon is gone.
TEST_F(QTraitRopeThrowingTest, TheNotifyPullsAStackableWeaponHasNoRopeAndALostWeaponEndsTheTrait)
{
    StartServer(0);
    FServerRope rope = ThrowOnServer(FVector(500.0f, 0.0f, 0.0f));
    AQRopeTestPawn* victim = SpawnRopePawn(FVector(550.0f, 0.0f, 0.0f), QTI_TeamZombies);
    rope.m_projectile->ReactToHit(HitOn(victim, FVector(520.0f, 0.0f, 0.0f)), FVector::ZeroVector, QPRT_Attach);
    ASSERT_EQ(rope.Rope()->GetRopeState(), QRP_Thrown);
    rope.Rope()->AddTraitNotify(FName("SomethingElse"));
    TickFrames(1);
    EXPECT_EQ(rope.Rope()->GetRopeState(), QRP_Thrown);
    rope.Rope()->AddTraitNotify(FName("BeginReturn"));
    TickFrames(1);
    EXPECT_EQ(rope.Rope()->GetRopeState(), QRP_Returning);
    rope.Rope()->ForceFinishTrait();
    rope.m_thrower->Destroy();
    TickFrames(2);

    // a stackable throwable: no rope is drawn and an impact leaves it thrown
    AQRopeTestPawn* thrower = SpawnAIThrower(FVector::ZeroVector);
    AQTestWeapon* knife = GiveWeapon(thrower, QIST_MainHand);
    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(thrower->GetInventory());
    item->m_isStackable = true;
    knife->SetInventoryItem(item);
    AQProjectile_MeleeWeapon* projectile = Throw(thrower, knife, FVector(500.0f, 0.0f, 0.0f), false);
    thrower->Rope()->BeginRopeThrowing(knife);
    ASSERT_TRUE(thrower->Rope()->IsTraitRunning());
    EXPECT_FALSE(thrower->Rope()->ShouldRopeBeDrawn(knife));
    TickFrames(3);
    EXPECT_EQ(thrower->Rope()->m_draws, 0);
    projectile->ReactToHit(HitOn(victim, FVector(520.0f, 0.0f, 0.0f)), FVector::ZeroVector, QPRT_Attach);
    TickFrames(3);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Throwing);
    EXPECT_EQ(thrower->Rope()->GetImpaledPawn(), nullptr);

    // the weapon's record says none: the deciding machine ends the trait
    FQS_TraitRuntimeData noWeapon;
    noWeapon.m_byteParam1 = QRP_Throwing;
    thrower->Rope()->ApplyRuntimeData(noWeapon);
    TickFrames(2);
    EXPECT_FALSE(thrower->Rope()->IsTraitRunning());
}

// With the trait stopped, the held weapon given a rope has it drawn every tick to its rope socket;
// after DetachRope, or for a stackable item, it has none.
TEST_F(QTraitRopeThrowingTest, TheIdleRopeFollowsAttachRopeForTheHeldWeapon)
{
    StartServer(0);
    AQRopeTestPawn* pawn = SpawnAIThrower(FVector::ZeroVector);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    weapon->SetActorLocation(FVector(40.0f, 20.0f, 10.0f));
    UQRopeTestTrait* rope = pawn->Rope();
    TickFrames(3);
    EXPECT_EQ(rope->m_draws, 0);

    rope->AttachRope(weapon);
    rope->AttachRope(weapon);
    TickFrames(4);
    EXPECT_EQ(rope->m_draws, 4);
    EXPECT_EQ(rope->m_lastRopeEnd, weapon->GetMesh()->GetSocketLocation(rope->m_weaponRopeAttachSocket));
    rope->DetachRope(weapon);
    TickFrames(3);
    EXPECT_EQ(rope->m_draws, 4) << "AttachRope twice keeps one entry";

    rope->AttachRope(weapon);
    UQInventoryItem_Weapon* item = NewObject<UQInventoryItem_Weapon>(pawn->GetInventory());
    item->m_isStackable = true;
    weapon->SetInventoryItem(item);
    TickFrames(3);
    EXPECT_EQ(rope->m_draws, 4);
    EXPECT_FALSE(rope->ShouldRopeBeDrawn(nullptr));
}

// A machine without gameplay authority plays the states it is sent but decides none itself: neither a
// rope far too long nor the return notify moves a watcher's copy.
TEST_F(QTraitRopeThrowingTest, AWatcherNeverDecidesTheRope)
{
    StartServer(1);
    AQRopeTestPawn* thrower = SpawnAIThrower(FVector::ZeroVector);
    AQTestWeapon* weapon = GiveWeapon(thrower, QIST_MainHand);
    TickFrames(5);
    Pin({thrower});
    AQProjectile_MeleeWeapon* projectile = Throw(thrower, weapon, FVector(500.0f, 0.0f, 0.0f), false);
    TickFrames(5);
    AttachOnClients(weapon, projectile);
    AQRopeTestPawn* victim = SpawnRopePawn(FVector(550.0f, 0.0f, 0.0f), QTI_TeamZombies);
    thrower->Rope()->BeginRopeThrowing(weapon);
    projectile->ReactToHit(HitOn(victim, FVector(520.0f, 0.0f, 0.0f)), FVector::ZeroVector, QPRT_Attach);
    TickFrames(5);
    AQRopeTestPawn* watcher = FindClientCopy(0, thrower);
    ASSERT_NE(watcher, nullptr);
    ASSERT_EQ(watcher->Rope()->GetRopeState(), QRP_Thrown);

    FindClientCopy(0, projectile)->SetActorLocation(FVector(9000.0f, 0.0f, 0.0f));
    watcher->Rope()->AddTraitNotify(FName("BeginReturn"));
    TickFrames(3);
    EXPECT_EQ(watcher->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Thrown);
    AdvanceSeconds(1.1f);
    EXPECT_EQ(watcher->Rope()->GetRopeState(), QRP_Returning) << "from the server's record";
}

// What a client may not tell the server of its rope: a state that is none, another weapon, a step the
// rope can not take from where the server has it, a rope that is not out; nor start one for a weapon
// it does not hold, that flies on no projectile or lies beyond the rope's reach. Each is refused with
// the player and the reason, changes nothing anywhere and leaves the client connected; what fits is
// taken.
TEST_F(QTraitRopeThrowingTest, ClientRopeRecordsAndStartsThatDoNotFitAreRefused)
{
    StartServer(2);
    AQRopeTestPawn* thrower = SpawnPlayerThrower(0, FVector::ZeroVector);
    AQRopeTestPawn* stranger = SpawnAIThrower(FVector(0.0f, 800.0f, 0.0f));
    AQTestWeapon* weapon = GiveWeapon(thrower, QIST_MainHand);
    AQTestWeapon* spare = GiveWeapon(thrower, QIST_OffHand);
    AQTestWeapon* strangers = GiveWeapon(stranger, QIST_MainHand);
    TickFrames(5);
    Pin({thrower, stranger});
    AQProjectile_MeleeWeapon* projectile = Throw(thrower, weapon, FVector(400.0f, 0.0f, 0.0f), false);
    TickFrames(5);
    AQRopeTestPawn* owner = FindClientCopy(0, thrower);
    AQRopeTestPawn* other = FindClientCopy(1, thrower);
    ASSERT_TRUE(owner && other);
    AQWeapon* weaponCopy = FindClientCopy(0, static_cast<AQWeapon*>(weapon));
    AQWeapon* spareCopy = FindClientCopy(0, static_cast<AQWeapon*>(spare));
    AQWeapon* strangersCopy = FindClientCopy(0, static_cast<AQWeapon*>(strangers));
    ASSERT_TRUE(weaponCopy && spareCopy && strangersCopy);
    const int32 index = thrower->GetTraitIndex(thrower->Rope());

    auto record = [](AActor* actor, uint8 state) {
        FQS_TraitRuntimeData data;
        data.m_actorParam1 = actor;
        data.m_byteParam1 = state;
        data.m_createdOnClient = true;
        return data;
    };
    auto start = [](AActor* actor) {
        FQS_TraitExecutionData data;
        data.m_actorParam1 = actor;
        data.m_startResult = QTSR_StartForeground;
        data.m_createdOnClient = true;
        return data;
    };
    auto effects = [&] {
        FString out;
        for (AQRopeTestPawn* each : {thrower, other})
            out += FString::Printf("%d/%d/%s ", each->Rope()->IsTraitRunning() ? 1 : 0, static_cast<int32>(each->Rope()->GetRopeState()),
                                   each->Rope()->GetCurrentThrownWeapon() ? *each->Rope()->GetCurrentThrownWeapon()->GetName() : "None");
        return out + FString::Printf("%d", thrower->Rope()->m_states.Num());
    };
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_send;
        const char* m_reason;  // in the refusal line
    };
    auto send = [&](const FCase& c) {
        SCOPED_TRACE(c.m_what);
        m_log.Clear();
        const FString before = effects();
        c.m_send();
        TickFrames(5);
        EXPECT_EQ(effects(), before);
        EXPECT_EQ(RefusalLines(c.m_reason, thrower->GetName()), 1) << c.m_reason;
        for (int32 client : {0, 1}) EXPECT_TRUE(ServerConnectionOf(client)->IsOpen());
        // the refusal lines of one connection are few per interval
        OpenFreshRefusalWindows(ServerDriver());
    };

    // starts: nothing runs yet
    const FCase starts[] = {
        {"a start without a weapon", [&] { owner->ServerOnActivatedTrait(index, start(nullptr)); }, "names no weapon"},
        {"a start naming a pawn", [&] { owner->ServerOnActivatedTrait(index, start(FindClientCopy(0, stranger))); }, "names no weapon"},
        {"another pawn's weapon", [&] { owner->ServerOnActivatedTrait(index, start(strangersCopy)); }, "which the pawn does not hold"},
        {"a weapon in the hand", [&] { owner->ServerOnActivatedTrait(index, start(spareCopy)); }, "flies on no thrown projectile"},
    };
    for (const FCase& c : starts) send(c);
    projectile->SetActorLocation(FVector(9000.0f, 0.0f, 0.0f));
    send({"a weapon beyond the rope", [&] { owner->ServerOnActivatedTrait(index, start(weaponCopy)); }, "beyond the rope's"});
    projectile->SetActorLocation(FVector(400.0f, 0.0f, 0.0f));
    send({"a record while no rope is out", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_Thrown)); }, "while no rope is out"});

    // what fits starts the rope on the server and the other client
    owner->ServerOnActivatedTrait(index, start(weaponCopy));
    TickFrames(5);
    ASSERT_TRUE(thrower->Rope()->IsTraitRunning());
    EXPECT_TRUE(other->Rope()->IsTraitRunning());
    EXPECT_EQ(thrower->Rope()->GetCurrentThrownWeapon(), weapon);

    const FCase records[] = {
        {"a state that is none", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_MAX)); }, "which is none"},
        {"a state of 200", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, 200)); }, "which is none"},
        {"another of its weapons", [&] { owner->ServerReplicateTraitRuntimeData(index, record(spareCopy, QRP_Thrown)); }, "not the thrown weapon"},
        {"no weapon", [&] { owner->ServerReplicateTraitRuntimeData(index, record(nullptr, QRP_Thrown)); }, "not the thrown weapon"},
        {"caught without a return", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_Returned)); }, "went from QRP_Throwing to QRP_Returned"},
        {"inactive while out", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_Inactive)); }, "went from QRP_Throwing to QRP_Inactive"},
    };
    for (const FCase& c : records) send(c);

    owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_Thrown));
    TickFrames(5);
    EXPECT_EQ(thrower->Rope()->GetRopeState(), QRP_Thrown);
    EXPECT_EQ(other->Rope()->GetRopeState(), QRP_Thrown);
    send({"back to the throw", [&] { owner->ServerReplicateTraitRuntimeData(index, record(weaponCopy, QRP_Throwing)); }, "went from QRP_Thrown to QRP_Throwing"});
}

// The steps a client's records may take, the rope's own order; and the animation each state asks for.
TEST_F(QTraitRopeThrowingTest, AClientsRopeGoesOnlyForwardAndEachStateAsksForItsAnimation)
{
    using R = UQTrait_RopeThrowing;
    const struct
    {
        EQRopeState m_state;
        bool m_asks;
        EQRopeAnimState m_animation;
    } animations[] = {{QRP_Inactive, true, QRAS_Inactive},  {QRP_Throwing, true, QRAS_Throwing}, {QRP_Thrown, true, QRAS_Pullback},
                      {QRP_Returning, false, QRAS_MAX},     {QRP_Returned, true, QRAS_Catch},    {QRP_MAX, false, QRAS_MAX}};
    for (const auto& c : animations)
    {
        EQRopeAnimState animation = QRAS_MAX;
        EXPECT_EQ(R::GetRopeAnimState(c.m_state, animation), c.m_asks) << static_cast<int32>(c.m_state);
        EXPECT_EQ(animation, c.m_animation) << static_cast<int32>(c.m_state);
    }
    const EQRopeState all[] = {QRP_Inactive, QRP_Throwing, QRP_Thrown, QRP_Returning, QRP_Returned};
    const TArray<int32> allowed = {QRP_Throwing * 10 + QRP_Thrown, QRP_Throwing * 10 + QRP_Returning, QRP_Thrown * 10 + QRP_Returning,
                                   QRP_Returning * 10 + QRP_Returned};
    for (EQRopeState from : all)
        for (EQRopeState to : all)
        {
            const bool expected = from == to || allowed.Contains(from * 10 + to);
            EXPECT_EQ(R::IsClientStepAllowed(from, to), expected) << static_cast<int32>(from) << " -> " << static_cast<int32>(to);
        }
}
