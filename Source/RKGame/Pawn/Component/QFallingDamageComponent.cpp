/*
 * Watches the owner's movement from tick to tick and turns the end of a fall into damage.
 * OnRegister decides whether the component runs and reads the range of the curve. TickComponent
 * then records the speed while the pawn falls and, on the first tick it no longer does, asks
 * LandingDamage for the amount; m_wasFalling, carried over from the tick before, is what marks
 * that moment.
 */
#include "Pawn/Component/QFallingDamageComponent.h"

#include "CoreTypes/QDamageType.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/DamageEvents.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"

IMPLEMENT_CLASS(UQFallingDamageComponent, "/Script/RKGame", CLASS_None)

UQFallingDamageComponent::UQFallingDamageComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.TickGroup = TG_DuringPhysics;
}

void UQFallingDamageComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damageCurve", &UQFallingDamageComponent::m_damageCurve, CPF_Edit);
    c.Property("m_damageType", &UQFallingDamageComponent::m_damageType, CPF_Edit);
}

AQPawn* UQFallingDamageComponent::GetOwningPawn() const
{
    // An empty or stale weak pointer gives null and the owner is cast again, so a failed cast is
    // retried on the next call.
    if (AQPawn* cached = m_owningPawn.Get()) return cached;
    AQPawn* pawn = Cast<AQPawn>(GetOwner());
    m_owningPawn = pawn;
    return pawn;
}

void UQFallingDamageComponent::OnRegister()
{
    Super::OnRegister();
    UClass* typeClass = m_damageType.Get();
    const bool typeValid = typeClass && typeClass->IsChildOf(UQDamageType::StaticClass());
    AQPawn* pawn = GetOwningPawn();
    if (m_damageCurve && typeValid && pawn)
    {
        if (pawn->HasAuthority())
        {
            // The range of the curve's time axis, which here holds speeds: LandingDamage takes the
            // lower end as its threshold and the upper end as its ceiling.
            m_damageCurve->GetTimeRange(m_curveMin, m_curveMax);
            Activate(false);
            return;
        }
    }
    else
    {
        // Reached only with an incomplete set-up; a pawn without authority but with a good one is
        // switched off below without a message.
        if (!m_damageCurve) UE_LOG(LogQPawn, Error, "UQFallingDamageComponent::OnRegister: no damage curve set!");
        if (!typeValid) UE_LOG(LogQPawn, Error, "UQFallingDamageComponent::OnRegister: no damage type set!");
        if (!pawn) UE_LOG(LogQPawn, Error, "UQFallingDamageComponent::OnRegister: no owning pawn!");
    }
    Deactivate();
    SetComponentTickEnabled(false);
}

float UQFallingDamageComponent::LandingDamage(AQPawn* pawn, float fallSpeed) const
{
    float speed = fallSpeed;
    if (const UQGameplayAttributeComponent* attributes = pawn->GetGameplayAttributeComponent())
    {
        QGameplayContextInformation context;
        pawn->AddGameplayConextInfo(context, FName("Target"), pawn, nullptr);
        // The modifier works on the speed and not on the damage, so it can also move a landing
        // across the curve's threshold.
        attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnFallingDamageVelocityModifier, &context, speed);
    }
    // a speed that is no number (a broken modifier) deals nothing rather than anything
    if (!(speed >= m_curveMin)) return 0.0f;
    // With a curve from 1000 to 2000, for example, 900 has already returned 0 and 2600 is read at
    // 2000. A fraction of 0.25 then costs a pawn with 200 maximum health 50.
    const float fraction = m_damageCurve->GetFloatValue(FMath::Min(speed, m_curveMax));
    return fraction > 0.0f ? pawn->GetMaxHealth() * fraction : 0.0f;
}

void UQFallingDamageComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    AQPawn* pawn = GetOwningPawn();
    if (!IsActive() || !pawn || !pawn->HasAuthority()) return;
    check(m_damageCurve);
    check(m_damageType.Get() && m_damageType.Get()->IsChildOf(UQDamageType::StaticClass()));
    const UCharacterMovementComponent* movement = pawn->GetCharacterMovement();
    if (!movement) return;
    // On the landing tick the velocity is no longer that of the fall, so the stored one is used. A
    // Z of -1200 is stored as 1200, and a Z of 300, still rising, as 0.
    const bool falling = movement->IsFalling();
    if (falling)
        m_fallSpeed = FMath::Max(0.0f, -movement->Velocity.Z);
    else if (m_wasFalling)
    {
        // While the pawn's attacker trait of an aligned attack runs, a landing costs nothing. The
        // fall is still used up, since m_wasFalling is updated below in either case.
        const UQTrait* attacker = pawn->m_traitAlignedAttackAttackerName.IsNone() ? nullptr : pawn->GetTraitByName(pawn->m_traitAlignedAttackAttackerName);
        if (!(attacker && attacker->IsTraitRunning()))
        {
            const float damage = LandingDamage(pawn, m_fallSpeed);
            if (damage > 0.0f) pawn->TakeDamage(damage, FDamageEvent(m_damageType.Get()), pawn->GetController(), pawn);
        }
    }
    m_wasFalling = falling;
}
