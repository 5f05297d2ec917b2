/*
 * Finds an enemy close to the player's line of view and turns the player's control rotation toward
 * a socket on it over several ticks. BeginAimAssist checks the weapon, chooses a target and passes
 * both in an execution record; OnActivateTrait turns that record into the target, travel budget
 * and cooldown that OnTickTrait and TickComponent then use up. The same plane intersection serves
 * the search and the steering, so both measure the aiming error in the same way. The weak target
 * pointer outlives the assist, because the cooldown is compared against it at the next start.
 */
#include "Trait/QTrait_AimAssistRanged.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameDebugFlags.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/HitResult.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQTrait_AimAssistRanged, "/Script/RKGame", CLASS_None)

namespace
{
// The search accepts a candidate when it is nearer than the best so far, so this start value is
// also the greatest distance at which a target can be found.
constexpr float AimAssistBestDistanceStart = 10000000.0f;  // cm
constexpr float AimAssistNoBudget = 3.4e38f;
const FName AimAssistTraceTag("IsValidAimAssistTarget");
constexpr float AimAssistSightEndMargin = 10.0f;  // cm short of the sighted point

// Vectors shorter than about 0.0001 units come back unchanged instead of being normalised, so two
// coinciding points yield a (near) zero direction and no arbitrary one.
FVector AimAssistDirection(const FVector& v)
{
    return v.SizeSquared() > 1e-8f ? v.GetSafeNormal() : v;
}
}  // namespace

UQTrait_AimAssistRanged::UQTrait_AimAssistRanged(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_AimAssistRanged");
    m_runInBackground = true;
    // TickComponent counts the cooldown down while the trait is stopped, so ticking has to go on
    // then.
    m_tickWhenInactive = true;
    m_initialReplication = false;
    // started and steered on the machine that aims; nothing travels
    m_shouldReplicate = false;
}

void UQTrait_AimAssistRanged::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_AimAssistRanged;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    constexpr EPropertyFlags State = CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_aimAssistSocketName", &T::m_aimAssistSocketName, Edit);
    c.Property("m_aimAssistSocketNameHeadShot", &T::m_aimAssistSocketNameHeadShot, Edit);
    c.Property("m_maxCameraMoveDistance", &T::m_maxCameraMoveDistance, Edit);
    c.Property("m_cameraMoveSpeed", &T::m_cameraMoveSpeed, Edit);
    c.Property("m_cameraMoveSpeedHeadShot", &T::m_cameraMoveSpeedHeadShot, Edit);
    c.Property("m_cooldownTime", &T::m_cooldownTime, Edit);
    c.Property("m_playerTargetRadius", &T::m_playerTargetRadius, Edit);
    c.Property("m_isCurrentAimAssistHeadShot", &T::m_isCurrentAimAssistHeadShot, State);
    c.Property("m_currentAimAssistWeapon", &T::m_currentAimAssistWeapon, State);
    c.Function("BeginAimAssist", &T::BeginAimAssist, FUNC_BlueprintCallable);
    c.Function("FindBestTarget", &T::FindBestTarget, FUNC_BlueprintCallable);
    c.Function("IsAimAssistAllowed", &T::IsAimAssistAllowed, FUNC_BlueprintCallable);
    c.Function("GetValidAimAssistWeapon", &T::GetValidAimAssistWeapon, FUNC_BlueprintCallable);
    c.Function("CanPawnAimAssist", &T::CanPawnAimAssist, FUNC_BlueprintCallable);
}

// ---- helpers --------------------------------------------------------------------------------------

float UQTrait_AimAssistRanged::GetWeaponMultiplier(const AQWeapon* weapon, FName attribute)
{
    // the attribute's own value (the pawn holds it at 1); 1 when nobody knows it
    float value = 0.0f;
    if (!weapon || !weapon->GetGameplayAttributeValue(attribute, nullptr, value)) return 1.0f;
    return value;
}

