// AQComponentPoolManager: reuses the small components gameplay hangs on actors for a short while
// (stump and broken-bone meshes of severed body parts, short particle effects such as arcs) instead of making and destroying them. One per
// world, spawned on first use. A handed-out component carries m_isPooledComponent, so code that removes
// attached components knows to give it back here rather than destroy it.
//
// The pool only serves what is seen: on a dedicated server there is none and it hands out nothing.
// Game thread only.
#pragma once

#include "Engine/Actor.h"

class UParticleSystem;
class UParticleSystemComponent;
class UStaticMesh;
class UStaticMeshComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQComponentPool, Log, All);

class AQComponentPoolManager : public AActor
{
    DECLARE_CLASS(AQComponentPoolManager, AActor)

public:
    explicit AQComponentPoolManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- finding the pool ------------------------------------------------------------------
    // The world's pool (spawned when there is none yet); null without a world, and on a dedicated
    // server (logged).
    static AQComponentPoolManager* GetInstance(const UObject* worldContextObject);

    // ---- taking and giving back --------------------------------------------------------------
    // A registered, visible static mesh component showing the mesh at the transform, owned by the
    // pool until attached elsewhere; null without a mesh or on a dedicated server (logged).
    static UStaticMeshComponent* GetPooledStaticMeshComponent(const UObject* worldContextObject, UStaticMesh* mesh, const FTransform& transform);
    // A registered, visible and activated particle component playing the template at the transform,
    // owned by the pool; null without a template or on a dedicated server (logged).
    static UParticleSystemComponent* GetPooledParticleComponent(const UObject* worldContextObject, UParticleSystem* particleTemplate,
                                                                const FTransform& transform);
    // Gives a pooled component back; false (nothing done) when the component is not pooled or the
    // world has no pool.
    static bool ReleasePooledComponent(UWorld* world, UActorComponent* component);
    // Detaches, hides and re-owns the component; false when it is not pooled.
    bool ReleaseComponent(UActorComponent* component);

    // ---- ownership ---------------------------------------------------------------------------
    // Moves the component from its owner to newOwner: the new owner becomes its outer and lists it
    // among its components. Registration is left as it is.
    static void SetNewComponentOwner(UActorComponent* component, AActor* newOwner);

    int32 GetNumFreeStaticMeshComponents() const { return m_freeStaticMeshComponents.Num(); }
    int32 GetNumFreeParticleComponents() const { return m_freeParticleComponents.Num(); }

private:
    TArray<UStaticMeshComponent*> m_freeStaticMeshComponents;  // owned by this actor, hidden
    TArray<UParticleSystemComponent*> m_freeParticleComponents;  // owned by this actor, hidden and inactive
};
