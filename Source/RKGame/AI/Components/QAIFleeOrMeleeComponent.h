// UQAIFleeOrMeleeComponent: on the AI controller of an agent that alternates circling around its
// target and attacking it in melee, each phase for its own duration. The circle-around node asks
// whether it may circle, the melee-target node whether it may attack; each stamps the start of its
// phase. Both stamps start equal, so an agent circles first. The durations come from the character row.
#pragma once

#include "AI/Pawns/QInterface_CharacterData.h"
#include "Engine/ActorComponent.h"

class UQAIFleeOrMeleeComponent : public UActorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQAIFleeOrMeleeComponent, UActorComponent)

public:
    explicit UQAIFleeOrMeleeComponent(const FObjectInitializer& init);

    bool IsAllowedToAttack() const;
    // Always the opposite of IsAllowedToAttack.
    bool IsAllowedToCircle() const { return !IsAllowedToAttack(); }
    // A phase already running keeps its start.
    void OnBeginCircling();
    void OnBeginMelee();
    // The row's m_durationFleeBehavior and m_durationMeleeBehavior become the phases' lengths.
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override;
    // The same from a row pointer: without a row the error is logged and nothing changes.
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow* row);

    float m_circleDuration = 10.0f;
    float m_meleeDuration = 10.0f;
    float m_circleStartTime = -3.4028235e38f;
    float m_meleeStartTime = -3.4028235e38f;

private:
    float GetNow() const;
};
