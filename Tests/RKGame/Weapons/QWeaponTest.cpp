// The weapon actor: its component list and active components, activation with its item, the fire
// routing by input, slot, aiming, magazine and durability, the queued-action answers of its
// components, its attribute formula, context values and card, and its pool hooks.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Components/QActionQueueComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/QMeleeAttack.h"
#include "Net/UnrealNetwork.h"

namespace
{
// The resource a weapon repair consumes in these tests.
class UQTestRepairKit : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRepairKit, UQInventoryItem)
public:
    // Stackable, so the repair test can add and remove kits by count.
    explicit UQTestRepairKit(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};
}
IMPLEMENT_CLASS(UQTestRepairKit, "/Script/RKGameTests", CLASS_None)

// Records the equip states a weapon broadcasts.
class UQTestEquipStateListener : public UObject
{
    DECLARE_CLASS(UQTestEquipStateListener, UObject)
public:
    using Super::Super;
    // States are appended and not overwritten, so a test can check their order and notice a state
    // that was sent twice. It is bound as a dynamic delegate, which is why the listener has to be
    // a UObject.
    void OnStateChanged(EQItemEquipState state) { m_states.Add(state); }
    TArray<EQItemEquipState> m_states;
};
IMPLEMENT_CLASS(UQTestEquipStateListener, "/Script/RKGameTests", CLASS_None)

// A throwing component that takes every start (a remote player's on the server too) and holds it until
// the test ends it: what the weapon and the queue do around a running throw.
class UQTestHeldThrowing : public UQWeaponComponentThrowing
{
    DECLARE_CLASS(UQTestHeldThrowing, UQWeaponComponentThrowing)
public:
    using Super::Super;
    // Nothing is really thrown: the start is counted, the state is set to started and the input is
    // reported as taken. The state stays there until EndThrow(), and it is what the weapon's
    // answers to the action queue depend on.
    bool StartThrow(EQFireInputType fireType) override
    {
        ++m_throwStarts;
        m_throwState = QTHS_Started;
        return true;
    }
    // Just the state changes and nobody is told; a waiting action finds the throw over at a later
    // tick.
    void EndThrow() { m_throwState = QTHS_Idle; }
    int32 GetThrowStarts() const { return m_throwStarts; }
    int32 m_throwStarts = 0;
};
IMPLEMENT_CLASS(UQTestHeldThrowing, "/Script/RKGameTests", CLASS_None)

class QWeaponTest : public FWeaponNetTest
{
protected:
    // Both holders get an inventory because HeldWeapon() and GiveReserve() use it without a check.
    // The player's pawn may have one already, so it is asked first.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        m_player = ServerPawn(0);
        if (!m_player->GetInventory()) m_player->SpawnInventory();
        m_ai = SpawnAIWithRow(nullptr);
        m_ai->SpawnInventory();
    }
    // A weapon held by holder with a weapon item in the holder's inventory (magazine and reserve
    // as given), activated for the slot.
    AQTestScriptedWeapon* HeldWeapon(AQPawn* holder, uint8 slot = QIST_MainHand)
    {
        // Components are added by the tests afterwards. A test that needs the weapon drawn then
        // calls Activate() itself, so that the activation reaches those components too.
        AQTestScriptedWeapon* weapon = SpawnWeapon<AQTestScriptedWeapon>(holder);
        // The reserve is 0, so a test that needs bullets adds them with GiveReserve() or loads the
        // magazine.
        GiveWeaponItem(holder->GetInventory(), weapon, 0);
        holder->GetInventory()->SetActiveItemActor(slot, weapon);
        return weapon;
    }
    void GiveReserve(AQPawn* holder, int32 count)
    {
        // This is the plain ammunition, the class that the weapon item made by HeldWeapon() names
        // as its ammo.
        holder->GetInventory()->AddInventoryItemFromClass(UQInventoryItem_Ammo::StaticClass(), count, false, false, 0, false);
    }
    // A failed activation is reported, but the assertion leaves just this helper and the test runs
    // on.
    void Activate(AQWeapon* weapon, AQPawn* holder, uint8 slot = QIST_MainHand) { ASSERT_TRUE(weapon->ActivateItem(holder, slot, true)); }
    // The queue belongs to the player and not to the pawn or the weapon, so the AI's weapons do
    // without it.
    UQActionQueueComponent* PlayerQueue() const { return ServerPlayer(0)->m_actionQueueComponent; }

    AQTestDamagePlayerPawn* m_player = nullptr;
    AQPawnAI* m_ai = nullptr;
};

// ---------------------------------------------------------------------------------------------
// components

