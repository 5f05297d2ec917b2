// UQTrait_WeaponEffect and its kinds: the status effects a hit leaves on a pawn (burning, freezing,
// poison, shock, pheromones, an explosive charge, plain damage over time). Each kind is a background
// trait of the pawn that takes its numbers from a row of its data table, deals damage per second to
// its own pawn on behalf of the causer, grows longer when hit again and ends when its time is up,
// when its pawn dies (unless the corpse stays visible) or when scripts finish it. Particles,
// explosions, feats and the full-body effect actor (m_fxActor) belong to the kinds' script classes;
// the shock's jumping is in QTrait_WeaponEffectShock.
//
// The server decides everything: it starts an effect with a row name (nameParam1, or the row index in
// intParam1) and the causing actor (actorParam1), turns the name into the row's index and draws the
// animation index (byteParam1), and its finish reaches the clients. A client's start, runtime record or
// finish of an effect is refused. A start whose row is unknown or was refused as it was read starts
// nothing.
//
// Script classes that override OnWeaponEffectStarted or FinishTraitInternal call the native version
// first: that is where the kind takes its row and where it forgets it.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "DataTable/QDataTable.h"
#include "Engine/TimerManager.h"
#include "Trait/QTrait.h"
#include "Trait/QWeaponEffectDataTableRow.h"

class AController;
class AQWeaponEffectFullBodyFXActor;
class UDamageType;
class UQDamageType;
class UQDataTable;