float UQTrait_AimAssistRanged::GetTargetRadius(const AQPawn* target, bool headShot, const AQWeapon* weapon) const
{
    float radius = m_playerTargetRadius;
    if (const AQPawnAI* ai = Cast<AQPawnAI>(target))
    {
        const FQS_CharacterDataTableRow* row = ai->GetCharacterData();
        // an AI pawn without its row yet is captured as a player would be
        if (row) radius = headShot ? row->m_aimAssistTargetRadiusHeadShot : row->m_aimAssistTargetRadius;
    }
    return radius * GetWeaponMultiplier(weapon, QGameplayNames::ShootingWeaponAimAssistRadiusMultiplier);
}

// A general sight test on the visibility channel. The target search does not use it:
// IsValidAimAssistTarget traces to the socket on SightChannel instead. One clear line to either
// point is enough.
bool UQTrait_AimAssistRanged::HasLineOfSight(const AQPawn* viewer, const AActor* target)
{
    const UWorld* world = viewer ? viewer->GetWorld() : nullptr;
    if (!world || !target) return false;
    FCollisionQueryParams params(FName("AimAssistSight"), false, viewer);
    params.AddIgnoredActor(target);
    const FVector eyes = viewer->GetPawnViewLocation();
    const APawn* targetPawn = Cast<APawn>(target);
    const FVector targetPoints[] = {target->GetActorLocation(), targetPawn ? targetPawn->GetPawnViewLocation() : target->GetActorLocation()};
    for (const FVector& point : targetPoints)
    {
        // a ledge on an edge, a frame on the floor: what sits on a surface is seen when the line
        // reaches that surface, so the line stops just short of the point
        const FVector toPoint = point - eyes;
        const float length = toPoint.Size();
        // The margin is capped at half the length so that the line never turns back past the eyes:
        // a point 500 cm away is traced for 490 cm, one 12 cm away for 6 cm. A point at the eyes
        // themselves is used as it is, which avoids dividing by zero.
        const FVector end = length > 0.0f ? point - toPoint / length * FMath::Min(AimAssistSightEndMargin, length * 0.5f) : point;
        if (!world->LineTraceTestByChannel(eyes, end, ECC_Visibility, params)) return true;
    }
    return false;
}

// ---- who and with what ----------------------------------------------------------------------------

bool UQTrait_AimAssistRanged::IsAimAssistAllowed(AQWeapon* weapon, bool headShot) const
{
    // The shooting component decides what counts as a ranged weapon here; a weapon without an
    // active one is refused, as is one that is reloading.
    if (!weapon || !weapon->GetActiveShootingComponent() || weapon->IsReloading()) return false;
    const AQPawn* pawn = GetTraitPawn();
    const AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (!controller) return false;
    if (headShot) return true;
    // the player already aims at an enemy
    const AQPawn* focused = Cast<AQPawn>(controller->GetFocusedActorCurrent());
    // A focused actor that is no pawn, or a pawn of the own team, does not block the assist.
    return !focused || focused->GetTeamIndex() == pawn->GetTeamIndex();
}

AQWeapon* UQTrait_AimAssistRanged::GetValidAimAssistWeapon(bool headShot) const
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn) return nullptr;
    AQWeapon* mainHand = pawn->GetActiveWeapon(QIST_MainHand);
    // An empty main hand returns null here without a look at the off hand; the off hand is
    // considered when a main-hand weapon exists but may not be assisted.
    if (!mainHand || IsAimAssistAllowed(mainHand, headShot)) return mainHand;
    AQWeapon* offHand = pawn->GetActiveWeapon(QIST_OffHand);
    return offHand && IsAimAssistAllowed(offHand, headShot) ? offHand : nullptr;
}

bool UQTrait_AimAssistRanged::CanPawnAimAssist(bool headShot) const
{
    return GetValidAimAssistWeapon(headShot) != nullptr;
}