TEST_F(QWeaponTest, ComponentsJoinTheListOnceInTheOrderTheyRegister)
{
    // The weapon starts without components, so the list holds exactly what is added below, in that
    // order.
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    UQWeaponComponentAmmo* ammo = AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
    UQWeaponComponentShooting* shooting = AddComponent<UQWeaponComponentShooting>(weapon, "Shooting");
    UQWeaponComponentCrosshair* crosshair = AddComponent<UQWeaponComponentCrosshair>(weapon, "Crosshair");
    EXPECT_EQ(weapon->GetWeaponComponents(), (TArray<UQWeaponComponent*>{ammo, shooting, crosshair}));
    // A component learns its weapon when it registers and reaches the pawn through it.
    EXPECT_EQ(crosshair->GetOwningWeapon(), weapon);
    EXPECT_EQ(crosshair->GetOwningPawn(), m_player);

    // again: once, at the end
    weapon->RegisterWeaponComponent(ammo);
    EXPECT_EQ(weapon->GetWeaponComponents(), (TArray<UQWeaponComponent*>{shooting, crosshair, ammo}));

    // a second shooting component is a content error: refused, the first one stays
    UQWeaponComponentShooting* second = AddComponent<UQWeaponComponentShooting>(weapon, "SecondShooting");
    // The refused component is created all the same; it is just left out of the list, and
    // GetShootingComponent() still gives the first one.
    EXPECT_TRUE(m_log.Contains("Only 1 shooting component per weapon allowed!", "LogQWeapon", ELogVerbosity::Error));
    EXPECT_FALSE(weapon->GetWeaponComponents().Contains(second));
    EXPECT_EQ(weapon->GetShootingComponent(), shooting);

    // leaving the list keeps the active pointer
    weapon->ActivateComponentShooting(shooting);
    // Unregistering takes the component off the list and clears its weapon. Code that uses the
    // active component must therefore not assume that it is still listed or still knows its
    // weapon.
    shooting->UnregisterComponent();
    EXPECT_FALSE(weapon->GetWeaponComponents().Contains(shooting));
    EXPECT_EQ(shooting->GetOwningWeapon(), nullptr);
    EXPECT_EQ(weapon->GetActiveShootingComponent(), shooting);
}

TEST_F(QWeaponTest, EachComponentRegistersItsAttributesOnTheWeapon)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    UQGameplayAttributeComponent* attributes = weapon->m_gameplayAttributeComponent;
    using namespace QGameplayNames;
    // These five are there before any component is added, so they come with the weapon itself.
    for (const FName& name : {WeaponAimedFOV, WeaponAimedFOVBlendInTime, WeaponAimedFOVBlendOutTime, WeaponCameraRotationAimingScale, PawnAccuracyRegenRateModifier})
        EXPECT_NE(attributes->FindAttribute(name), nullptr) << *name.ToString();
    const int32 before = attributes->GetAttributes().Num();
    AddComponent<UQWeaponComponentCrosshair>(weapon, "Crosshair");
    EXPECT_EQ(attributes->GetAttributes().Num(), before);  // the crosshair registers none

    UQWeaponComponentDurability* durability = AddComponent<UQWeaponComponentDurability>(weapon, "Durability");
    AddComponent<UQWeaponComponentDamage>(weapon, "Damage");
    AddComponent<UQWeaponComponentMelee>(weapon, "Melee");
    AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
    // The names belong to the four components just added. A component that stops registering one
    // of its attributes fails here by name.
    for (const FName& name : {WeaponDamageBonus, WeaponStabilityDamageBonus, WeaponCritDamageChanceBonus, WeaponCritDamageModifierBonus,
                              MeleeWeaponRetriggerScale, MeleeWeaponAttackSpeedScale, MeleeWeaponFatalAttackSpeedScale, AmmoWeaponMaxAmmoPerMagazine,
                              AmmoWeaponReloadTime, AmmoWeaponPrepareReloadTime, AmmoWeaponFinishReloadTime, DurableWeaponRepairTime})
        EXPECT_NE(attributes->FindAttribute(name), nullptr) << *name.ToString();
    // Starting from 0 shows that the 100 comes from the attribute and not from the value passed
    // in.
    float value = 0.0f;
    ASSERT_TRUE(attributes->QueryAttributeForValue(DurableWeaponMaxDurability, nullptr, value));
    EXPECT_FLOAT_EQ(value, 100.0f);  // its base is the component's maximum
    EXPECT_FLOAT_EQ(durability->CalcCurrentDurability(), 100.0f);
}

TEST_F(QWeaponTest, OnlyARegisteredComponentBecomesTheActiveOneOfItsKind)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    // Two melee components may be registered at once, unlike shooting components; just one of them
    // is the active one.
    UQWeaponComponentMelee* first = AddComponent<UQWeaponComponentMelee>(weapon, "First");
    UQWeaponComponentMelee* second = AddComponent<UQWeaponComponentMelee>(weapon, "Second");
    // The other weapon has the same holder, so what rules its components out is the weapon they
    // are registered with and not the pawn.
    AQTestScriptedWeapon* other = HeldWeapon(m_player, QIST_OffHand);
    UQWeaponComponentMelee* foreign = AddComponent<UQWeaponComponentMelee>(other, "Foreign");
    UQWeaponComponentShooting* foreignShooting = AddComponent<UQWeaponComponentShooting>(other, "ForeignShooting");
    UQWeaponComponentThrowing* foreignThrowing = AddComponent<UQWeaponComponentThrowing>(other, "ForeignThrowing");

    weapon->ActivateComponentMelee(first);
    EXPECT_EQ(weapon->GetActiveMeleeComponent(), first);
    EXPECT_TRUE(first->IsActive());
    // Switching turns the old component off as well as the new one on, so the two do not run side
    // by side.
    weapon->ActivateComponentMelee(second);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(second->IsActive());
    weapon->ActivateComponentMelee(second);  // again: off and on
    EXPECT_TRUE(second->IsActive());

    // A refusal leaves things as they were: the active melee component stays, and the other two
    // kinds stay at null. Each kind logs its own message, with shooting as a warning and the other
    // two as errors.
    weapon->ActivateComponentMelee(foreign);
    weapon->ActivateComponentShooting(foreignShooting);
    weapon->ActivateComponentThrowing(foreignThrowing);
    EXPECT_EQ(weapon->GetActiveMeleeComponent(), second);
    EXPECT_EQ(weapon->GetActiveShootingComponent(), nullptr);
    EXPECT_EQ(weapon->GetActiveThrowingComponent(), nullptr);
    EXPECT_TRUE(m_log.Contains("AQWeapon::ActivateComponentMelee() cannot activate melee component because it is not registered with this weapon!",
                               "LogQWeapon", ELogVerbosity::Error));
    EXPECT_TRUE(m_log.Contains("AQWeapon::ActivateComponentShooting() cannot activate shooting component because it is not registered with this weapon!",
                               "LogQWeapon", ELogVerbosity::Warning));
    EXPECT_TRUE(m_log.Contains(FString::Printf("AQWeapon::ActivateComponentThrowing() '%s': cannot activate throwing component because it is not "
                                               "registered with this weapon!",
                                               *weapon->GetName()),
                               "LogQWeapon", ELogVerbosity::Error));
}

