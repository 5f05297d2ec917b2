/*
 * Plays the montages of a grab struggle's states and deals the damage of its outcome. A state
 * change plays the victim's montage, ties its blend-out to the victim's trait where this machine
 * decides, and on the server marks an outcome as pending. The struggle's tick counts the pending
 * outcome up to its impact time and passes it to DealOutcome, which takes effect once per struggle
 * object. The end of the struggle drops what is still pending and lets an onlooking client's copy
 * of the victim's trait finish.
 */
#include "Traits/BP_SampleStruggleBase.h"

#include "AI/Controllers/QAIController.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimMontage.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Trait/QTrait_QTE.h"

IMPLEMENT_CLASS(UBP_SampleStruggleBase, "/Script/RKGameContent", CLASS_None)

namespace
{
// Callbacks find the function on the victim's trait by this name, so the two have to stay in step.
const FName SampleStruggleMontageEndFunction("HandleMontageBlendingOut");

bool IsSampleStruggleOutcome(QE_QTEState state)
{
    // These states close a struggle with a hit: the two AI attacks are bites, the human attack is
    // the shove.
    return state == QQTES_AIAttack_Timer || state == QQTES_AIAttack_Failure || state == QQTES_HumanAttack;
}
}

UBP_SampleStruggleBase::UBP_SampleStruggleBase(const FObjectInitializer& init) : Super(init)
{
}

void UBP_SampleStruggleBase::DeclareReflection(FClassBuilder& c)
{
    using T = UBP_SampleStruggleBase;
    c.Property("m_victimGrabMontage", &T::m_victimGrabMontage, CPF_Edit);
    c.Property("m_victimIdleMontage", &T::m_victimIdleMontage, CPF_Edit);
    c.Property("m_victimBittenMontage", &T::m_victimBittenMontage, CPF_Edit);
    c.Property("m_victimShoveMontage", &T::m_victimShoveMontage, CPF_Edit);
    c.Property("m_attackerShovedMontage", &T::m_attackerShovedMontage, CPF_Edit);
    c.Property("m_biteDamage", &T::m_biteDamage, CPF_Edit);
    c.Property("m_shoveDamage", &T::m_shoveDamage, CPF_Edit);
    c.Property("m_outcomeImpactSeconds", &T::m_outcomeImpactSeconds, CPF_Edit);
    c.ImplementsScriptEvent("OnSetQTEState");
    c.ImplementsScriptEvent("TickStruggle");
    c.ImplementsScriptEvent("HandleStruggleEnd");
}

UQTrait_QTE* UBP_SampleStruggleBase::GetVictimTrait() const
{
    return m_victimPawn ? Cast<UQTrait_QTE>(m_victimPawn->GetTraitByName(m_victimPawn->m_traitZombieGrabVictimName)) : nullptr;
}

UAnimMontage* UBP_SampleStruggleBase::GetVictimMontage(QE_QTEState state) const
{
    switch (state)
    {
        case QQTES_Into: return m_victimGrabMontage;
        case QQTES_Idle: return m_victimIdleMontage;
        case QQTES_AIAttack_Timer:
        case QQTES_AIAttack_Failure: return m_victimBittenMontage;
        case QQTES_HumanAttack: return m_victimShoveMontage;
        default: return nullptr;
    }
}

bool UBP_SampleStruggleBase::DecidesHere() const
{
    const UQTrait_QTE* victimTrait = GetVictimTrait();
    // The pawn's authority counts on its own, so the server still decides when the victim's trait
    // is not found.
    return (victimTrait && victimTrait->HasGameplayAuthority()) || (m_victimPawn && m_victimPawn->HasAuthority());
}

bool UBP_SampleStruggleBase::PlayMontage(AQPawn* pawn, UAnimMontage* montage, bool endsState)
{
    if (!pawn || !montage) return false;
    const float seconds = pawn->PlayCustomMontage(montage, 1.0f, FVector::ZeroVector, FRotator::ZeroRotator, 0.0f, FRotator::ZeroRotator, true, false,
                                                  1.0f, false);
    // A length of zero, below zero or not a number counts as not playing; leaving here keeps a
    // callback from being registered for a montage that did not start.
    if (!(seconds > 0.0f)) return false;
    // An onlooking client leaves the ends to the records of the machines that decide: its copy of the
    // victim's half ends with the struggle (HandleStruggleEnd).
    UQTrait_QTE* victimTrait = GetVictimTrait();
    if (endsState && victimTrait && DecidesHere())
    {
        FQPlayCustomMontageCallback callback;
        callback.BindUFunction(victimTrait, SampleStruggleMontageEndFunction);
        pawn->RegisterMontageBlendingOutCallback(montage, callback);
    }
    return true;
}

