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
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Vehicle/QVehicleMovementComponent.h"

IMPLEMENT_CLASS(AQVehicle, "/Script/RKGame", CLASS_Config)
IMPLEMENT_STRUCT(FQVehicleSeatOccupant, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVehicleUpgradeGroup, "/Script/RKGame")

void FQVehicleSeatOccupant::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_seat", &FQVehicleSeatOccupant::m_seat);
    c.Property("m_pawn", &FQVehicleSeatOccupant::m_pawn);
}

void FQVehicleUpgradeGroup::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_id", &FQVehicleUpgradeGroup::m_id, CPF_Edit);
    c.Property("m_category", &FQVehicleUpgradeGroup::m_category, CPF_Edit);
    c.Property("m_blockedGrabLocations", &FQVehicleUpgradeGroup::m_blockedGrabLocations, CPF_Edit);
}

const FName AQVehicle::HealthComponentName("HealthComp");

AQVehicle::AQVehicle(const FObjectInitializer& init) : Super(init)
{
    VehicleMesh = CreateDefaultSubobject<USkeletalMeshComponent>("VehicleMesh");
    RootComponent = VehicleMesh;
    m_health = CreateDefaultSubobject<UQHealthArmorComponent>(HealthComponentName);
    m_health->SetIsReplicated(true);
    m_pawnGrabComponent = CreateDefaultSubobject<UQAiPawnGrabComponent>("PawnGrabComponent");
    // its attachment multicast reaches the clients with the vehicle
    m_pawnGrabComponent->SetIsReplicated(true);
    m_vehicleMovement = CreateDefaultSubobject<UQVehicleMovementComponent>("MovementComp");
    m_mountedUpgradeGroups.SetNum(UpgradeSlotCount);
    PrimaryActorTick.bCanEverTick = true;
    // the tick only feeds animation, which nobody sees on a dedicated server
    PrimaryActorTick.bAllowTickOnDedicatedServer = false;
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
    c.Property("m_vehicleMovement", &T::m_vehicleMovement, CPF_EditConst | CPF_InstancedReference);
    c.Property("m_passengers", &T::m_passengers, CPF_Net | CPF_Transient);
    c.Property("m_upgradeGroups", &T::m_upgradeGroups, CPF_Edit);
    c.Property("m_defaultUpgradeGroups", &T::m_defaultUpgradeGroups, CPF_Edit);
    c.Property("m_mountedUpgradeGroups", &T::m_mountedUpgradeGroups, CPF_Net | CPF_Transient).RepNotify("OnRep_MountedUpgradeGroups");
    c.Function("OnRep_MountedUpgradeGroups", &T::OnRep_MountedUpgradeGroups);
    c.Function("MountUpgradeGroup", &T::MountUpgradeGroup, FUNC_BlueprintCallable);
    c.Function("MountDefaultUpgradeGroups", &T::MountDefaultUpgradeGroups, FUNC_BlueprintCallable);
    c.Function("UnmountUpgradeGroup", &T::UnmountUpgradeGroup, FUNC_BlueprintCallable);
    c.Function("UnmountUpgradeGroupByType", &T::UnmountUpgradeGroupByType, FUNC_BlueprintCallable);
    c.ScriptEvent("OnUpgradeGroupsChanged");
    c.Function("GetHealth", &T::GetHealth, FUNC_BlueprintCallable);
    c.Function("IsDestroyed", &T::IsDestroyed, FUNC_BlueprintCallable);
    c.ScriptEvent("OnRepaired");
    c.ScriptEvent("OnDamaged");
    c.ScriptEvent("OnVehicleDestroyed");
}

void AQVehicle::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    if (!m_health || !HasAuthority()) return;
    m_health->SetHealth(m_maxHealth);
    m_health->RestoreArmor();
}

void AQVehicle::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQVehicle, m_passengers);
    DOREPLIFETIME(AQVehicle, m_mountedUpgradeGroups);
}

float AQVehicle::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    if (!HasAuthority() || !m_health) return 0.0f;
    float taken = Super::TakeDamage(damage, damageEvent, eventInstigator, damageCauser);
    if (!(taken > 0.0f)) return 0.0f;
    taken = m_health->ModifyIncomingDamage(taken, damageEvent, eventInstigator, damageCauser);
    if (taken > 0.0f) m_health->TakeDamage(taken, damageEvent, eventInstigator, damageCauser);
    return taken;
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
    AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
    if (!player || player->m_vehicleDriving.Get() != this) return;
    player->m_vehicleDriving.Reset();
    ++m_leaveRequests;
}

