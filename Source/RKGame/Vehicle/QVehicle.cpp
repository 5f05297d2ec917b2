#include "Vehicle/QVehicle.h"

#include "Components/QAiPawnGrabComponent.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/QVehicleAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Net/RemoteCallRefusal.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicle/QVehicleWheelsAudioObjectComponent.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/HitResult.h"
#include "Physics/BodyInstance.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysicsLog.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AQVehicle, "/Script/RKGame", CLASS_Config)
IMPLEMENT_STRUCT(FQVehicleSimulationStateParams, "/Script/RKGame")

void FQVehicleSimulationStateParams::DeclareReflection(FClassBuilder& c)
{
    // m_currentSimulationState is each machine's own: it never replicates
    c.Property("m_newSimulationState", &FQVehicleSimulationStateParams::m_newSimulationState);
    c.Property("m_deactivationTargetLocation", &FQVehicleSimulationStateParams::m_deactivationTargetLocation);
    c.Property("m_deactivationTargetRotation", &FQVehicleSimulationStateParams::m_deactivationTargetRotation);
}

const FName AQVehicle::HealthComponentName("HealthComp");

AQVehicle::AQVehicle(const FObjectInitializer& init) : Super(init)
{
    VehicleMesh = CreateDefaultSubobject<USkeletalMeshComponent>("VehicleMesh");
    RootComponent = VehicleMesh;
    VehicleMesh->SetCollisionObjectType(ECC_Vehicle);
    VehicleMesh->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
    VehicleMesh->SetCollisionResponseToAllChannels(ECR_Block);
    VehicleMesh->BodyInstance.bSimulatePhysics = true;
    VehicleMesh->BodyInstance.bNotifyRigidBodyCollision = true;
    // overlaps only while driven
    VehicleMesh->SetGenerateOverlapEvents(false);
    VehicleMesh->m_bShouldUpdateOverlaps = false;
    bAlwaysRelevant = true;
    // the transform goes with the chassis body's velocities and sleep while it simulates
    bReplicateMovement = true;
    AIControllerClass = nullptr;
    m_health = CreateDefaultSubobject<UQHealthArmorComponent>(HealthComponentName);
    m_health->SetIsReplicated(true);
    m_pawnGrabComponent = CreateDefaultSubobject<UQAiPawnGrabComponent>("PawnGrabComponent");
    // its attachment multicast reaches the clients with the vehicle
    m_pawnGrabComponent->SetIsReplicated(true);
    m_vehicleMovement = CreateDefaultSubobject<UQVehicleMovementComponent>("MovementComp");
    m_vehicleMovement->SetUpdatedComponent(VehicleMesh);
    PrimaryActorTick.bCanEverTick = true;
    // the server's tick refreshes the chassis state it replicates
    PrimaryActorTick.bAllowTickOnDedicatedServer = true;
}

