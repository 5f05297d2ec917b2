// UQFortificationComponent: a window or door frame that up to m_numberOfBarricadesMax planks can close.
// It keeps the fortification's health and shows one barricade for every started
// m_singleBarricadeHealth of it. Only the health replicates: every machine lays out its own planks
// from it with a random stream seeded alike everywhere, so they look the same on all of them.
// Scripts drive it; a player's repair reaches it through AQPlayerController::ServerRepairFortification.
#pragma once

#include "Components/QFortificationPlacement.h"
#include "Core/Math/RandomStream.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "CoreTypes/QPawnTypes.h"

class APlayerController;
class UMaterialInterface;
class UParticleSystem;
class UQAudioEvent;
class UStaticMesh;
class UStaticMeshComponent;

class UQFortificationComponent : public UActorComponent
{
    DECLARE_CLASS(UQFortificationComponent, UActorComponent)

public:
    explicit UQFortificationComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void InitializeComponent() override;

    // ---- script operations -----------------------------------------------------------------
    // Builds the fortification on frameSmc. False for the frame already set, and when the settings
    // lack barricade meshes (the frame is then set all the same).
    bool SetupFortification(UStaticMeshComponent* frameSmc);
    // The health of count barricades, count clamped to 0..m_numberOfBarricadesMax.
    void SetBarricadeCount(int32 count);
    // Clamped to 0..maximum; nothing when newHealth equals the current health before clamping.
    void SetFortificationHealth(float newHealth);
    void RestoreFortification();
    // A hit of damage (negative heals); player [opt] makes the AI hear it.
    void ApplyDamage(float damage, APlayerController* player);
    // Adds amount and plays the repair sounds; returns the health actually gained.
    float Repair(float amount);
    void OnRepairEnd();
    void OnRep_Health();

    int32 GetCurrentBarricadeCount() const;
    float GetFortificationHealth() const { return m_health; }
    float GetFortificationHealthMax() const { return m_numberOfBarricadesMax * m_singleBarricadeHealth; }
    bool IsFortificationDestroyed() const { return m_health <= 0.0f; }
    bool IsInitialized() const { return m_frameSmc != nullptr; }
    UStaticMeshComponent* GetFrame() const { return m_frameSmc; }
    const TArray<FQFortificationPlacement>& GetPlacements() const { return m_placements; }

    // Script event after every change of the health and after initialisation.
    virtual void OnStateChanged(float currentHealth, bool IsDestroyed) {}

    // ---- settings ----------------------------------------------------------------------------
    float m_singleBarricadeHealth = 100.0f;
    float m_barricadeMaxDrawDistance = 0.0f;       // > 0: given to every barricade mesh
    float m_barricadePlacementUpperLimit = 0.0f;   // percent of the frame's height
    float m_barricadePlacementLowerLimit = 0.0f;   // percent of the frame's height
    int32 m_numberOfBarricades = 1;                // present at start (with m_startsBarricaded)
    int32 m_numberOfBarricadesMax = 4;             // placements, and the most barricades
    int32 m_randomModifier = 0;                    // mixed into the seed
    int32 m_randomSeed = 0;                        // 0: from the owner's position
    bool m_randomizeBarricades = false;            // draw count and modifier once
    bool m_startsBarricaded = false;
    TArray<UStaticMesh*> m_barricadeMeshes;        // the first one sets the barricade's size
    TAssetPtr<UMaterialInterface> m_barricadeOverrideMaterial;
    TAssetPtr<UQAudioEvent> m_barricadeDamageAudio;
    TAssetPtr<UQAudioEvent> m_barricadeDestructionAudio;
    TAssetPtr<UQAudioEvent> m_barricadeRepairAudioStart;
    TAssetPtr<UQAudioEvent> m_barricadeRepairAudioEnd;
    float m_barricadeRepairAudioDuration = 0.0f;   // seconds from the repair start to its end sound
    TAssetPtr<UParticleSystem> m_barricadeDestructionParticleSystem;
    FString m_onDestroyedLevelScriptEventName;
    QE_AINoiseRange m_damageAiNoiseRange = QAINR_Low;

    // ---- runtime -----------------------------------------------------------------------------
    FVector m_barricadeBounds = FVector::ZeroVector;  // first mesh's size, whole units
    FRandomStream m_randomStream;
    float m_health = 0.0f;  // replicated

protected:
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;

private:
    bool PrepareData();
    void CreatePlacements();
    void UpdateBarricades(bool withEffects);
    void AddBarricade(FQFortificationPlacement& placement);
    void RemoveBarricade(FQFortificationPlacement& placement, bool withEffects);
    void RemoveAllBarricades(bool withEffects);
    // False when the transform can not be made (logged).
    bool GetRandomBarricadeTransform(float heightFraction, FTransform& r_transform);
    UStaticMesh* GetRandomBarricadeMesh();
    // Per axis rounded size, half of it and the centre of the mesh's box; false without a mesh.
    static bool GetStaticMeshBounds(const UStaticMesh* mesh, FVector& r_size, FVector& r_halfSize, FVector& r_center);
    FString OwnerName() const;

    UStaticMeshComponent* m_frameSmc = nullptr;
    TArray<FQFortificationPlacement> m_placements;
    FTimerHandle m_repairTimer;
};