void AQVehicle::AllLeaveVehicle()
{
    AQPawnPlayer* driver = nullptr;
    if (const AQPlayerController* player = GetControllingPlayerController()) driver = player->GetQPawnPlayer();
    if (driver && driver->m_vehicleDriving.Get() == this) ServerLeaveVehicle_Implementation(driver);
}

// ---------------------------------------------------------------------------------------------
// health

float AQVehicle::GetHealth() const
{
    return m_health ? m_health->m_health : 0.0f;
}

bool AQVehicle::IsDestroyed() const
{
    return m_destroyedMark || GetHealth() <= 0.0f;
}

void AQVehicle::OnHealthReplicated()
{
    const float health = GetHealth();
    if (health >= m_maxHealth)
    {
        m_destroyedMark = false;
        OnRepaired();
    }
    else if (health > 0.0f)
    {
        m_destroyedMark = false;
        OnDamaged();
    }
    else
    {
        HandleDestroyed(!m_isRepairable);
    }
}

void AQVehicle::HandleDestroyed(bool notRepairable)
{
    AllLeaveVehicle();
    if (m_pawnGrabComponent) m_pawnGrabComponent->DetachAll();
    if (m_destroyedMark) return;
    OnVehicleDestroyed(m_isRepairable && !notRepairable);
    m_destroyedMark = true;
}

bool AQVehicle::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    UWorld* world = GetWorld();
    if (!m_health || m_health->m_isDying || IsPendingKillPending() || !world) return false;
    AGameMode* gameMode = world->GetAuthGameMode();
    if (!gameMode || !gameMode->HasMatchStarted()) return false;
    if (m_isRepairable)
    {
        HandleDestroyed(false);
        return true;
    }
    return m_health->Die(killingDamage, damageEvent, killer, damageCauser);
}

void AQVehicle::PlayDying(float killingDamage, const FDamageEvent& damageEvent, APawn* instigatingPawn, AActor* damageCauser)
{
    // a vehicle that dies is not repairable
    HandleDestroyed(true);
    if (m_health) m_health->OnDeath(killingDamage, damageEvent, instigatingPawn, damageCauser);
}

// ---------------------------------------------------------------------------------------------
// occupant animation
// ---------------------------------------------------------------------------------------------
void AQVehicle::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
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

