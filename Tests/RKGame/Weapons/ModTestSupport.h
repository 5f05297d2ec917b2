// What the weapon-mod tests share: mod classes of the shapes the cases need (each records the
// events it hears), a weapon with three slots (Barrel, Grip and the hidden Charm), melee and
// durability, and the loopback game to mount, hit and replicate with.
#pragma once

#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/Weapons/WeaponTestSupport.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <initializer_list>

class UMaterialInterface;
class UQDataTable;

// A mod that writes its events into m_events ("attached BP_Gun", "hit Victim", "charge 0.50 no", ...).
class UQTestMod : public UQWeaponModification
{
    DECLARE_CLASS(UQTestMod, UQWeaponModification)
public:
    using Super::Super;
    void OnAttackHit(const FHitResult& hit) override;
    void OnModAttached(AQWeapon* toWeapon) override;
    void OnModDetached(AQWeapon* fromWeapon) override;
    void OnAttackStarted() override { m_events.Add("started"); }
    void OnAttackEnded() override { m_events.Add("ended"); }
    void OnChargeChanged(float chargedAmount, bool currentlyCharged) override;
    void OnTick(float delta) override { ++m_ticks; }
    // m_materials[materialID], none beyond the list
    UMaterialInterface* GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialID) const override;
    int32 Count(const FString& prefix) const;

    TArray<FString> m_events;
    TArray<UMaterialInterface*> m_materials;
    int32 m_ticks = 0;
};

#define DAV_DECLARE_TEST_MOD(Name)                       \
    class Name : public UQTestMod                        \
    {                                                    \
        DECLARE_CLASS(Name, UQTestMod)                   \
    public:                                              \
        explicit Name(const FObjectInitializer& init);   \
    };
DAV_DECLARE_TEST_MOD(UQTestModBarrel)       // Barrel
DAV_DECLARE_TEST_MOD(UQTestModBarrelHeavy)  // Barrel
DAV_DECLARE_TEST_MOD(UQTestModCharm)        // Charm (hidden)
DAV_DECLARE_TEST_MOD(UQTestModFirstHidden)  // Charm, Barrel
DAV_DECLARE_TEST_MOD(UQTestModLaterHidden)  // Scope (no slot), Barrel, Charm
DAV_DECLARE_TEST_MOD(UQTestModNowhere)      // Scope (no slot)
DAV_DECLARE_TEST_MOD(UQTestModGrip)         // Grip, Barrel; feat SteadyHands
DAV_DECLARE_TEST_MOD(UQTestModCharged)      // Barrel; 10 s recharge; feat Shock
DAV_DECLARE_TEST_MOD(UQTestModChargedGrip)  // Grip; 10 s recharge; feats Shock, Bleed
DAV_DECLARE_TEST_MOD(UQTestModPawnFeat)     // Grip; feat Sprinter on the holder
#undef DAV_DECLARE_TEST_MOD

// Slots Barrel, Grip and Charm (hidden), a melee component (no attacks) and durability.
class AQTestModdableWeapon : public AQWeapon
{
    DECLARE_CLASS(AQTestModdableWeapon, AQWeapon)
public:
    explicit AQTestModdableWeapon(const FObjectInitializer& init);
    // the components are reflected so the class defaults keep theirs through a collection
    static void DeclareReflection(FClassBuilder& c);
    UQWeaponComponentModdable* m_mods = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDurability* m_durability = nullptr;
};

class FModNetTest : public FWeaponNetTest
{
protected:
    // The mods' feats (SteadyHands, Shock, Bleed, Sprinter) have rows for the test weapon and the
    // player pawns that hold it.
    void SetUp() override;
    void TearDown() override;
    FQTestFeatTables m_featTables;

    // A record of the class for the slot, with configuration values name=value.
    static FQInventoryWeaponMod Record(UClass* modClass, const char* slot, std::initializer_list<std::pair<const char*, const char*>> configs = {});
    // A modded weapon item with the records, in the inventory, given to the weapon (which mounts them).
    UQInventoryItem_ModdedWeapon* GiveModdedItem(AQInventory* inventory, AQWeapon* weapon, const TArray<FQInventoryWeaponMod>& records = {});
    // A supported-mods table listing the classes.
    UQDataTable* MakeSupportedTable(std::initializer_list<UClass*> classes);
    // A skeletal mesh with the bones (each after its parent; the first is the root) and one material slot.
    static USkeletalMesh* MakeMesh(const char* name, std::initializer_list<std::pair<const char*, const char*>> bonesAndParents);
    // The server's mod in the slot as its test class.
    static UQTestMod* TestMod(const UQWeaponComponentModdable* mods, const char* slot);

private:
    TArray<UObject*> m_rooted;
};
