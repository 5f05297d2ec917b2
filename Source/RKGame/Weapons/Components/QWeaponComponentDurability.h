// UQWeaponComponentDurability: a weapon's wear. The weapon item stores the durability as a fraction
// of the maximum; the component turns it into points, lowers it on every hit the server learns of,
// picks the weapon's durability state (mesh and feats) from a table of thresholds, reports a broken
// weapon (and destroys it when so set), and answers the repair questions: the resource item a repair
// consumes, its cost and its time. The repair itself is the pawn's repair process.
//
// Durability is decided on the server. The machine that controls the weapon reports its hits
// (ServerProcessHit); the server takes a report only from the connection that holds the weapon,
// during a swing of its melee component (or within the latency tolerance after it), at most at the
// rate a weapon can hit (m_maxHitReportsPerSecond, with m_hitReportLatencyTolerance), and works out
// the wear itself. A client's ServerSetCurrentDurability may lower the durability by no more
// than one of the server's hits would and never raises it: repairs and the restore of a destroyed
// weapon's next stack item happen on the server.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"
#include "Net/RemoteCall.h"
#include "Utilities/QRefillingBudget.h"
#include "Weapons/Components/QWeaponComponent.h"

class UQInventoryItem;
class USkeletalMesh;

// One durability state of a weapon: the mesh it shows and the feats it grants while the durability
// fraction is at most m_maxDurabilityThreshold (and above the next state's).
struct FQDurabilityState
{
    DECLARE_STRUCT(FQDurabilityState)
public:
    static void DeclareReflection(FClassBuilder& c);

    USkeletalMesh* m_mesh = nullptr;
    float m_maxDurabilityThreshold = 1.0f;  // fraction 0..1
    TArray<FName> m_featsToApply;
    bool m_supportsWeaponMods = true;  // the weapon's mods work in this state
};

// newDurability in points, durabilityStateIndex -1 while no state is set.
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnDurabilityChanged, float, int32);
DECLARE_MULTICAST_DELEGATE(FQOnWeaponDestroyed);

class UQWeaponComponentDurability : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentDurability, UQWeaponComponent)

