/*
 * Turns one shot into several traces and hands their hits on. PerformWeaponTrace takes the origin
 * and aim from the weapon, has CalcTraceDirections build one direction per pellet, traces each to
 * m_range and gathers the hits before it processes them. Pellet count, largest angle and exponent
 * start from the component's fields and are adjusted by weapon attributes at each shot, except the
 * count for AI pawns. The directions consume m_randomStream, so the number and order of draws is
 * part of the result.
 */
#include "Weapons/Components/QWeaponComponentShootingSpreaded.h"

#include "AI/Pawns/QPawnAI.h"
#include "Core/Math/RotationMatrix.h"
#include "CoreTypes/QDamageType.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentShootingSpreaded, "/Script/RKGame", CLASS_Config)

DECLARE_CYCLE_STAT("ShootingComponent PerformWeaponTrace (spread)", QSTAT_ShootingSpreaded_PerformWeaponTrace, STATGROUP_QWeaponSystem);

void UQWeaponComponentShootingSpreaded::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentShootingSpreaded;
    c.Config("Weapon");
    c.Property("m_numberOfTracesAI", &T::m_numberOfTracesAI, CPF_None);
    c.Property("m_numberOfTraces", &T::m_numberOfTraces, CPF_Edit);
    c.Property("m_maxExitAngle", &T::m_maxExitAngle, CPF_Edit);
    c.Property("m_exitAngleExponent", &T::m_exitAngleExponent, CPF_Edit);
}

void UQWeaponComponentShootingSpreaded::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    check(attributeComponent);
    Super::RegisterAttributes(attributeComponent);
    using namespace QGameplayNames;
    // The same names are queried when a shot is worked out, so a name changed here must change in
    // GetNumberOfTraces and CalcTraceDirections too.
    for (const FName& name : {ShootingWeaponSpreadedNumberOfTraces, ShootingWeaponSpreadedMaxExitAngle, ShootingWeaponSpreadedExitAngleExponent})
        attributeComponent->AddAttribute(name, 0.0f);
}

int32 UQWeaponComponentShootingSpreaded::GetNumberOfTraces() const
{
    float traces = static_cast<float>(m_numberOfTraces);
    const AQWeapon* weapon = GetOwningWeapon();
    if (UQGameplayAttributeComponent* attributes = weapon ? weapon->m_gameplayAttributeComponent : nullptr)
        attributes->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponSpreadedNumberOfTraces, nullptr, traces);
    return FMath::RoundToInt(traces);  // halves upward
}

int32 UQWeaponComponentShootingSpreaded::GetTracesPerShot() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    // The AI count bypasses the attribute adjustment. A weapon without an owner fails the cast and
    // uses the adjusted count.
    return weapon && Cast<AQPawnAI>(weapon->GetOwner()) ? m_numberOfTracesAI : GetNumberOfTraces();
}

bool UQWeaponComponentShootingSpreaded::IsDamageTypeOfShot(const UClass* damageType) const
{
    // An exact match, so subclasses are refused; it has to stay the class that PerformWeaponTrace
    // passes to NotifyHit.
    return damageType == UQDamageType::StaticClass();
}

void UQWeaponComponentShootingSpreaded::CalcTraceDirections(const FRotator& rotation, TArray<FVector>& r_directions) const
{
    AQWeapon* weapon = GetOwningWeapon();
    UQGameplayAttributeComponent* attributes = weapon ? weapon->m_gameplayAttributeComponent : nullptr;
    float angle = static_cast<float>(m_maxExitAngle);
    if (attributes) attributes->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponSpreadedMaxExitAngle, nullptr, angle);
    int32 maxAngle = FMath::RoundToInt(angle);
    // Runs after the attribute adjustment and rounding, so the weapon's hook starts from whole
    // degrees.
    if (weapon) weapon->KismetModifySpread(maxAngle, maxAngle);

    const int32 traces = GetTracesPerShot();
    // Keeps the division below from running with zero, and returns before any random draw.
    if (traces < 1) return;
    // Whole degrees: 8 traces give 45, while 7 give 51 and leave a last gap of 54.
    const int32 step = 360 / traces;
    // The first draw of the shot; one more follows per pellet. With 8 traces and a fraction of 0.5
    // the ring starts at 22.5 degrees.
    const float offset = m_randomStream.GetFraction() * static_cast<float>(step);
    float exponent = m_exitAngleExponent;
    if (attributes) attributes->AdjustValueByAttributeQuery(QGameplayNames::ShootingWeaponSpreadedExitAngleExponent, nullptr, exponent);

    const FRotationMatrix axes(rotation);
    const FVector forward = axes.GetScaledAxis(EAxis::X);
    const FVector right = axes.GetScaledAxis(EAxis::Y);
    r_directions.Reserve(r_directions.Num() + traces);
    for (int32 i = 0; i < traces; ++i)
    {
        // With a fraction of 0.5 and a largest angle of 10, exponent 1 tilts by 5 degrees and
        // exponent 2 by 2.5.
        const float tilt = FMath::Pow(m_randomStream.GetFraction(), exponent) * static_cast<float>(maxAngle);
        // The tilt must come before the turn: turning the untilted forward around itself would
        // change nothing, and all pellets would then lie in one plane.
        r_directions.Add(forward.RotateAngleAxis(tilt, right).RotateAngleAxis(static_cast<float>(i * step) + offset, forward));
    }
}

void UQWeaponComponentShootingSpreaded::PerformWeaponTrace()
{
    SCOPE_CYCLE_COUNTER(QSTAT_ShootingSpreaded_PerformWeaponTrace);
    if (!GetTraceOwner()) return;
    AQWeapon* weapon = GetOwningWeapon();
    if (!weapon)
    {
        UE_LOG(LogQWeapon, Error, "UQWeaponComponentShooting::FireShot() Cannot get weapon!");
        return;
    }
    FVector start = FVector::ZeroVector;
    FRotator rotation = FRotator::ZeroRotator;
    weapon->GetShotOriginAndRotation(start, rotation, m_shotsFiredInSequence);
    TArray<FVector> directions;
    CalcTraceDirections(rotation, directions);
    AController* shooter = GetShooterController();
    UWorld* world = GetWorld();

    TArray<FHitResult> kept;
    TArray<FHitResult> hits;
    for (const FVector& direction : directions)
    {
        const FVector end = start + direction * static_cast<float>(m_range);
        if (m_drawDebugLines && world) DrawDebugLine(world, start, end, FColor::Yellow, m_debugLinesDuration <= 0.0f, m_debugLinesDuration);
        // Without this, hits of earlier pellets would be added to kept again.
        hits.Reset();
        WeaponTraceSingle(hits, start, end);
        for (const FHitResult& hit : hits)
        {
            const AQPawn* pawn = Cast<AQPawn>(hit.GetActor());
            // Drops the hit for effects as well as for damage; hits on anything but a pawn stay.
            if (pawn && !pawn->CanBeDamagedBy(shooter)) continue;
            kept.Add(hit);
        }
    }
    // Processing starts once every pellet is traced, so the consequences of one hit cannot change
    // what another pellet of the shot meets.
    const bool gameplayAuthority = weapon->HasGameplayAuthority();
    for (const FHitResult& hit : kept)
    {
        if (gameplayAuthority)
        {
            ProcessStabilityHit(hit, start);
            NotifyHit(hit, start, UQDamageType::StaticClass());
        }
        FireDecoWeaponHit(hit, GetDamageType());
    }
}
