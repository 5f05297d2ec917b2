/*
 * Keeps a list of the pawns around the owner's view point while sensing is on, and raises an event
 * for each one that enters or leaves it. On the locally controlled pawn the tick watches
 * IsPredatorAvailable: when it turns true a delay timer starts, and when it turns false sensing
 * stops and the list is emptied. While m_isPredatorActive is set, TickPredator compares a fresh
 * overlap query with m_visiblePawns. Starts, runtime data and finishes sent by clients all go
 * through the same owner check.
 */
#include "Trait/QTrait_Predator.h"

#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQTrait_Predator, "/Script/RKGame", CLASS_None)

namespace
{
const FName PredatorOverlapTag("PredatorOverlap");
}

UQTrait_Predator::UQTrait_Predator(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_Predator");
    m_initialReplication = true;
    m_endDictatedByServer = true;
    m_runInBackground = true;
}

void UQTrait_Predator::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_visibilityRadius", &UQTrait_Predator::m_visibilityRadius, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_crouchTriggerTime", &UQTrait_Predator::m_crouchTriggerTime, CPF_Edit | CPF_BlueprintVisible);
    // Scripts can read the list but change it only through the two functions below, which raise
    // the matching events.
    c.Property("m_visiblePawns", &UQTrait_Predator::m_visiblePawns, CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient);
    c.Function("RemoveAllVisiblePawns", &UQTrait_Predator::RemoveAllVisiblePawns, FUNC_BlueprintCallable);
    c.Function("AddVisiblePawn", &UQTrait_Predator::AddVisiblePawn, FUNC_BlueprintCallable);
    for (const char* event : {"IsPredatorAvailable", "OnPawnVisible", "OnPawnInvisible"}) c.ScriptEvent(event);
}

void UQTrait_Predator::RemoveAllVisiblePawns()
{
    // the handlers may touch the list: report from a copy, then empty it
    const TArray<AQPawn*> reported = std::move(m_visiblePawns);
    m_visiblePawns.Reset();
    for (AQPawn* pawn : reported) OnPawnInvisible(pawn);
}

void UQTrait_Predator::AddVisiblePawn(AQPawn* pawn)
{
    // A pawn already listed raises no second event. The list is extended before the event, so a
    // handler finds the pawn in it.
    if (!pawn || m_visiblePawns.Contains(pawn)) return;
    m_visiblePawns.Add(pawn);
    OnPawnVisible(pawn);
}

bool UQTrait_Predator::IsWaitingForTrigger() const
{
    const UWorld* world = GetWorld();
    return world && m_triggerTimer.IsValid() && world->GetTimerManager().IsTimerActive(m_triggerTimer);
}

void UQTrait_Predator::ClearTriggerTimer()
{
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_triggerTimer);
    // Without a world there is no timer manager to reset the handle, so it is reset here in either
    // case.
    m_triggerTimer.Invalidate();
}

void UQTrait_Predator::OnActivateTrait(FQS_TraitExecutionData& data)
{
    Super::OnActivateTrait(data);
    // Starting from false makes a condition that already holds count as a change on the first
    // tick, which starts the timer.
    m_wasPredatorAvailable = false;
    ActivatedTrait();
}

void UQTrait_Predator::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    const AQPawn* pawn = GetTraitPawn();
    if (pawn && pawn->IsLocallyControlled())
    {
        const bool available = IsPredatorAvailable();
        // Acts only on a change, so a condition that stays true does not restart the timer. With a
        // trigger time of 2 seconds, a condition that holds for 1 second and then drops clears the
        // timer before it fires.
        if (available != m_wasPredatorAvailable)
        {
            if (available)
            {
                if (UWorld* world = GetWorld())
                    world->GetTimerManager().SetTimer(m_triggerTimer, this, &UQTrait_Predator::OnTriggerTimer, m_crouchTriggerTime, false);
            }
            else
            {
                if (!m_isPredatorActive) ClearTriggerTimer();
                RemoveAllVisiblePawns();
                m_isPredatorActive = false;
            }
            m_wasPredatorAvailable = available;
        }
    }
    // Outside the branch for local control, so a machine that does not control the pawn senses too
    // once the flag is set there.
    if (m_isPredatorActive) TickPredator();
}

void UQTrait_Predator::TickPredator()
{
    AQPawn* owner = GetTraitPawn();
    UWorld* world = GetWorld();
    if (!owner || !world) return;
    const FVector eye = owner->GetPawnViewLocation();
    TArray<FOverlapResult> overlaps;
    FCollisionQueryParams params(PredatorOverlapTag);
    // A sphere overlap takes no account of view direction or of walls in between; distance and the
    // response to the visibility channel decide.
    world->OverlapMultiByChannel(overlaps, eye, FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(m_visibilityRadius), params);
    AController* controller = owner->GetController();
    TArray<AQPawn*> candidates;
    for (const FOverlapResult& overlap : overlaps)
    {
        AQPawn* pawn = Cast<AQPawn>(overlap.GetActor());
        // The query reports components, so a pawn with several of them can turn up more than once.
        if (!pawn || pawn == owner || candidates.Contains(pawn)) continue;
        // Without a controller this filter is skipped and other pawns in range count.
        if (controller && !pawn->CanBeDamagedBy(controller)) continue;
        candidates.Add(pawn);
    }
    // Runs backwards so that a removal does not shift entries still to be checked: with A, B, C
    // and B gone, C moves to index 1 after it was checked, and A at 0 follows. Each pawn leaves
    // the list before its event is raised.
    for (int32 i = m_visiblePawns.Num() - 1; i >= 0; --i)
    {
        if (i >= m_visiblePawns.Num()) continue;  // a handler shortened the list
        AQPawn* pawn = m_visiblePawns[i];
        if (candidates.Contains(pawn)) continue;
        m_visiblePawns.RemoveAt(i);
        OnPawnInvisible(pawn);
    }
    // Pawns that stayed in range are still listed, so AddVisiblePawn passes over them and only
    // newcomers raise an event.
    for (AQPawn* pawn : candidates) AddVisiblePawn(pawn);
}

void UQTrait_Predator::OnTraitFinished()
{
    Super::OnTraitFinished();
    // a trigger still pending would switch sensing on after the end, and a later start would sense at once
    ClearTriggerTimer();
    RemoveAllVisiblePawns();
    m_isPredatorActive = false;
}

bool UQTrait_Predator::IsCalledByOwningPlayer(const UObject* caller) const
{
    const AQPawn* pawn = GetTraitPawn();
    return IsCallerPawnsPlayer(caller, pawn);
}

bool UQTrait_Predator::RefuseUnlessOwningPlayer(const UObject* caller, const char* call, const char* what) const
{
    // True means the record is accepted, so the three callers below return the result as it is.
    if (IsCalledByOwningPlayer(caller)) return true;
    const AQPawn* pawn = GetTraitPawn();
    return RefuseClientRecord(caller, call, FString::Printf("%s for %s sent by a player who does not control it", what, pawn ? *pawn->GetName() : TEXT("None")));
}

bool UQTrait_Predator::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    // Only the sender is judged; the content of the record is not looked at.
    return RefuseUnlessOwningPlayer(caller, "ServerOnActivatedTrait", "start");
}

bool UQTrait_Predator::AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data)
{
    return RefuseUnlessOwningPlayer(caller, "ServerReplicateTraitRuntimeData", "runtime data");
}

bool UQTrait_Predator::AcceptClientFinish(const UObject* caller)
{
    return RefuseUnlessOwningPlayer(caller, "ServerFinishTrait", "finish");
}
