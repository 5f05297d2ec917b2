// The throwing component: a player's throw starts on its own client, is checked and thrown again by
// the server and flown by every machine from the same record; the throw's timings, what a throw
// consumes and how the weapon comes back; the server's refusals of throws it cannot believe; the
// pickup chance, the locked target, the queue's answers and an AI's volley from a bone.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Components/QActionQueueComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/ProjectileMovementComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/TestGeometry.h"
#include "Weapons/Components/QWeaponComponentThrowingAI.h"
#include "Weapons/QProjectile_Grenade.h"
#include "Weapons/QProjectile_MeleeWeapon.h"

namespace
{
// A stone (a capsule) that remembers where each machine saw it land, and falls once past its aim
// distance.
class AQTestThrownStone : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(AQTestThrownStone, AQProjectile_MeleeWeapon)
public:
    // Both values are set in the constructor, so the server's projectile and the clients' copies
    // fly and land by the same rules. Landing never leaves a pickup, and the stone drops to the
    // floor soon enough for the tests to see it land.
    explicit AQTestThrownStone(const FObjectInitializer& init) : Super(init)
    {
        m_canSpawnPickup = false;
        m_gravityScaleNoTarget = 1.0f;
    }
    // Lets the base class handle the impact first, then notes where this copy stands. The actor is
    // one machine's copy, so the note belongs to that machine alone.
    void ReceiveProjectileImpacted(const FHitResult& hitResult, bool pickupSpawned, EQWeaponPhysicalReactionType reactionType) override
    {
        Super::ReceiveProjectileImpacted(hitResult, pickupSpawned, reactionType);
        m_impacts.Add(GetActorLocation());
    }
    float GetMaxTargetDistance() const { return m_maxTargetDistance; }
    // One entry per impact, in order. The tests ask for exactly one, so a copy that never landed
    // and a copy that landed twice both fail.
    TArray<FVector> m_impacts;
};

// Adds no behaviour. Being a class of its own lets a test tell by a cast that the blade was made
// and not the stone.
class AQTestThrownBlade : public AQProjectile_MeleeWeapon
{
    DECLARE_CLASS(AQTestThrownBlade, AQProjectile_MeleeWeapon)
public:
    using Super::Super;
};

class UQTestThrowableItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestThrowableItem, UQInventoryItem_Weapon)
public:
    // A stack is only the default here. GiveThrowableItem writes m_isStackable again from its own
    // argument, and one test clears it after arming.
    explicit UQTestThrowableItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// A throwable whose throwing component every copy has.
class AQTestThrowable : public AQWeapon
{
    DECLARE_CLASS(AQTestThrowable, AQWeapon)
public:
    // The component is a default subobject made under a fixed name, so a client's copy of the
    // weapon has its own from construction and a test can use it without waiting for it to arrive.
    explicit AQTestThrowable(const FObjectInitializer& init) : Super(init)
    {
        m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing");
        m_throwing->m_thrownProjectile = AQTestThrownStone::StaticClass();
        // With a chance of zero no throw rolls a pickup by accident. The test of the pickup chance
        // sets its own value on the server's weapon.
        m_throwing->m_chanceToSpawnPickup = 0.0f;
        m_weaponType = QWT_SpecialWeapon;
    }
    void OnWeaponActivated() override
    {
        // The check makes a repeated activation harmless: a component that is already the active
        // one is not activated again.
        if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
    }
    // A second projectile of the thrown class at the weapon.
    AQProjectile* SpawnTestProjectile()
    {
        // Spawns at the weapon with the pawn as both instigator and owner. The result is not the
        // component's cached projectile, so a test can launch it after the cached one has flown.
        // It is null if the thrown class is no AQProjectile.
        FActorSpawnParameters params;
        params.Instigator = GetInstigator();
        params.Owner = GetInstigator();
        params.bNoFail = true;
        const FVector at = GetActorLocation();
        return Cast<AQProjectile>(GetWorld()->SpawnActor(m_throwing->m_thrownProjectile.Get(), &at, nullptr, params));
    }
    UQWeaponComponentThrowing* m_throwing = nullptr;
};

// A blade that is thrown whole.
class AQTestBladeThrowable : public AQTestThrowable
{
    DECLARE_CLASS(AQTestBladeThrowable, AQTestThrowable)
public:
    // The base constructor runs first and has already made m_throwing with the stone as its
    // projectile, so this line only replaces the class. It has to happen here, before a projectile
    // is made from it.
    explicit AQTestBladeThrowable(const FObjectInitializer& init) : Super(init) { m_throwing->m_thrownProjectile = AQTestThrownBlade::StaticClass(); }
};

// The AI's variant: a volley from a bone.
class AQTestVolleyThrowable : public AQWeapon
{
    DECLARE_CLASS(AQTestVolleyThrowable, AQWeapon)
public:
    // Leaves the volley's count, delay, bone and velocity alone. The volley test sets them on the
    // spawned weapon before it starts a throw.
    explicit AQTestVolleyThrowable(const FObjectInitializer& init) : Super(init)
    {
        m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowingAI>("Throwing");
        m_throwing->m_thrownProjectile = AQTestThrownStone::StaticClass();
    }
    void OnWeaponActivated() override
    {
        if (GetActiveThrowingComponent() != m_throwing) ActivateComponentThrowing(m_throwing);
    }
    UQWeaponComponentThrowingAI* m_throwing = nullptr;
};

