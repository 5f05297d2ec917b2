/*
 * Times the finisher of an aligned melee attack with a clock that runs only while the trait is
 * running and the attack animations have started. Passing the first threshold adds the attack's
 * damage notify once, passing the second finishes the attacker's trait.
 */
#include "Traits/BP_SampleAlignedAttack.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Weapons/QAlignedMeleeAttack.h"

IMPLEMENT_CLASS(UBP_SampleAlignedAttack, "/Script/RKGameContent", CLASS_Config)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleAlignedAttack, "/Game/Blueprints/Traits/BP_SampleAlignedAttack")

UBP_SampleAlignedAttack::UBP_SampleAlignedAttack(const FObjectInitializer& init) : Super(init) {}

void UBP_SampleAlignedAttack::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damageSeconds", &UBP_SampleAlignedAttack::m_damageSeconds, CPF_Edit);
    c.Property("m_finisherSeconds", &UBP_SampleAlignedAttack::m_finisherSeconds, CPF_Edit);
}

void UBP_SampleAlignedAttack::ActivatedTrait()
{
    // Cleared before the base class activates, so a later attack on the same trait object starts
    // from zero and can raise its notify again.
    m_finisherElapsed = 0.0f;
    m_hasRaisedDamageNotify = false;
    Super::ActivatedTrait();
}

void UBP_SampleAlignedAttack::OnTickTrait(float deltaSeconds, bool isInBackground)
{
    Super::OnTickTrait(deltaSeconds, isInBackground);
    if (!IsTraitRunning() || !m_haveAttackAnimsStarted) return;
    m_finisherElapsed += deltaSeconds;
    // Tested before the end below, so one long tick from 1.3 s to 2.1 s still adds the damage
    // notify before it finishes the attack.
    if (!m_hasRaisedDamageNotify && m_finisherElapsed >= m_damageSeconds)
    {
        m_hasRaisedDamageNotify = true;
        if (const UQAlignedMeleeAttack* attack = GetCurrentAttackData()) AddTraitNotify(attack->m_applyDamageNotificationName);
    }
    if (m_finisherElapsed >= m_finisherSeconds) FinishAttackerTrait();
}
