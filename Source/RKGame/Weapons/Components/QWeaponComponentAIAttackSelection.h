// UQWeaponComponentAIAttackSelection: which melee attack an AI should use now with this weapon, if
// any. The weapon's script names the AI attack table for the owning pawn (by enemy type, character
// attribute and gender); the component keeps a copy of each usable row, in table order, with its
// own test and use times, and for a target and a context tests them in that order: context,
// cooldown, check interval, arms, horizontal and vertical range, crawler state, zombie grab, chance.
// The first row that passes is tried for reach (a navigation-mesh ray and a line trace); a blocked
// reach ends the choice with none, so at most one ray and one trace happen per call. The answer is
// a melee attack name of the weapon's melee component, drawn among the names of the attacking arm.
//
// It runs where the AI runs, on the server. Its rolls come from a stream of its own, seeded when it
// registers (from m_randomSeed when set, else from the engine's seedable Rand), so a seeded run
// repeats its choices.
#pragma once

#include "Core/Math/RandomStream.h"
#include "Weapons/Components/QAIAttackContext.h"
#include "Weapons/Components/QAIMeleeAttackArcNameLookUp.h"
#include "Weapons/Components/QAIMeleeAttackRow.h"
#include "Weapons/Components/QAttackLimb.h"
#include "Weapons/Components/QWeaponComponent.h"

class AQAIController;
class AQPawnAI;
class UDataTable;


// The component's copy of one usable row.
struct FQAIMeleeAttack
{
    FQAIMeleeAttackRow m_row;
    EQAIAttackContext m_context = QAIAC_Generic;
    int32 m_arcEntryIndex = INDEX_NONE;  // into m_attackArcs
    float m_lastTestTime = 0.0f;         // world seconds; the lowest float until first tested
    float m_lastUseTime = 0.0f;          // world seconds; the lowest float until first used
};

// What one evaluation knows of the situation.
struct FQAIMeleeAttackQuery
{
    EQAttackLimb m_limb = EQAttackLimb::NoArms;
    bool m_hasArm = false;
    FVector m_targetPoint = FVector::ZeroVector;
    FVector m_pawnPoint = FVector::ZeroVector;
    float m_dist2D = 0.0f;
    float m_distZ = 0.0f;  // pawn above target
    bool m_isCrawler = false;
    float m_now = 0.0f;
    EQAIAttackContext m_context = QAIAC_Generic;
    bool m_grabPossible = false;
};

class UQWeaponComponentAIAttackSelection : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentAIAttackSelection, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- the choice ----------------------------------------------------------------------------
    // The melee attack name to use now against target in the context, or None.
    FName EvaluateAIMeleeAttack(AActor* target, EQAIAttackContext context);
    // Builds the attack list for the pawn from the table its weapon's script names.
    void TrySetupMeleeAttacks(AQPawnAI* pawnOwnerAI);
    // Replaces the attack list with the usable rows of table [opt] (none: an empty list, logged).
    void CreateMeleeAttacksFromDatatable(const UDataTable* table);
    // Fills the owner cache once after registration; whether weapon, pawn, controller and world exist.
    bool EnsureCachingVariablesAreSetAndValid();

    // ---- weapon hooks --------------------------------------------------------------------------
    void RegisterOnWeapon() override;
    void UnregisterFromWeapon() override;
    // The weapon's new AI owner (a pooled weapon handed on): its attacks are set up again.
    virtual void InitForAIOwner(AQPawnAI* ownerPawnAI) { TrySetupMeleeAttacks(ownerPawnAI); }

    // ---- state -----------------------------------------------------------------------------------
    const TArray<FQAIMeleeAttack>& GetMeleeAttacks() const { return m_meleeAttacks; }
    bool HasZombieGrabAttack() const { return m_hasZombieGrabAttack; }
    EQAttackLimb GetLastAttackLimb() const { return m_lastAttackLimb; }
    AQPawnAI* GetOwnerPawnAI() const { return m_ownerPawnAI; }
    // Restarts the roll stream from seed.
    void SetRandomSeed(int32 seed) { m_randomStream.Initialize(seed); }

    // ---- reflected ---------------------------------------------------------------------------------
    float m_dotThresholdInsideTargetsFoV = 0.7f;  // a grab needs the player to face the attacker this much
    TArray<FQAIMeleeAttackArcNameLookUp> m_attackArcs;
    int32 m_randomSeed = 0;  // 0: drawn from the engine's Rand at registration
    AQPawnAI* m_ownerPawnAI = nullptr;      // transient
    AQAIController* m_ownerCtrlAI = nullptr;  // transient

protected:
    // The arm of the next attack: alternates right and left while both are usable.
    EQAttackLimb GetAttackLimb() const;
    FQAIMeleeAttackQuery BuildAttackQuery(const AActor* target, EQAttackLimb limb, EQAIAttackContext context);
    bool IsZombieGrabAvailable(bool hasBothArms, const AActor* target, const FVector& direction) const;
    // Marks the row tested once it passes context, cooldown and interval.
    bool IsAttackAvailable(FQAIMeleeAttack& attack, const FQAIMeleeAttackQuery& query);
    // Whether the pawn reaches the target point: navigation-mesh ray and line trace.
    bool CanReachTarget(const AActor* target, const FQAIMeleeAttackQuery& query) const;
    FName GetRandomizedArcName(const FQAIMeleeAttackArcNameLookUp& entry, EQAttackLimb limb);
    // 0..32767, as the C library's rand() of the platform the game was made on.
    int32 Rand15();

    TArray<FQAIMeleeAttack> m_meleeAttacks;  // in table order
    bool m_hasZombieGrabAttack = false;      // never reset once a grab row was listed
    bool m_isCacheValid = false;
    EQAttackLimb m_lastAttackLimb = EQAttackLimb::NoArms;
    FRandomStream m_randomStream;
};