// What a component's OnWeaponThrown told, with the world time.
class UQTestThrowListener : public UObject
{
    DECLARE_CLASS(UQTestThrowListener, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnThrown", &UQTestThrowListener::OnThrown); }
    // Appends to the three arrays together, so one index stands for the same throw in each of
    // them.
    void OnThrown(AQWeapon* weapon, AQProjectile* projectile, float wait)
    {
        m_times.Add(GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0f);
        m_projectiles.Add(projectile);
        m_waits.Add(wait);
    }
    // The listener is created in the transient package, which belongs to no world, so the test
    // hands it one in m_world. Without it the times would be recorded as 0.
    UWorld* GetWorld() const override { return m_world; }
    UWorld* m_world = nullptr;
    TArray<float> m_times;
    // Kept only to compare addresses between throws. The projectiles may be gone by then, so do
    // not read through these pointers.
    TArray<AQProjectile*> m_projectiles;
    TArray<float> m_waits;
};
}
IMPLEMENT_CLASS(AQTestThrownStone, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestThrownBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestThrowableItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestThrowable, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestBladeThrowable, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestVolleyThrowable, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestThrowListener, "/Script/RKGameTests", CLASS_None)

class QWeaponComponentThrowingTest : public FWeaponNetTest
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FWeaponNetTest::PopulateWorld(world, bServer);
        // every machine flies its own copy: each needs the ground to land on
        AddTestFloor(*world->PersistentLevel);
    }
    // A stackable item of count for the weapon, in the pawn's inventory (made when missing).
    static UQInventoryItem_Weapon* GiveThrowableItem(AQPawn* pawn, AQWeapon* weapon, int32 count, bool stackable = true)
    {
        // A second inventory would leave the first with the pawn's earlier items, so one is
        // spawned only when the pawn has none.
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        AQInventory* inventory = pawn->GetInventory();
        UQInventoryItem_Weapon* item = NewObject<UQTestThrowableItem>(inventory);
        item->m_itemCount = count;
        item->m_isStackable = stackable;
        // The item is put into the inventory as well as on the weapon. The server looks for it
        // there before it takes a throw, and refuses with "does not hold item" when it is missing.
        inventory->m_inventoryItems.Add(item);
        weapon->SetInventoryItem(item);
        return item;
    }
    // An AI pawn on the floor holding a drawn throwable of the class with an item of count.
    template <typename T = AQTestThrowable>
    T* ArmAI(AQPawn*& r_pawn, int32 count, const FVector& at = FVector(0.0f, -2000.0f, 0.0f))
    {
        // The pawn goes back through r_pawn because the caller has to destroy it or ask for its
        // bones. The default place is 2000 units from the origin, where the player tests put their
        // thrower.
        r_pawn = SpawnVictim(at);
        r_pawn->SpawnInventory();
        T* weapon = SpawnWeapon<T>(r_pawn);
        GiveThrowableItem(r_pawn, weapon, count);
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(weapon->ActivateItem(r_pawn, QIST_MainHand, true));
        r_pawn->GetInventory()->SetActiveItemActor(QIST_MainHand, weapon);
        return weapon;
    }
    // Player 0 holds a drawn throwable; its client's copy knows the item too (items do not travel yet).
    void ArmPlayer(int32 count)
    {
        AQPawn* holder = ServerPawn(0);
        // The holder stands at the origin, so a distance along X measures how far a stone flew
        // ahead. The second player stands 1500 units to the side, out of the line of the throw.
        holder->SetActorLocation(FVector(0.0f, 0.0f, 0.0f));
        ServerPawn(1)->SetActorLocation(FVector(0.0f, 1500.0f, 0.0f));
        m_weapon = SpawnWeapon<AQTestThrowable>(holder);
        m_item = GiveThrowableItem(holder, m_weapon, count);
        ASSERT_TRUE(m_weapon->ActivateItem(holder, QIST_MainHand, true));
        holder->GetInventory()->SetActiveItemActor(QIST_MainHand, m_weapon);
        // Gives the weapon and its cached projectile time to reach both clients. The copies looked
        // up next do not exist on the clients before that.
        AdvanceSeconds(0.5f);
        m_own = FindClientCopy(0, m_weapon);
        m_other = FindClientCopy(1, m_weapon);
        ASSERT_NE(m_own, nullptr);
        ASSERT_NE(m_other, nullptr);
        AQPawn* ownPawn = FindClientCopy(0, holder);
        ASSERT_NE(ownPawn, nullptr);
        // This is a separate item with a count of its own. The tests read m_item, the server's, so
        // what they check is what the server consumed.
        GiveThrowableItem(ownPawn, m_own, count);
        ASSERT_TRUE(m_own->ActivateItem(ownPawn, QIST_MainHand, true));
        // look a little down, so that the aim trace finds the floor ahead
        APlayerController* ownController = Cast<APlayerController>(ownPawn->GetController());
        ASSERT_NE(ownController, nullptr);
        // The pitch of -20 is the one OwnRecord puts into its record, so a throw started by the
        // client and a record sent by hand aim alike.
        ownController->SetControlRotation(FRotator(-20.0f, 0.0f, 0.0f));
        ASSERT_NE(m_own->m_throwing->GetCachedProjectile(), nullptr) << "the server's projectile reached its owner";
    }
    // The server's start of the owner's throw as its client would compute it.
    FQThrowingWeaponParams OwnRecord() const
    {
        // The rotation is filled in before the location, because the start is computed from it.
        // Fields not named here keep their defaults, so a test can change a single one and know
        // that it alone caused the refusal.
        FQThrowingWeaponParams record;
        record.m_throwingRotation = FQRotator_NetQuantize(-20.0f, 0.0f, 0.0f);
        record.m_isQuickThrow = true;
        record.m_throwingLocation = m_weapon->m_throwing->GetThrowStartLocation(record.m_throwingRotation, true);
        return record;
    }
    int32 RefusalLines(const char* reason) const
    {
        // Counts the logged refusals of ServerThrowWeapon that carry this reason. The log is rate
        // limited, so a test that expects one more line first waits out the limiter's interval.
        return CountRefusals("LogQWeapon", "ServerThrowWeapon", reason);
    }

    // The server's weapon. This and the next three are null until ArmPlayer has run, which needs a
    // server started with two players.
    AQTestThrowable* m_weapon = nullptr;
    // The copy on the thrower's own client, the one from which a throw may be asked for.
    AQTestThrowable* m_own = nullptr;
    // The copy on the second player's client. It shows what a bystander sees and is used to send
    // calls that its player has no right to make.
    AQTestThrowable* m_other = nullptr;
    // The server's item, the one whose count tells whether a throw was taken.
    UQInventoryItem_Weapon* m_item = nullptr;
};