void UBP_SampleStruggleBase::OnSetQTEState(QE_QTEState NewState)
{
    // both traits of the pair raise it for one change
    if (NewState == m_playedState) return;
    // From here on a repeat of this state is ignored, so its montage is not restarted and the time
    // of a pending outcome is not set back.
    m_playedState = NewState;

    UAnimMontage* montage = GetVictimMontage(NewState);
    // The grab-in and the outcomes last as long as their montage, so its blend-out has to end
    // them; the idle loops until another state replaces it and gets no callback.
    const bool endsState = NewState == QQTES_Into || IsSampleStruggleOutcome(NewState);
    if (montage && !PlayMontage(m_victimPawn, montage, endsState))
        UE_LOG(LogQTrait, Warning, "BP_SampleStruggle: %s cannot play %s", m_victimPawn ? *m_victimPawn->GetName() : TEXT("None"), *montage->GetName());
    // Passes false because the victim's shove montage already carries the end of this state, and a
    // second callback would report it twice.
    if (NewState == QQTES_HumanAttack) PlayMontage(m_attackingPawn, m_attackerShovedMontage, false);

    if (IsSampleStruggleOutcome(NewState) && m_victimPawn && m_victimPawn->HasAuthority() && !m_outcomeDealt)
    {
        // An outcome that arrives while another is pending replaces it and starts the time again;
        // once one has been dealt, no more are taken up.
        m_pendingOutcome = NewState;
        m_pendingOutcomeSeconds = 0.0f;
    }
}

void UBP_SampleStruggleBase::TickStruggle(float deltaTime)
{
    if (m_pendingOutcome == QQTES_None) return;
    // With an impact at 0.3 s and ticks of 0.125 s the time reads 0.125, 0.25 and 0.375, so the
    // damage lands on the third tick.
    m_pendingOutcomeSeconds += deltaTime;
    if (m_pendingOutcomeSeconds < m_outcomeImpactSeconds) return;
    const QE_QTEState outcome = m_pendingOutcome;
    // Cleared before the damage is dealt, because a death can lead back into this struggle and
    // must not find the outcome still pending.
    m_pendingOutcome = QQTES_None;
    DealOutcome(outcome);
}

void UBP_SampleStruggleBase::DealOutcome(QE_QTEState state)
{
    if (m_outcomeDealt || !m_victimPawn || !m_attackingPawn || !m_victimPawn->HasAuthority()) return;
    // Set ahead of the checks on death and amount, so an outcome that meets a dead target or
    // carries no damage is used up as well, and ahead of TakeDamage, so a nested call stops at the
    // test above.
    m_outcomeDealt = true;
    // A bite takes m_biteDamage from the victim with the attacker as its cause; a shove swaps the
    // roles and takes m_shoveDamage from the attacker, credited to the victim's controller.
    const bool bite = state != QQTES_HumanAttack;
    AQPawn* target = bite ? m_victimPawn : m_attackingPawn;
    AQPawn* source = bite ? m_attackingPawn : m_victimPawn;
    const float amount = bite ? m_biteDamage : m_shoveDamage;
    if (target->IsDead() || !(amount > 0.0f)) return;
    const FDamageEvent damageEvent(UQDamageType::StaticClass());
    const float dealt = target->TakeDamage(amount, damageEvent, source->GetController(), source);
    UE_LOG(LogQTrait, Log, "BP_SampleStruggle %s: %s %s %s for %.0f, health %.0f%s", *m_struggleName.ToString(), *source->GetName(),
           bite ? TEXT("bites") : TEXT("shoves"), *target->GetName(), dealt, target->GetHealth(), target->IsDead() ? TEXT(", dead") : TEXT(""));
}

void UBP_SampleStruggleBase::HandleStruggleEnd()
{
    m_pendingOutcome = QQTES_None;
    // An onlooker's copy of the victim's half in an outcome runs out its montage, then ends here alone
    // (the attacker has finished by the server's word; nothing travels from this machine).
    UQTrait_QTE* victimTrait = GetVictimTrait();
    // Goes on only for an onlooking client whose victim trait still runs in an outcome. Where this
    // machine decides, PlayMontage has already bound the blend-out, and a struggle broken off in
    // the grab-in or idle is not finished from here.
    if (!victimTrait || !victimTrait->IsTraitRunning() || DecidesHere() || !IsSampleStruggleOutcome(victimTrait->GetQTEState())) return;
    UAnimMontage* montage = GetVictimMontage(victimTrait->GetQTEState());
    const USkeletalMeshComponent* mesh = m_victimPawn ? m_victimPawn->GetMesh() : nullptr;
    UAnimInstance* anim = mesh ? mesh->GetAnimInstance() : nullptr;
    // While the montage is still active the trait stays running and finishes at the blend-out, so
    // the onlooker sees the bite or shove to its end.
    if (montage && anim && anim->Montage_IsActive(montage))
    {
        FQPlayCustomMontageCallback callback;
        callback.BindUFunction(victimTrait, SampleStruggleMontageEndFunction);
        m_victimPawn->RegisterMontageBlendingOutCallback(montage, callback);
        return;
    }
    // With no montage left to wait for, the trait finishes on the next tick. The lambda is bound
    // weakly to the trait, so it does not run if the trait has been destroyed by then.
    UWorld* world = GetWorld();
    // not from within the attacker's finish
    if (world) world->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(victimTrait, [victimTrait]() { victimTrait->FinishTraitIfRunning(); }));
}