TEST_F(QWeaponTest, TheNextShootingComponentIsTheWeaponsShootingComponentWhenNoneIsActive)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
    UQWeaponComponentShooting* shooting = AddComponent<UQWeaponComponentShooting>(weapon, "Shooting");
    // No component is active yet, so the weapon falls back to the one it has registered.
    weapon->ActivateNextShootingComponent();
    EXPECT_EQ(weapon->GetActiveShootingComponent(), shooting);
    EXPECT_TRUE(shooting->IsActive());
    weapon->ActivateNextShootingComponent();  // the only one is active already: nothing changes
    EXPECT_EQ(weapon->GetActiveShootingComponent(), shooting);
    EXPECT_TRUE(shooting->IsActive());
}

// ---------------------------------------------------------------------------------------------
// activation

TEST_F(QWeaponTest, ActivationNeedsAPawnOfOursAndTellsTheWeaponThenEachComponent)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    UQTestEventComponent* a = AddComponent<UQTestEventComponent>(weapon, "A");
    UQTestEventComponent* b = AddComponent<UQTestEventComponent>(weapon, "B");
    // Without a pawn the call fails before the weapon or a component hears of it, so there is
    // nothing to undo.
    EXPECT_FALSE(weapon->ActivateItem(nullptr, QIST_MainHand, true));
    EXPECT_TRUE(m_log.Contains(FString::Printf("Attempting to activate weapon with no pawn: %s", *weapon->GetName()), "LogQWeapon", ELogVerbosity::Error));
    EXPECT_TRUE(weapon->m_events.IsEmpty());
    EXPECT_FALSE(a->IsActive());
    // Puts the weapon away and clears the record, so that the activation below starts from a known
    // state.
    weapon->DeactivateItem();
    weapon->m_events.Reset();

    ASSERT_TRUE(weapon->ActivateItem(m_player, QIST_MainHand, true));
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_TRUE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    // The weapon is told first and then the components in the order they registered. Component
    // code can therefore count on the weapon's own activation having run.
    EXPECT_EQ(weapon->m_events, (TArray<FString>{"weapon activated", "A activated", "B activated"}));
    EXPECT_TRUE(weapon->ActivateItem(m_player, QIST_MainHand, true));  // the same slot: nothing again
    EXPECT_EQ(weapon->m_events.Num(), 3);

    weapon->m_events.Reset();
    weapon->DeactivateItem();
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Deactivated);
    EXPECT_FALSE(a->IsActive());
    // Deactivation keeps the same order, weapon first, and does not reverse it.
    EXPECT_EQ(weapon->m_events, (TArray<FString>{"weapon deactivated", "A deactivated", "B deactivated"}));
    weapon->DeactivateItem();  // not active: the components hear nothing
    EXPECT_EQ(weapon->m_events.Num(), 3);
}

TEST_F(QWeaponTest, AnEquipTimeDrawsTheWeaponAfterItAndHolsteringStopsIt)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    // Given a duration, PlayActivation() returns it and leaves the weapon in the activating state;
    // a timer takes it to activated.
    weapon->m_equipProcessDuration = 0.5f;
    UQTestEquipStateListener* listener = NewObject<UQTestEquipStateListener>(weapon);
    weapon->EquipItemStateChanged.AddDynamic(listener, &UQTestEquipStateListener::OnStateChanged);
    EXPECT_FLOAT_EQ(weapon->PlayActivation(false, true), 0.5f);
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Activating);
    // The weapon is already in hand here, but fire is refused until the state is activated.
    EXPECT_FALSE(weapon->StartFire(QFT_Primary));  // not drawn yet
    // 0.6 s is past the 0.5 s of the draw, so the timer has fired.
    AdvanceSeconds(0.6f);
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Activated);
    // The whole list is compared, so a state that is skipped or broadcast twice fails too.
    EXPECT_EQ(listener->m_states, (TArray<EQItemEquipState>{IES_Activating, IES_Activated}));

    // drawn again and put away before the time is up: the late timer draws nothing
    weapon->DeactivateItem();
    weapon->PlayActivation(false, true);
    weapon->DeactivateItem();
    // Waits until the second draw's 0.5 s would have ended. A timer that did not heed the
    // holstering would show as activated here.
    AdvanceSeconds(0.6f);
    EXPECT_EQ(weapon->GetCurrentItemEquipState(), IES_Deactivated);
}

// ---------------------------------------------------------------------------------------------
// fire routing

