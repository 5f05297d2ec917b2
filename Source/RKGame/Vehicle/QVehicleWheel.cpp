/*
 * Chooses and shows the particle effect under each wheel. UpdateWheelSurfaceEffects passes the
 * vehicle's tick to its wheels, and UpdateSurfaceEffect decides when a new contact surface has
 * lasted long enough to count. StartSurfaceEffect then asks the contact manager for matching
 * particles, and ShowParticleSystem puts them on one of the wheel's two components. The pending
 * and the showing surface are kept on the wheel between calls, so the update has to keep running
 * for a change to complete.
 */
#include "Vehicle/QVehicleWheel.h"

#include "Components/QPhysicalMaterial.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/GameplayStatics.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "PhysContact/QPhysContactManager.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

IMPLEMENT_CLASS(UQVehicleWheel, "/Script/RKGame", CLASS_None)

void UQVehicleWheel::DeclareReflection(FClassBuilder& c)
{
    using T = UQVehicleWheel;
    c.Property("m_contactType", &T::m_contactType, CPF_Edit);
    // From here on the fields are run-time state and are not saved; only m_contactType is edited.
    c.Property("m_lastPhysicalMaterial", &T::m_lastPhysicalMaterial, CPF_Transient);
    c.Property("m_nextPhysicalMaterial", &T::m_nextPhysicalMaterial, CPF_Transient);
    c.Property("m_nextPhysicalMaterialTime", &T::m_nextPhysicalMaterialTime, CPF_Transient);
    c.Property("m_particleSystemComponentCurrent", &T::m_particleSystemComponentCurrent, CPF_Transient | CPF_InstancedReference);
    c.Property("m_particleSystemComponentPrevious", &T::m_particleSystemComponentPrevious, CPF_Transient | CPF_InstancedReference);
}

AQVehicle* UQVehicleWheel::GetVehicle() const
{
    // The wheel's outer is the movement component, whose owner is the vehicle. Null when either is
    // of another kind.
    const auto* movement = Cast<UWheeledVehicleMovementComponent4W>(GetOuter());
    return movement ? Cast<AQVehicle>(movement->GetOwner()) : nullptr;
}

void UQVehicleWheel::UpdateSurfaceEffect(float deltaTime)
{
    auto* movement = Cast<UQVehicleMovementComponent>(GetOuter());
    AQVehicle* vehicle = GetVehicle();
    UWorld* world = movement ? movement->GetWorld() : nullptr;
    if (!movement || !vehicle || !world) return;

    // signed: reversing never shows effects
    UQPhysicalMaterial* surface = nullptr;
    // Null stands for no effect: too slow, no contact, or a material that is not the game's own
    // type. It goes through the same delay as a real surface, so a brief hop does not cut the
    // dust.
    if (vehicle->GetWheelEffectSpeed() > vehicle->m_wheelFXSpeedThreshold) surface = Cast<UQPhysicalMaterial>(GetContactSurfaceMaterial());

    const float now = world->GetTimeSeconds();
    if (surface == m_nextPhysicalMaterial)
    {
        // A surface first seen at 10.0 s is still waiting at 10.2 s (0.2) and takes over at 10.3 s
        // (0.3 > 0.25).
        if (m_nextPhysicalMaterialTime > 0.0f && now - m_nextPhysicalMaterialTime > SurfaceSwitchDelay)
        {
            if (AQPhysContactManager* manager = AQPhysContactManager::GetPhysContactManager(world))
            {
                // Must come before the new effect starts, because ShowParticleSystem swaps the
                // components and Current would then mean the other one. Deactivating stops the
                // emission while particles already in the air live out their time.
                if (m_lastPhysicalMaterial && m_particleSystemComponentCurrent) m_particleSystemComponentCurrent->Deactivate();
                if (m_nextPhysicalMaterial) StartSurfaceEffect(vehicle, manager, m_lastPhysicalMaterial, m_nextPhysicalMaterial);
            }
            m_lastPhysicalMaterial = m_nextPhysicalMaterial;
            m_nextPhysicalMaterialTime = -1.0f;
        }
    }
    else if (surface != m_lastPhysicalMaterial)
    {
        // A surface that is neither showing nor waiting starts the clock anew, so quick changes
        // between several surfaces switch nothing.
        m_nextPhysicalMaterial = surface;
        m_nextPhysicalMaterialTime = now;
    }
    else
    {
        // Back on the surface already showing before the wait was over: the pending change is
        // dropped.
        m_nextPhysicalMaterial = m_lastPhysicalMaterial;
        m_nextPhysicalMaterialTime = -1.0f;
    }
}