TEST_F(QWeaponComponentThrowingTest, APlayersThrowIsFlownAlikeEverywhereAndConsumesOneItemOnTheServer)
{
    StartServer(2);
    ArmPlayer(3);
    // Kept before the throw, because after the release GetCachedProjectile gives the next
    // projectile and no longer the one in flight.
    AQProjectile* projectile = m_weapon->m_throwing->GetCachedProjectile();
    ASSERT_NE(projectile, nullptr);
    // The client will throw its copy of the server's own projectile and not a local stand-alone
    // one. That is what lets the landings be compared later.
    ASSERT_EQ(m_own->m_throwing->GetCachedProjectile(), FindClientCopy(0, projectile));

    ASSERT_TRUE(m_own->m_throwing->StartThrow(QFT_Primary));
    EXPECT_EQ(m_own->m_throwing->GetThrowState(), QTHS_Started);
    // Half of the 0.1 s delay: long enough for the client's start to reach the server, too short
    // for the release.
    AdvanceSeconds(0.05f);
    EXPECT_TRUE(projectile->IsHidden()) << "a quick throw releases after 0.1 s";
    EXPECT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_Started);
    // Now 0.25 s after the start, past the release at 0.1 s on the server as well.
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_WaitingForWeapon) << "released";
    EXPECT_EQ(m_item->m_itemCount, 2) << "the server consumed the item it threw, once";
    // The timestamp stays 0 until the server has taken a throw, so a value above 0 means that a
    // record was sent out. The refusal tests rely on the same rule.
    EXPECT_GT(m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp, 0.0f);
    // the server made the next projectile, and its owner got it
    AQProjectile* next = m_weapon->m_throwing->GetCachedProjectile();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, projectile);
    // Time for the stone to fall to the floor on each machine and for the next projectile to reach
    // the owner.
    AdvanceSeconds(1.5f);
    EXPECT_EQ(m_own->m_throwing->GetCachedProjectile(), FindClientCopy(0, next));

    // every machine flew the same actor from the same record to the same spot
    AQTestThrownStone* onOwner = Cast<AQTestThrownStone>(FindClientObject(0, projectile));
    AQTestThrownStone* onOther = Cast<AQTestThrownStone>(FindClientObject(1, projectile));
    AQTestThrownStone* onServer = Cast<AQTestThrownStone>(projectile);
    ASSERT_NE(onOwner, nullptr);
    ASSERT_NE(onOther, nullptr);
    ASSERT_EQ(onOwner->m_impacts.Num(), 1);
    ASSERT_EQ(onOther->m_impacts.Num(), 1);
    ASSERT_EQ(onServer->m_impacts.Num(), 1);
    EXPECT_GT(onOwner->m_impacts[0].X, 100.0f) << "it flew ahead of the thrower";
    // The two clients are compared with each other, with 10 units allowed because each simulates
    // the flight in its own steps.
    EXPECT_NEAR(FVector::Dist(onOwner->m_impacts[0], onOther->m_impacts[0]), 0.0f, 10.0f);
    // the server took its owner's report of the impact (the server applies it to its own copy)
    EXPECT_EQ(m_item->m_itemCount, 2);

    // the next throw flies the next projectile
    AdvanceSeconds(0.5f);
    // The earlier waits add up to more than 2 s, so the weapon is back. Started earlier, this
    // throw would be turned down.
    ASSERT_TRUE(m_own->m_throwing->StartThrow(QFT_Primary));
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_item->m_itemCount, 1);
    EXPECT_NE(m_weapon->m_throwing->GetCachedProjectile(), next) << "the next one flew";
}