public:
    explicit UQWeaponComponentDurability(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Below this many points a weapon is broken.
    static constexpr float BrokenDurability = 0.5f;
    // Below this fraction a player is told the weapon is about to break.
    static constexpr float WarningFraction = 0.1f;
    // The HUD message type of weapon messages.
    static constexpr uint8 WeaponHUDMessageType = 5;

    // ---- durability ------------------------------------------------------------------------
    // DurableWeaponMaxDurability on attributes [opt], else on the weapon's; m_baseMaxDurability
    // without either (or without the attribute).
    float CalculateMaxDurability(const UQGameplayAttributeComponent* attributes) const;
    // Maximum durability x the item's fraction (1 without item), in points.
    float CalcCurrentDurability() const;
    // The item's fraction, 1 without item.
    float GetDurabilityFraction() const;
    bool IsBroken() const { return CalcCurrentDurability() < BrokenDurability; }
    // Points one hit costs now: m_durabilityUsedOnHit after the holder's
    // PawnWeaponDurabilityLossModifier, at most the current durability; 0 under the holder's
    // infinite-ammunition cheat.
    float CalcDurabilityLossOfHit() const;
    // Authority: stores newValue (points, clamped to 0..maximum) in the item. Gameplay authority
    // elsewhere: asks the server (ServerSetCurrentDurability).
    void SetCurrentDurability(float newValue, bool displayWarning);
    // Stores the fraction (clamped to 0..1, not a number counts as 0) in the weapon item, which calls
    // HandleChangedDurability when it changed; a warning without item.
    void SetCurrentDurabilityFromPercentage(float percentage, bool displayWarning);
    // The item's fraction changed: the state follows, then OnDurabilityChanged.
    void HandleChangedDurability(bool displayWarning);

    // ---- durability states -----------------------------------------------------------------
    // -1 until the first state is set.
    int32 GetDurabilityStateIndex() const { return m_currentStateIndex; }
    // The state the fraction selects: from the last state up, the first whose threshold is not below
    // it; above every threshold, the first (most intact) state. -1 without states.
    int32 ChooseDurabilityState(float fraction) const;
    // The mesh of the state the fraction selects, or null.
    USkeletalMesh* GetMeshForDurability(float fraction) const;
    // Broken-weapon handling, then the state for the item's fraction, then the player's warnings.
    void UpdateDurabilityState(bool displayWarning);
    // Takes the state (index in range: a fatal check): its mesh, and on authority its feats.
    void SetDurabilityState(int32 newState, bool displayWarning);
    // The feats the current state put on the weapon.
    const TArray<FName>& GetAppliedFeats() const { return m_appliedFeats; }

    // ---- repair ----------------------------------------------------------------------------
    // m_repairTime after DurableWeaponRepairTime on attributes [opt], else through the weapon.
    float CalcRepairTime(const UQGameplayAttributeComponent* attributes) const;
    // The cost of repairing from the fraction (0..1; others are clamped) to full: the missing whole
    // points x m_ASPCostPerDurabilityPoint x the holder's MeleeRepairCostModifier, rounded; never
    // below 0.
    int32 CalculateRepairCost(float forPercentage) const;
    // m_repairResource, else the inventory's default repair resource; null.
    UClass* GetRepairResource() const;

    // ---- weapon hooks ----------------------------------------------------------------------
    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // MaxDurabilityStat and RepairTimeStat.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;
    // The state and mesh follow the new item at once.
    void OnInventoryItemSet(UQInventoryItem_Weapon* weaponItem) override;

    // ---- remote calls ----------------------------------------------------------------------
    // Gameplay authority's wish for a durability (points); see the head of the file.
    DECLARE_SERVER_RPC(ServerSetCurrentDurability, Reliable, WithValidation, float, newValue, bool, displayWarning)
    // One hit of the weapon: the server takes off CalcDurabilityLossOfHit.
    DECLARE_SERVER_RPC(ServerProcessHit, Reliable, WithValidation)
    // Server: one hit the server decided itself (an aligned attack's damage), taken without the
    // checks of a client's report; nothing elsewhere.
    void ApplyServerDecidedHit();

    FQOnDurabilityChanged OnDurabilityChanged;
    FQOnWeaponDestroyed OnWeaponDestroyed;

    // ---- reflected fields ------------------------------------------------------------------
    float m_repairTime = 5.0f;           // seconds, before attributes
    float m_baseMaxDurability = 100.0f;  // points, before attributes
    float m_durabilityUsedOnHit = 1.0f;  // points per hit, before attributes
    bool m_destroyWeaponOnZeroDurability = false;
    TArray<FQDurabilityState> m_durabilityStates;  // from intact to broken
    float m_ASPCostPerDurabilityPoint = 0.0f;
    TSubclassOf<UQInventoryItem> m_repairResource;
    // Server (config): the hit reports a client may send per second on average, and how late a
    // report may come (what arrives bunched within this many seconds is still taken).
    float m_maxHitReportsPerSecond = 10.0f;
    float m_hitReportLatencyTolerance = 0.5f;

protected:
    // What a hit costs, applied here (the server's own hits and accepted reports).
    void ApplyHitWear();
    // Server: no remote connection holds the weapon (an AI's call, a listen server's player).
    bool IsServerOwnCall() const;
    // Server: the caller's connection holds the weapon, which is drawn (else refused).
    bool CheckCallFromHolder(const char* call);
    // Server: one hit of the client's rate budget (m_maxHitReportsPerSecond on average, bursts of
    // what m_hitReportLatencyTolerance may bunch); else refused.
    bool TakeHitReport(const char* call);
    // Server: the weapon's melee component has the caller's swing running (or just ended, within
    // m_hitReportLatencyTolerance); else refused.
    bool CheckSwingRunning(const char* call);
    // counted false: a refusal an honest client meets by latency (the server changed its state first)
    void Refuse(const char* call, const FString& reason, bool counted = true) const;
    // The broken weapon of a destroying kind leaves the inventory (one of its stack).
    void HandleWeaponDestroyed();
    // The warnings of a locally controlled player's drawn weapon.
    void ShowLocalDurabilityWarnings(float fraction);
    UQInventoryItem_Weapon* GetWeaponItem() const;

    int32 m_currentStateIndex = -1;  // not reflected
    TArray<FName> m_appliedFeats;    // not reflected: the feats the current state added
    FQRefillingBudget m_hitReportBudget;  // server, runtime
};
