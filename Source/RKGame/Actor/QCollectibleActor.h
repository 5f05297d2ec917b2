// AQCollectibleActor: a collectible placed in the world. It shows the collectible's mesh from the
// table (a mesh set on the placed actor wins) and unlocks the collectible for a player through the
// player's achievement component: on the server when a player's pawn walks into its trigger sphere,
// or when a level script calls UnlockForPlayer.
#pragma once

#include "Actor/QCollectible.h"
#include "Engine/StaticMeshActor.h"

class AQPlayerController;
class UPrimitiveComponent;
class USphereComponent;
struct FHitResult;

class AQCollectibleActor : public AStaticMeshActor
{
    DECLARE_CLASS(AQCollectibleActor, AStaticMeshActor)

public:
    explicit AQCollectibleActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PostLoad() override;
    // The trigger listens on servers only: the server decides every find.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    FQCollectible GetData() const;
    // Errors (and nothing else) without a player or without his achievement component.
    void UnlockForPlayer(AQPlayerController* player);

    USphereComponent* GetTriggerComponent() const { return m_triggerComponent; }

    FName m_uniqueId;
    static constexpr float DefaultTriggerRadius = 120.0f;

private:
    void OnTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex,
                               bool bFromSweep, const FHitResult& sweepResult);
    bool ShouldListen() const;
    // The table's mesh, once loaded; allowLoad starts the load when it is not.
    void UpdateMesh(bool allowLoad);
    void OnMeshLoaded();

    USphereComponent* m_triggerComponent = nullptr;  // overlaps player pawns only
};
