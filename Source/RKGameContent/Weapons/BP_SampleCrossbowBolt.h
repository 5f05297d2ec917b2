// ABP_SampleCrossbowBolt: the sample crossbow's bolt: a static-mesh projectile (SM_SampleCrossbowBolt,
// a 40-unit box body) with its own damage settings that leaves the bolt pickup where it lands.
#pragma once

#include "Weapons/QProjectile_Static.h"

class UQWeaponComponentDamage;

class ABP_SampleCrossbowBolt : public AQProjectile_Static
{
    DECLARE_CLASS(ABP_SampleCrossbowBolt, AQProjectile_Static)

public:
    explicit ABP_SampleCrossbowBolt(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The mesh comes from content when the bolt comes alive (a class default loads nothing).
    void PostInitializeComponents() override;

    UQWeaponComponentDamage* m_damageSettings = nullptr;
    static constexpr const char* MeshPath = "/Game/Meshes/Weapons/SM_SampleCrossbowBolt";
};
