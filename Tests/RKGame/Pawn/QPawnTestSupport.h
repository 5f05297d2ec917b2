// What the pawn tests share: a pawn class with idle variations, a trait that can take the fire input,
// and a server world of the game (loopback clients optional) that spawns such pawns.
#pragma once

#include "Engine/World.h"
#include "GameFramework/AIController.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "Trait/QTrait.h"
#include "Weapons/QWeapon.h"

class AQTestPawn : public AQPawn
{
    DECLARE_CLASS(AQTestPawn, AQPawn)

public:
    explicit AQTestPawn(const FObjectInitializer& init) : Super(init) { m_maxIdleVariations = 3; }
    bool IsAIControlled() const override { return m_isAIControlledForTest; }
    bool m_isAIControlledForTest = false;
};

// A trait whose fire-input answers the test sets; counts the offers.
class UQTestFireTrait : public UQTrait
{
    DECLARE_CLASS(UQTestFireTrait, UQTrait)

public:
    explicit UQTestFireTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("TestFire");
        m_shouldReplicate = false;
    }
    // stands in for a pairing the server made itself (as an aligned attack keeps its victim)
    bool InteractsWithPawn(const AQPawn* other) const override { return IsTraitRunning() && other && other == m_serverPartner; }
    const AQPawn* m_serverPartner = nullptr;
    bool HandleFireInput(bool& r_stopInput) override
    {
        ++m_offers;
        r_stopInput = m_stops;
        return m_handles;
    }
    bool m_handles = false;
    bool m_stops = false;
    int32 m_offers = 0;
};

// A weapon that records its fire calls and whose busy states, aiming and repair the test sets; its
// muzzle is its actor location.
class AQTestWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestWeapon, AQWeapon)

public:
    using Super::Super;
    bool StartFire(EQFireInputType fireInput, int32 numShots) override
    {
        m_started.Add(fireInput);
        return true;
    }
    void StopFire(EQFireInputType fireInput) override { m_stopped.Add(fireInput); }
    bool CanAim() const override { return m_canAim; }
    bool IsMeleeAttacking() const override { return m_isMeleeAttacking; }
    bool IsReloading() const override { return m_isReloading; }
    bool IsShooting() const override { return m_isShooting; }
    bool CanBeRepaired(bool ignoreResources) const override { return m_canBeRepaired; }
    void StartReload(bool queued) override { ++m_reloadRequests; }
    void OnAimingChanged(bool aiming) override { m_lastAimingEvent = aiming ? 1 : 0; }
    void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        r_location = GetActorLocation();
        r_rotation = GetActorRotation();
    }
    // Gives the weapon a registered shooting component and makes it the active one.
    void AddShootingComponent();

    TArray<uint8> m_started;
    TArray<uint8> m_stopped;
    bool m_canAim = true;
    bool m_isMeleeAttacking = false;
    bool m_isReloading = false;
    bool m_isShooting = false;
    bool m_canBeRepaired = false;
    int32 m_reloadRequests = 0;   // reloads asked for since spawn
    int32 m_lastAimingEvent = -1; // -1 none, else the last aiming-changed value
};

// Counts the inventory-set events it is bound to.
class UQInventorySetListener : public UObject
{
    DECLARE_CLASS(UQInventorySetListener, UObject)

public:
    using Super::Super;
    void OnInventorySet() { ++m_count; }
    int32 m_count = 0;
};

class FQPawnTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override
    {
        FGameFrameworkNetTest::SetUp();
        AQPawn::ResetIdleVariationCounter();
    }

    template <typename T = AQTestPawn>
    T* SpawnPawn(const FVector& location = FVector::ZeroVector)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
    // A running trait of the pawn, foreground or background.
    UQTestFireTrait* AddRunningTrait(AQPawn* pawn, const char* name, bool bForeground)
    {
        UQTestFireTrait* trait = NewObject<UQTestFireTrait>(pawn, UQTestFireTrait::StaticClass(), FName(name));
        trait->m_name = FName(name);
        trait->m_state = bForeground ? QTS_Foreground : QTS_Background;
        pawn->m_traits.Add(trait);
        if (bForeground)
            pawn->m_foregroundTrait = trait;
        else
            pawn->m_backgroundTraits.Add(trait);
        trait->RegisterComponent();  // a component of the pawn, as the pawn's own traits are
        return trait;
    }
    // A weapon in the pawn's inventory slot (spawning the inventory when there is none).
    AQTestWeapon* GiveWeapon(AQPawn* pawn, uint8 slotType)
    {
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        FActorSpawnParameters params;
        params.Owner = pawn;
        AQTestWeapon* weapon = ServerWorld()->SpawnActor<AQTestWeapon>(AQTestWeapon::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        pawn->GetInventory()->SetActiveItemActor(slotType, weapon);
        return weapon;
    }
};
