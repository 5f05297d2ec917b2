/*
 * Keeps the list of live hazards and passes the start and end of each on to the AI. Registration
 * checks the script's values, turns seconds into world time, stores the hazard, raises the counts
 * of the strategic points it covers and sends an event to the AI pawns inside. The tick takes due
 * hazards out again: it starts the escape trait on the pawns inside, then lowers the counts.
 * Increment and decrement use the same box, so a hazard must enter and leave the list through
 * these two paths.
 */
#include "AI/Components/QAIThreatManager.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Core/Misc/AssertionMacros.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "Physics/CollisionObjectQueryParams.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/HitResult.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"

#include <cmath>

IMPLEMENT_CLASS(UQAIThreatManager, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQHazard, "/Script/RKGame")

bool UQAIThreatManager::s_debugHazards = false;
// Shared by all managers and raised before use, so the first id is 1; normal counting hands out
// neither 0, the default of an unregistered hazard, nor the -1 of a refused one.
int32 UQAIThreatManager::s_hazardIdCounter = 0;

namespace
{
const FName InHazardTraitName("QTrait_InHazard");
const FName EscapeTraceTag("AIGroundAlign_WorldStatic");
// a strategic point counts as inside a hazard when this cube around it does
constexpr float StrategicPointHalfSize = 64.0f;
// Degrees around straight away from the hazard, tried in this order: small turns come first, and
// of two equal results the earlier entry wins.
constexpr float EscapeYawOffsets[] = {0.0f, -22.5f, 22.5f, -45.0f, 45.0f, -67.5f, 67.5f, -90.0f, 90.0f};

// NaN makes an ordered comparison false, so a test such as radius < 0 would let it through, and a
// NaN end time would never meet the tick's due test. RegisterNewHazard therefore asks for finite
// values first.
bool IsFiniteVector(const FVector& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
}  // namespace

void FQHazard::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_radius", &FQHazard::m_radius, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_location", &FQHazard::m_location, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_timeWhenExplode", &FQHazard::m_timeWhenExplode, CPF_Edit | CPF_BlueprintVisible);
}

UQAIThreatManager::UQAIThreatManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    bAutoActivate = true;
}

void UQAIThreatManager::DeclareReflection(FClassBuilder& c) {}

UQAIThreatManager* UQAIThreatManager::GetInstance(const UObject* worldContext)
{
    const AQAIWorld* aiWorld = worldContext ? AQAIWorld::GetInstance(worldContext) : nullptr;
    return aiWorld ? aiWorld->m_threatManager : nullptr;
}

int32 UQAIThreatManager::RegisterNewHazard(UObject* worldContext, FQHazard hazard)
{
    UQAIThreatManager* manager = GetInstance(worldContext);
    if (!manager) return -1;
    // a script's mistake must not leave a hazard that never ends or sits nowhere
    if (!IsFiniteVector(hazard.m_location) || !std::isfinite(hazard.m_radius) || hazard.m_radius < 0.0f || !std::isfinite(hazard.m_timeWhenExplode) ||
        hazard.m_timeWhenExplode < 0.0f)
    {
        UE_LOG(LogQAI, Warning, "UQAIThreatManager::RegisterNewHazard: refused hazard of %s (location %s, radius %f, seconds to end %f)",
               *worldContext->GetName(), *hazard.m_location.ToString(), hazard.m_radius, hazard.m_timeWhenExplode);
        return -1;
    }
    hazard.m_debugName = worldContext->GetName();
    return manager->AddHazard(hazard);
}

bool UQAIThreatManager::UpdateHazard(UObject* worldContext, int32 id, float newPendingDestruction)
{
    UQAIThreatManager* manager = GetInstance(worldContext);
    const UWorld* world = manager ? manager->GetWorld() : nullptr;
    if (!world) return false;
    if (!std::isfinite(newPendingDestruction) || newPendingDestruction < 0.0f)
    {
        UE_LOG(LogQAI, Warning, "UQAIThreatManager::UpdateHazard: refused seconds to end %f for hazard %d of %s", newPendingDestruction, id,
               *worldContext->GetName());
        return false;
    }
    for (FQHazard& hazard : manager->m_hazards)
    {
        if (hazard.m_id != id) continue;
        // Counted from now, not added to the old end. Only the time changes, so the strategic
        // point counts need no update and no pawn is told again.
        hazard.m_timeWhenExplode = world->GetTimeSeconds() + newPendingDestruction;
        return true;
    }
    return false;
}