void AQVehicle::DeclareReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("VehicleMesh", &T::VehicleMesh);
    c.Property("m_health", &T::m_health, CPF_Edit | CPF_EditConst | CPF_InstancedReference);
    c.Property("m_maxHealth", &T::m_maxHealth, CPF_Edit);
    c.Property("m_isRepairable", &T::m_isRepairable, CPF_Edit);
    c.Property("m_camMinPitch", &T::m_camMinPitch, CPF_Edit);
    c.Property("m_camMaxPitch", &T::m_camMaxPitch, CPF_Edit);
    c.Property("m_physicsErrorCorrection", &T::m_physicsErrorCorrection, CPF_Config);
    c.Config("Vehicle");
    c.Property("m_pawnGrabComponent", &T::m_pawnGrabComponent, CPF_EditConst | CPF_InstancedReference);
    c.Property("m_simStateParams", &T::m_simStateParams, CPF_Net).RepNotify("OnRep_SimStateParams");
    c.Property("m_StartupTransform", &T::m_StartupTransform, CPF_Net).RepNotify("OnRep_StartupTransform");
    c.Property("m_targetLocationInterpSpeed", &T::m_targetLocationInterpSpeed, CPF_Edit);
    c.Property("m_targetRotationInterpSpeed", &T::m_targetRotationInterpSpeed, CPF_Edit);
    c.Property("m_targetLocationInterpSpeedDeactivation", &T::m_targetLocationInterpSpeedDeactivation, CPF_Edit);
    c.Property("m_targetRotationInterpSpeedDeactivation", &T::m_targetRotationInterpSpeedDeactivation, CPF_Edit);
    c.Function("OnRep_SimStateParams", &T::OnRep_SimStateParams);
    c.Function("OnRep_StartupTransform", &T::OnRep_StartupTransform);
    c.Function("PlaceOnGround", &T::PlaceOnGround, FUNC_BlueprintCallable);
    c.Function("SetSimulated", &T::SetSimulated, FUNC_BlueprintCallable);
    c.Function("IsAtRest", &T::IsAtRest, FUNC_BlueprintCallable);
    c.Property("m_vehicleMovement", &T::m_vehicleMovement, CPF_EditConst | CPF_InstancedReference);
    c.Property("m_engineAudioObject", &T::m_engineAudioObject, CPF_Transient | CPF_InstancedReference);
    c.Property("m_wheelsAudioObject", &T::m_wheelsAudioObject, CPF_Transient | CPF_InstancedReference);
    c.Property("m_wheelFXSpeedThreshold", &T::m_wheelFXSpeedThreshold, CPF_Edit);
    c.Property("m_seatsRep", &T::m_seatsRep, CPF_Net | CPF_Transient).RepNotify("OnRep_Seats");
    c.Function("OnRep_Seats", &T::OnRep_Seats);
    DeclareSeatReflection(c);
    DeclareControlsReflection(c);
    DeclareUpgradeReflection(c);
    DeclareDamageReflection(c);
    DeclareEnteringReflection(c);
    DeclareCameraReflection(c);
    DeclareLeavingReflection(c);
}

void AQVehicle::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    InitializeUpgrades();
    // parked until someone drives it, handbrake held
    if (m_vehicleMovement) m_vehicleMovement->StopVehicle();
    SetStateBit(QVSB_HandbrakeHeld, true);
    HandleChangedUpgrades();
    if (VehicleMesh) VehicleMesh->OnComponentBeginOverlap.AddUniqueDynamic(this, &AQVehicle::OnChassisBeginOverlap);
    // a seated player's rebuilt mesh hears its seat again
    m_meshSetupHandle = UQPlayerCharacterClassComponent::OnAnyClassMeshSet.AddUObject(this, &AQVehicle::OnSetupMeshCompleted);
}

void AQVehicle::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // later changes reach connected clients through the enter and leave calls
    DOREPLIFETIME_CONDITION(AQVehicle, m_seatsRep, COND_InitialOnly);
    DOREPLIFETIME(AQVehicle, m_mountedUpgradeIdsRep);
    DOREPLIFETIME(AQVehicle, m_StartupTransform);
    DOREPLIFETIME(AQVehicle, m_simStateParams);
}

AQPlayerController* AQVehicle::GetControllingPlayerController() const
{
    return Cast<AQPlayerController>(GetController());
}

bool AQVehicle::ServerLeaveVehicle_Validate(APawn* pawn)
{
    return pawn != nullptr;
}

void AQVehicle::ServerLeaveVehicle_Implementation(APawn* pawn)
{
    // this call arrives from the owner's (the driver's) connection: it may not put out a passenger
    if (pawn != GetDriver() && pawn != GetDriverPawn())
    {
        const FString reason = FString::Printf("%s is not the driver of %s", *pawn->GetName(), *GetName());
        // the caller's own pawn, no longer seated here: a second exit press on its way while the first took effect
        const AController* caller = Cast<AController>(GetOwner());
        if (caller && caller->GetPawn() == pawn && !IsInside(pawn))
            UE::Net::RefuseRemoteCallUncounted(this, "ServerLeaveVehicle", reason, &LogQVehicle);
        else UE::Net::RefuseRemoteCall(this, "ServerLeaveVehicle", reason, &LogQVehicle);
        return;
    }
    LeaveVehicle(pawn);
}