void UQVehicleWheel::StartSurfaceEffect(AQVehicle* vehicle, AQPhysContactManager* manager, UQPhysicalMaterial* oldSurface,
                                        UQPhysicalMaterial* newSurface)
{
    if (!manager) return;
    // A surface without particles for this contact type leaves both components as they are, with
    // the old effect already stopped by the caller.
    if (UParticleSystem* particles = manager->GetPhysContactFX_Particles(nullptr, m_contactType, newSurface, 0.0f))
        ShowParticleSystem(vehicle, particles);
}

void UQVehicleWheel::ShowParticleSystem(AQVehicle* vehicle, UParticleSystem* particleSystem)
{
    if (!vehicle) return;
    // The old effect moves to Previous and can fade there while the other component takes the new
    // one. The first two changes find an empty Current and spawn A, then B; the third gets A back,
    // so two components are enough.
    std::swap(m_particleSystemComponentCurrent, m_particleSystemComponentPrevious);
    if (m_particleSystemComponentCurrent)
    {
        m_particleSystemComponentCurrent->SetTemplate(particleSystem);
        m_particleSystemComponentCurrent->Activate(false);
        return;
    }
    // a dedicated server refuses every emitter: once it has, asking again only repeats the refusal
    if (m_reportedSpawnFailure && vehicle->IsNetMode(NM_DedicatedServer)) return;
    // Stays None when the wheel has no additional setup, and the effect then attaches to the mesh
    // without a bone.
    FName bone;
    if (vehicle->m_vehicleMovement && vehicle->m_vehicleMovement->m_additionalWheelSetups.IsValidIndex(WheelIndex))
        bone = vehicle->m_vehicleMovement->m_additionalWheelSetups[WheelIndex].m_particleEffectBoneName;
    m_particleSystemComponentCurrent = UGameplayStatics::SpawnEmitterAttached(particleSystem, vehicle->VehicleMesh, bone, FVector::ZeroVector,
                                                                              FRotator::ZeroRotator, EAttachLocation::KeepRelativeOffset, true);
    // kept for reuse
    if (m_particleSystemComponentCurrent)
    {
        // The spawn call asked for automatic destruction, which would remove the component at the
        // end of its effect and leave nothing to swap back to.
        m_particleSystemComponentCurrent->bAutoDestroy = false;
        return;
    }
    // Later failures on this wheel stay silent, though outside a dedicated server spawning is
    // still tried each time.
    if (m_reportedSpawnFailure) return;
    m_reportedSpawnFailure = true;
    UE_LOG(LogQVehicle, Warning, "Unable to spawn wheel particles %s for %s  wheel: %s", particleSystem ? *particleSystem->GetName() : "None",
           *vehicle->GetName(), *GetName());
}

// ---------------------------------------------------------------------------------------------
// the vehicle's side

float AQVehicle::GetWheelEffectSpeed() const
{
    // the forward speed until the driving presentation's smoothed speed takes its place
    return m_vehicleMovement ? m_vehicleMovement->GetForwardSpeed() : 0.0f;
}

void AQVehicle::UpdateWheelSurfaceEffects(float deltaSeconds)
{
    if (!m_vehicleMovement) return;
    for (UVehicleWheel* wheel : m_vehicleMovement->Wheels)
    {
        // Wheels of other classes have no surface effect and are passed over.
        if (auto* ours = Cast<UQVehicleWheel>(wheel)) ours->UpdateSurfaceEffect(deltaSeconds);
    }
}