TEST_F(QWeaponTest, FireGoesToTheActiveComponentByKindAimingAndWhoControlsThePawn)
{
    // The flags say which components are made active and the last three numbers say what must have
    // run. Shooting comes before melee when both are active, aiming turns a melee weapon's fire
    // into a throw if it can throw, and a script that takes the input comes before all of them.
    struct FCase
    {
        const char* Name;
        bool Player;  // held by the (remote) player, else by the AI
        bool Shooting;
        bool Melee;
        bool Throwing;
        bool Aiming;
        bool Consume;
        // what ran
        int32 Shots;
        int32 Swings;
        int32 Throws;
    };
    const FCase cases[] = {
        {"an AI's shooting weapon shoots", false, true, true, false, false, false, 1, 0, 0},
        {"a remote player's shooting weapon shoots on the server", true, true, false, false, false, false, 1, 0, 0},
        {"an AI swings", false, false, true, true, false, false, 0, 1, 0},
        {"a player's swing goes through the action queue", true, false, true, false, false, false, 0, 1, 0},
        {"an aimed melee weapon with a throwing component throws", false, false, true, true, true, false, 0, 0, 1},
        {"a player's throw goes through the action queue", true, false, true, true, true, false, 0, 0, 1},
        {"an aimed melee weapon without one does nothing", false, false, true, false, true, false, 0, 0, 0},
        {"a script that takes the input leaves nothing to do", false, true, true, true, false, true, 0, 0, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The player's pawn is driven by a remote client while the AI is run by the server, which
        // is why the same weapon is tried with both.
        AQPawn* holder = c.Player ? static_cast<AQPawn*>(m_player) : m_ai;
        AQTestScriptedWeapon* weapon = HeldWeapon(holder);
        // Five rounds are loaded because an empty magazine could turn the shot into a reload,
        // which is tested on its own further down.
        AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo")->SetAmmoInMagazine(5, false);
        UQWeaponComponentShooting* shooting = AddComponent<UQWeaponComponentShooting>(weapon, "Shooting");
        UQWeaponComponentMelee* melee = AddMelee(weapon, {FName("Swing")});
        // The test's component accepts a start for the remote player as well, so the player's case
        // can be counted on the server.
        UQTestHeldThrowing* throwing = AddComponent<UQTestHeldThrowing>(weapon, "Throwing");
        // All three components are always on the weapon, and just the ones named by the case are
        // made active. The counters below would thus also show fire going to an inactive one.
        if (c.Shooting) weapon->ActivateComponentShooting(shooting);
        if (c.Melee) weapon->ActivateComponentMelee(melee);
        if (c.Throwing) weapon->ActivateComponentThrowing(throwing);
        weapon->m_consumeFire = c.Consume;
        holder->m_isAiming = c.Aiming;
        // The flag is written directly and replicates by push model, so the change has to be
        // marked by hand to be sent.
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, holder);
        Activate(weapon, holder);
        // True means that the input was dealt with and not that an attack began: the last two
        // cases expect it as well, although nothing runs.
        EXPECT_TRUE(weapon->StartFire(QFT_Primary));
        EXPECT_EQ(shooting->GetShotRequests(), c.Shots);
        EXPECT_EQ(melee->GetMeleeBegins(), c.Swings);
        EXPECT_EQ(throwing->GetThrowStarts(), c.Throws);
        // The two pawns are shared between the cases, so the aim is reset and the weapon removed;
        // a leftover aim would turn the next swing into a throw.
        holder->m_isAiming = false;
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, holder);
        weapon->DeactivateItem();
        weapon->Destroy();
    }
}

TEST_F(QWeaponTest, AnEmptyMagazineWithAReserveBecomesAReload)
{
    struct FCase
    {
        const char* Name;
        int32 Magazine;   // stored in the item, loaded on activation
        int32 Inventory;  // bullets the inventory holds
        // The reserve is what the inventory holds less what is loaded: with 20 bullets and 3 in
        // the magazine it is 17.
        int32 Reserve;    // what is not loaded
        bool ExpectReload;
    };
    const FCase cases[] = {
        {"empty with a reserve reloads and fires nothing", 0, 20, 20, true},
        {"empty without a reserve fires (empty)", 0, 0, 0, false},
        {"a loaded magazine fires", 3, 20, 17, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A new AI per case starts with an empty inventory, so bullets from an earlier case cannot
        // count as a reserve.
        AQPawnAI* holder = SpawnAIWithRow(nullptr, FVector(0.0f, 900.0f, 100.0f));
        holder->SpawnInventory();
        GiveReserve(holder, c.Inventory);
        AQTestScriptedWeapon* weapon = HeldWeapon(holder);
        // Has to be set before Activate(), which loads the component's magazine from the item.
        Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem())->m_ammoInMagazine = c.Magazine;
        UQWeaponComponentAmmo* ammo = AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
        // Larger than any magazine in the table, so the 3 rounds are not cut down.
        ammo->m_maxAmmoPerMagazine = 10;
        ammo->m_reloadTime = 1.0f;  // still reloading when asked
        UQWeaponComponentShooting* shooting = AddComponent<UQWeaponComponentShooting>(weapon, "Shooting");
        weapon->ActivateComponentShooting(shooting);
        Activate(weapon, holder);
        EXPECT_EQ(ammo->GetAmmoInMagazine(), c.Magazine);
        EXPECT_EQ(weapon->GetAmmoInReserve(), c.Reserve);
        weapon->StartFire(QFT_Primary);
        // A reload and a shot exclude each other here: the press that starts the reload makes no
        // shot request. With no reserve there is nothing to reload, and the empty weapon still
        // gets its request.
        EXPECT_EQ(ammo->GetReloadStarts(), c.ExpectReload ? 1 : 0);
        EXPECT_EQ(weapon->IsReloading(), c.ExpectReload);
        EXPECT_EQ(shooting->GetShotRequests(), c.ExpectReload ? 0 : 1);
    }
}

