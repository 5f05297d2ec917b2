#include "Weapons/QWeapon.h"

#include "Weapons/QWeaponComponentMelee.h"

#include "Engine/ActorComponent.h"
#include "GameFramework/QEnginePawn.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"

IMPLEMENT_CLASS(AQWeapon, "/Script/RKGame", CLASS_None)

void AQWeapon::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_activeShootingComponent", &AQWeapon::m_activeShootingComponent, CPF_Transient);
    c.Property("m_activeMeleeComponent", &AQWeapon::m_activeMeleeComponent, CPF_Transient);
    c.Function("CanAim", &AQWeapon::CanAim);
    c.Function("IsReloading", &AQWeapon::IsReloading);
    c.Function("IsShooting", &AQWeapon::IsShooting);
    c.ScriptEvent("ActivateNextShootingComponent");
}

void AQWeapon::GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const
{
    r_location = GetActorLocation();
    r_rotation = GetActorRotation();
}

void AQWeapon::StartReload(bool fromInput)
{
    ++m_reloadRequests;
}

void AQWeapon::GetGameplayAttributeValue(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const
{
    const AQEnginePawn* holder = Cast<AQEnginePawn>(GetOwner());
    if (const UQGameplayAttributeComponent* attributes = holder ? holder->GetGameplayAttributeComponent() : nullptr)
        attributes->AdjustValueByAttributeQuery(attributeName, context, inOutValue);
}
