/*
 * Runs a zombie's grab on the server from its tick: a countdown paces the search, the search picks
 * a victim among the world's pawns, and the grab trait is started on it. The tick also watches
 * that trait go from running to idle and stamps the time, which TryGrab holds against the regrab
 * delay. TryGrab repeats the authority and trait checks itself, so it can also be called from
 * outside the tick.
 */
#include "Pawns/BP_SampleZombieBase.h"

#include "AI/Controllers/QAIController.h"
#include "Engine/World.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGameModule.h"
#include "Trait/QQTEStruggle.h"
#include "Trait/QTrait_QTE_AI.h"

IMPLEMENT_CLASS(ABP_SampleZombieBase, "/Script/RKGameContent", CLASS_None)

ABP_SampleZombieBase::ABP_SampleZombieBase(const FObjectInitializer& init) : Super(init)
{
    AIControllerClass = AQAIController::StaticClass();
    AutoPossessAI = EAutoPossessAI::PlacedInWorldOrSpawned;
}

void ABP_SampleZombieBase::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleZombieBase;
    c.Property("m_grabStruggle", &T::m_grabStruggle, CPF_Edit);
    c.Property("m_grabDifficulty", &T::m_grabDifficulty, CPF_Edit);
    c.Property("m_grabReach", &T::m_grabReach, CPF_Edit);
    c.Property("m_grabCheckInterval", &T::m_grabCheckInterval, CPF_Edit);
    c.Property("m_regrabDelay", &T::m_regrabDelay, CPF_Edit);
    c.Function("TryGrab", &T::TryGrab, FUNC_BlueprintCallable);
}

UQTrait_QTE_AI* ABP_SampleZombieBase::GetGrabTrait() const
{
    return Cast<UQTrait_QTE_AI>(GetTraitByName(m_traitZombieGrabAttackerName));
}

AQPawn* ABP_SampleZombieBase::FindGrabVictim() const
{
    const UWorld* world = GetWorld();
    if (!world) return nullptr;
    AQPawn* nearest = nullptr;
    // Starting the best distance at the reach lets one comparison serve as range limit and nearest
    // so far: 250 units start it at 62500, and a victim found at 100 units lowers it to 10000, so
    // pawns farther than that are skipped before their trace.
    float nearestDistSq = m_grabReach * m_grabReach;
    const FVector own = GetActorLocation();
    for (APawn* each : world->GetPawns())
    {
        // the reach first: in a horde nearly every pawn is another AI, and the distance is cheaper than the class test
        if (!each) continue;
        const float distSq = FVector::DistSquared(each->GetActorLocation(), own);
        if (distSq > nearestDistSq) continue;
        AQPawnPlayer* candidate = Cast<AQPawnPlayer>(each);
        if (!candidate || candidate->IsDead() || candidate->IsPendingKillPending() || candidate->IsZombie() || !candidate->GetIsZombieGrabAvailable()) continue;
        // the one trace last, for the few within reach: no grab through a wall
        FVector blockedAt;
        if (DoAIMeleeLineTrace(GetActorLocation(), candidate->GetActorLocation(), blockedAt, candidate)) continue;
        nearest = candidate;
        nearestDistSq = distSq;
    }
    return nearest;
}

bool ABP_SampleZombieBase::TryGrab()
{
    const UWorld* world = GetWorld();
    UQTrait_QTE_AI* trait = GetGrabTrait();
    if (!world || !HasAuthority() || IsDead() || !trait || trait->IsTraitRunning() || !m_grabStruggle) return false;
    // The initial m_lastGrabEnd lies far in the past, so a first grab is not held back; after a
    // struggle that ended at 10 s, a delay of 2 s refuses until 12 s.
    if (world->GetTimeSeconds() - m_lastGrabEnd < m_regrabDelay) return false;
    AQPawn* victim = FindGrabVictim();
    if (!victim) return false;
    const bool started = trait->StartQTE(victim, m_grabStruggle, true, m_grabDifficulty);
    UE_LOG(LogQTrait, Log, "BP_SampleZombie %s grabs %s: %s", *GetName(), *victim->GetName(), started ? TEXT("started") : TEXT("refused"));
    return started;
}

void ABP_SampleZombieBase::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    const UWorld* world = GetWorld();
    if (!world || !HasAuthority()) return;
    const UQTrait_QTE_AI* trait = GetGrabTrait();
    const bool grabbing = trait && trait->IsTraitRunning();
    // Stamped before the AI check below, so a struggle's end is recorded even while the AI is off,
    // and before TryGrab, so the delay already counts in this tick.
    if (m_wasGrabbing && !grabbing) m_lastGrabEnd = world->GetTimeSeconds();
    m_wasGrabbing = grabbing;
    if (!IsAIEnabled()) return;
    m_nextGrabCheck -= deltaSeconds;
    if (m_nextGrabCheck > 0.0f) return;
    // Restarts from the full interval without carrying the overshoot over, so a long frame leads
    // to one look and not to several in a row.
    m_nextGrabCheck = m_grabCheckInterval;
    if (!grabbing) TryGrab();
}