TEST_F(QWeaponTest, TheOffHandsSecondaryInputIsItsPrimaryAttackExceptForFists)
{
    // All cases press the secondary input. It is turned into the primary one when the slot is the
    // off hand and the type is not fists; either condition alone is not enough.
    const struct
    {
        const char* Name;
        uint8 Slot;
        QE_WeaponType Type;
        EQFireInputType Expected;
    } cases[] = {
        {"an off-hand weapon", QIST_OffHand, QWT_Melee_1Handed, QFT_Primary},
        {"fists in the off hand", QIST_OffHand, QWT_Melee_Fists, QFT_Secondary},
        {"a main-hand weapon", QIST_MainHand, QWT_Melee_1Handed, QFT_Secondary},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestScriptedWeapon* weapon = HeldWeapon(m_ai, c.Slot);
        weapon->m_weaponType = c.Type;
        UQWeaponComponentMelee* melee = AddMelee(weapon, {FName("Swing")});
        weapon->ActivateComponentMelee(melee);
        // The slot has to match the one given to HeldWeapon(), because the change of input depends
        // on it.
        Activate(weapon, m_ai, c.Slot);
        weapon->StartFire(QFT_Secondary);
        // Asserted first, since the input type checked next means something only once an attack
        // has begun.
        ASSERT_EQ(melee->GetMeleeBegins(), 1);
        EXPECT_EQ(melee->GetCurrentAttackInputType(), c.Expected);
        weapon->DeactivateItem();
        weapon->Destroy();
    }
}

TEST_F(QWeaponTest, ABrokenMeleeWeaponAsksForTheRepairWhenTheResourceIsThere)
{
    // The repair is asked for only when the inventory holds this resource, so its class is set
    // once for all cases.
    m_player->GetInventory()->m_defaultRepairResource = UQTestRepairKit::StaticClass();
    struct FCase
    {
        const char* Name;
        // The item stores durability as a fraction: 0.004 of 100 is 0.4 points and counts as
        // broken, while 0.01 is one whole point and does not.
        float Fraction;  // of 100 points
        int32 Kits;
        bool ExpectRepair;
    };
    const FCase cases[] = {
        {"0.4 points with a kit: the repair", 0.004f, 1, true},
        {"a point left is not broken", 0.01f, 1, false},
        {"broken without a kit: it attacks", 0.004f, 0, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQInventory* inventory = m_player->GetInventory();
        // Clears a kit left by an earlier case; the inventory is shared and the last case needs it
        // to be empty.
        inventory->RemoveInventoryItemFromClass(UQTestRepairKit::StaticClass(), 100, false);
        if (c.Kits > 0) inventory->AddInventoryItemFromClass(UQTestRepairKit::StaticClass(), c.Kits, false, false, 0, false);
        AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
        // Written before the component is added and the weapon activated, because activation
        // already acts on the durability.
        Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem())->m_currentWeaponDurabilityPercentage = c.Fraction;
        UQWeaponComponentMelee* melee = AddMelee(weapon, {FName("Swing")});
        AddComponent<UQWeaponComponentDurability>(weapon, "Durability");
        weapon->ActivateComponentMelee(melee);
        // The pawn's counter runs on through all cases, so each case measures from here.
        const int32 repairsBefore = m_player->m_repairProcessEvents;
        Activate(weapon, m_player);
        // becoming active asks for the repair at once (the remote player's server copy has a player)
        const int32 onActivation = m_player->m_repairProcessEvents - repairsBefore;
        weapon->StartFire(QFT_Primary);
        // The activation's request is subtracted as well. With a kit the broken weapon therefore
        // asks twice in all, once when drawn and once when fired.
        const int32 onFire = m_player->m_repairProcessEvents - repairsBefore - onActivation;
        EXPECT_EQ(onActivation, c.ExpectRepair ? 1 : 0);
        EXPECT_EQ(onFire, c.ExpectRepair ? 1 : 0);
        // The request takes the place of the swing. Without a kit no request is made and the
        // broken weapon still attacks.
        EXPECT_EQ(melee->GetMeleeBegins(), c.ExpectRepair ? 0 : 1);
        weapon->DeactivateItem();
        weapon->Destroy();
    }
}

TEST_F(QWeaponTest, ReleasingTheInputStopsShootingAndEndsARepeatingAttack)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_ai);
    UQWeaponComponentShooting* shooting = AddComponent<UQWeaponComponentShooting>(weapon, "Shooting");
    // Two attacks that are set up alike except for the repeating flag, so the difference after the
    // release comes from that flag.
    UQWeaponComponentMelee* melee = AddMelee(weapon, {FName("Saw"), FName("Chop")});
    GiveMeleeTrait(m_ai);
    UQMeleeAttack* repeating = Cast<UQMeleeAttack>(melee->GetMeleeAttackByName(FName("Saw")));
    UQMeleeAttack* single = Cast<UQMeleeAttack>(melee->GetMeleeAttackByName(FName("Chop")));
    ASSERT_TRUE(repeating && single);
    repeating->m_arcName = FName("Saw");
    repeating->m_repeatingAttack = true;
    single->m_arcName = FName("Chop");
    weapon->ActivateComponentShooting(shooting);
    weapon->ActivateComponentMelee(melee);
    Activate(weapon, m_ai);
    // Started directly on the component, which needs no ammo component and leaves StopFire() as
    // the step being tested.
    shooting->BeginShooting(0, 1, QFT_Primary);
    weapon->StopFire(QFT_Primary);
    EXPECT_FALSE(weapon->IsShooting());

    for (UQMeleeAttack* attack : {repeating, single})
    {
        SCOPED_TRACE(*attack->m_arcName.ToString());
        // The attack is first chosen by name and then begun; both the running and the requested
        // state are checked before the release.
        ASSERT_TRUE(melee->RequestAttackByName(attack->m_arcName, nullptr, true));
        melee->BeginMelee(QFT_Primary);
        TickFrames(1);  // the attack state is taken over at the next tick
        ASSERT_TRUE(melee->IsAttackRunning() && melee->IsAttackRequested());
        melee->RequestAttackByName(attack->m_arcName, nullptr, false);  // the next one of the chain
        weapon->StopFire(QFT_Primary);
        // Letting go ends the repeating attack at once, while the single one runs on to its own
        // end.
        EXPECT_EQ(melee->IsAttackRunning(), !attack->m_repeatingAttack);
        // The single attack would still be running after its check, and the component serves both
        // passes.
        melee->CancelMelee();
    }
}