TEST_F(QWeaponComponentThrowingTest, QuickAndAimedThrowsReleaseAndComeBackOnTime)
{
    StartServer(1);
    // seconds after the start: before and after the release (quick 0.1 s, aimed 0.15 s), before and
    // after the weapon is back (release + switch time 0.3 s / 0.6 s + the equip time 0.2 s)
    struct FCase
    {
        const char* Name;
        bool Aimed;
        float BeforeRelease;
        float AfterRelease;
        float BeforeBack;
        float AfterBack;
    };
    // Quick: released at 0.1 s, back at 0.1 + 0.3 + 0.2 = 0.6 s, so the checks at 0.5 and 0.7 s
    // lie on either side. Aimed: 0.15 + 0.6 + 0.2 = 0.95 s, checked at 0.85 and 1.05 s. Changing a
    // default delay means changing this row.
    const FCase cases[] = {
        {"quick", false, 0.05f, 0.167f, 0.5f, 0.7f},
        {"aimed", true, 0.1f, 0.2f, 0.85f, 1.05f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQPawn* pawn = nullptr;
        AQTestThrowable* weapon = ArmAI(pawn, 5);
        // The last part of the wait. It is given here so that the sums in the table do not depend
        // on the weapon's default equip time.
        weapon->m_equipProcessDuration = 0.2f;
        // StartThrow reads the aim to choose between a quick and an aimed throw, so it must be set
        // before the start.
        pawn->m_isAiming = c.Aimed;
        UQWeaponComponentThrowing* throwing = weapon->m_throwing;
        AQProjectile* projectile = throwing->GetCachedProjectile();
        ASSERT_NE(projectile, nullptr);
        ASSERT_TRUE(throwing->StartThrow(QFT_Primary));
        EXPECT_EQ(throwing->m_throwingLocalData.m_isQuickThrow, !c.Aimed);
        const float start = ServerWorld()->GetTimeSeconds();
        // Takes times since the start and advances by what is left. If a step ends a frame late,
        // the next one is shorter and the error does not grow: from 0.05 to 0.167 it advances by
        // 0.117 s.
        auto advanceTo = [&](float t) { AdvanceSeconds(t - (ServerWorld()->GetTimeSeconds() - start)); };
        advanceTo(c.BeforeRelease);
        EXPECT_EQ(throwing->GetThrowState(), QTHS_Started);
        EXPECT_TRUE(projectile->IsHidden());
        advanceTo(c.AfterRelease);
        EXPECT_EQ(throwing->GetThrowState(), QTHS_WaitingForWeapon);
        EXPECT_FALSE(projectile->IsHidden());
        advanceTo(c.BeforeBack);
        EXPECT_EQ(throwing->GetThrowState(), QTHS_WaitingForWeapon);
        advanceTo(c.AfterBack);
        EXPECT_EQ(throwing->GetThrowState(), QTHS_Idle);
        // The next case spawns its pawn at the same spot, so this one has to be out of the way.
        weapon->Destroy();
        pawn->Destroy();
    }
}

TEST_F(QWeaponComponentThrowingTest, WhatAThrowConsumesAndHowTheWeaponComesBack)
{
    StartServer(1);
    struct FCase
    {
        const char* Name;
        int32 Count;
        bool Stackable;
        bool Fury;
        int32 CountAfter;
        int32 SlotSwitches;  // the next equip slot asked for, 0.3 s after the release
        int32 StateAfter;
    };
    // Taking from a stack leads to waiting for the weapon, even when the last one goes and another
    // slot is asked for. A throw that takes nothing, from a fury weapon or a weapon that is no
    // stack, ends in the released state and its item stays.
    const FCase cases[] = {
        {"one of several", 3, true, false, 2, 0, QTHS_WaitingForWeapon},
        {"the last one", 1, true, false, 0, 1, QTHS_WaitingForWeapon},
        {"a fury weapon's", 3, true, true, 3, 0, QTHS_Released},
        {"a weapon that is no stack", 1, false, false, 1, 0, QTHS_Released},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQPawn* pawn = SpawnVictim(FVector(0.0f, -2000.0f, 0.0f));
        pawn->SpawnInventory();
        AQTestThrowable* weapon = SpawnWeapon<AQTestThrowable>(pawn);
        weapon->m_isFuryWeapon = c.Fury;
        UQInventoryItem_Weapon* item = GiveThrowableItem(pawn, weapon, c.Count, c.Stackable);
        ASSERT_TRUE(weapon->ActivateItem(pawn, QIST_MainHand, true));
        AQInventory* inventory = pawn->GetInventory();
        // The inventory counts its requests from its creation on, so only the difference belongs
        // to this throw.
        const int32 switchesBefore = inventory->GetNextEquipSlotRequests();
        ASSERT_TRUE(weapon->m_throwing->StartThrow(QFT_Primary));
        // 0.05 s after the quick release at 0.1 s, and well before the switch time of 0.3 s has
        // passed.
        AdvanceSeconds(0.15f);
        EXPECT_EQ(item->m_itemCount, c.CountAfter);
        // An item whose count reaches 0 leaves the inventory, while one with any left stays: 1
        // becomes 0 and is gone, 3 becomes 2 and is kept.
        EXPECT_EQ(inventory->GetInventoryItems().Contains(item), c.CountAfter > 0);
        EXPECT_EQ(weapon->m_throwing->GetThrowState(), c.StateAfter);
        // Of the four cases only "one of several" passes this condition. There the weapon in the
        // hand is hidden while a new one is being fetched.
        if (c.Count != 1 && c.Stackable && !c.Fury) { EXPECT_FALSE(weapon->GetMesh()->IsVisible()) << "the weapon is shown again after the switch time"; }
        // Now 0.45 s after the start. The slot request falls due at 0.1 + 0.3 = 0.4 s.
        AdvanceSeconds(0.3f);
        EXPECT_EQ(inventory->GetNextEquipSlotRequests() - switchesBefore, c.SlotSwitches);
        weapon->Destroy();
        pawn->Destroy();
    }
}

TEST_F(QWeaponComponentThrowingTest, ThrowingAWeaponThatIsNoStackLetsTheWeaponRideOnItsProjectile)
{
    StartServer(1);
    AQPawn* pawn = nullptr;
    AQTestBladeThrowable* weapon = ArmAI<AQTestBladeThrowable>(pawn, 1);
    // ArmAI hands out a stackable item, so this must change before the throw. The release looks at
    // it to decide whether to consume one or to send the weapon itself along.
    weapon->GetInventoryItem()->m_isStackable = false;
    AQProjectile* blade = weapon->m_throwing->GetCachedProjectile();
    ASSERT_TRUE(Cast<AQTestThrownBlade>(blade) != nullptr);
    ASSERT_TRUE(weapon->m_throwing->StartThrow(QFT_Primary));
    AdvanceSeconds(0.15f);
    // The weapon's root hangs on the blade's root, so the weapon moves with the projectile from
    // here on.
    EXPECT_EQ(weapon->GetRootComponent()->GetAttachParent(), blade->GetRootComponent());
    EXPECT_EQ(Cast<AQTestThrownBlade>(blade)->m_instigatorWeapon, weapon->GetInventoryItem());
    EXPECT_EQ(weapon->GetInventoryItem()->m_itemCount, 1);
    // No new weapon is on its way, so the state does not run out by time as it does with a stack.
    // It lasts until the weapon is unequipped.
    EXPECT_EQ(weapon->m_throwing->GetThrowState(), QTHS_Released);
    // the next equip change ends the throw
    weapon->DeactivateItem();
    EXPECT_EQ(weapon->m_throwing->GetThrowState(), QTHS_Idle);
}

TEST_F(QWeaponComponentThrowingTest, UnderTheInfiniteAmmoCheatAThrowConsumesNothing)
{
    StartServer(2);
    ArmPlayer(3);
    // Set on the server's controller only. The count is the server's to change, so its flag
    // decides, whatever the client believes.
    Cast<AQPlayerController>(ServerPawn(0)->GetController())->m_isInfiniteAmmoCheatActivated = true;
    ASSERT_TRUE(m_own->m_throwing->StartThrow(QFT_Primary));
    AdvanceSeconds(0.3f);
    // Shows that the throw did take place. Without this check an unchanged count could also mean
    // that nothing was thrown.
    EXPECT_GT(m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp, 0.0f);
    EXPECT_EQ(m_item->m_itemCount, 3);
}

TEST_F(QWeaponComponentThrowingTest, AThrowTheServerCannotBelieveIsRefusedAndConsumesNothing)
{
    StartServer(2);
    ArmPlayer(3);
    // Local: made on the server's copy, as a record arrives whole; on the wire the quantized vectors
    // and rotator can not carry a number that is not finite.
    struct FCase
    {
        const char* Name;
        bool Local;
        std::function<void(FQThrowingWeaponParams&)> Change;
        const char* Reason;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one field of a record that is otherwise good, and names a piece of the line
    // the server logs for it. The numbers lie far beyond the limits, so small changes to those
    // limits do not disturb the test.
    const FCase cases[] = {
        {"a start that is not a number", true, [nan](FQThrowingWeaponParams& r) { r.m_throwingLocation.X = nan; }, "start is not finite"},
        {"a rotation that is infinite", true, [](FQThrowingWeaponParams& r) { r.m_throwingRotation.Yaw = std::numeric_limits<float>::infinity(); },
         "rotation is not finite"},
        {"a start far from the pawn", false, [](FQThrowingWeaponParams& r) { r.m_throwingLocation += FVector(3000.0f, 0.0f, 0.0f); },
         "away from the pawn"},
        {"a launch faster than any throw", false, [](FQThrowingWeaponParams& r) { r.m_desiredProjectileVelocity = FVector(1.0e6f, 0.0f, 0.0f); },
         "launch speed"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new record for each case, so that one change does not carry over into the next.
        FQThrowingWeaponParams record = OwnRecord();
        c.Change(record);
        (c.Local ? m_weapon : m_own)->m_throwing->ServerThrowWeapon(record);
        // Longer than the release delay of 0.1 s, so a throw that was wrongly taken would have
        // consumed its item by now.
        AdvanceSeconds(0.3f);
        EXPECT_EQ(m_item->m_itemCount, 3);
        // Still 0 only because no throw has been taken in this test yet. The cases therefore have
        // to run before the good throws below.
        EXPECT_EQ(m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp, 0.0f);
        EXPECT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_Idle);
        EXPECT_EQ(m_other->m_throwing->m_throwingRepData.m_eventTimestamp, 0.0f) << "the other client saw no throw";
        EXPECT_EQ(RefusalLines(c.Reason), 1);
        // Waits out one interval of the log limiter, so that it cannot hold back a line that is
        // counted later.
        AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    }

    // another player's client can not throw for this one
    m_other->m_throwing->ServerThrowWeapon(OwnRecord());
    // The call comes from a client that does not own the weapon, so it is dropped before the
    // server runs it. No refusal is logged for it, and only the count is checked.
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_item->m_itemCount, 3);

    // a good throw is taken; one before its release, and one before the weapon is back, are too fast
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    // The second record arrives at about 0.05 s, before the release at 0.1 s: "still running". The
    // third follows at about 0.2 s, when the stone is gone but the weapon is not back: "after the
    // last one". Of the three, one item is consumed, 3 to 2.
    AdvanceSeconds(0.05f);
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.15f);
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.1f);
    EXPECT_EQ(m_item->m_itemCount, 2);
    EXPECT_EQ(RefusalLines("still running"), 1);
    EXPECT_EQ(RefusalLines("after the last one"), 1);
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    // once it is back, the next one is taken
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_item->m_itemCount, 1);
    // Lets the weapon come back first, so that the next refusal is about the missing item and not
    // about throwing too fast.
    AdvanceSeconds(1.0f);

    // without the item in the inventory there is nothing to throw
    ServerPawn(0)->GetInventory()->m_inventoryItems.Remove(m_item);
    // Throws have been taken by now, so the timestamps are no longer 0. From here on a refusal is
    // recognised by their staying the same.
    const float lastThrow = m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp;
    const float lastSeenThrow = m_other->m_throwing->m_throwingRepData.m_eventTimestamp;
    ASSERT_EQ(lastSeenThrow, lastThrow) << "the other client saw the taken throws";
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.3f);
    EXPECT_EQ(RefusalLines("does not hold item"), 1);
    EXPECT_EQ(m_item->m_itemCount, 1);
    EXPECT_EQ(m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp, lastThrow);
    EXPECT_EQ(m_other->m_throwing->m_throwingRepData.m_eventTimestamp, lastSeenThrow);
    // Put back so that the holstered weapon is the only thing wrong with the last record.
    ServerPawn(0)->GetInventory()->m_inventoryItems.Add(m_item);
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));

    // a holstered weapon throws nothing
    m_weapon->DeactivateItem();
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.3f);
    EXPECT_EQ(RefusalLines("is not drawn"), 1);
    EXPECT_EQ(m_item->m_itemCount, 1);
    EXPECT_EQ(m_weapon->m_throwing->m_throwingRepData.m_eventTimestamp, lastThrow);
    EXPECT_EQ(m_other->m_throwing->m_throwingRepData.m_eventTimestamp, lastSeenThrow);
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "refusals leave the player connected";
}