bool UQTrait_AimAssistRanged::GetViewPlaneIntersection(const AQPawn* target, bool headShot, FVector& r_planePoint, FVector& r_socketLocation) const
{
    const AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = target ? target->GetMesh() : nullptr;
    const FName socket = headShot ? m_aimAssistSocketNameHeadShot : m_aimAssistSocketName;
    if (!pawn || !mesh || !mesh->DoesSocketExist(socket)) return false;
    r_socketLocation = mesh->GetSocketLocation(socket);
    const FVector eye = pawn->GetPawnViewLocation();
    const FVector view = pawn->GetViewRotation().Vector();
    // The plane passes through the socket and its normal runs along the line from the eye to the
    // socket, so the distance between the two resulting points is the aiming error at the target's
    // depth.
    const FVector normal = AimAssistDirection(r_socketLocation - eye);
    const float facing = FVector::DotProduct(normal, view);
    // the view looks away from the target (this also keeps the division below defined)
    if (!(facing > 0.0f)) return false;
    // The numerator is the distance from eye to socket and facing is the cosine of the angle
    // between view and target. For a socket 1000 cm away and a view 3 degrees off, t is about 1001
    // and the plane point lies about 52 cm from the socket, inside the default player radius of
    // 64; at 4 degrees it is about 70 cm and outside.
    const float t = (FVector::DotProduct(normal, r_socketLocation) - FVector::DotProduct(normal, eye)) / facing;
    r_planePoint = eye + view * t;
    return true;
}

bool UQTrait_AimAssistRanged::IsValidAimAssistTarget(AQPawn* target, bool headShot, AQWeapon* weapon, float& r_distance) const
{
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn || !target) return false;
    // The weapon matters for its radius multiplier. Without one from the caller, the weapon of the
    // current or last assist is used, then whichever weapon could be assisted now.
    if (!weapon) weapon = m_currentAimAssistWeapon;
    if (!weapon) weapon = GetValidAimAssistWeapon(headShot);
    if (!weapon) return false;
    // An AI pawn that has not finished spawning is passed over.
    if (const AQPawnAI* ai = Cast<AQPawnAI>(target); ai && !ai->m_finishedSpawning) return false;
    if (AController* controller = pawn->GetController(); controller && !target->CanBeDamagedBy(controller)) return false;

    const USkeletalMeshComponent* mesh = target->GetMesh();
    const FName socket = headShot ? m_aimAssistSocketNameHeadShot : m_aimAssistSocketName;
    if (!mesh)
    {
        UE_LOG(LogQWeapon, Warning, "UQTrait_AimAssistRanged::IsValidAimAssistTarget: pawn %s does not have a valid mesh", *target->GetName());
        return false;
    }
    if (!mesh->DoesSocketExist(socket))
    {
        UE_LOG(LogQWeapon, Warning, "UQTrait_AimAssistRanged::IsValidAimAssistTarget: pawn %s does not have the specified aim assist socket %s in its mesh %s",
               *target->GetName(), *socket.ToString(), *mesh->GetName());
        return false;
    }
    FVector planePoint, socketLocation;
    if (!GetViewPlaneIntersection(target, headShot, planePoint, socketLocation)) return false;
    const float radius = GetTargetRadius(target, headShot, weapon);
    // Both sides are squared to spare a root. The radius is a length at the target and not an
    // angle, so the permitted view error shrinks with distance: 64 cm allow about 3.7 degrees at
    // 1000 cm and about 1.8 degrees at 2000 cm.
    if (FVector::DistSquared(planePoint, socketLocation) > radius * radius) return false;

    const UWorld* world = GetWorld();
    const FVector eye = pawn->GetPawnViewLocation();
    if (world)
    {
        FCollisionQueryParams params(AimAssistTraceTag, false, pawn);
        FHitResult hit;
        // The trace comes last, after the cheaper tests have thinned out the candidates. It
        // ignores the owner, and a blocking hit on the target itself still counts as sight.
        if (world->LineTraceSingleByChannel(hit, eye, socketLocation, SightChannel, params) && hit.bBlockingHit && hit.GetActor() != target) return false;
    }
    // The distance is written on success alone; callers must not read it after a false result.
    r_distance = FVector::Dist(eye, socketLocation);
    return true;
}