TEST_F(QWeaponTest, TheWeaponAnswersTheQueueWithItsComponentsFirstObjection)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    // The crosshair comes first in the list and has no objection, so the weapon has to ask on
    // until it reaches the throwing component.
    AddComponent<UQWeaponComponentCrosshair>(weapon, "Crosshair");
    UQTestHeldThrowing* throwing = AddComponent<UQTestHeldThrowing>(weapon, "Throwing");
    FQQueuedAction reload;
    reload.m_type = QQA_Reload;
    FQQueuedAction throwAgain;
    throwAgain.m_type = QQA_Throw;
    FQQueuedAction contextAttack;
    contextAttack.m_type = QQA_ContextAttack;
    // 0 means no objection, and with no throw running a reload gets it.
    EXPECT_EQ(weapon->EvaluateQueuedAction(reload), 0);
    throwing->StartThrow(QFT_Primary);
    // During a throw another throw gets 1, which CheckQueuedAction() turns into waiting. A reload
    // gets 2, which the next test shows being refused, and a context attack is not held up at all.
    EXPECT_EQ(weapon->EvaluateQueuedAction(throwAgain), 1);
    EXPECT_EQ(weapon->EvaluateQueuedAction(reload), 2);
    EXPECT_EQ(weapon->EvaluateQueuedAction(contextAttack), 0);
    EXPECT_EQ(weapon->CheckQueuedAction(throwAgain), QQAR_Wait);
}

TEST_F(QWeaponTest, AThrowQueuedDuringAThrowWaitsForItAndAReloadIsDropped)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    UQWeaponComponentMelee* melee = AddComponent<UQWeaponComponentMelee>(weapon, "Melee");
    UQTestHeldThrowing* throwing = AddComponent<UQTestHeldThrowing>(weapon, "Throwing");
    weapon->ActivateComponentMelee(melee);
    weapon->ActivateComponentThrowing(throwing);
    Activate(weapon, m_player);
    // Aiming is what makes the fire below a throw; without it the active melee component would
    // swing.
    m_player->m_isAiming = true;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawn, m_isAiming, m_player);
    UQActionQueueComponent* queue = PlayerQueue();
    ASSERT_NE(queue, nullptr);

    weapon->StartFire(QFT_Primary);  // the player's throw goes through the queue and runs at once
    EXPECT_EQ(throwing->GetThrowStarts(), 1);
    weapon->StartFire(QFT_Primary);  // a second one while the first flies: pending
    EXPECT_EQ(throwing->GetThrowStarts(), 1);
    ASSERT_TRUE(queue->HasPendingAction());
    EXPECT_EQ(queue->GetPendingAction().m_type, QQA_Throw);
    FQQueuedAction reload;
    reload.m_type = QQA_Reload;
    reload.m_target = weapon;
    // The order is the point: the throw is already waiting, and a refused action must not push it
    // out of the queue.
    queue->QueueAction(reload);  // refused while throwing; the pending throw stays
    EXPECT_EQ(queue->GetPendingAction().m_type, QQA_Throw);
    // The pending throw is looked at again as frames pass, and must not start while the first one
    // is held.
    TickFrames(3);
    EXPECT_EQ(throwing->GetThrowStarts(), 1);

    throwing->EndThrow();
    // One tick is enough: the queue finds the throw over, starts the waiting one and is empty
    // again.
    Tick();
    EXPECT_EQ(throwing->GetThrowStarts(), 2);
    EXPECT_FALSE(queue->HasPendingAction());
}

// ---------------------------------------------------------------------------------------------
// attributes, context and card

