// UQCylinderComponent: a cylinder that designers size by radius and height instead of by scale (the
// reach of a trigger, a safe zone). Its mesh is a cylinder of radius 100 and height 100, so the size
// is the scale times 100. An editor aid: hidden in game and without shadow.
#pragma once

#include "Components/StaticMeshComponent.h"

class UQCylinderComponent : public UStaticMeshComponent
{
    DECLARE_CLASS(UQCylinderComponent, UStaticMeshComponent)

public:
    explicit UQCylinderComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // radius and height in world units, before the parents' scale
    void SetCylinderSize(float radius, float height);

    static constexpr const char* MeshPath =
        "StaticMesh'/Game/Generic/EditorResources/CylinderComponent/QCylinderComponent_SM.QCylinderComponent_SM'";
};
