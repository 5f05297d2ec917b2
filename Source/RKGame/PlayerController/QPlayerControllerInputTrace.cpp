// AQPlayerController: the server's trace of what a remote player's input does to its pawn, so that a
// scripted client run (an input record played on a headless client) can be checked on the server.
#include "QPlayerController.h"

#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentAmmo.h"
#include "Weapons/Components/QWeaponComponentShooting.h"
#include "Weapons/QWeapon.h"

namespace
{
constexpr float InputTraceMinMoveDistance = 1.0f;  // units; smaller moves are resting jitter
}

void AQPlayerController::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    // Only the authority's copy of a remote player passes, so a listen server's host is not
    // traced. The log check keeps the state string from being built each tick while Verbose is
    // off.
    if (HasAuthority() && !IsLocalController() && UE_LOG_ACTIVE(LogQPlayerController, Verbose)) TraceServerInputEffects();
}

void AQPlayerController::TraceServerInputEffects()
{
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    const UWorld* world = GetWorld();
    if (!pawn || !world) return;
    const UQMovementComp_Character* movement = pawn->GetQMovementComponent();
    const AQWeapon* weapon = pawn->GetActiveWeapon(QIST_MainHand);
    const UQWeaponComponentAmmo* ammo = weapon ? weapon->GetAmmoComponent() : nullptr;
    const UQWeaponComponentShooting* shooting = weapon ? weapon->GetActiveShootingComponent() : nullptr;
    // This text is also the key for detecting change, so its rounding sets the sensitivity: yaw
    // 90.2 and 90.4 both print 90 and count as equal. Position stays out of it, or every small
    // move would count as a change. -1 marks a missing component.
    const FString state =
        FString::Printf("yaw %.0f mode %d sprint %d jump %d aim %d/%d weapon %s ammo %d reserve %d reloading %d shot %.2f", GetControlRotation().Yaw,
                        movement ? int32(movement->MovementMode) : -1, movement && movement->IsSprinting() ? 1 : 0, m_isJumpButtonDown ? 1 : 0,
                        m_wantsToAim ? 1 : 0, pawn->IsAiming() ? 1 : 0, weapon ? *weapon->GetName() : "None", ammo ? ammo->GetAmmoInMagazine() : -1,
                        ammo ? ammo->GetAmmoInReserve() : -1, weapon && weapon->IsReloading() ? 1 : 0,
                        shooting ? shooting->GetServerLastShotTime() : -1.0f);
    const FVector location = pawn->GetActorLocation();
    const float now = world->GetTimeSeconds();
    const bool changed = state != m_lastInputTraceState;
    // Distance is measured from the last logged position, not the last tick, so slow movement adds
    // up: 0.3 units a tick in one direction passes 1.0 on the fourth tick. A negative last time
    // skips the interval test.
    const bool moved = FVector::Dist(location, m_lastInputTraceLocation) >= InputTraceMinMoveDistance &&
                       (m_lastInputTraceTime < 0.0f || now - m_lastInputTraceTime >= InputTraceMoveIntervalSeconds);
    // A changed state is logged at once; only pure movement waits for the interval.
    if (!changed && !moved) return;
    // Stored only when a line is logged, so a line caused by a state change also restarts the
    // movement distance and interval.
    m_lastInputTraceState = state;
    m_lastInputTraceLocation = location;
    m_lastInputTraceTime = now;
    UE_LOG(LogQPlayerController, Verbose, "Input effects of %s at %.2f: pawn %s at (%.1f, %.1f, %.1f) %s", *GetName(), now, *pawn->GetName(), location.X,
           location.Y, location.Z, *state);
}