APawn* AQVehicle::GetDriverPawn() const
{
    // until the vehicle has seats, its driver is the player pawn that says it drives it
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return nullptr;
    for (AQPawn* pawn : gameState->GetRegisteredPawns())
    {
        AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
        if (player && player->m_vehicleDriving.Get() == this) return player;
    }
    return nullptr;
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

// ---------------------------------------------------------------------------------------------
// seats

bool AQVehicle::GetSeat(const APawn* pawn, EQVehicleSeat& outSeat) const
{
    if (!pawn) return false;
    if (pawn == GetDriverPawn())
    {
        outSeat = QVS_Driver;
        return true;
    }
    for (const FQVehicleSeatOccupant& occupant : m_passengers)
    {
        if (occupant.m_pawn.Get() != pawn) continue;
        outSeat = static_cast<EQVehicleSeat>(occupant.m_seat);
        return true;
    }
    return false;
}

bool AQVehicle::SetPassenger(APawn* pawn, EQVehicleSeat seat)
{
    if (!HasAuthority() || !pawn || seat == QVS_Driver || seat >= QVS_MAX) return false;
    EQVehicleSeat current;
    if (GetSeat(pawn, current)) return false;
    for (const FQVehicleSeatOccupant& occupant : m_passengers)
    {
        if (occupant.m_seat == seat && occupant.m_pawn.IsValid()) return false;
    }
    m_passengers.RemoveAll([seat](const FQVehicleSeatOccupant& occupant) { return occupant.m_seat == seat; });
    FQVehicleSeatOccupant& occupant = m_passengers.Emplace_GetRef();
    occupant.m_seat = seat;
    occupant.m_pawn = pawn;
    return true;
}

void AQVehicle::RemovePassenger(const APawn* pawn)
{
    if (!HasAuthority() || !pawn) return;
    m_passengers.RemoveAll([pawn](const FQVehicleSeatOccupant& occupant) { return occupant.m_pawn.Get() == pawn; });
}

// ---------------------------------------------------------------------------------------------
// upgrade groups

void AQVehicle::UpgradeGroupsChanged()
{
    UpdateBlockedGrabLocations();
    OnUpgradeGroupsChanged();
}

void AQVehicle::UpdateBlockedGrabLocations()
{
    if (!m_pawnGrabComponent) return;
    m_pawnGrabComponent->m_blockedGrabLocations.Empty();
    for (int32 slot = 0; slot < UpgradeSlotCount; ++slot)
    {
        const FQVehicleUpgradeGroup* group = FindUpgradeGroup(GetMountedUpgradeGroup(static_cast<int8>(slot)));
        if (group) m_pawnGrabComponent->m_blockedGrabLocations.Append(group->m_blockedGrabLocations);
    }
}

void AQVehicle::EndPlay(EEndPlayReason::Type reason)
{
    if (m_pawnGrabComponent) m_pawnGrabComponent->DetachAll();
    Super::EndPlay(reason);
}

const FQVehicleUpgradeGroup* AQVehicle::FindUpgradeGroup(FName id) const
{
    for (const FQVehicleUpgradeGroup& group : m_upgradeGroups)
    {
        if (group.m_id == id) return &group;
    }
    return nullptr;
}

FName AQVehicle::GetMountedUpgradeGroup(int8 category) const
{
    return m_mountedUpgradeGroups.IsValidIndex(category) ? m_mountedUpgradeGroups[category] : NAME_None;
}

bool AQVehicle::MountUpgradeGroupLocal(FName id)
{
    const FQVehicleUpgradeGroup* group = FindUpgradeGroup(id);
    if (!group)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::MountUpgradeGroup: %s has no upgrade group %s", *GetName(), *id.ToString());
        return false;
    }
    if (group->m_category < 0 || group->m_category >= UpgradeSlotCount)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::MountUpgradeGroup: upgrade group %s of %s has category %d, which has no mount slot", *id.ToString(),
               *GetName(), group->m_category);
        return false;
    }
    m_mountedUpgradeGroups.SetNum(UpgradeSlotCount);
    m_mountedUpgradeGroups[group->m_category] = id;
    return true;
}

void AQVehicle::MountUpgradeGroup(FName id)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::MountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    if (!HasAuthority())
    {
        AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (!player)
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::MountUpgradeGroup: Unable to retrieve first player controller.");
            return;
        }
        player->ServerVehicleMountUpgradeGroup(this, id);
        return;
    }
    if (MountUpgradeGroupLocal(id)) UpgradeGroupsChanged();
}

void AQVehicle::MountDefaultUpgradeGroups(bool replicate)
{
    if (!HasAuthority() && replicate)
    {
        AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (!player)
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::MountDefaultUpgradeGroups: Unable to retrieve first player controller.");
            return;
        }
        player->ServerVehicleMountDefaultUpgradeGroups(this);
        return;
    }
    bool changed = false;
    for (const FName& id : m_defaultUpgradeGroups) changed |= MountUpgradeGroupLocal(id);
    if (changed) UpgradeGroupsChanged();
}

void AQVehicle::UnmountUpgradeGroup(FName id)
{
    if (!VehicleMesh)
    {
        UE_LOG(LogQVehicle, Warning, "AQVehicle::UnmountUpgradeGroup: Missing chassis mesh. %s", *GetName());
        return;
    }
    if (!HasAuthority())
    {
        AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (!player)
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::UnmountUpgradeGroup: Unable to retrieve first player controller.");
            return;
        }
        player->ServerVehicleUnmountUpgradeGroup(this, id);
        return;
    }
    if (id.IsNone()) return;
    const int32 slot = m_mountedUpgradeGroups.Find(id);
    if (slot == INDEX_NONE) return;
    m_mountedUpgradeGroups[slot] = NAME_None;
    UpgradeGroupsChanged();
}

void AQVehicle::UnmountUpgradeGroupByType(int8 type)
{
    if (!HasAuthority())
    {
        AQPlayerController* player = AQPlayerController::GetFirstLocalPlayerController(GetWorld());
        if (!player)
        {
            UE_LOG(LogQVehicle, Warning, "AQVehicle::UnmountUpgradeGroupByCategory: Unable to retrieve first player controller.");
            return;
        }
        player->ServerVehicleUnmountUpgradeGroupByType(this, type);
        return;
    }
    if (GetMountedUpgradeGroup(type).IsNone()) return;
    m_mountedUpgradeGroups[type] = NAME_None;
    UpgradeGroupsChanged();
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