// Valid candidates are ranked by distance from the eye, not by how near they are to the aim point:
// with enemies at 800 and 1500 cm both inside their radius, the one at 800 wins even if the view
// points closer to the other. At equal distance the first in the list stays.
AQPawn* UQTrait_AimAssistRanged::FindBestTarget(bool headShot, AQWeapon* weapon) const
{
    const UWorld* world = GetWorld();
    const AQPawn* pawn = GetTraitPawn();
    if (!world || !pawn)
    {
        UE_LOG(LogQWeapon, Error, "UQTrait_AimAssistRanged::FindBestTarget: %s has no world or pawn", *GetName());
        return nullptr;
    }
    AQPawn* best = nullptr;
    float bestDistance = AimAssistBestDistanceStart;
    // a copy: nothing below spawns, but the list is the world's own
    const TArray<APawn*> pawns = world->GetPawns();
    for (APawn* each : pawns)
    {
        AQPawn* candidate = Cast<AQPawn>(each);
        // The negated comparison rejects zero and negative health, and also a value that is not a
        // number.
        if (!candidate || candidate == pawn || candidate->IsPendingKillPending() || !(candidate->GetHealth() > 0.0f)) continue;
        if (candidate->GetTeamIndex() == pawn->GetTeamIndex()) continue;
        float distance = 0.0f;
        if (!IsValidAimAssistTarget(candidate, headShot, weapon, distance) || !(distance < bestDistance)) continue;
        best = candidate;
        bestDistance = distance;
    }
    return best;
}

// ---- starting -------------------------------------------------------------------------------------

bool UQTrait_AimAssistRanged::BeginAimAssist(AQWeapon* weapon, bool headShot, AQPawn* target)
{
    if (!IsAimAssistAllowed(weapon, headShot)) return false;
    if (!target) target = FindBestTarget(headShot, weapon);
    if (!target) return false;
    // The cooldown binds just the previous target; another enemy can be assisted at once. The test
    // must come after the search, since the search may pick that same target.
    if (m_cooldownRemaining > 0.0f && target == m_aimAssistTarget.Get() && !headShot) return false;
    // A running assist is ended before the new weapon and mode are stored, so its finish is
    // requested while its own values are still in place.
    if (IsTraitRunning()) FinishTrait();
    m_currentAimAssistWeapon = weapon;
    m_isCurrentAimAssistHeadShot = headShot;
    if (QGameDebugFlags::s_aimDebugVis)
    {
        FVector planePoint, socketLocation;
        if (GetViewPlaneIntersection(target, headShot, planePoint, socketLocation))
        {
            const float radius = GetTargetRadius(target, headShot, weapon);
            // The yellow sphere shows the capture radius around the socket, the small red one the
            // socket itself.
            DrawDebugSphere(GetWorld(), socketLocation, radius, 12, FColor::Yellow, false, 2.0f);
            DrawDebugSphere(GetWorld(), socketLocation, radius * 0.05f, 12, FColor::Red, false, 2.0f);
        }
    }
    FQS_TraitExecutionData data;
    data.m_actorParam1 = target;
    data.m_objectParam1 = weapon;
    data.m_byteParam1 = headShot ? 1 : 0;
    ActivateTraitInternal(data);
    return true;
}

void UQTrait_AimAssistRanged::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    m_targetReachedOnce = false;
    m_isCurrentAimAssistHeadShot = data.m_byteParam1 == 1;
    m_aimAssistTarget = Cast<AQPawn>(data.m_actorParam1);
    if (!m_aimAssistTarget.Get()) return;
    m_currentAimAssistWeapon = Cast<AQWeapon>(data.m_objectParam1);
    if (!m_currentAimAssistWeapon) return;
    // For an ordinary assist the budget is the travel allowed to the aim point: the default 128 cm
    // with a weapon multiplier of 1.5 gives 192 cm. The head shot's huge value keeps the budget
    // from limiting a frame's step.
    m_remainingCameraMove = m_isCurrentAimAssistHeadShot
                                ? AimAssistNoBudget
                                : m_maxCameraMoveDistance *
                                      GetWeaponMultiplier(m_currentAimAssistWeapon, QGameplayNames::ShootingWeaponAimAssistMaxMoveDistanceMultiplier);
    // The cooldown is loaded at the start but does not run down during the assist, so its full
    // length follows the end: 2 s with a multiplier of 0.5 blocks the same target for 1 s after
    // the trait stops.
    m_cooldownRemaining = m_cooldownTime * GetWeaponMultiplier(m_currentAimAssistWeapon, QGameplayNames::ShootingWeaponAimAssistCooldownMultiplier);
    ActivatedTrait();
}

// ---- steering -------------------------------------------------------------------------------------

