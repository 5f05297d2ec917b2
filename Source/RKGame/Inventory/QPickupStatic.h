// AQPickupStatic: a pickup shown by a static mesh, its root, with the box through which players'
// interaction sensors find it. The mesh is configured on the class (m_pickupStaticMesh) and shown
// once the actor is built; a class without one is logged.
#pragma once

#include "Inventory/QPickup.h"

class UStaticMesh;
class UStaticMeshComponent;

class AQPickupStatic : public AQPickup
{
    DECLARE_CLASS(AQPickupStatic, AQPickup)

public:
    explicit AQPickupStatic(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Both show m_pickupStaticMesh.
    void OnConstruction(const FTransform& transform) override;
    void PostInitializeComponents() override;

    // Shows the mesh (nothing for the one it shows); the mesh component becomes the root when the
    // actor has none. No mesh, or no component: logged, nothing changes.
    void SetStaticMesh(UStaticMesh* mesh);

    UStaticMeshComponent* m_meshComponent = nullptr;  // default subobject "MeshComponent", the root
    UStaticMesh* m_pickupStaticMesh = nullptr;
};
