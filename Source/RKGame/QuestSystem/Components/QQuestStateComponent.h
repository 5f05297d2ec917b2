// UQQuestStateComponent: one player's run-time quests; every player controller carries one. It builds
// the player's quests from the world's quest collection and applies the shared quest states that
// replicate to the clients. So far the reload, the quest items kept by id, and the application of the
// replicated records (the game state's and the controller's) to them; building the items from the
// collection comes with the quest system, until then a collection yields none.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "QuestSystem/QQuestItem.h"

class AQPlayerController;
class UQQuestCollection;
struct FQS_QuestState;
struct FQQuestStatePlayer;

// The player controller whose quests were just rebuilt.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnQuestsReloaded, AQPlayerController*, player);

class UQQuestStateComponent : public UActorComponent
{
    DECLARE_CLASS(UQQuestStateComponent, UActorComponent)

public:
    using Super::Super;

    // Rebuilds the player's quests from the collection, then tells OnQuestsReloaded (when the owner is
    // a player controller). False, nothing changed, for no collection.
    bool ReloadQuests(UQQuestCollection* collection);
    // Applies each shared record to the player's quest of its hash; records without a quest are
    // skipped.
    void ApplyQuestStates(const TArray<FQS_QuestState>& records);
    // The same for the player's own records (in process).
    void ApplyPlayerStates(const TArray<FQQuestStatePlayer>& records);
    // The kept item whose id has the hash (QGetQuestIdHash); null for 0 or none.
    FQS_QuestItem* GetQuestItemByHash(uint32 questIdHash) const;

    // The quest item kept under the id; null for an id it does not hold or the unset name.
    FQS_QuestItem* GetQuestItem(FName questId) const;
    // Keeps a new open quest item under the id (the one already kept there, when there is one); what
    // the quest collection's build gives the player. Null for the unset name.
    FQS_QuestItem* AddQuestItem(FName questId);
    // [out] r_items: the kept items that are active (with onlyIncomplete: and not completed), appended
    // in the order they were kept.
    void GetActiveQuests(TArray<FQS_QuestItem*>& r_items, bool onlyIncomplete) const;
    // The shared pointer to a kept item, for another item's link to it; null when not kept.
    TSharedPtr<FQS_QuestItem> GetSharedQuestItem(FName questId) const;

    // Process-wide: raised by every component's reload.
    static FQOnQuestsReloaded OnQuestsReloaded;

private:
    // shared: a quest item's links to other quests are weak pointers to these
    TArray<TSharedPtr<FQS_QuestItem>> m_questItems;
};