TEST_F(QWeaponComponentThrowingTest, AWeaponThatAlsoSwingsTakesOnlyAnAimedThrowFromAClient)
{
    StartServer(2);
    ArmPlayer(3);
    // The melee component is added on the server's weapon only. With it active CanQuickThrow is
    // false, and the server judges the claim by that.
    m_weapon->ActivateComponentMelee(AddMelee(m_weapon, {FName("Swing")}));
    ASSERT_FALSE(m_weapon->CanQuickThrow());
    // the client claims a throw without aiming
    m_own->m_throwing->ServerThrowWeapon(OwnRecord());
    AdvanceSeconds(0.3f);
    EXPECT_EQ(RefusalLines("throws only while aimed"), 1);
    EXPECT_EQ(m_item->m_itemCount, 3);
    EXPECT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_Idle);
    // an aimed one is taken
    FQThrowingWeaponParams aimed = OwnRecord();
    aimed.m_isQuickThrow = false;
    // Quick and aimed throws ask for their start separately, so after the flag changes the
    // location is computed again to match it.
    aimed.m_throwingLocation = m_weapon->m_throwing->GetThrowStartLocation(aimed.m_throwingRotation, false);
    m_own->m_throwing->ServerThrowWeapon(aimed);
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_item->m_itemCount, 2);
}