TEST_F(QWeaponTest, TheAttributeFormulaSumsThePartsOfTheHoldersAndTheWeaponsComponents)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    // The holder and the weapon each have their own attribute component, and the formula takes its
    // parts from both.
    UQGameplayAttributeComponent* pawnAttributes = m_player->GetGameplayAttributeComponent();
    UQGameplayAttributeComponent* weaponAttributes = weapon->m_gameplayAttributeComponent;
    const FName both("TestBoth");
    const FName weaponOnly("TestWeaponOnly");
    const FName nobody("TestNobody");
    pawnAttributes->AddAttribute(both, 0.0f);
    weaponAttributes->AddAttribute(both, 0.0f);
    weaponAttributes->AddAttribute(weaponOnly, 0.0f);
    // Three kinds of modifier are used: "+4" is added to the value, "+50%" joins a shared sum of
    // percentages, and "+10%%" multiplies the result on its own.
    pawnAttributes->AddAttributeModifier("AM(TestBoth +4)", FName("Test"));
    pawnAttributes->AddAttributeModifier("AM(TestBoth +50%)", FName("Test"));
    weaponAttributes->AddAttributeModifier("AM(TestBoth +6)", FName("Test"));
    weaponAttributes->AddAttributeModifier("AM(TestBoth +50%)", FName("Test"));
    weaponAttributes->AddAttributeModifier("AM(TestBoth +10%%)", FName("Test"));
    weaponAttributes->AddAttributeModifier("AM(TestWeaponOnly +20%)", FName("Test"));

    // For the first name, (1 + 0.5 + 0.5) * (10 + 4 + 6) * 1.1 = 44; the two halves add up to a
    // factor of 2 and are not multiplied with each other. The second is (1 + 0.2) * 10 = 12. A
    // name that neither side has answers false and leaves the 10 as it was.
    const struct
    {
        FName Name;
        bool ExpectAnswer;
        float Expected;
    } cases[] = {
        {both, true, (1.0f + 1.0f) * (10.0f + 10.0f) * 1.1f},
        {weaponOnly, true, 12.0f},
        {nobody, false, 10.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(*c.Name.ToString());
        float value = 10.0f;
        EXPECT_EQ(weapon->QueryAttribute(c.Name, nullptr, value), c.ExpectAnswer);
        EXPECT_NEAR(value, c.Expected, 1e-4f);
        float same = 10.0f;
        // Gives the same number without saying whether an attribute was found, so an unknown name
        // simply returns the input.
        weapon->GetGameplayAttributeValue(c.Name, nullptr, same);
        EXPECT_FLOAT_EQ(same, value);
    }
    // a weapon attribute and a pawn-wide one of other names act together
    float value = 10.0f;
    // The first name is looked up on the weapon and the second on the pawn: (1 + 0.2 + 0.5) * (10
    // + 4) = 23.8. The weapon's own modifiers of the second name (+6, +50% and +10%%) stay out of
    // it.
    EXPECT_TRUE(weapon->AdjustValueByAttributes(weaponOnly, both, nullptr, value));
    EXPECT_NEAR(value, (1.0f + 0.2f + 0.5f) * (10.0f + 4.0f), 1e-4f);
    value = 10.0f;
    // False when neither name is known, and the value is not touched.
    EXPECT_FALSE(weapon->AdjustValueByAttributes(nobody, nobody, nullptr, value));
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(QWeaponTest, TheWeaponsConditionsFollowItsType)
{
    // The numbers are sums of bits. 1 is set for the firearms and the crossbow, 2 for melee; the
    // crossbow adds 16 (17), one-handed melee adds 128 (130) and both two-handed kinds add 256
    // (258). Fists and kicks have the plain melee bit, and no type or a special weapon gives 0.
    const struct
    {
        QE_WeaponType Type;
        uint32 Bits;
    } cases[] = {
        {QWT_None, 0},           {QWT_Pistol, 1},           {QWT_AssaultRifle, 1},          {QWT_Shotgun, 1},
        {QWT_Crossbow, 17},      {QWT_Melee_1Handed, 130},  {QWT_Melee_2HandedLight, 258}, {QWT_Melee_2HandedHeavy, 258},
        {QWT_Melee_Fists, 2},    {QWT_Kick, 2},             {QWT_SpecialWeapon, 0},
    };
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.Type));
        weapon->m_weaponType = c.Type;
        EXPECT_EQ(weapon->GetWeaponConditions(), c.Bits);
    }
    weapon->m_weaponType = QWT_Crossbow;
    weapon->m_rpgWeaponId = FName("Bolter");
    weapon->m_cachedRPGDamageType = FName("Pierce");
    QGameplayContextInformation context;
    // The values are filed under the two names passed in, so they have to be looked up with the
    // same pair.
    weapon->AddGameplayConextInfo(context, QGameplayNames::Attacker, QGameplayNames::OffHand, true);
    const QGameplayContextValue* id = context.FindValue(QGameplayNames::WeaponID, QGameplayNames::Attacker, QGameplayNames::OffHand);
    const QGameplayContextValue* type = context.FindValue(QGameplayNames::DamageType, QGameplayNames::Attacker, QGameplayNames::OffHand);
    const QGameplayContextValue* conditions = context.FindValue(QGameplayNames::WeaponConditions, QGameplayNames::Attacker, QGameplayNames::OffHand);
    ASSERT_TRUE(id && type && conditions);
    EXPECT_EQ(id->GetNameValue(), FName("Bolter"));
    EXPECT_EQ(type->GetNameValue(), FName("Pierce"));
    EXPECT_EQ(conditions->GetBitFieldValue(), 17u);
    // With false as the last argument the damage type is left out, although the weapon still has
    // one cached.
    QGameplayContextInformation withoutType;
    weapon->AddGameplayConextInfo(withoutType, NAME_None, NAME_None, false);
    EXPECT_EQ(withoutType.FindValue(QGameplayNames::DamageType), nullptr);
}

TEST_F(QWeaponTest, TheDamageTypesNameIsCachedFromTheDamageComponentAtStart)
{
    AQTestDamageWeapon* weapon = SpawnWeapon<AQTestDamageWeapon>(m_player);
    EXPECT_EQ(weapon->m_cachedRPGDamageType, FName("SomeDamage"));  // the blunt test type keeps the default name
    // This weapon has no damage component, so there is no name to cache and the field stays none.
    AQTestScriptedWeapon* withoutDamage = HeldWeapon(m_player);
    EXPECT_TRUE(withoutDamage->m_cachedRPGDamageType.IsNone());
}