// ---------------------------------------------------------------------------------------------
// occupant animation
// ---------------------------------------------------------------------------------------------
void AQVehicle::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    if (m_simStateParams.m_currentSimulationState) UpdateWheelSurfaceEffects(deltaSeconds);
    const ENetMode mode = GetNetMode();
    if (mode != NM_Client) UpdateDriveRecord();
    if (mode == NM_Client && HasStateBit(QVSB_HasInterpolationTarget))
    {
        const bool bSimulating = m_simStateParams.m_currentSimulationState;
        const float locationSpeed = bSimulating ? m_targetLocationInterpSpeed : m_targetLocationInterpSpeedDeactivation;
        const float rotationSpeed = bSimulating ? m_targetRotationInterpSpeed : m_targetRotationInterpSpeedDeactivation;
        const FVector location = FMath::VInterpTo(GetActorLocation(), m_interpTargetLocation, deltaSeconds, locationSpeed);
        const FRotator rotation = FMath::RInterpTo(GetActorRotation(), m_interpTargetRotation, deltaSeconds, rotationSpeed);
        SetActorLocationAndRotation(location, rotation, false, nullptr, ETeleportType::TeleportPhysics);
    }
    TickDrivingPresentation(deltaSeconds);
    // nobody sees the occupants on a dedicated server
    if (mode == NM_DedicatedServer) return;
    UpdateOccupantAnimation();
}

float AQVehicle::GetForwardSpeed() const
{
    return FVector::DotProduct(GetVelocity(), GetActorForwardVector());
}

float AQVehicle::GetSteeringAngle() const
{
    float smallest = 0.0f;
    float largest = 0.0f;
    for (const FQVehicleWheelSteering& wheel : m_wheelSteering)
    {
        if (wheel.m_maxSteerAngle == 0.0f || !FMath::IsFinite(wheel.m_steerAngle)) continue;
        smallest = FMath::Min(smallest, wheel.m_steerAngle);
        largest = FMath::Max(largest, wheel.m_steerAngle);
    }
    return -smallest > largest ? smallest : largest;
}

void AQVehicle::UpdateOccupantAnimation()
{
    check(VehicleMesh);
    const float angle = GetSteeringAngle();
    const float speed = GetForwardSpeed();
    if (const ACharacter* driver = Cast<ACharacter>(GetDriverPawn()))
    {
        USkeletalMeshComponent* driverMesh = driver->GetMesh();
        if (UQAnimGraphInstance* anim = driverMesh ? Cast<UQAnimGraphInstance>(driverMesh->GetAnimInstance()) : nullptr)
        {
            anim->m_vehicleSteeringAngle = angle;
            anim->m_vehicleSpeed = speed;
        }
    }
    if (UQVehicleAnimGraphInstance* chassis = Cast<UQVehicleAnimGraphInstance>(VehicleMesh->GetAnimInstance()))
    {
        chassis->m_vehicleSteeringAngle = angle;
        chassis->m_vehicleSpeed = speed;
    }
}

void AQVehicle::EndPlay(EEndPlayReason::Type reason)
{
    if (m_pawnGrabComponent) m_pawnGrabComponent->DetachAll();
    EndDriveRecord();
    if (VehicleMesh && VehicleMesh->OnComponentBeginOverlap.IsBound())
        VehicleMesh->OnComponentBeginOverlap.RemoveDynamic(this, &AQVehicle::OnChassisBeginOverlap);
    UQPlayerCharacterClassComponent::OnAnyClassMeshSet.Remove(m_meshSetupHandle);
    Super::EndPlay(reason);
}

