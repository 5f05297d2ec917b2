// The quest side of an actor: actors a quest names as relevant hear of its changes, and every actor
// that implements it hears the quest system's events. Their blueprint implements the events; the
// native defaults do nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class AQPlayerController;

class UQInterface_QuestItem : public UInterface
{
    DECLARE_CLASS(UQInterface_QuestItem, UInterface)
public:
    using UInterface::UInterface;
};

class IQInterface_QuestItem
{
    DECLARE_INTERFACE_CLASS(IQInterface_QuestItem, UQInterface_QuestItem)
public:
    // Script event: the player's quest changed (isShownInHud: the quest is in process).
    virtual void OnRelevantQuestChanged(FName questItemId, AQPlayerController* player, bool isActive, bool isCompleted, bool isShownInHud,
                                        bool activeChanged, bool completedChanged, bool shownInHudChanged, bool triggeredByLoad)
    {
    }
    // Script event: the quest graph raised the event id for the player.
    virtual void OnQuestSystemEvent(FName questItemId, AQPlayerController* player, const FString& id) {}
    // The quest's timer is over.
    virtual void OnQuestTimerExpired(FName questItemId) {}
};
