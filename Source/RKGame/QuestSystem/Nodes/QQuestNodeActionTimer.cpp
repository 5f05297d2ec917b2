/*
 * Starts the countdown of a timer node and then lets the graph go on at once. Execute keeps one
 * entry per owner and node: it looks for a listed one, creates and fills one if there is none, and
 * starts it with the node's time. What follows the countdown comes later from the entry, not from
 * here.
 */
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimerEntry.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestCollection.h"

IMPLEMENT_CLASS(UQQuestNodeActionTimer, "/Script/RKGame", CLASS_None)

void UQQuestNodeActionTimer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_time", &UQQuestNodeActionTimer::m_time, CPF_Edit);
    c.Property("m_assignToQuest", &UQQuestNodeActionTimer::m_assignToQuest, CPF_Edit);
    c.Property("m_questTimerType", &UQQuestNodeActionTimer::m_questTimerType, CPF_Edit);
}

void UQQuestNodeActionTimer::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    // the server counts down; a client shows what the server tells it
    if (questOwner && instigator && questOwner->HasAuthority())
    {
        UQQuestNodeActionTimerEntry* entry = UQQuestNodeActionTimerEntry::FindTimerEntry(questOwner, this);
        if (!entry)
        {
            entry = NewObject<UQQuestNodeActionTimerEntry>(GetTransientPackage());
            entry->m_owner = questOwner;
            // All three references must be set before Start, which gives up without a countdown
            // when one is missing.
            entry->m_instigator = instigator;
            entry->m_timer = this;
        }
        // An entry that is still running is aborted first, so executing the node twice runs
        // "OnAborted" for the first countdown.
        entry->Start(m_time);
    }
    else if (!questOwner || !instigator)
    {
        // A client with both arguments skips the countdown without this message.
        UE_LOG(LogQQuest, Error, "UQQuestNodeActionTimer::Execute. Missing %s. Timer not started.", questOwner ? "instigator" : "questOwner");
    }
    ExecuteFinished(this, questOwner, instigator);
}