bool AQVehicle::SetErrorCorrectionValue(const FString& key, float value)
{
    struct FErrorCorrectionKey
    {
        const char* key;
        float FRigidBodyErrorCorrection::*field;
    };
    static constexpr FErrorCorrectionKey Keys[] = {
        {"LDTS", &FRigidBodyErrorCorrection::LinearDeltaThresholdSq}, {"LIA", &FRigidBodyErrorCorrection::LinearInterpAlpha},
        {"LRFT", &FRigidBodyErrorCorrection::LinearRecipFixTime},     {"ADT", &FRigidBodyErrorCorrection::AngularDeltaThreshold},
        {"AIA", &FRigidBodyErrorCorrection::AngularInterpAlpha},      {"ARFT", &FRigidBodyErrorCorrection::AngularRecipFixTime},
        {"BSTS", &FRigidBodyErrorCorrection::BodySpeedThresholdSq},
    };
    // a console value that is not a number would spread into every later correction
    if (!FMath::IsFinite(value)) return false;
    for (const FErrorCorrectionKey& entry : Keys)
    {
        if (!key.Equals(entry.key, ESearchCase::IgnoreCase)) continue;
        m_physicsErrorCorrection.*entry.field = value;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// team, falling out

QE_TeamIndex AQVehicle::GetTeamIndex() const
{
    const AQPlayerController* player = GetControllingPlayerController();
    return player ? player->GetTeamIndex() : QTI_NoTeam;
}

void AQVehicle::FellOutOfWorld(const UDamageType& damageType)
{
    AllLeaveVehicle();
    UWorld* world = GetWorld();
    if (!world) return;
    FTimerManager& timers = world->GetTimerManager();
    if (timers.IsTimerActive(m_fallOutDestructionTimer) && !timers.IsTimerPaused(m_fallOutDestructionTimer)) return;
    timers.SetTimer(m_fallOutDestructionTimer, this, &AQVehicle::DestroyVehicleOnDisconnect, 0.5f, false);
}

void AQVehicle::DestroyVehicleOnDisconnect()
{
    if (HasAuthority()) Destroy();
}

// ---------------------------------------------------------------------------------------------
// placing on the ground

namespace QVehiclePlacement
{
constexpr float StartHeight = 200.0f;
constexpr float ProbeLength = 10000.0f;

bool IsFinite(const FVector& v) { return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z); }

// Where the vertical line through point meets the plane; non-finite when it runs along the plane.
FVector VerticalLinePlaneIntersection(const FVector& point, const FVector& planePoint, const FVector& normal)
{
    const FVector start = point + FVector(0, 0, StartHeight);
    const FVector end = point - FVector(0, 0, ProbeLength);
    const FVector dir = end - start;
    const float t = FVector::DotProduct(planePoint - start, normal) / FVector::DotProduct(dir, normal);
    return start + dir * t;
}

FVector PlaneNormal(const FVector& a, const FVector& b, const FVector& c)
{
    const FVector n = FVector::CrossProduct(b - a, c - a);
    const float sq = n.SizeSquared();
    return sq < 1e-8f ? FVector::ZeroVector : n / std::sqrt(sq);
}
}

void AQVehicle::PlaceOnGround(FVector location, FRotator rotation, bool enablePhysics)
{
    using namespace QVehiclePlacement;
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::PlaceOnGround. Vehicle does not have a valid chassis mesh. %s", *GetName());
        return;
    }
    if (!IsFinite(location) || !std::isfinite(rotation.Pitch) || !std::isfinite(rotation.Yaw) || !std::isfinite(rotation.Roll))
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::PlaceOnGround: location or rotation is not finite; nothing moved. %s", *GetName());
        return;
    }
    UWorld* world = GetWorld();
    if (!world || !HasAuthority()) return;

    TArray<FVector> starts;
    if (m_vehicleMovement)
    {
        for (const FWheelSetup& setup : m_vehicleMovement->WheelSetups)
        {
            FVector bone = FVector::ZeroVector;
            if (VehicleMesh->GetBoneIndex(setup.BoneName) != INDEX_NONE) bone = VehicleMesh->GetBoneLocation(setup.BoneName, EBoneSpaces::ComponentSpace);
            if (FMath::Abs(bone.X) >= 0.0001f || FMath::Abs(bone.Y) >= 0.0001f || FMath::Abs(bone.Z) >= 0.0001f)
            {
                starts.Add(location + rotation.RotateVector(bone) + FVector(0, 0, StartHeight));
            }
        }
    }
    if (starts.Num() < 2)
    {
        UE_LOG(LogQVehicle, Warning,
               "AQVehicle::PlaceOnGround: Unable to determine wheel based raycast locations. Check that the movement component defines valid "
               "wheels. Falling back to default locations. %s",
               *GetName());
        for (const FVector& offset : {FVector(100, 100, 0), FVector(-100, 100, 0), FVector(100, -100, 0)})
        {
            starts.Add(location + rotation.RotateVector(offset) + FVector(0, 0, StartHeight));
        }
    }
    starts.Add(location + FVector(0, 0, StartHeight));

    TArray<FVector> ground;
    for (const FVector& start : starts)
    {
        const FVector end = start - FVector(0, 0, ProbeLength);
        FHitResult hit;
        FCollisionQueryParams complex(FName("PlaceOnGround"), true, this);
        FCollisionQueryParams simple(FName("PlaceOnGround"), false, this);
        if (world->LineTraceSingleByChannel(hit, start, end, ECC_WorldStatic, complex) ||
            world->LineTraceSingleByChannel(hit, start, end, ECC_WorldStatic, simple))
        {
            ground.Add(hit.Location);
        }
        else
        {
            ground.Add(end);
        }
    }
    std::stable_sort(ground.begin(), ground.end(), [](const FVector& a, const FVector& b) { return a.Z > b.Z; });

    FVector normal = PlaneNormal(ground[0], ground[1], ground[2]);
    FVector planePoint = ground[0];
    if (normal.IsZero() && ground.Num() > 3)
    {
        normal = PlaneNormal(ground[1], ground[2], ground[3]);
        planePoint = ground[1];
    }
    if (normal.IsZero())
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::PlaceOnGround: Generated plane is zero. Raycast locations are on a line. %s", *GetName());
        return;
    }
    const FVector p0 = VerticalLinePlaneIntersection(location, planePoint, normal);
    if (!IsFinite(p0))
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::PlaceOnGround: Line Plane Intersection failed. %s", *GetName());
        return;
    }
    const FVector p1 = VerticalLinePlaneIntersection(location + rotation.Vector(), planePoint, normal);
    if (!IsFinite(p1))
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::PlaceOnGround: Line Plane Intersection failed. %s", *GetName());
        return;
    }
    const FRotator placed = (p1 - p0).Rotation();
    // A chassis the vehicle manager already drives keeps its body where physics has it when only the
    // component moves: its body is teleported along, keeping its place on the chassis.
    FPhysScene* scene = VehicleMesh->GetPhysicsScene();
    const FPhysicsBodyHandle body = VehicleMesh->GetBodyHandle();
    const bool bRolling = m_vehicleMovement && m_vehicleMovement->GetPhysicsVehicle() && scene && scene->IsValidBody(body) &&
                          scene->IsSimulatingPhysics(body);
    const FTransform bodyOnChassis = bRolling ? scene->GetBodyTransform(body).GetRelativeTransform(GetActorTransform()) : FTransform::Identity;
    SetActorLocationAndRotation(p0, placed, false, nullptr, ETeleportType::TeleportPhysics);
    if (bRolling) scene->SetBodyTransform(body, bodyOnChassis * GetActorTransform(), ETeleportType::TeleportPhysics);
    m_StartupTransform.Location = p0;
    m_StartupTransform.Rotation = placed;
    ForceNetUpdate();
}

