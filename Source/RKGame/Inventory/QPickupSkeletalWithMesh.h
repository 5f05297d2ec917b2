// AQPickupSkeletalWithMesh: a skeletal pickup whose mesh is configured on its class (a prop lying in
// the level rather than an item's own mesh): the class's mesh is shown once the actor is built.
#pragma once

#include "Inventory/QPickupSkeletal.h"

class USkeletalMesh;

class AQPickupSkeletalWithMesh : public AQPickupSkeletal
{
    DECLARE_CLASS(AQPickupSkeletalWithMesh, AQPickupSkeletal)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Both show m_pickupSkeletalMesh when the class sets one.
    void OnConstruction(const FTransform& transform) override;
    void PostInitializeComponents() override;

    USkeletalMesh* m_pickupSkeletalMesh = nullptr;
};
