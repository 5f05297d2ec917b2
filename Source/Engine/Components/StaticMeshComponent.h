// UStaticMeshComponent: places a static mesh in the world: its collision becomes the component's
// body, its sockets the component's sockets, its material slots the component's slots.
#pragma once

#include "Components/MeshComponent.h"

class UStaticMesh;

class UStaticMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(UStaticMeshComponent, UMeshComponent)

public:
    explicit UStaticMeshComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // False when the mesh is already the one shown. The body is made again from the new mesh.
    virtual bool SetStaticMesh(UStaticMesh* newMesh);
    UStaticMesh* GetStaticMesh() const { return StaticMesh; }

    FTransform GetSocketTransform(FName socketName, ERelativeTransformSpace space = RTS_World) const override;
    bool DoesSocketExist(FName socketName) const override;
    bool HasAnySockets() const override;
    TArray<FName> GetAllSocketNames() const;

    bool GetSimpleCollision(FKAggregateGeom& outGeom) const override;
    const FTriMeshCollisionData* GetComplexCollision() const override;
    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    UStaticMesh* StaticMesh = nullptr;

    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    int32 GetNumMeshMaterials() const override;
    UMaterialInterface* GetMeshMaterial(int32 elementIndex) const override;
    FName GetMeshMaterialSlotName(int32 elementIndex) const override;
};