void UQTrait_AimAssistRanged::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    AQPawn* pawn = GetTraitPawn();
    AQPawn* target = m_aimAssistTarget.Get();
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    // The conditions are checked anew on each tick, as the target can die, the pawn can lose its
    // player controller or the player can stop aiming in the middle of an assist.
    if (!target || target->IsPendingKillPending() || !(target->GetHealth() > 0.0f) || !controller ||
        (!m_isCurrentAimAssistHeadShot && !controller->IsAimingInput()))
    {
        FinishTrait();
        return;
    }
    FVector planePoint, socketLocation;
    if (!GetViewPlaneIntersection(target, m_isCurrentAimAssistHeadShot, planePoint, socketLocation))
    {
        FinishTrait();
        return;
    }
    const float error = FVector::Dist(socketLocation, planePoint);
    const float speed = m_isCurrentAimAssistHeadShot ? m_cameraMoveSpeedHeadShot : m_cameraMoveSpeed;
    // At 60 frames per second and the default 512 cm/s a frame moves the aim point about 8.5 cm,
    // so 128 cm of budget last for 15 frames. Near the end the step is cut to what is left of the
    // budget.
    const float frameStep = FMath::Min(deltaSeconds * speed, m_remainingCameraMove);
    const bool reached = error <= frameStep;
    // The last step is shortened to the remaining error so the aim point lands on the socket
    // instead of overshooting it. Such a step is not charged to the budget.
    const float step = reached ? error : frameStep;
    if (!reached) m_remainingCameraMove -= frameStep;
    const FVector aimPoint = planePoint + AimAssistDirection(socketLocation - planePoint) * step;

    const FVector eye = pawn->GetPawnViewLocation();
    if (QGameDebugFlags::s_aimDebugVis)
    {
        const float radius = GetTargetRadius(target, m_isCurrentAimAssistHeadShot, m_currentAimAssistWeapon) * 0.1f;
        DrawDebugSphere(GetWorld(), planePoint, radius, 8, FColor::Blue, false, deltaSeconds);
        DrawDebugSphere(GetWorld(), aimPoint, radius, 8, FColor::Green, false, deltaSeconds);
        DrawDebugLine(GetWorld(), planePoint, socketLocation, FColor::White, false, deltaSeconds);
    }
    // the control rotation keeps whatever offset it has to the view rotation
    const FRotator view = AimAssistDirection(aimPoint - eye).Rotation();
    const FRotator pawnView = pawn->GetViewRotation();
    const FRotator control = controller->GetControlRotation();
    // The change of the view is added to the control rotation: if the view has to go from yaw 10
    // to 12 while the control yaw is 13, the control yaw becomes 15.
    controller->SetControlRotation(FRotator(view.Pitch - pawnView.Pitch + control.Pitch, view.Yaw - pawnView.Yaw + control.Yaw,
                                            view.Roll - pawnView.Roll + control.Roll));

    if (reached)
    {
        // The socket has to be reached on two ticks in a row before the event is sent. The first
        // one just notes it; a tick that falls short clears the note again.
        if (!m_targetReachedOnce)
        {
            m_targetReachedOnce = true;
            return;
        }
        OnAimAssistTargetReached.Broadcast();
        if (!m_isCurrentAimAssistHeadShot && IsTraitRunning()) FinishTrait();
        return;
    }
    m_targetReachedOnce = false;
    // An ordinary assist that has spent its budget ends here even though the socket was not
    // reached.
    if (!(m_remainingCameraMove > 0.0f)) FinishTrait();
}

// ---- component ------------------------------------------------------------------------------------

void UQTrait_AimAssistRanged::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsTraitRunning() && m_cooldownRemaining > 0.0f) m_cooldownRemaining -= deltaTime;
}

void UQTrait_AimAssistRanged::InitializeComponent()
{
    Super::InitializeComponent();
    const AQPawn* pawn = GetTraitPawn();
    if (UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr)
    {
        // The three multipliers start at 1, which leaves the trait's own distances and times
        // unchanged for a weapon that does not modify them.
        attributes->AddAttribute(QGameplayNames::ShootingWeaponAimAssistMaxMoveDistanceMultiplier, 1.0f);
        attributes->AddAttribute(QGameplayNames::ShootingWeaponAimAssistCooldownMultiplier, 1.0f);
        attributes->AddAttribute(QGameplayNames::ShootingWeaponAimAssistRadiusMultiplier, 1.0f);
    }
}
