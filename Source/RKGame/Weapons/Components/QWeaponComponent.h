// UQWeaponComponent: the base of every piece of weapon behaviour (ammunition, damage, durability,
// shooting, melee, throwing, mods, AI attack selection, crosshair). A component registers itself on
// its AQWeapon when the engine registers it, registers its gameplay attributes on the weapon's
// attribute component, and answers the weapon's questions to all of its components at once: card
// statistics, the action queue's queued action, and the news that the weapon's item was set.
//
// A component is also a target of the action queue: the melee, shooting and throwing components run
// the actions meant for their kind (ExecuteQueuedAction).
#pragma once

#include "Components/QInterface_QueuedAction.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"

class AQPawn;
class AQWeapon;
class UObject;
class UQAnimGraphInstance;
class UQGameplayAttributeComponent;
class UQInventoryItem_Weapon;

// The base of the weapon components' replicated records (m_componentIndex is read by none yet).
struct FQS_WCData
{
    DECLARE_STRUCT(FQS_WCData)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_componentIndex = 0;
};

// Weapon card statistics: texts by fixed stat names ("DamageStat", "MagazineSizeStat", ...).
using FQWeaponCardStats = TMap<FName, FText>;

class UQWeaponComponent : public UActorComponent, public IQInterface_QueuedAction
{
    DECLARE_CLASS(UQWeaponComponent, UActorComponent)

public:
    explicit UQWeaponComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- hooks the weapon calls on every component, in its list order ----------------------
    // Registers the component's gameplay attributes (nothing here).
    virtual void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) {}
    // Adds the component's card entries. attributeComponent, weaponItem and contextObject [opt].
    virtual void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                    const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const {}
    // The answer to a queued action: 0 run now (no objection), 1 keep it pending, 2 drop it.
    virtual int32 EvaluateQueuedAction(const FQQueuedAction& action) { return 0; }
    // The weapon's item was set [opt].
    virtual void OnInventoryItemSet(UQInventoryItem_Weapon* weaponItem) {}
    // Joins the owner's component list when the owner is a weapon, then registers the attributes on
    // the owner's attribute component.
    virtual void RegisterOnWeapon();
    // Leaves the weapon's list (its active-component pointers stay).
    virtual void UnregisterFromWeapon();

    // ---- script ----------------------------------------------------------------------------
    AQWeapon* GetOwningWeapon() const { return m_owningWeapon; }
    // The pawn holding the weapon, or null.
    AQPawn* GetOwningPawn() const;
    // The holding pawn's and the weapon's animation instances: both, or false and neither.
    bool GetAnimGraphInstances(UQAnimGraphInstance*& pawnAnim, UQAnimGraphInstance*& weaponAnim) const;
    // Script events the weapon raises after its own.
    virtual void OnWeaponActivated() {}
    virtual void OnWeaponDeactivated() {}

    // ---- action queue ----------------------------------------------------------------------
    // The queue's question, answered by EvaluateQueuedAction (an answer out of range counts as 0).
    EQQueuedActionResponse CheckQueuedAction(const FQQueuedAction& action) override;

    // Until the component has handled its first replicated update (the ammunition takes its
    // counters over silently then).
    bool m_isFirstUpdate = true;

protected:
    void OnRegister() override;
    void OnUnregister() override;

    AQWeapon* m_owningWeapon = nullptr;  // transient
};
