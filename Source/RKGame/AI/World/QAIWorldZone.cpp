/*
 * Keeps the lists from which the AI's senses and attacks pick their candidates. AddTarget files an
 * actor under several lists at once and RemoveTarget clears it from them, both through the two
 * list helpers, so the rule of one live entry per object holds in each list. The team lists are
 * worked out at the moment of filing, so a change of team reaches them through RefileTarget, while
 * GetTeamTargets asks for the team afresh on each call.
 */
#include "AI/World/QAIWorldZone.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Sensors/QAISensorHearingComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/World/QAIWorld.h"
#include "CoreTypes/QRuleOfEngagement.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(AQAIWorldZone, "/Script/RKGame", CLASS_None)
DEFINE_LOG_CATEGORY(LogQAIWorldZone);

AQAIWorldZone* AQAIWorldZone::GetInstance(const UObject* worldContextObject)
{
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(worldContextObject);
    return aiWorld ? aiWorld->GetAIWorldZone() : nullptr;
}

namespace
{
// Once per list: an entry already there stays, else the first dead entry takes it, else it is appended.
template <typename T>
void AddZoneEntry(TArray<TWeakObjectPtr<T>>& list, T* object)
{
    // A null object is dropped here, so callers can pass the result of a failed sensor lookup
    // without a check of their own.
    if (!object) return;
    int32 firstDead = INDEX_NONE;
    for (int32 i = 0; i < list.Num(); ++i)
    {
        const T* entry = list[i].Get();
        if (entry == object) return;
        // The walk goes on after the first dead entry, because the object may still stand further
        // back. With [A, dead, B], adding B changes nothing and adding C gives [A, C, B].
        if (!entry && firstDead == INDEX_NONE) firstDead = i;
    }
    if (firstDead != INDEX_NONE) list[firstDead] = object;
    else list.Add(object);
}

// The first entry of the object becomes a dead entry; the list keeps its length.
template <typename T>
void ClearZoneEntry(TArray<TWeakObjectPtr<T>>& list, const T* object)
{
    // A dead entry also yields null, so a null object would match the first dead entry without
    // this exit.
    if (!object) return;
    for (TWeakObjectPtr<T>& entry : list)
    {
        if (entry.Get() != object) continue;
        entry.Reset();
        return;
    }
}

// The sensors of the controller of a pawn; none for any other actor.
template <typename TSensor>
TSensor* ZoneTargetSensor(const AActor* target)
{
    const APawn* pawn = Cast<APawn>(target);
    const AController* controller = pawn ? pawn->GetController() : nullptr;
    return controller ? controller->FindComponentByClass<TSensor>() : nullptr;
}
}  // namespace

void AQAIWorldZone::AddTarget(AActor* target)
{
    if (!target) return;
    AddZoneEntry(m_allTargets, target);
    AddZoneEntry(m_hearingSensors, ZoneTargetSensor<UQAISensorHearingComponent>(target));
    AddZoneEntry(m_visionSensors, ZoneTargetSensor<UQAISensorVisionComponent>(target));
    // Decided once, at filing: a pawn that gains a player later is not in this list until it is
    // filed again.
    if (target->GetQPlayerController()) AddZoneEntry(m_playerTargets, target);
    const uint8 team = static_cast<uint8>(UQKismetFunctionLibrary::GetTeamIndex(target));
    for (int32 i = 0; i < NumTeams; ++i)
    {
        // Here i is the attacker and team the target, and the rule is asked in that direction. If
        // teams 2 and 5 are hostile to team 3, an actor of team 3 lands in lists 2 and 5, not in
        // list 3.
        if (QIsHostileRule(UQKismetFunctionLibrary::GetRulesOfEngagement(static_cast<uint8>(i), team))) AddZoneEntry(m_attackTargetsByTeam[i], target);
    }
    if (AQPawn* pawn = Cast<AQPawn>(target)) pawn->SetCurrentTargetRegistry(this);
}

void AQAIWorldZone::RemoveTarget(AActor* target)
{
    if (!target) return;
    ClearZoneEntry(m_allTargets, target);
    ClearZoneEntry<UQAISensorHearingComponent>(m_hearingSensors, ZoneTargetSensor<UQAISensorHearingComponent>(target));
    ClearZoneEntry<UQAISensorVisionComponent>(m_visionSensors, ZoneTargetSensor<UQAISensorVisionComponent>(target));
    // from every list, whatever its controller and team are now: an unpossessed pawn has lost its
    // player, and a pawn whose team changed was filed under the old one
    ClearZoneEntry(m_playerTargets, target);
    for (TArray<TWeakObjectPtr<AActor>>& list : m_attackTargetsByTeam) ClearZoneEntry(list, target);
}

void AQAIWorldZone::RemovePawnFromTargets(APawn* pawn)
{
    RemoveTarget(pawn);
}

void AQAIWorldZone::RefileTarget(AActor* target)
{
    // Without this check an actor that was never registered would become a target through the
    // AddTarget below.
    if (!IsTarget(target)) return;
    RemoveTarget(target);
    AddTarget(target);
}

bool AQAIWorldZone::IsTarget(const AActor* target) const
{
    if (!target) return false;
    for (const TWeakObjectPtr<AActor>& entry : m_allTargets)
        if (entry.Get() == target) return true;
    return false;
}

TArray<AActor*> AQAIWorldZone::GetTeamTargets(uint8 team) const
{
    TArray<AActor*> targets;
    for (const TWeakObjectPtr<AActor>& entry : m_allTargets)
    {
        AActor* actor = entry.Get();
        // The team is read now, not when the actor was filed, so a changed team shows here even
        // before RefileTarget runs.
        if (actor && static_cast<uint8>(UQKismetFunctionLibrary::GetTeamIndex(actor)) == team) targets.Add(actor);
    }
    return targets;
}

const TArray<TWeakObjectPtr<AActor>>& AQAIWorldZone::GetAttackTargetsForTeam(int32 team) const
{
    // With 21 teams the valid indices are 0 to 20. A call with 21 or -1 logs that number and then
    // reads list 0, so the array is not read outside its bounds.
    if (team < 0 || team >= NumTeams)
    {
        UE_LOG(LogQAIWorldZone, Error, "SENT WRONG TEAM INDEX TO AI WORLD ZONE WHEN AQUIREING TARGET DATA, enum was: %i", team);
        team = 0;
    }
    return m_attackTargetsByTeam[team];
}

void AQAIWorldZone::AddAISensors(const AQAIController* controller)
{
    if (!controller) return;
    // The same helper files the sensors when the pawn is registered, so an AI that takes both
    // routes still has one entry per sensor.
    AddZoneEntry(m_hearingSensors, controller->m_sensorHearingComponent);
    AddZoneEntry(m_visionSensors, controller->m_sensorVisionComponent);
}

void AQAIWorldZone::RemoveAISensors(const AQAIController* controller)
{
    if (!controller) return;
    ClearZoneEntry<UQAISensorHearingComponent>(m_hearingSensors, controller->m_sensorHearingComponent);
    ClearZoneEntry<UQAISensorVisionComponent>(m_visionSensors, controller->m_sensorVisionComponent);
}
