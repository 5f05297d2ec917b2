// UQTrait_WeaponEffectShock: the weapon effect that jumps. Shortly after each activation the server
// looks for the nearest pawn around this one (a box of m_shockSpreadingExtent) whose mesh is visible,
// that is not shocked already and that the shock's causer treats as an enemy; it hands that pawn to
// the script (OnSpreadTargetFound, whose reaction shocks it with the next generation in byteParam2),
// tells the clients in a runtime record (byteParam1 1, actorParam1 the pawn) and, where something is
// drawn, spawns the arc between the two. Generations 0 to the row's m_numberOfSpreads jump; later
// ones do not.
#pragma once

#include "Trait/QTrait_WeaponEffect.h"

class UParticleSystem;
class UParticleSystemComponent;
class UQAudioEvent;

class UQTrait_WeaponEffectShock : public UQTrait_WeaponEffect
{
    DECLARE_CLASS(UQTrait_WeaponEffectShock, UQTrait_WeaponEffect)

public:
    explicit UQTrait_WeaponEffectShock(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // See UQTrait_WeaponEffectExplosive and the other kinds.
    static bool GetWeaponEffectShockByName(FName name, UQDataTable* dataTableToLookUp, FQWeaponEffectShockDataTableRow& rowOut);
    void SetNewWeaponEffectShockData(const FQWeaponEffectShockDataTableRow& row);

    // The spreading timer's body: one jump attempt.
    void TryToSpreadShock();
    // The nearest valid pawn (see the file comment) into outPawn; false (outPawn null) without one, and
    // where there is no AI world (clients).
    bool FindClosestValidSpreadTarget(AQPawn*& outPawn);
    // Draws the arc to targetActor (nothing without a target or arc effect) and plays its sound.
    void SpawnArcFX(AActor* targetActor);
    // Moves the arc's end points by a fresh jitter; again every 1/m_numberOfArcUpdatesMax s until
    // that many updates were made, and one interval later the arc goes back to the pool.
    void SetArcFXPoints();
    // Script event: the script's reaction shocks the pawn.
    virtual void OnSpreadTargetFound(AQPawn* foundPawn) {}
    // That reaction, for scripts: starts foundPawn's shocked trait with this shock's row and causer, one
    // generation on (a byte: it stays at 255). False without such a trait or when the start is refused.
    bool ShockSpreadTarget(AQPawn* foundPawn);

    // ---- UQTrait_WeaponEffect -----------------------------------------------------------------
    void OnWeaponEffectStarted() override;
    float GetWeaponEffectDuration() const override { return m_weaponEffectShockData.m_duration; }
    float GetWeaponEffectDamage() const override { return m_weaponEffectShockData.m_damagePerSecond; }
    void ApplyTraitExecutionData(const FQS_TraitExecutionData& data) override;
    void FinishTraitInternal() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    FQWeaponEffectShockDataTableRow m_weaponEffectShockData;
    int32 m_shockGeneration = 0;
    float m_shockSpreadingExtent = 128.0f;     // defaults: half size of the search box
    float m_shockSpreadingDelayMin = 0.1f;     // defaults: seconds before the jump, drawn from [min, max]
    float m_shockSpreadingDelayMax = 0.3f;
    UParticleSystem* m_arcParticleSystem = nullptr;  // defaults
    UQAudioEvent* m_arcAudioEvent = nullptr;         // defaults
    FName m_arcLocationSocketName = FName("Spine2");  // defaults
    AActor* m_arcTarget = nullptr;                    // transient
    UParticleSystemComponent* m_arcParticleComponent = nullptr;  // the pooled arc
    FVector m_arcRandomOffsetMax = FVector(5.0f, 5.0f, 15.0f);     // defaults: jitter bound per axis
    int32 m_numberOfArcUpdatesMax = 8;                              // defaults

    // the record a jump sends
    static constexpr uint8 SpreadRecordMarker = 1;

protected:
    bool HasUsableRow(FName rowName) const override { return FindWeaponEffectRow<FQWeaponEffectShockDataTableRow>(rowName) != nullptr; }

private:
    // Where the arc meets actor: its mesh's socket for a pawn with a mesh, else its root.
    FVector GetArcLocation(const AActor* actor, bool& r_hasMesh) const;
    // Gives the arc component back to the pool.
    void ReleaseArcFX();

    int32 m_arcUpdateCount = 0;
    FTimerHandle m_spreadTimer;
    FTimerHandle m_arcUpdateTimer;
    TArray<AQPawn*> m_spreadCandidates;  // the box query's result, kept between attempts
};
