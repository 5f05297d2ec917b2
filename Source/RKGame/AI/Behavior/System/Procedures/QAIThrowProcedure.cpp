/*
 * Works out a launch velocity and carries out short and long throws with a weapon from the pawn's
 * inventory. ComputeThrowVelocity only calculates; its result is meant to be passed to ThrowLong,
 * while ThrowShort needs none. Both throws share one path: DrawWeapon finds and activates the
 * weapon, StartFire fires it, and StartThrowTrait follows.
 */
#include "AI/Behavior/System/Procedures/QAIThrowProcedure.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Engine/SceneComponent.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "Inventory/QInventory.h"
#include "Weapons/QWeapon.h"

namespace
{
const FName NAME_ThrowProcedureTrait("QTrait_Throw");
}  // namespace

AQPawnAI* QAIThrowProcedure::GetPawn() const
{
    const AQAIController* controller = m_controller.Get();
    return controller ? controller->GetPawnAI() : nullptr;
}

FVector QAIThrowProcedure::ComputeThrowVelocity(const FVector& target) const
{
    const AQPawnAI* pawn = GetPawn();
    if (!pawn) return FVector::ZeroVector;
    const FVector origin = pawn->GetActorLocation();
    const FVector toTarget = target - origin;
    const float dist = toTarget.Size();
    const FVector dir = toTarget.SizeSquared() > 1e-8f ? toTarget / dist : toTarget;
    const FVector aim = origin + dir * 2.0f * dist;
    // The number of thirtieth-second steps needed to cover dist at 750 units per second: 1500
    // units give 60 steps, or 2 seconds.
    const float n = 30.0f * dist / 750.0f;
    // a target on the pawn itself has no flight: nothing to throw rather than a division by zero
    if (!(n > 0.0f)) return FVector::ZeroVector;
    const UWorld* world = pawn->GetWorld();
    const AWorldSettings* settings = world ? world->GetWorldSettings(false, false) : nullptr;
    const float gravityZ = settings ? settings->GetGravityZ() : 0.0f;
    const float s = n * (n + 1.0f) / 60.0f;
    const FVector drop(s, s, gravityZ * n * (n + 1.0f) / 3600.0f);
    // Dividing by n / 30, the flight time in seconds, turns the distance into a velocity; 60 steps
    // halve it. Downward gravity is negative, so subtracting the drop raises the launch.
    return (aim - origin - drop) * 30.0f / n;
}

AQWeapon* QAIThrowProcedure::DrawWeapon(FName weaponName) const
{
    const AQPawnAI* pawn = GetPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    AQWeapon* weapon = inventory ? inventory->GetWeaponByItemName(weaponName) : nullptr;
    if (weapon) weapon->PlayActivation(true, true);
    return weapon;
}

void QAIThrowProcedure::ThrowShort(FName weaponName)
{
    AQWeapon* weapon = DrawWeapon(weaponName);
    if (!weapon) return;
    weapon->StartFire(QFT_Primary, 1);
    StartThrowTrait(weapon, QEAITT_Short);
}

void QAIThrowProcedure::ThrowLong(const FVector& velocity, FName weaponName)
{
    AQWeapon* weapon = DrawWeapon(weaponName);
    if (!weapon) return;
    // Receives the launch velocity despite its name, and has to come before StartFire so the
    // weapon has it when it fires.
    weapon->SetTargetLocation(velocity);
    weapon->StartFire(QFT_Primary, 0);
    StartThrowTrait(weapon, QEAITT_Long);
}

void QAIThrowProcedure::StartThrowTrait(AQWeapon* weapon, QE_AIThrowType throwType)
{
    AQPawnAI* pawn = GetPawn();
    // The weapon has already been fired by now; a missing trait, or one of another class, only
    // skips StartThrow.
    if (UQTrait_AIThrow* trait = pawn ? Cast<UQTrait_AIThrow>(pawn->GetTraitByName(NAME_ThrowProcedureTrait)) : nullptr)
        trait->StartThrow(throwType, weapon);
}