// ---------------------------------------------------------------------------------------------
// simulation state and physics replication

void AQVehicle::SetSimulated(bool simulated)
{
    if (GetNetMode() == NM_Client) return;
    m_simStateParams.m_newSimulationState = simulated;
    if (const USceneComponent* root = GetRootComponent())
    {
        m_simStateParams.m_deactivationTargetLocation = root->GetComponentLocation();
        m_simStateParams.m_deactivationTargetRotation = root->GetComponentRotation();
    }
    UpdateKinematicState();
}

void AQVehicle::UpdateKinematicState()
{
    FQVehicleSimulationStateParams& params = m_simStateParams;
    if (params.m_currentSimulationState == params.m_newSimulationState) return;
    const bool bSimulate = params.m_newSimulationState;
    if (VehicleMesh) VehicleMesh->SetSimulatePhysics(bSimulate);
    FPhysScene* scene = GetWorld() ? GetWorld()->GetPhysicsScene() : nullptr;
    FPhysVehicle* vehicle = m_vehicleMovement ? m_vehicleMovement->GetPhysicsVehicle() : nullptr;
    if (scene && vehicle)
    {
        if (bSimulate) scene->AddVehicle(vehicle);
        else scene->RemoveVehicle(vehicle);
    }
    params.m_currentSimulationState = bSimulate;
    if (UAnimInstance* anim = VehicleMesh ? VehicleMesh->GetAnimInstance() : nullptr) anim->m_updateWithBlueprint = bSimulate;
}

