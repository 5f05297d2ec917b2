/*
 * Keeps a list of the AI pawns inside a box and raises begin and end overlap events from its
 * changes. DoOverlapCheck compares the list with a new query of the game state;
 * GetOverlappingAIPawns reads the list and can force a check first. While registered, the
 * component is also entered in the AI world.
 */
#include "Components/QAITriggerComponent.h"

#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAITriggerComponent, "/Script/RKGame", CLASS_None)

UQAITriggerComponent::UQAITriggerComponent(const FObjectInitializer& init) : Super(init)
{
    BodyInstance.SetCollisionProfileName(FName("QStaticTriggerPawnsOnly"));
    ShapeColor = FColor(100, 255, 100, 255);
}

void UQAITriggerComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_highOverlapFrequencyUpdate", &UQAITriggerComponent::m_highOverlapFrequencyUpdate, CPF_Edit);
    c.Function("GetOverlappingAIPawns", &UQAITriggerComponent::GetOverlappingAIPawns, FUNC_BlueprintCallable);
}

void UQAITriggerComponent::OnRegister()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->AddAITriggerComponent(this);
    Super::OnRegister();
}

void UQAITriggerComponent::OnUnregister()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->RemoveAITriggerComponent(this);
    Super::OnUnregister();
}

void UQAITriggerComponent::DoOverlapCheck()
{
    DECLARE_SCOPE_CYCLE_COUNTER("AI Trigger Component - DoOverlapCheck() ", STAT_QAITriggerDoOverlapCheck, STATGROUP_QAI);
    UWorld* world = GetWorld();
    if (!world) return;
    // Stamped before any event goes out, so a listener that forces GetOverlappingAIPawns at the
    // same world time reads the list and starts no nested check.
    m_lastOverlapCheckTime = world->GetTimeSeconds();
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    AActor* owner = GetOwner();
    // Leaves the list as it was and raises no events.
    if (!AQAIWorld::GetInstance(this) || !gameState || !owner) return;

    const FVector location = GetComponentLocation();
    const FVector halfSize = GetScaledBoxExtent();  // a mirrored box keeps its size
    TArray<AActor*> inside;
    gameState->QueryPawnsInBox(FBox(location - halfSize, location + halfSize), inside);

    // the ones still inside are known; the rest of the list has left
    for (int32 index = 0; index < m_overlappingAIPawns.Num();)
    {
        AQPawnAI* pawn = m_overlappingAIPawns[index].Get();
        if (!pawn)
        {
            ++index;
            continue;
        }
        // Taking known pawns out of the query result leaves only newcomers for the second loop.
        // With A and B listed and B and C inside, A ends, B stays silent and C begins.
        if (inside.Remove(pawn) > 0)
        {
            ++index;
            continue;
        }
        // Removed before the events, so listeners already see the list without this pawn. The
        // index stays, as the next entry has moved into its place.
        m_overlappingAIPawns.RemoveAt(index);
        owner->NotifyActorEndOverlap(pawn);
        owner->OnActorEndOverlap.Broadcast(owner, pawn);
        OnComponentEndOverlap.Broadcast(this, pawn, nullptr, INDEX_NONE);
    }
    for (AActor* actor : inside)
    {
        AQPawnAI* pawn = Cast<AQPawnAI>(actor);
        if (!pawn || pawn->IsPendingKill()) continue;
        m_overlappingAIPawns.Add(pawn);
        owner->NotifyActorBeginOverlap(pawn);
        owner->OnActorBeginOverlap.Broadcast(owner, pawn);
        OnComponentBeginOverlap.Broadcast(this, pawn, nullptr, INDEX_NONE, false, FHitResult());
    }
}

void UQAITriggerComponent::GetOverlappingAIPawns(TArray<AQPawnAI*>& overlappingAIPawns, bool forceOverlapCheck)
{
    const UWorld* world = GetWorld();
    // Forces at most one check per world time, however many callers ask.
    if (forceOverlapCheck && world && world->GetTimeSeconds() != m_lastOverlapCheckTime) DoOverlapCheck();
    overlappingAIPawns.Reset();
    for (const TWeakObjectPtr<AQPawnAI>& entry : m_overlappingAIPawns)
    {
        if (AQPawnAI* pawn = entry.Get()) overlappingAIPawns.Add(pawn);
    }
}