TEST_F(QWeaponTest, TheCardJoinsTheExtraLinesAndAsksTheComponents)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    weapon->m_weaponType = QWT_AssaultRifle;
    weapon->m_aimedFOV = 45.0f;
    // The lines are the weapon's own and appear on the card as one entry, joined by a line break.
    weapon->m_additionalWeaponStats = {FText::FromString("Heavy"), FText::FromString("Loud")};
    Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem())->m_weaponUIDamageType = FName("Piercing");
    UQWeaponComponentAmmo* ammo = AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
    ammo->m_maxAmmoPerMagazine = 30;
    ammo->m_reloadTime = 2.5f;
    AddComponent<UQWeaponComponentDurability>(weapon, "Durability");

    // False leaves the components out. What remains is the joined text and the damage type, which
    // is read from the inventory item.
    const FQWeaponCardStatMap withoutComponents = weapon->GetWeaponCardStats(false, weapon);
    EXPECT_EQ(withoutComponents.Num(), 2);
    EXPECT_EQ(withoutComponents[FName("AdditionalInfoStat")].ToString(), FString("Heavy\nLoud"));
    EXPECT_EQ(withoutComponents[FName("DamageTypeStat")].ToString(), FString("Piercing"));
    // Setting m_aimedFOV alone does not put a zoom entry on the card.
    EXPECT_FALSE(withoutComponents.Contains(FName("ScopeZoomStat")));

    // True also asks the components. Ammo gives the magazine size and the reload time, durability
    // gives its maximum and the repair time; times are shown with one decimal and counts with
    // none.
    const FQWeaponCardStatMap card = weapon->GetWeaponCardStats(true, weapon);
    EXPECT_EQ(card[FName("MagazineSizeStat")].ToString(), FString("30"));
    EXPECT_EQ(card[FName("ReloadSpeedStat")].ToString(), FString("2.5"));
    EXPECT_EQ(card[FName("MaxDurabilityStat")].ToString(), FString("100"));
    EXPECT_EQ(card[FName("RepairTimeStat")].ToString(), FString("5.0"));
}

TEST_F(QWeaponTest, SmallQuestionsWithoutTheirPiecesGiveNeutralAnswers)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    // Values other than zero, so that "left as they were" can be told from "set to zero".
    FVector location(1.0f, 2.0f, 3.0f);
    FRotator rotation(4.0f, 5.0f, 6.0f);
    weapon->GetMuzzleOrigin(location, rotation);  // no socket name: both as they were
    EXPECT_EQ(location, FVector(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(rotation, FRotator(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(weapon->GetMuzzleSocket(), nullptr);
    // -1 stands for no distance, so callers must check the sign before they compare it.
    EXPECT_FLOAT_EQ(weapon->GetDistanceToTargetCollision(nullptr, ECC_Visibility), -1.0f);
    // The class name without its A prefix.
    EXPECT_EQ(weapon->GetBlueprintName(), FString("QTestScriptedWeapon"));
    // There is no ammo component, and the answer is 0 rather than a failure.
    EXPECT_EQ(weapon->GetAmmoInMagazine(), 0);
    EXPECT_EQ(weapon->GetMaxAmmoInMagazine(), 0);
    // the weapon's item names the plain ammunition, whose stack holds 100; without one there is none
    EXPECT_EQ(weapon->GetMaxAmmoCount(), 100);
    // The stack size comes through the item's ammo class, so clearing that class takes the count
    // from 100 to 0.
    Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem())->m_ammoItem = nullptr;
    EXPECT_EQ(weapon->GetMaxAmmoCount(), 0);
    EXPECT_FALSE(weapon->IsReloading());
    EXPECT_FALSE(weapon->IsMeleeAttacking());
    EXPECT_FALSE(weapon->StartMeleeAttack());
    EXPECT_FALSE(weapon->StartMeleeAttackByName(FName("Slash"), nullptr, true));
    EXPECT_FALSE(weapon->SetTargetLocation(FVector(1.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(weapon->ThrowsProjectile());
    EXPECT_FALSE(weapon->CanBeRepaired(true));  // no durability
    // Aiming is the one thing here that needs no component: a bare weapon may do it.
    EXPECT_TRUE(weapon->CanAim());
}

TEST_F(QWeaponTest, APooledWeaponLeavesItsComponentsAndOwnerAndTakesThemBack)
{
    AQTestScriptedWeapon* weapon = HeldWeapon(m_player);
    UQWeaponComponentAmmo* ammo = AddComponent<UQWeaponComponentAmmo>(weapon, "Ammo");
    UQWeaponComponentCrosshair* crosshair = AddComponent<UQWeaponComponentCrosshair>(weapon, "Crosshair");
    // Going to the pool cuts the links both ways: the list is emptied, the components forget their
    // weapon, and the owner is cleared so that the holder is not kept by a pooled actor.
    weapon->PrepareAndReleaseActorToPool();
    EXPECT_TRUE(weapon->GetWeaponComponents().IsEmpty());
    EXPECT_EQ(ammo->GetOwningWeapon(), nullptr);
    EXPECT_EQ(weapon->GetOwner(), nullptr);
    weapon->OnTakenFromPool();
    // The same component objects come back in their old order and know their weapon again, so a
    // pooled weapon does not need new ones.
    EXPECT_EQ(weapon->GetWeaponComponents(), (TArray<UQWeaponComponent*>{ammo, crosshair}));
    EXPECT_EQ(crosshair->GetOwningWeapon(), weapon);
}
