#include "GameFramework/MovementComponent.h"

#include "Engine/World.h"
#include "Engine/WorldSettings.h"

IMPLEMENT_CLASS(UMovementComponent, "/Script/Engine", CLASS_Abstract)

namespace
{
constexpr float DefaultGravityZ = -980.0f;
// Above the limit by this fraction counts as exceeding it (float noise is not).
constexpr float OverVelocityPercent = 1.01f;
}

UMovementComponent::UMovementComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
    PrimaryComponentTick.bCanEverTick = true;
    bWantsInitializeComponent = true;
    bAutoActivate = true;
}

void UMovementComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("UpdatedComponent", &UMovementComponent::UpdatedComponent, CPF_Transient);
    c.Property("Velocity", &UMovementComponent::Velocity, CPF_Edit);
    c.Property("bConstrainToPlane", &UMovementComponent::bConstrainToPlane, CPF_Edit);
    c.Property("bSnapToPlaneAtStart", &UMovementComponent::bSnapToPlaneAtStart, CPF_Edit);
    c.Property("PlaneConstraintNormal", &UMovementComponent::PlaneConstraintNormal, CPF_Edit);
    c.Property("PlaneConstraintOrigin", &UMovementComponent::PlaneConstraintOrigin, CPF_Edit);
    c.Property("bAutoRegisterUpdatedComponent", &UMovementComponent::bAutoRegisterUpdatedComponent, CPF_Edit);
    c.Property("bUpdateOnlyIfRendered", &UMovementComponent::bUpdateOnlyIfRendered, CPF_Edit);
}

void UMovementComponent::OnRegister()
{
    Super::OnRegister();
    if (bAutoRegisterUpdatedComponent && !UpdatedComponent)
    {
        if (AActor* owner = GetOwner()) SetUpdatedComponent(owner->GetRootComponent());
    }
    if (bSnapToPlaneAtStart) SnapUpdatedComponentToPlane();
}

void UMovementComponent::InitializeComponent()
{
    Super::InitializeComponent();
    if (bAutoRegisterUpdatedComponent && !UpdatedComponent)
    {
        if (AActor* owner = GetOwner()) SetUpdatedComponent(owner->GetRootComponent());
    }
    PlaneConstraintNormal = PlaneConstraintNormal.GetSafeNormal();
}

void UMovementComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

// ---------------------------------------------------------------------------------------------
// the moved component

void UMovementComponent::SetUpdatedComponent(USceneComponent* newUpdatedComponent)
{
    if (UpdatedComponent && UpdatedComponent != newUpdatedComponent)
    {
        UpdatedComponent->bShouldUpdatePhysicsVolume = false;
        PrimaryComponentTick.RemovePrerequisite(UpdatedComponent, UpdatedComponent->PrimaryComponentTick);
    }
    UpdatedComponent = (newUpdatedComponent && !newUpdatedComponent->IsPendingKill()) ? newUpdatedComponent : nullptr;
    if (UpdatedComponent)
    {
        UpdatedComponent->bShouldUpdatePhysicsVolume = true;
        // The moved component's own tick (an animation, a spin) runs first.
        if (UpdatedComponent->PrimaryComponentTick.bCanEverTick)
        {
            PrimaryComponentTick.AddPrerequisite(UpdatedComponent, UpdatedComponent->PrimaryComponentTick);
        }
    }
}

bool UMovementComponent::ShouldSkipUpdate(float deltaTime) const
{
    return !UpdatedComponent || UpdatedComponent->GetMobility() != EComponentMobility::Movable;
}

// ---------------------------------------------------------------------------------------------
// moving

bool UMovementComponent::MoveUpdatedComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    if (!UpdatedComponent) return false;
    return UpdatedComponent->MoveComponent(ConstrainDirectionToPlane(delta), newRotation, bSweep, outHit, teleport);
}

bool UMovementComponent::MoveUpdatedComponent(const FVector& delta, const FRotator& newRotation, bool bSweep, FHitResult* outHit,
                                              ETeleportType teleport)
{
    return MoveUpdatedComponent(delta, newRotation.Quaternion(), bSweep, outHit, teleport);
}

FVector UMovementComponent::ComputeSlideVector(const FVector& delta, float time, const FVector& normal, const FHitResult& hit) const
{
    const FVector surfaceNormal = bConstrainToPlane ? ConstrainNormalToPlane(normal) : normal;
    return FVector::VectorPlaneProject(delta, surfaceNormal) * time;
}

void UMovementComponent::StopMovementImmediately()
{
    Velocity = FVector::ZeroVector;
    UpdateComponentVelocity();
}

void UMovementComponent::UpdateComponentVelocity()
{
    if (UpdatedComponent) UpdatedComponent->ComponentVelocity = Velocity;
}

// ---------------------------------------------------------------------------------------------
// physics of the surroundings

float UMovementComponent::GetGravityZ() const
{
    const UWorld* world = GetWorld();
    const AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    return settings ? settings->GetGravityZ() : DefaultGravityZ;
}

bool UMovementComponent::IsExceedingMaxSpeed(float maxSpeed) const
{
    maxSpeed = FMath::Max(0.0f, maxSpeed);
    return Velocity.SizeSquared() > FMath::Square(maxSpeed) * OverVelocityPercent;
}

// ---------------------------------------------------------------------------------------------
// plane constraint

void UMovementComponent::SetPlaneConstraintAxisSetting(EPlaneConstraintAxisSetting newAxisSetting)
{
    PlaneConstraintAxisSetting = newAxisSetting;
    switch (newAxisSetting)
    {
    case EPlaneConstraintAxisSetting::X: PlaneConstraintNormal = FVector(1.0f, 0.0f, 0.0f); break;
    case EPlaneConstraintAxisSetting::Y: PlaneConstraintNormal = FVector(0.0f, 1.0f, 0.0f); break;
    case EPlaneConstraintAxisSetting::Z: PlaneConstraintNormal = FVector(0.0f, 0.0f, 1.0f); break;
    case EPlaneConstraintAxisSetting::Custom: break;
    }
}

void UMovementComponent::SetPlaneConstraintNormal(FVector planeNormal)
{
    PlaneConstraintNormal = planeNormal.GetSafeNormal();
    PlaneConstraintAxisSetting = EPlaneConstraintAxisSetting::Custom;
}

void UMovementComponent::SetPlaneConstraintFromVectors(FVector forward, FVector up)
{
    SetPlaneConstraintNormal(FVector::CrossProduct(up, forward));
}

FVector UMovementComponent::ConstrainDirectionToPlane(FVector direction) const
{
    return bConstrainToPlane ? FVector::VectorPlaneProject(direction, PlaneConstraintNormal) : direction;
}

FVector UMovementComponent::ConstrainLocationToPlane(FVector location) const
{
    return bConstrainToPlane ? FVector::PointPlaneProject(location, PlaneConstraintOrigin, PlaneConstraintNormal) : location;
}

FVector UMovementComponent::ConstrainNormalToPlane(FVector normal) const
{
    return bConstrainToPlane ? FVector::VectorPlaneProject(normal, PlaneConstraintNormal).GetSafeNormal() : normal;
}

void UMovementComponent::SnapUpdatedComponentToPlane()
{
    if (UpdatedComponent && bConstrainToPlane)
    {
        UpdatedComponent->SetWorldLocation(ConstrainLocationToPlane(UpdatedComponent->GetComponentLocation()));
    }
}
