// What the sample world's interactable props share: the box the players' interaction sensors meet and
// a hold of X for players only.
#pragma once

#include "Components/BoxComponent.h"
#include "Interaction/QInteractionComponent.h"

namespace SampleInteractionProp
{
// 80 units a side, standing on the parent; only the interaction sensors' channel overlaps it.
inline void SetUpInteractionBox(UBoxComponent& box, USceneComponent* parent)
{
    box.SetupAttachment(parent);
    box.SetBoxExtent(FVector(40.0f, 40.0f, 40.0f), false);
    box.SetRelativeLocation(FVector(0.0f, 0.0f, 40.0f));
    box.SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    box.SetCollisionResponseToAllChannels(ECR_Ignore);
    box.SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
}

inline FQS_PossibleInteraction PlayersHoldX(const char* message, float holdSeconds)
{
    FQS_PossibleInteraction hold;
    hold.m_type = QICT_CustomInteraction_A;
    hold.m_button = QICK_X;
    hold.m_customInteractionHoldTime = holdSeconds;
    hold.m_customInteractionMessage = message;
    hold.m_enabled = true;
    hold.m_allowPlayers = true;
    hold.m_allowAIs = false;
    hold.m_releaseInteractionOnTrigger = true;
    return hold;
}
}  // namespace SampleInteractionProp
