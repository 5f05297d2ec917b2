// UQQuestDynamicSelectionManagerComponent: chooses dynamic quests for the players; the game mode
// carries one. Its selection comes with the quest system.
#pragma once

#include "Core/Math/Vector.h"
#include "Engine/ActorComponent.h"

class UQQuestDynamicSelectionManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestDynamicSelectionManagerComponent, UActorComponent)

public:
    using Super::Super;
};

// One candidate of a selection for one player, for the developer's view: whether it was chosen, its
// label, and where it is.
struct FQQuestDebugDataDynamicVisuals
{
    DECLARE_STRUCT(FQQuestDebugDataDynamicVisuals)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool m_isBest = false;
    FString m_text;
    FVector m_endLocation = FVector::ZeroVector;
};