class UQTrait_WeaponEffect : public UQTrait
{
    DECLARE_CLASS(UQTrait_WeaponEffect, UQTrait)

public:
    explicit UQTrait_WeaponEffect(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- for scripts ------------------------------------------------------------------------
    // Deals baseDamage (times the causer's attribute multiplier) to this trait's pawn.
    void CauseWeaponEffectDamage(float baseDamage);
    // The kind's duration times the pawn's duration attribute (1 without one).
    float GetModifiedWeaponEffectDuration() const;
    // The time left on the current run: the modified duration less the time the duration timer has run,
    // 0 when it does not run.
    float GetRemainingWeaponEffectTime() const;
    // False (outName untouched) for an index outside m_dataRowNameList.
    bool GetWeaponEffectDataRowNameForIndex(int32 index, FName& outName) const;
    // Remembers otherTrait and nameIdentifier; otherTrait's finish raises OnOtherTraitFinished. Nothing
    // without otherTrait.
    void WaitForTraitToFinish(FName nameIdentifier, UQTrait* otherTrait);
    void OnOtherTraitFinishedInternal();
    void OnTraitPawnDied(float actualDamage, AQPawn* killerPawn, const UDamageType* damageType);
    // The damage timer's body: one tick of damage, then the next tick while the trait runs.
    void WeaponEffectDamageLoop();

    // ---- virtual operations, after those of UQTrait -------------------------------------------
    // Each kind takes its row here (then the script event); see the file comment.
    virtual void OnWeaponEffectStarted() {}
    virtual float GetWeaponEffectDuration() const;
    virtual float GetWeaponEffectDamage() const;
    // script events
    virtual void OnWeaponEffectFinished() {}
    virtual void OnOtherTraitFinished(FName nameIdentifier) {}
    virtual void StartVisualFX() {}
    virtual void StopVisualFX() {}

    // ---- UQTrait ---------------------------------------------------------------------------------
    void InitializeComponent() override;
    // The server's resolution: the row name becomes the row's index and the animation index is drawn;
    // a start without a usable row is refused (logged).
    bool ResolveStartResult(FQS_TraitExecutionData& data) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void FinishTraitInternal() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // ---- properties ---------------------------------------------------------------------------
    UQDataTable* m_usedQDataTable = nullptr;          // defaults: the kind's rows
    TArray<FName> m_dataRowNameList;                  // the table's row names; records name rows by index here
    AController* m_effectInstigator = nullptr;        // transient: the causer's controller
    AQPawn* m_instigatorPawn = nullptr;               // transient: the causing pawn
    float m_damageInterval = 1.0f;                    // seconds between damage ticks
    FName m_effectDataRowName;                        // the row of the current activation
    TSubclassOf<AQWeaponEffectFullBodyFXActor> m_fxActor;  // defaults: for the script classes
    AActor* m_spawnedFXActor = nullptr;               // transient: the effect actor the script spawned
    bool m_generateRandomAnimationIndex = false;      // defaults
    int32 m_randomAnimationIndex = 0;
    bool m_autoFinishAfterWeaponEffectDuration = true;  // defaults
    FVector m_damageLocationOffset = FVector(0.0f, 0.0f, 50.0f);  // defaults: from the pawn's root
    TSubclassOf<UQDamageType> m_weaponEffectDamageType;  // defaults
    float m_damageModifierByAttributes = 1.0f;
    FName m_durationModifierAttributeName = FName("PawnStatusEffectDurationMultiplier");  // defaults

    static constexpr int32 UnsetPriority = 2147483647;

protected:
    // The row of that name in the table as RowT; null (logged) without a table, without such a row, or
    // for a row the read refused.
    template <typename RowT>
    const RowT* FindWeaponEffectRow(FName rowName) const
    {
        if (!m_usedQDataTable || rowName.IsNone()) return nullptr;
        const RowT* row = m_usedQDataTable->FindRowOverride<RowT>(rowName, GetName(), true);
        return row && !IsRowRefused(*row, rowName) ? row : nullptr;
    }
    // Taking a row: a strictly smaller priority (any row with alwaysReplace) replaces the stored one;
    // unless alwaysReplace the stored duration then grows by the remaining time.
    template <typename RowT>
    void TakeWeaponEffectRow(RowT& stored, const RowT& row, bool alwaysReplace)
    {
        if (alwaysReplace || row.m_priority < stored.m_priority) stored = row;
        if (!alwaysReplace) stored.m_duration += GetRemainingWeaponEffectTime();
    }
    // The row plumbing of every kind (the shock's too), one body per row type: the script's lookup
    // (a copy of a usable row), the start's row and a script's row.
    template <typename RowT>
    static bool CopyUsableRow(FName name, UQDataTable* table, RowT& rowOut)
    {
        const RowT* row = table ? table->FindRowOverride<RowT>(name, FString(), true) : nullptr;
        if (!row || row->IsRefused()) return false;
        rowOut = *row;
        return true;
    }
    template <typename RowT>
    void TakeStartRow(RowT& stored, bool alwaysReplace)
    {
        if (const RowT* row = FindWeaponEffectRow<RowT>(m_effectDataRowName)) TakeWeaponEffectRow(stored, *row, alwaysReplace);
    }
    template <typename RowT>
    void TakeScriptRow(RowT& stored, const RowT& row, bool alwaysReplace)
    {
        if (!IsRowRefused(row, NAME_None)) TakeWeaponEffectRow(stored, row, alwaysReplace);
    }
    bool IsRowRefused(const FQWeaponEffectDataTableRow& row, FName rowName) const;
    // Whether the table can give a usable row of that name (the row check of a start).
    virtual bool HasUsableRow(FName rowName) const;
    // Where FinishTrait may end the trait: the server; clients wait for its finish.
    bool HasEffectAuthority() const;
    void OnDurationElapsed();
    void CheckSlothSkill();
    void UnbindFromPawnDeath();

    bool m_randomIndexPending = true;
    FName m_waitedTraitName;
    UQTrait* m_waitedTrait = nullptr;
    FTimerHandle m_durationTimer;
    FTimerHandle m_damageLoopTimer;
    FDelegateHandle m_pawnDiedHandle;
    TWeakObjectPtr<AQPawn> m_boundDeathPawn;
};

// The kinds: each stores its current row and answers its duration and damage from it.
#define DAV_WEAPON_EFFECT_KIND(Kind, RowType, RowMember)                                                                   \
    class UQTrait_WeaponEffect##Kind : public UQTrait_WeaponEffect                                                        \
    {                                                                                                                     \
        DECLARE_CLASS(UQTrait_WeaponEffect##Kind, UQTrait_WeaponEffect)                                                   \
                                                                                                                          \
    public:                                                                                                               \
        explicit UQTrait_WeaponEffect##Kind(const FObjectInitializer& init);                                              \
        static void DeclareReflection(FClassBuilder& c);                                                                  \
        /* false when the table [opt] has no such usable row; otherwise rowOut is a copy of it */                         \
        static bool GetWeaponEffect##Kind##ByName(FName name, UQDataTable* dataTableToLookUp, RowType& rowOut);           \
        /* applies a row as a start does (replacement and extension), without the table */                                \
        void SetNewWeaponEffect##Kind##Data(const RowType& row);                                                          \
        void OnWeaponEffectStarted() override;                                                                            \
        float GetWeaponEffectDuration() const override { return RowMember.m_duration; }                                   \
        float GetWeaponEffectDamage() const override { return RowMember.m_damagePerSecond; }                              \
        void FinishTraitInternal() override;                                                                              \
                                                                                                                          \
        RowType RowMember;                                                                                                \
                                                                                                                          \
    protected:                                                                                                            \
        bool HasUsableRow(FName rowName) const override { return FindWeaponEffectRow<RowType>(rowName) != nullptr; }      \
    };

DAV_WEAPON_EFFECT_KIND(Explosive, FQWeaponEffectExplosiveDataTableRow, m_weaponEffectExplosiveData)
DAV_WEAPON_EFFECT_KIND(Fire, FQWeaponEffectFireDataTableRow, m_weaponEffectFireData)
DAV_WEAPON_EFFECT_KIND(Freeze, FQWeaponEffectFreezeDataTableRow, m_weaponEffectFreezeData)
DAV_WEAPON_EFFECT_KIND(Pheromones, FQWeaponEffectPheromonesDataTableRow, m_weaponEffectPheromonesData)
DAV_WEAPON_EFFECT_KIND(Poison, FQWeaponEffectPoisonDataTableRow, m_weaponEffectPoisonData)
DAV_WEAPON_EFFECT_KIND(Simple, FQWeaponEffectDataTableRow, m_weaponEffectSimpleData)
#undef DAV_WEAPON_EFFECT_KIND

// The rows scripts build (MakeWeaponEffect<Kind>DataTableRow).
struct FQWeaponEffectRows
{
    static FQWeaponEffectDataTableRow MakeWeaponEffectSimpleDataTableRow(float damagePerSecond, float duration, int32 priority);
    static FQWeaponEffectExplosiveDataTableRow MakeWeaponEffectExplosiveDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                     FName explosionName);
    static FQWeaponEffectFireDataTableRow MakeWeaponEffectFireDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                           int32 numberOfSpreads, bool pawnCanSetFoliageOnFire);
    static FQWeaponEffectFreezeDataTableRow MakeWeaponEffectFreezeDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                               FName shatterExplosionName);
    static FQWeaponEffectPheromonesDataTableRow MakeWeaponEffectPheromonesDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                       FName healthBoostFeat, FName damageBoostFeat);
    static FQWeaponEffectPoisonDataTableRow MakeWeaponEffectPoisonDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                               float pukingChance, float pukingInterval, FName poisonExplosionName);
    static FQWeaponEffectShockDataTableRow MakeWeaponEffectShockDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                             int32 numberOfSpreads, FName damageVulnerabilityFeat);
};