int32 UQAIThreatManager::AddHazard(FQHazard hazard)
{
    const UWorld* world = GetWorld();
    hazard.m_id = ++s_hazardIdCounter;
    // Expects seconds from now: registered at world time 100 with 3 seconds, the hazard ends at
    // 103. Passing in a hazard taken from GetHazards would add the clock a second time.
    hazard.m_timeWhenExplode += world ? world->GetTimeSeconds() : 0.0f;
    m_hazards.Add(hazard);
    // The hazard is in the list before anyone is told, so a behaviour that reacts by asking
    // FindCoveringHazard already finds it. Both calls get the local copy, which stays valid if the
    // list grows meanwhile.
    NotifyHazardInteraction(hazard, QEHazardInteractionRefrenceChange::Increment);
    NotifyPawnsOfNewHazard(hazard);
    return hazard.m_id;
}

bool UQAIThreatManager::IsCoveredByThreatZone(const FBox& box) const
{
    return FindCoveringHazard(box) != nullptr;
}

// One hazard has to hold the whole box; two that cover half each do not count. The pointer leads
// into m_hazards, so it must not be kept past the next registration or removal.
const FQHazard* UQAIThreatManager::FindCoveringHazard(const FBox& box) const
{
    for (const FQHazard& hazard : m_hazards)
    {
        if (hazard.GetBox().IsInside(box)) return &hazard;
    }
    return nullptr;
}

void UQAIThreatManager::NotifyHazardInteraction(const FQHazard& hazard, QEHazardInteractionRefrenceChange change)
{
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return;
    const FBox box = hazard.GetBox();
    // a copy: a zone may leave while its points are counted
    const TArray<TWeakObjectPtr<AQAICombatZone>> zones = aiWorld->m_globalAICombatZones;
    for (const TWeakObjectPtr<AQAICombatZone>& zone : zones)
    {
        if (AQAICombatZone* live = zone.Get()) ChangeStrategicPointHazardCounts(live, box, change);
    }
}

void UQAIThreatManager::ChangeStrategicPointHazardCounts(AQAICombatZone* zone, const FBox& box, QEHazardInteractionRefrenceChange change)
{
    // Invalid has to be stopped here, because the next line would treat anything but Increment as
    // a decrement.
    if (!ensureMsgf(change != QEHazardInteractionRefrenceChange::Invalid, "type != QEHazardInteractionRefrenceChange::Invalid") || !zone) return;
    const int32 step = change == QEHazardInteractionRefrenceChange::Increment ? 1 : -1;
    for (FQS_AIActiveInteractionPoint& point : zone->m_strategicPoints)
    {
        // With a hazard of radius 300 at the origin, a point at X 235 has its cube end at 299 and
        // can count, while one at X 236 reaches 300, the box's own face, and does not.
        const FBox cube(point.m_location - FVector(StrategicPointHalfSize), point.m_location + FVector(StrategicPointHalfSize));
        if (box.IsInside(cube)) point.m_hazardCount += step;
    }
}

void UQAIThreatManager::NotifyPawnsOfNewHazard(const FQHazard& hazard)
{
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return;
    TArray<AActor*> inside;
    gameState->QueryPawnsInBox(hazard.GetBox(), inside);
    for (AActor* actor : inside)
    {
        const AQPawnAI* pawn = Cast<AQPawnAI>(actor);
        const AQAIController* controller = pawn ? pawn->GetAIController() : nullptr;
        if (UQAIBehaviorComponent* behavior = controller ? controller->GetBehaviorComponent() : nullptr) behavior->TriggerBehaviorEvent(QAIBHE_NewThreat);
    }
}

