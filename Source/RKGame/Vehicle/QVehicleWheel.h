// UQVehicleWheel: the wheel of the game's vehicles. On top of the engine wheel it shows a particle
// effect for the surface it rolls on (dust, mud, water, as the level's contact data give for its
// m_contactType): a new surface takes over only after it has held for a quarter second, and the
// wheel swaps between two particle components instead of spawning one per change. A dedicated
// server spawns no emitters; the bookkeeping runs the same and the refusal is logged once per wheel.
#pragma once

#include "Vehicles/VehicleWheel.h"

class AQPhysContactManager;
class AQVehicle;
class UParticleSystem;
class UParticleSystemComponent;
class UPhysicalMaterial;
class UQPhysicalMaterial;

class UQVehicleWheel : public UVehicleWheel
{
    DECLARE_CLASS(UQVehicleWheel, UVehicleWheel)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // A new surface must hold this long before its effect shows.
    static constexpr float SurfaceSwitchDelay = 0.25f;

    // Per frame while the vehicle is simulated.
    void UpdateSurfaceEffect(float deltaTime);
    void StartSurfaceEffect(AQVehicle* vehicle, AQPhysContactManager* manager, UQPhysicalMaterial* oldSurface, UQPhysicalMaterial* newSurface);
    void ShowParticleSystem(AQVehicle* vehicle, UParticleSystem* particleSystem);

    AQVehicle* GetVehicle() const;

    FName m_contactType;
    UQPhysicalMaterial* m_lastPhysicalMaterial = nullptr;  // whose effect is showing
    UQPhysicalMaterial* m_nextPhysicalMaterial = nullptr;  // waiting to take over
    float m_nextPhysicalMaterialTime = 0.0f;               // world time it was first seen; -1: nothing waits
    UParticleSystemComponent* m_particleSystemComponentCurrent = nullptr;
    UParticleSystemComponent* m_particleSystemComponentPrevious = nullptr;

private:
    bool m_reportedSpawnFailure = false;
};