TEST_F(QWeaponComponentThrowingTest, AThrowItsOwnerCancelsBeforeTheReleaseThrowsNothingAnywhere)
{
    StartServer(2);
    ArmPlayer(3);
    // Each machine times the release with its own copy's delay, so it has to be raised on all
    // three. One second leaves room for both cancels before anything is released.
    m_own->m_throwing->m_quickThrowDelay = 1.0f;
    m_weapon->m_throwing->m_quickThrowDelay = 1.0f;
    m_other->m_throwing->m_quickThrowDelay = 1.0f;
    AQProjectile* projectile = m_weapon->m_throwing->GetCachedProjectile();
    ASSERT_TRUE(m_own->m_throwing->StartThrow(QFT_Primary));
    AdvanceSeconds(0.2f);
    ASSERT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_Started);
    // another player's client can not cancel it
    m_other->m_throwing->ServerCancelThrow();
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_Started);
    m_own->CancelThrowAttack();
    // 1.9 s after the start, well past the release that was due at 1 s. A cancel that only hid the
    // throw for a while would show here.
    AdvanceSeconds(1.5f);
    EXPECT_EQ(m_item->m_itemCount, 3);
    // A release would have put a new projectile into the cache, so finding the same one means that
    // it never left.
    EXPECT_EQ(m_weapon->m_throwing->GetCachedProjectile(), projectile) << "nothing was released";
    for (AQTestThrowable* copy : {m_weapon, m_own, m_other}) EXPECT_EQ(copy->m_throwing->GetThrowState(), QTHS_Idle);
}

TEST_F(QWeaponComponentThrowingTest, ACancelAfterTheServersReleaseLeavesTheOtherClientsCopyFlying)
{
    StartServer(2);
    ArmPlayer(3);
    // the other client's copy releases late (as over a slow link): the owner's cancel comes after the
    // server's release but before that copy's
    m_other->m_throwing->m_quickThrowDelay = 1.0f;
    AQProjectile* projectile = m_weapon->m_throwing->GetCachedProjectile();
    ASSERT_TRUE(m_own->m_throwing->StartThrow(QFT_Primary));
    // The server releases at 0.1 s, while the second client's copy waits until 1 s. The cancel
    // sent now falls between the two.
    AdvanceSeconds(0.3f);
    ASSERT_EQ(m_weapon->m_throwing->GetThrowState(), QTHS_WaitingForWeapon) << "the server released";
    ASSERT_EQ(m_other->m_throwing->GetThrowState(), QTHS_Started);
    // The item is already consumed and the server's stone is flying. Passing this cancel on would
    // stop the second client from showing a throw that really happened.
    m_own->CancelThrowAttack();
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_other->m_throwing->GetThrowState(), QTHS_Started) << "the late cancel was not passed on";
    // 2 s after the start, so the late release at 1 s and the flight after it are both over.
    AdvanceSeconds(1.5f);
    AQTestThrownStone* onOther = Cast<AQTestThrownStone>(FindClientObject(1, projectile));
    ASSERT_NE(onOther, nullptr);
    EXPECT_EQ(onOther->m_impacts.Num(), 1) << "the other client flew the throw the server made";
    EXPECT_EQ(m_item->m_itemCount, 2);
}

TEST_F(QWeaponComponentThrowingTest, TheServerRollsThePickupChanceOfAPlayersThrow)
{
    StartServer(1);
    struct FCase
    {
        float Chance;
        bool Claimed;
        bool Expected;
    };
    // Chances of 1 and 0 make the roll certain, and the client claims the opposite each time. A
    // server that believed the claim would fail both rows.
    const FCase cases[] = {{1.0f, false, true}, {0.0f, true, false}};
    AQPawn* pawn = ServerPawn(0);
    pawn->SetActorLocation(FVector::ZeroVector);
    AQTestThrowable* weapon = SpawnWeapon<AQTestThrowable>(pawn);
    GiveThrowableItem(pawn, weapon, 10);
    ASSERT_TRUE(weapon->ActivateItem(pawn, QIST_MainHand, true));
    AdvanceSeconds(0.5f);
    AQTestThrowable* own = FindClientCopy(0, weapon);
    ASSERT_NE(own, nullptr);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Chance);
        // Changed on the server's weapon only, since that is where the roll is made.
        weapon->m_throwing->m_chanceToSpawnPickup = c.Chance;
        FQThrowingWeaponParams record;
        record.m_isQuickThrow = true;
        record.m_throwingLocation = weapon->m_throwing->GetThrowStartLocation(record.m_throwingRotation, true);
        record.m_spawnPickup = c.Claimed;
        own->m_throwing->ServerThrowWeapon(record);
        // Also gives the weapon time to come back, so the second record is not refused as too
        // fast.
        AdvanceSeconds(1.0f);
        EXPECT_EQ(weapon->m_throwing->m_throwingRepData.m_spawnPickup, c.Expected);
    }
}

