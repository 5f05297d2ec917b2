// The player controller's slow-motion relay: a client's request to slow its own pawn or the pawn it
// is paired with in an aligned attack, checked against the server's own state before the game
// state's manager starts it for every machine.
#include "QPlayerController.h"
#include "QPlayerControllerCallChecks.h"

#include "Engine/World.h"
#include "Net/RemoteFunction.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "SlomoSystem/QSlomoComponent.h"
#include "SlomoSystem/QSlomoManager.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"

namespace
{
void RefuseSlomoRelay(const AQPlayerController* caller, const char* call, const FString& reason)
{
    QPlayerControllerCalls::Refuse(caller, call, reason, &LogQSlomoManager);
}

// Whether the attacker is in an aligned attack on the victim right now: the server started the
// attacker's side on that victim (its own record), the victim's side runs and names no other attacker.
bool IsAlignedAttackOn(const AQPawn* attacker, const AQPawn* victim)
{
    const FName attackerTrait = attacker->m_traitAlignedAttackAttackerName;
    const UQTrait_AlignedMeleeAttack_Attacker* attack =
        attackerTrait.IsNone() ? nullptr : Cast<UQTrait_AlignedMeleeAttack_Attacker>(attacker->GetTraitByName(attackerTrait));
    if (!attack || !attack->IsTraitRunning() || attack->m_currentAttackVictim != victim) return false;
    const FName victimTrait = victim->m_traitAlignedAttackVictimName;
    const UQTrait* suffers = victimTrait.IsNone() ? nullptr : victim->GetTraitByName(victimTrait);
    if (!suffers || !suffers->IsTraitRunning()) return false;
    const AActor* victimNames = suffers->m_traitExecutionData.m_actorParam1;
    return !victimNames || victimNames == attacker;
}

// Whether other is the pawn own is paired with in an aligned attack, either side, close together.
bool IsAlignedAttackPartner(const AQPawn* own, const AQPawn* other, float maxDistance)
{
    if (!own || !other || own == other) return false;
    if (!IsAlignedAttackOn(own, other) && !IsAlignedAttackOn(other, own)) return false;
    return FVector::Dist(own->GetActorLocation(), other->GetActorLocation()) <= maxDistance;
}
}

// Why the request may not slow target [opt]; empty when it may.
static FString WhySlomoTargetRefused(const AQPlayerController* caller, const AActor* target)
{
    const AQPawnPlayer* own = caller->GetQPawnPlayer();
    if (!own) return "has no pawn of its own";
    if (!target) return "named no target";
    if (target == own) return FString();
    if (IsAlignedAttackPartner(own, Cast<AQPawn>(target), caller->m_maxSlomoPartnerDistance)) return FString();
    return FString::Printf("asked to slow %s, which is neither its pawn nor the pawn it is paired with", *target->GetName());
}

// Why the duration or the pace of requests is refused; empty when granted. A grant stamps the pawn's
// last slow motion, as the chance test on its machine did.
static FString WhySlomoRequestRefused(AQPlayerController* caller, float slomoDuration)
{
    if (!FMath::IsFinite(slomoDuration)) return "asked for a duration that is not a number";
    if (slomoDuration > caller->m_maxClientSlomoDuration)
        return FString::Printf("asked for %.2f s, more than %.2f", slomoDuration, caller->m_maxClientSlomoDuration);
    AQPawnPlayer* own = caller->GetQPawnPlayer();
    const UWorld* world = caller->GetWorld();
    if (!own || !world) return "has no pawn of its own";
    const float now = world->GetTimeSeconds();
    if (!own->m_debugSlomo && !(now - own->m_lastContextualSlomoTime > own->m_contextualSlomoTimeout))
        return FString::Printf("asked again %.2f s after its last slow motion, sooner than %.2f", now - own->m_lastContextualSlomoTime,
                               own->m_contextualSlomoTimeout);
    own->m_lastContextualSlomoTime = now;
    own->m_contextualSlomoFailedTriggerChance = 0.0f;
    return FString();
}

bool AQPlayerController::ServerActivateSlomo_Validate(AActor* targetActor, float slomoDuration)
{
    return true;
}

void AQPlayerController::ServerActivateSlomo_Implementation(AActor* targetActor, float slomoDuration)
{
    UQSlomoManager* manager = UQSlomoManager::GetSlomoManager(this);
    FString reason = WhySlomoTargetRefused(this, targetActor);
    if (reason.IsEmpty() && !UQSlomoManager::GetSlomoComponent(targetActor)) reason = "asked to slow an actor that can not be slowed";
    if (reason.IsEmpty() && !manager) reason = "asked with no slow-motion manager in the world";
    if (reason.IsEmpty()) reason = WhySlomoRequestRefused(this, slomoDuration);
    if (!reason.IsEmpty())
    {
        RefuseSlomoRelay(this, "ServerActivateSlomo", reason);
        return;
    }
    manager->ServerActivateSlomo(targetActor, slomoDuration);
}

bool AQPlayerController::ServerActivatePairedSlomo_Validate(AActor* firstTarget, AActor* secondTarget, float slomoDuration)
{
    return true;
}

void AQPlayerController::ServerActivatePairedSlomo_Implementation(AActor* firstTarget, AActor* secondTarget, float slomoDuration)
{
    UQSlomoManager* manager = UQSlomoManager::GetSlomoManager(this);
    FString reason = WhySlomoTargetRefused(this, firstTarget);
    if (reason.IsEmpty()) reason = WhySlomoTargetRefused(this, secondTarget);
    if (reason.IsEmpty() && firstTarget == secondTarget) reason = "named the same target twice";
    if (reason.IsEmpty() && (!UQSlomoManager::GetSlomoComponent(firstTarget) || !UQSlomoManager::GetSlomoComponent(secondTarget)))
        reason = "asked to slow an actor that can not be slowed";
    if (reason.IsEmpty() && !manager) reason = "asked with no slow-motion manager in the world";
    if (reason.IsEmpty()) reason = WhySlomoRequestRefused(this, slomoDuration);
    if (!reason.IsEmpty())
    {
        RefuseSlomoRelay(this, "ServerActivatePairedSlomo", reason);
        return;
    }
    manager->ServerActivatePairedSlomo(firstTarget, secondTarget, slomoDuration);
}
