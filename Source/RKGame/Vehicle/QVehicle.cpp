#include "Vehicle/QVehicle.h"

#include "Animation/QAnimGraphInstance.h"
#include "Animation/QVehicleAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"

IMPLEMENT_CLASS(AQVehicle, "/Script/RKGame", CLASS_None)

const FName AQVehicle::HealthComponentName("HealthComp");

AQVehicle::AQVehicle(const FObjectInitializer& init) : Super(init)
{
    VehicleMesh = CreateDefaultSubobject<USkeletalMeshComponent>("VehicleMesh");
    RootComponent = VehicleMesh;
    m_health = CreateDefaultSubobject<UQHealthArmorComponent>(HealthComponentName);
    m_health->SetIsReplicated(true);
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
    // the grabbing pawns let go with the AI grab component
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
