// ABP_SampleCrossbowBoltPickup: a crossbow bolt to collect where one landed: an ammunition item on the
// bolt's mesh.
#pragma once

#include "Inventory/QPickup.h"

class UStaticMeshComponent;

class ABP_SampleCrossbowBoltPickup : public AQPickup
{
    DECLARE_CLASS(ABP_SampleCrossbowBoltPickup, AQPickup)

public:
    explicit ABP_SampleCrossbowBoltPickup(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitializeComponents() override;

    UStaticMeshComponent* m_mesh = nullptr;
};
