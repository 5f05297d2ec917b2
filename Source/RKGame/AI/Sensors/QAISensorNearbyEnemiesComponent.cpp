/*
 * Watches the zone's player pawns in two steps that share m_closePawns and m_pawnsToBeRemoved. A
 * scan lists the pawns that pass the angle, range and navigation tests and marks the others;
 * processing, which follows in the same tick, drops marked pawns, reports those whose delay has
 * run out and clears the marks. The time first seen is kept while a pawn stays listed, so one
 * failed scan makes the wait start over. A reported pawn leaves the list, so a player who stays
 * close is listed by a later scan and waits again.
 */
#include "AI/Sensors/QAISensorNearbyEnemiesComponent.h"
#include "RKGameFrameParts.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/World/QAIWorldZone.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Stats/Stats.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAISensorNearbyEnemiesComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQS_ClosePlayerPawn, "/Script/RKGame")

void FQS_ClosePlayerPawn::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_closePlayerPawn", &FQS_ClosePlayerPawn::m_closePlayerPawn);
    c.Property("m_timeFirstSeen", &FQS_ClosePlayerPawn::m_timeFirstSeen);
}

namespace
{
// The notify range and angle for a player crouching or not.
void NearbyNotifyRangeAndAngle(const FQS_CharacterDataTableRow& row, bool crouched, float& outRange, float& outAngle)
{
    outRange = crouched ? row.m_notifyAIRangeCrouching : row.m_notifyAIRangeWalking;
    outAngle = crouched ? row.m_hearPlayerWhileCrouchingAngle : row.m_hearPlayerWhileWalkingAngle;
}
}  // namespace

UQAISensorNearbyEnemiesComponent::UQAISensorNearbyEnemiesComponent(const FObjectInitializer& init) : Super(init)
{
    bAutoActivate = true;
    PrimaryComponentTick.bCanEverTick = true;
    PrimaryComponentTick.bStartWithTickEnabled = true;
}

void UQAISensorNearbyEnemiesComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_controller", &UQAISensorNearbyEnemiesComponent::m_controller, CPF_Transient);
    c.Property("m_closePawns", &UQAISensorNearbyEnemiesComponent::m_closePawns, CPF_Transient);
    c.Property("m_pawnsToBeRemoved", &UQAISensorNearbyEnemiesComponent::m_pawnsToBeRemoved, CPF_Transient);
}

void UQAISensorNearbyEnemiesComponent::OnRegister()
{
    Super::OnRegister();
    m_controller = Cast<AQAIController>(GetOwner());
}

void UQAISensorNearbyEnemiesComponent::OnUnregister()
{
    Super::OnUnregister();
    m_controller = nullptr;
}

void UQAISensorNearbyEnemiesComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Perception);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    DECLARE_SCOPE_CYCLE_COUNTER("QAI Nearby Enemies Tick Time", QSTAT_QAINearbyEnemiesTick, STATGROUP_QAI);
    const UWorld* world = GetWorld();
    if (!m_controller || !world) return;
    const float now = world->GetTimeSeconds();
    // With frames 0.06 s apart and a scan at 1.00, the frames up to 1.18 are skipped and the next
    // scan comes at 1.24.
    if (now - m_lastUpdateTime > m_updateInterval)
    {
        m_lastUpdateTime = now;
        ScanForClosePlayers(now);
    }
    // Runs after the scan so that fresh marks take effect before any report, and on each tick so
    // that a delay can end between two scans.
    ProcessClosePawns(now);
}

