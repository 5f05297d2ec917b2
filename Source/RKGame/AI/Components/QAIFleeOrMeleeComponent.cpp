/*
 * Derives the current phase from two time stamps instead of a stored state: the later stamp names
 * the phase, and its age against that phase's duration decides whether attacking is allowed.
 */
#include "AI/Components/QAIFleeOrMeleeComponent.h"

#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAIFleeOrMeleeComponent, "/Script/RKGame", CLASS_None)

UQAIFleeOrMeleeComponent::UQAIFleeOrMeleeComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    bAutoActivate = true;
}

float UQAIFleeOrMeleeComponent::GetNow() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

bool UQAIFleeOrMeleeComponent::IsAllowedToAttack() const
{
    const float now = GetNow();
    // Circling since 100 for 10 seconds allows the attack after 110; melee stamped at 111 then
    // allows it up to 121. Equal initial stamps reach the line below with a huge age, which
    // forbids attacking.
    if (m_circleStartTime > m_meleeStartTime) return now - m_circleStartTime > m_circleDuration;
    return now - m_meleeStartTime <= m_meleeDuration;
}

void UQAIFleeOrMeleeComponent::OnBeginCircling()
{
    // Stamps only when circling is not already the later phase, so repeated calls cannot prolong
    // it.
    if (m_meleeStartTime >= m_circleStartTime) m_circleStartTime = GetNow();
}

void UQAIFleeOrMeleeComponent::OnBeginMelee()
{
    if (m_circleStartTime >= m_meleeStartTime) m_meleeStartTime = GetNow();
}

void UQAIFleeOrMeleeComponent::UpdateFromCharacterData(const FQS_CharacterDataTableRow& row)
{
    UpdateFromCharacterData(&row);
}

void UQAIFleeOrMeleeComponent::UpdateFromCharacterData(const FQS_CharacterDataTableRow* row)
{
    if (!row)
    {
        UE_LOG(LogQAI, Error, "No Character Data in FleeOrMeleeComponent.");
        return;
    }
    m_circleDuration = row->m_durationFleeBehavior;
    m_meleeDuration = row->m_durationMeleeBehavior;
}
