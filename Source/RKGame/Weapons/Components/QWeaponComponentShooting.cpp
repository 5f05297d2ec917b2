#include "Weapons/Components/QWeaponComponentShooting.h"

#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShooting, "/Script/RKGame", CLASS_None)

void UQWeaponComponentShooting::DeclareReflection(FClassBuilder& c)
{
    c.Config("Weapon");
    c.Property("m_refireInterval", &UQWeaponComponentShooting::m_refireInterval, CPF_Edit);
}

void UQWeaponComponentShooting::BeginShooting(int32 randomSeed, int32 numberOfShots, EQFireInputType fireInput)
{
    ++m_shotRequests;
    m_lastFireInput = fireInput;
    m_isShooting = true;
    if (const UWorld* world = GetWorld()) m_lastShotTime = world->GetTimeSeconds();
}

bool UQWeaponComponentShooting::IsPastRefireInterval() const
{
    const UWorld* world = GetWorld();
    return m_lastShotTime < 0.0f || !world || world->GetTimeSeconds() - m_lastShotTime >= m_refireInterval;
}

UQWeaponComponentAmmo* UQWeaponComponentShooting::GetAmmoComponent() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    return weapon ? weapon->GetAmmoComponent() : nullptr;
}

int32 UQWeaponComponentShooting::GetAmmoInReserve() const
{
    const UQWeaponComponentAmmo* ammo = GetAmmoComponent();
    return ammo ? ammo->GetAmmoInReserve() : 0;
}

void UQWeaponComponentShooting::CancelReload()
{
    if (UQWeaponComponentAmmo* ammo = GetAmmoComponent()) ammo->CancelReload(false);
}

void UQWeaponComponentShooting::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    if (!ensure(attributeComponent)) return;
    using namespace QGameplayNames;
    for (const FName& name :
         {ShootingWeaponMinErrorRadius, ShootingWeaponMaxErrorRadius, ShootingWeaponErrorDampeningWhenAimed, ShootingWeaponRefireInterval,
          ShootingWeaponRefireIntervalEmpty, ShootingWeaponRecoilDampeningWhenAimed, ShootingWeaponRecoilAccuracyModifier, ShootingWeaponNumberOfShots,
          ShootingWeaponRecoilFadeoutMin, ShootingWeaponRecoilFadeoutInterpSpeed, ShootingWeaponRecoilMinLRDeviationStep,
          ShootingWeaponRecoilMaxLRDeviationStep, ShootingWeaponRecoilMinUDDeviationStep, ShootingWeaponRecoilMaxUDDeviationStep,
          ShootingWeaponRecoilMinLRDeviationStepAimed, ShootingWeaponRecoilMaxLRDeviationStepAimed, ShootingWeaponRecoilMinUDDeviationStepAimed,
          ShootingWeaponRecoilMaxUDDeviationStepAimed, ShootingWeaponRecoilPitchDeviationInterpSpeed, ShootingWeaponRecoilYawDeviationInterpSpeed,
          ShootingWeaponRecoilPitchDeviationUpwardsChance, ShootingWeaponRecoilYawDeviationRightChance, ShootingWeaponRecoilMaxUpDeviation,
          ShootingWeaponRecoilMaxDownDeviation, ShootingWeaponRecoilMaxLeftDeviation, ShootingWeaponRecoilMaxRightDeviation,
          ShootingWeaponRecoilMaxUpDeviationAimed, ShootingWeaponRecoilMaxDownDeviationAimed, ShootingWeaponRecoilMaxLeftDeviationAimed,
          ShootingWeaponRecoilMaxRightDeviationAimed, ShootingWeaponAimAssistRadiusMultiplier, ShootingWeaponAimAssistMaxMoveDistanceMultiplier,
          ShootingWeaponAimAssistCooldownMultiplier, ShootingWeaponChargingTimeUp, ShootingWeaponChargingTimeDown})
    {
        attributeComponent->AddAttribute(name, 0.0f);
    }
}

int32 UQWeaponComponentShooting::ExecuteQueuedAction(const FQQueuedAction& action)
{
    if (!QIsValidFireInputType(action.m_param1)) return 0;
    BeginShooting(action.m_param3, action.m_param2, static_cast<EQFireInputType>(action.m_param1));
    return 1;
}
