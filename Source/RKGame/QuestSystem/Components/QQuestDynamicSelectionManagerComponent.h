// UQQuestDynamicSelectionManagerComponent: chooses dynamic quests for the players; the game mode
// carries one. Its selection comes with the quest system.
#pragma once

#include "Engine/ActorComponent.h"

class UQQuestDynamicSelectionManagerComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestDynamicSelectionManagerComponent, UActorComponent)

public:
    using Super::Super;
};