void UQAISensorNearbyEnemiesComponent::ScanForClosePlayers(float now)
{
    AQPawnAI* aiPawn = m_controller->GetPawnAI();
    const AQAIWorldZone* zone = AQAIWorldZone::GetInstance(this);
    const FQS_CharacterDataTableRow* row = m_controller->GetCharacterData();
    if (!aiPawn || aiPawn->IsDead() || !zone || !row) return;
    const USceneComponent* root = aiPawn->GetRootComponent();
    const FVector forward = root ? root->GetForwardVector() : aiPawn->GetActorForwardVector();
    for (const TWeakObjectPtr<AActor>& entry : zone->GetPlayerControlledActors())
    {
        AQPawn* pawn = Cast<AQPawn>(entry.Get());
        if (!pawn) continue;
        float range = 0.0f;
        float angle = 0.0f;
        NearbyNotifyRangeAndAngle(*row, pawn->bIsCrouched, range, angle);
        const FVector toPlayer = pawn->GetActorLocation() - aiPawn->GetActorLocation();
        // The clamp keeps rounding from pushing the cosine outside the range of Acos. A player at
        // the very same spot gives a zero vector and so counts as 90 degrees off.
        const float dot = FMath::Clamp(FVector::DotProduct(toPlayer.GetSafeNormal(), forward), -1.0f, 1.0f);
        const float a = FMath::RadiansToDegrees(FMath::Acos(dot));
        // The angle is measured off the forward direction, so a row value of 60 accepts 60 degrees
        // to either side, 120 in all.
        if (a <= angle && toPlayer.SizeSquared() < FMath::Square(range))
        {
            FVector hitPoint;
            float hitParameter = 0.0f;
            if (!aiPawn->RaycastAlongNavMeshTo(pawn->GetActorLocation(), hitPoint, hitParameter))
            {
                AddClosePawn(pawn, now);
                continue;
            }
        }
        // Also marks pawns that were never listed; processing looks marks up only for listed
        // pawns, so those have no effect.
        m_pawnsToBeRemoved.Add(pawn);
    }
}

void UQAISensorNearbyEnemiesComponent::AddClosePawn(AQPawn* pawn, float now)
{
    if (!m_controller->GetTargetListComponent()) return;
    for (const FQS_ClosePlayerPawn& close : m_closePawns)
    {
        // An entry already there keeps its first time; overwriting it on each scan would keep the
        // delay from running out.
        if (close.m_closePlayerPawn.Get() == pawn) return;
    }
    FQS_ClosePlayerPawn close;
    close.m_closePlayerPawn = pawn;
    close.m_timeFirstSeen = now;
    m_closePawns.Add(close);
}

void UQAISensorNearbyEnemiesComponent::ProcessClosePawns(float now)
{
    const FQS_CharacterDataTableRow* row = m_controller->GetCharacterData();
    if (!row) return;
    UQAISensorHearingComponent* hearing = m_controller->m_sensorHearingComponent;
    // Walks backwards because RemoveAtSwap fills the gap with the last element, which has already
    // been handled by then.
    for (int32 index = m_closePawns.Num() - 1; index >= 0; --index)
    {
        AQPawn* pawn = m_closePawns[index].m_closePlayerPawn.Get();
        if (!pawn || m_pawnsToBeRemoved.Contains(TWeakObjectPtr<AQPawn>(pawn)))
        {
            m_closePawns.RemoveAtSwap(index);
            continue;
        }
        const bool crouched = pawn->bIsCrouched;
        const float delay = crouched ? row->m_timeUntilNotifyAICrouching : row->m_timeUntilNotifyAIWalking;
        // The delay follows the present posture, but the time counts from the first sighting. Seen
        // at 10.0 with a walking delay of 1.5, a player is reported from 11.5 on, even if part of
        // that time was spent crouching.
        if (now - m_closePawns[index].m_timeFirstSeen >= delay && hearing)
        {
            float range = 0.0f;
            float angle = 0.0f;
            NearbyNotifyRangeAndAngle(*row, crouched, range, angle);
            // The pawn is both maker and target. The hearing sensor scales the range again and may
            // drop the noise: 600 with a factor of 0.5 reaches 300, so a player at 400 goes
            // unheard, yet still leaves the list.
            hearing->HearTargetNoise(pawn, range, nullptr);
            m_closePawns.RemoveAtSwap(index);
        }
    }
    // Marks hold for one pass only; a leftover one would throw out a pawn that a later scan
    // accepts.
    m_pawnsToBeRemoved.Empty();
}