void AQVehicle::OnRep_SimStateParams()
{
    UpdateKinematicState();
    if (m_simStateParams.m_newSimulationState || GetNetMode() != NM_Client) return;
    m_interpTargetLocation = m_simStateParams.m_deactivationTargetLocation;
    m_interpTargetRotation = m_simStateParams.m_deactivationTargetRotation.GetNormalized();
}

void AQVehicle::OnRep_StartupTransform()
{
    m_interpTargetLocation = m_StartupTransform.Location;
    m_interpTargetRotation = m_StartupTransform.Rotation;
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent());
    FPhysScene* scene = root ? root->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = root ? root->GetBodyHandle() : FPhysicsBodyHandle();
    if (scene && scene->IsValidBody(body) && scene->IsAwake(body))
    {
        scene->SetLinearVelocity(body, FVector::ZeroVector);
        scene->SetAngularVelocityInRadians(body, FVector::ZeroVector);
    }
    SetActorLocationAndRotation(m_StartupTransform.Location, m_StartupTransform.Rotation, false, nullptr, ETeleportType::TeleportPhysics);
}

bool AQVehicle::IsAtRest() const
{
    FPhysScene* scene = VehicleMesh ? VehicleMesh->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = VehicleMesh ? VehicleMesh->GetBodyHandle() : FPhysicsBodyHandle();
    return scene && scene->IsValidBody(body) && !scene->IsAwake(body);
}

void AQVehicle::PostNetReceivePhysicState(const FRepMovement& state)
{
    FQVehicleRigidBodyState target;
    target.Position = state.Location;
    target.Quaternion = state.Rotation.Quaternion();
    target.LinVel = state.LinearVelocity;
    target.AngVel = state.AngularVelocity;
    target.bSleeping = state.bSimulatedPhysicSleep;
    ApplyRigidBodyState(target);
}

void AQVehicle::ApplyRigidBodyState(const FQVehicleRigidBodyState& state)
{
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent());
    if (!root) return;
    if (m_simStateParams.m_currentSimulationState)
    {
        SetStateBit(QVSB_HasInterpolationTarget, true);
        m_interpTargetLocation = state.Position;
        m_interpTargetRotation = state.Quaternion.Rotator();
    }
    FPhysScene* scene = root->GetPhysicsScene();
    const FPhysicsBodyHandle body = root->GetBodyHandle();
    if (!scene || !scene->IsValidBody(body)) return;
    // the state names the actor's place; a chassis body sits at its bone, away from the actor's origin
    FQVehicleRigidBodyState bodyTarget = state;
    FTransform bodyInActor = FTransform::Identity;
    const FBodyInstance* bodyInstance = scene->GetBodyInstance(body);
    const USkeletalMeshComponent* mesh = Cast<USkeletalMeshComponent>(root);
    if (mesh && bodyInstance && mesh->GetBoneIndex(bodyInstance->BoneName) != INDEX_NONE)
    {
        bodyInActor = FTransform(mesh->GetBoneQuaternion(bodyInstance->BoneName, EBoneSpaces::ComponentSpace),
                                 mesh->GetBoneLocation(bodyInstance->BoneName, EBoneSpaces::ComponentSpace));
    }
    if (state.Quaternion.IsNormalized())
    {
        bodyTarget.Position = state.Position + state.Quaternion.RotateVector(bodyInActor.GetLocation());
        bodyTarget.Quaternion = state.Quaternion * bodyInActor.GetRotation();
    }
    UE::Physics::ApplyRigidBodyState(*scene, body, bodyTarget, m_physicsErrorCorrection, GetName());
}