TEST_F(QWeaponComponentThrowingTest, ALockedTargetIsAimedAtItsBoneFromTheStart)
{
    StartServer(1);
    AQPawn* pawn = ServerPawn(0);
    pawn->SetActorLocation(FVector::ZeroVector);
    AQTestThrowable* weapon = SpawnWeapon<AQTestThrowable>(pawn);
    GiveThrowableItem(pawn, weapon, 2);
    ASSERT_TRUE(weapon->ActivateItem(pawn, QIST_MainHand, true));
    AQPawn* target = SpawnVictim(FVector(800.0f, 200.0f, 0.0f));
    AQPlayerController* player = Cast<AQPlayerController>(pawn->GetController());
    player->m_currentWeaponThrowingTarget = target;
    player->m_weaponThrowingTargetBone = FName("Head");
    const FVector head = target->GetBoneLocation(FName("Head"));
    // Without a real bone position the comparisons below would be made against the origin and say
    // nothing about the bone.
    ASSERT_FALSE(head.IsZero());

    AQTestThrownStone* projectile = Cast<AQTestThrownStone>(weapon->m_throwing->GetCachedProjectile());
    ASSERT_NE(projectile, nullptr);
    FQThrowingWeaponParams record;
    record.m_isQuickThrow = true;
    // A start picked by hand, not the component's. The expected distance and direction are both
    // measured from this point.
    record.m_throwingLocation = FVector(100.0f, 0.0f, 50.0f);
    record.m_currentTarget = target;
    // Launches directly, without StartThrow, its delay or the server's checks, so only the aiming
    // is tested.
    weapon->m_throwing->LaunchProjectile(projectile, record, false);
    EXPECT_EQ(projectile->m_target, head);
    EXPECT_NEAR(projectile->GetMaxTargetDistance(), FVector::Dist(record.m_throwingLocation, head), 0.01f);
    // The dot product of two unit vectors is the cosine of the angle between them. Above 0.999
    // means less than about 2.6 degrees off the line to the head.
    EXPECT_GT(FVector::DotProduct(projectile->GetProjectileMovement()->Velocity.GetSafeNormal(), (head - record.m_throwingLocation).GetSafeNormal()),
              0.999f);

    // without a target the point under the crosshair, up to 1000 ahead, else 5000 ahead
    AQTestThrownStone* other = Cast<AQTestThrownStone>(weapon->SpawnTestProjectile());
    // The target is named both by the controller and by the record, so both are cleared to reach
    // the case without one.
    player->m_currentWeaponThrowingTarget = nullptr;
    record.m_currentTarget = nullptr;
    // A level look along +Y. The trace finds nothing within 1000 units, so the aim point is the
    // eye moved by (0, 5000, 0), as checked below.
    record.m_throwingRotation = FQRotator_NetQuantize(0.0f, 90.0f, 0.0f);
    weapon->m_throwing->LaunchProjectile(other, record, false);
    FVector eye;
    FRotator eyeRotation;
    pawn->GetActorEyesViewPoint(eye, eyeRotation);
    EXPECT_NEAR(FVector::Dist(other->m_target, eye + FVector(0.0f, 5000.0f, 0.0f)), 0.0f, 1.0f);
    // With no target there is no distance to measure, so the component's default is used and not
    // the 5000 units to the aim point.
    EXPECT_FLOAT_EQ(other->GetMaxTargetDistance(), weapon->m_throwing->m_throwDefaultDistance);
}

TEST_F(QWeaponComponentThrowingTest, TheQueueWaitsWithAThrowDuringAThrowAndDropsOtherActions)
{
    StartServer(1);
    AQPawn* pawn = nullptr;
    AQTestThrowable* weapon = ArmAI(pawn, 3);
    UQWeaponComponentThrowing* throwing = weapon->m_throwing;
    struct FCase
    {
        EQQueuedActionType Type;
        int32 Idle;
        int32 Busy;
    };
    // While idle each of the four may run. During a throw another throw waits, a context attack
    // still runs, and melee and reload are dropped.
    const FCase cases[] = {
        {QQA_Throw, QQAR_Execute, QQAR_Wait},
        {QQA_ContextAttack, QQAR_Execute, QQAR_Execute},
        {QQA_Melee, QQAR_Execute, QQAR_Discard},
        {QQA_Reload, QQAR_Execute, QQAR_Discard},
    };
    FQQueuedAction action;
    for (const FCase& c : cases)
    {
        action.m_type = c.Type;
        EXPECT_EQ(throwing->EvaluateQueuedAction(action), c.Idle) << static_cast<int32>(c.Type);
    }
    // No time passes between this start and the second loop, so the answers are those of a throw
    // before its release.
    ASSERT_TRUE(throwing->StartThrow(QFT_Primary));
    for (const FCase& c : cases)
    {
        action.m_type = c.Type;
        EXPECT_EQ(throwing->EvaluateQueuedAction(action), c.Busy) << static_cast<int32>(c.Type);
    }
    // a cancel stops the release
    throwing->CancelThrow();
    AQProjectile* projectile = throwing->GetCachedProjectile();
    // Far past the release due at 0.1 s. The projectile is still hidden, so the pending release
    // was stopped and not just delayed.
    AdvanceSeconds(0.5f);
    EXPECT_TRUE(projectile->IsHidden());
}