void UQAIThreatManager::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return;
    if (s_debugHazards) FlushPersistentDebugLines(world);
    const float now = world->GetTimeSeconds();
    for (int32 index = 0; index < m_hazards.Num();)
    {
        const FQHazard& hazard = m_hazards[index];
        if (s_debugHazards)
        {
            DrawDebugSphere(world, hazard.m_location, hazard.m_radius, 16, FColor::Red, false);
            DrawDebugString(world, hazard.m_location + FVector(0.0f, 0.0f, 150.0f), hazard.m_debugName);
        }
        // Due m_hazardReactionLeadTime early: with an end at 103 and 0.5 seconds of lead, the
        // first tick after 102.5 handles it. A hazard registered with less than the lead left goes
        // at the next tick.
        if (now + m_hazardReactionLeadTime > hazard.m_timeWhenExplode)
        {
            // Copied because the reaction runs trait code; a hazard registered from there could
            // move the array and leave the reference dangling.
            const FQHazard ended = hazard;
            ReactToHazardEnd(gameState, ended);
            NotifyHazardInteraction(ended, QEHazardInteractionRefrenceChange::Decrement);
            m_hazards.RemoveAtSwap(index);
            continue;  // the last one took this place
        }
        ++index;
    }
}

void UQAIThreatManager::ReactToHazardEnd(const AQGameReplicationInfo* gameState, const FQHazard& hazard)
{
    if (!gameState) return;
    TArray<AActor*> inside;
    gameState->QueryPawnsInBox(hazard.GetBox(), inside);
    for (AActor* actor : inside)
    {
        if (AQPawnAI* pawn = Cast<AQPawnAI>(actor)) StartInHazardTrait(pawn, hazard);
    }
}

void UQAIThreatManager::StartInHazardTrait(AQPawnAI* pawn, const FQHazard& hazard)
{
    UQTrait* trait = pawn ? pawn->GetTraitByName(InHazardTraitName) : nullptr;
    // A trait already running keeps its first direction, so a second hazard ending nearby does not
    // restart it.
    if (!trait || trait->IsTraitRunning()) return;
    FQS_TraitExecutionData data;
    data.m_vecParam1 = FindEscapeDirection(pawn, hazard);
    trait->ActivateTrait(data);
}

FVector UQAIThreatManager::FindEscapeDirection(const AQPawnAI* pawn, const FQHazard& hazard) const
{
    const UWorld* world = GetWorld();
    if (!pawn || !world) return FVector::ZeroVector;
    const FVector start = pawn->GetActorLocation();
    const FVector away = start - hazard.m_location;
    const FVector base = away.GetSafeNormal();
    FVector result = FVector::ZeroVector;
    // Below any squared distance, so the first trace is taken even when it is blocked at once.
    float bestDistanceSquared = -MAX_flt;
    const float clearSquared = m_escapeTraceLength * m_escapeTraceLength;
    const FCollisionQueryParams params(EscapeTraceTag, false, pawn);
    for (const float offset : EscapeYawOffsets)
    {
        const FVector direction = base.RotateAngleAxis(offset, FVector::UpVector).GetSafeNormal();
        const FVector end = start + direction * m_escapeTraceLength;
        FHitResult hit(start, end);
        world->LineTraceSingleByObjectType(hit, start, end, FCollisionObjectQueryParams(ECC_WorldStatic), params);
        // RateEscapeTrace reads the direction from TraceEnd, so both ends are written again
        // whatever the query left in hit.
        hit.TraceStart = start;
        hit.TraceEnd = end;
        RateEscapeTrace(hit, bestDistanceSquared, result, start);
        // An unblocked trace gets exactly this product in RateEscapeTrace, 900 * 900 = 810000 by
        // default, so comparing floats for equality works; no later offset could do better.
        if (bestDistanceSquared == clearSquared) break;
    }
    return result;
}

void UQAIThreatManager::RateEscapeTrace(const FHitResult& hit, float& r_bestDistanceSquared, FVector& r_direction, const FVector& start) const
{
    const float distanceSquared = hit.bBlockingHit ? FVector::DistSquared(start, hit.Location) : m_escapeTraceLength * m_escapeTraceLength;
    if (distanceSquared <= r_bestDistanceSquared) return;
    r_bestDistanceSquared = distanceSquared;
    r_direction = (FVector(hit.TraceEnd) - start).GetSafeNormal();
}
