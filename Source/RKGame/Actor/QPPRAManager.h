// UQPPRAManager: spawns the decorative actors that levels hold as placement records (placed pooled
// relevant actors) near the viewer. A component of the player controller, added by content. Per
// loaded level and class record it keeps a FQPPRARelevancyTaskRunner; whenever the controller's pawn
// has moved 50 units or more since the last pass, every runner takes actors from the actor pool for
// placements that came within the spawn radius and returns those whose placements left the despawn
// radius. It also sizes the actor pool of every placed class from the placements of the loaded levels.
//
// Only where a viewer exists: on a dedicated server it deactivates itself and never ticks.
// Game thread only.
#pragma once

#include "Actor/QActorPoolManager.h"
#include "Actor/QPPRARelevancyTaskRunner.h"
#include "Engine/ActorComponent.h"

#include <limits>

class UQPPRAManager : public UActorComponent
{
    DECLARE_CLASS(UQPPRAManager, UActorComponent)

public:
    // A pass needs a move of at least this many units (squared: 2500).
    static constexpr float MinMoveDistance = 50.0f;
    static constexpr float MinMoveDistanceSq = MinMoveDistance * MinMoveDistance;

    explicit UQPPRAManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- levels ----------------------------------------------------------------------------
    // Reconciles the runners with the world's levels (bound to the world's levels-changed event). The
    // actors of a level that left go back to the pool.
    void RefreshLevels();
    // Adds a runner for each class record of the level that has a placement.
    void AddLevel(ULevel* level);
    // Sizes each placed class's pool to the most of its placements within twice the despawn radius
    // of one another, over all loaded levels.
    void UpdatePoolSizes();

    // ---- state -----------------------------------------------------------------------------
    const TArray<FQPPRARelevancyTaskRunner>& GetTaskRunners() const { return m_taskRunners; }
    const TArray<ULevel*>& GetKnownLevels() const { return m_knownLevels; }
    const FVector& GetLastUpdateLocation() const { return m_lastUpdateLocation; }
    bool HaveLevelsChanged() const { return m_levelsChanged; }
    // "Spawned PPRA Actors": actors standing for placements now, over all managers.
    static int64 GetSpawnedActorCount();

    // ---- engine hooks ----------------------------------------------------------------------
    void InitializeComponent() override;
    void UninitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    float m_despawnRadiusMultiplier = 1.2f;  // for the tools that make the records

private:
    static bool IsPoolReady(const UQActorPoolManager& poolManager);

    TArray<FQPPRARelevancyTaskRunner> m_taskRunners;
    TArray<ULevel*> m_knownLevels;  // reflected: keeps a leaving level until its runners are gone
    FVector m_lastUpdateLocation = FVector(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    bool m_levelsChanged = true;
    FDelegateHandle m_levelsChangedHandle;
};