TEST_F(QWeaponComponentThrowingTest, AnOwnersFireThrowsThroughItsQueueAndAThrowDuringAThrowWaitsForIt)
{
    StartServer(2);
    ArmPlayer(3);
    AQPawn* ownPawn = FindClientCopy(0, ServerPawn(0));
    // ArmPlayer sets the active weapon in the server's inventory only. The client's own inventory
    // has to be told as well before its fire input is used.
    ownPawn->GetInventory()->SetActiveItemActor(QIST_MainHand, m_own);
    AQPlayerController* ownController = Cast<AQPlayerController>(ownPawn->GetController());
    ASSERT_NE(ownController, nullptr);
    UQActionQueueComponent* queue = ownController->m_actionQueueComponent;
    ASSERT_NE(queue, nullptr);

    // the fire input on the owner's client throws at once, through its queue
    ASSERT_TRUE(m_own->StartFire(QFT_Primary));
    // Checked before any time passes: the queue runs an action at once when it may, and keeps
    // nothing pending.
    EXPECT_EQ(m_own->m_throwing->GetThrowState(), QTHS_Started);
    EXPECT_FALSE(queue->HasPendingAction());
    AdvanceSeconds(0.05f);
    // a second one while the first runs waits; a reload meanwhile is dropped and the throw stays
    ASSERT_TRUE(m_own->StartFire(QFT_Primary));
    ASSERT_TRUE(queue->HasPendingAction());
    EXPECT_EQ(queue->GetPendingAction().m_type, QQA_Throw);
    FQQueuedAction reload;
    reload.m_type = QQA_Reload;
    reload.m_target = m_own;
    // The queue holds one pending action. The reload is discarded during a throw, and discarding
    // it must not push out the throw that waits.
    queue->QueueAction(reload);
    EXPECT_EQ(queue->GetPendingAction().m_type, QQA_Throw);
    // 0.25 s after the first start: the server has released, but the switch time after the release
    // is still running.
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_item->m_itemCount, 2) << "the server threw the first one";
    EXPECT_TRUE(queue->HasPendingAction()) << "the weapon is not back yet";

    // once the weapon is back the waiting throw runs, and the server takes it
    AdvanceSeconds(0.6f);
    EXPECT_FALSE(queue->HasPendingAction());
    // Time for the second throw's start to reach the server and for its release there, which takes
    // the count from 2 to 1.
    AdvanceSeconds(0.3f);
    EXPECT_EQ(m_item->m_itemCount, 1);
    EXPECT_EQ(RefusalLines(""), 0);
}

TEST_F(QWeaponComponentThrowingTest, AnAIVolleyLeavesTheBoneOneProjectileEachDelay)
{
    StartServer(1);
    AQPawn* pawn = nullptr;
    AQTestVolleyThrowable* weapon = ArmAI<AQTestVolleyThrowable>(pawn, 10);
    UQWeaponComponentThrowingAI* throwing = weapon->m_throwing;
    // Three projectiles 0.2 s apart after the usual 0.1 s release: they are due at 0.1, 0.3 and
    // 0.5 s.
    throwing->m_nrOfTimesShouldBeThrown = 3;
    throwing->m_multipleThrowingProjectileDelay = 0.2f;
    throwing->m_throwMultipleProjectileFromBoneName = FName("Hand_L");
    throwing->m_multipleProjectileThrowStartVelocity = FVector(500.0f, 0.0f, 0.0f);
    UQTestThrowListener* listener = NewObject<UQTestThrowListener>(GetTransientPackage());
    listener->m_world = ServerWorld();
    throwing->OnWeaponThrown.AddDynamic(listener, &UQTestThrowListener::OnThrown);

    const float start = ServerWorld()->GetTimeSeconds();
    ASSERT_TRUE(throwing->StartThrow(QFT_Primary));
    // Twice as long as the volley needs, so a fourth projectile would be recorded as well and the
    // count of 3 is exact.
    AdvanceSeconds(1.0f);
    ASSERT_EQ(listener->m_times.Num(), 3);
    EXPECT_NEAR(listener->m_times[0] - start, 0.1f, 0.02f);
    EXPECT_NEAR(listener->m_times[1] - listener->m_times[0], 0.2f, 0.02f);
    EXPECT_NEAR(listener->m_times[2] - listener->m_times[1], 0.2f, 0.02f);
    // Each shot of the volley must be a projectile of its own, not the first one launched again.
    EXPECT_NE(listener->m_projectiles[0], listener->m_projectiles[1]);
    EXPECT_NE(listener->m_projectiles[1], listener->m_projectiles[2]);
    const FVector hand = pawn->GetBoneLocation(FName("Hand_L"));
    // The record's start was replaced by the bone's position. The pawn stands still, so the hand
    // is where it was at the throw.
    EXPECT_NEAR(FVector::Dist(throwing->m_throwingLocalData.m_throwingLocation, hand), 0.0f, 1.0f);

    // a bone the mesh lacks is reported, and the throw starts where the record says
    throwing->m_throwMultipleProjectileFromBoneName = FName("NoSuchBone");
    // Lets the weapon come back from the volley, since StartThrow has to succeed for the unknown
    // bone to be looked up at all.
    AdvanceSeconds(2.0f);
    ASSERT_TRUE(throwing->StartThrow(QFT_Primary));
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(m_log.Contains("INVALID bone name to throw from: NoSuchBone"));
}
