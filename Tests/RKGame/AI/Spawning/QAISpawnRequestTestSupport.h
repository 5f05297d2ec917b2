// What a spawn request needs of a test world beyond its AI world: a director whose script permits the
// enemy configurations, as the game's director blueprint does for the ones it spawns (this test
// program also stands it in for the sample world's director blueprint, whose native class lives in
// the content module), and navigation the director can project the place onto.
#pragma once

#include "AI/Spawning/QAISpawnDirector.h"
#include "Engine/World.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"

class AQTestPermittingSpawnDirector : public AQAISpawnDirector
{
    DECLARE_CLASS(AQTestPermittingSpawnDirector, AQAISpawnDirector)

public:
    using Super::Super;
    bool IsEnemyConfigurationPermitted(QE_EnemyType enemyType, QE_CharacterAttribute characterAttribute) override { return m_permitted; }

    bool m_permitted = true;
};

// The mesh becomes the world's main navigation data (the one the director projects onto), in place of
// the empty one the navigation system made, and is built from input, not from the level.
inline bool BuildMainNavigationForSpawnRequests(UWorld* world, ARecastNavMesh* mesh, const FNavMeshBuildInput& input)
{
    UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(world);
    if (!navigation || !mesh) return false;
    if (ANavigationData* previous = navigation->GetMainNavData(); previous && previous != mesh) navigation->UnregisterNavData(previous);
    navigation->RequestRegistration(mesh);
    if (navigation->GetMainNavData() != mesh) return false;
    // the system's own first build (from the level's geometry) must not replace the test's later
    navigation->ConditionalInitialBuild();
    TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, mesh->GetBuildSettings());
    mesh->SetNavMeshData(data);
    return data.IsValid();
}
