// AQCollectibleActor: a collectible placed in the world. It shows the collectible's mesh from the
// table (a mesh set on the placed actor wins) and unlocks the collectible for a player through the
// player's achievement component.
#pragma once

#include "Actor/QCollectible.h"
#include "Engine/StaticMeshActor.h"

class AQPlayerController;

class AQCollectibleActor : public AStaticMeshActor
{
    DECLARE_CLASS(AQCollectibleActor, AStaticMeshActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void PostLoad() override;
    void BeginPlay() override;

    FQCollectible GetData() const;
    // Errors (and nothing else) without a player or without his achievement component.
    void UnlockForPlayer(AQPlayerController* player);

    FName m_uniqueId;

private:
    // The table's mesh, once loaded; allowLoad starts the load when it is not.
    void UpdateMesh(bool allowLoad);
    void OnMeshLoaded();
};
