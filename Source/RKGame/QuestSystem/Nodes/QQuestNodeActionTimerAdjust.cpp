/*
 * Acts on countdowns that other nodes started. On the server it follows the connections of one pin
 * to timer nodes, looks up the owner's entry for each and applies the chosen change, then goes on
 * with the finished pins. A change can itself run the timer node's outputs before this node
 * finishes.
 */
#include "QuestSystem/Nodes/QQuestNodeActionTimerAdjust.h"

#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimer.h"
#include "QuestSystem/Nodes/QQuestNodeActionTimerEntry.h"

IMPLEMENT_ENUM(QEQuestNodeActionTimerAdjustType, "/Script/RKGame", Restart, Set, Change, Reset)
IMPLEMENT_CLASS(UQQuestNodeActionTimerAdjust, "/Script/RKGame", CLASS_None)

void UQQuestNodeActionTimerAdjust::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_type", &UQQuestNodeActionTimerAdjust::m_type, CPF_Edit);
    c.Property("m_time", &UQQuestNodeActionTimerAdjust::m_time, CPF_Edit);
}

void UQQuestNodeActionTimerAdjust::Execute(AQPlayerController* questOwner, UQQuestNodeItem* instigator)
{
    if (questOwner && questOwner->HasAuthority())
    {
        TArray<FQQuestNodeConnectionsEntry> linked;
        GetConnections("Timer Node", linked);
        for (const FQQuestNodeConnectionsEntry& connection : linked)
        {
            UQQuestNodeActionTimer* timer = Cast<UQQuestNodeActionTimer>(connection.Target);
            UQQuestNodeActionTimerEntry* entry = timer ? UQQuestNodeActionTimerEntry::FindTimerEntry(questOwner, timer) : nullptr;
            // Skips targets that are not timer nodes and timers with no listed entry for this
            // owner, so no adjustment creates a countdown where none is listed.
            if (!entry) continue;
            switch (m_type)
            {
            // Uses the timer node's own time, not this node's m_time; a running countdown is
            // aborted first.
            case QEQuestNodeActionTimerAdjustType::Restart: entry->Start(timer->m_time); break;
            // With an m_time of 0 or less the entry ends at once through "OnTimePassed", not
            // "OnAborted".
            case QEQuestNodeActionTimerAdjustType::Set: entry->SetRemaining(m_time); break;
            // With 10 seconds left, an m_time of -4 leaves 6, while -12 ends the countdown as
            // passed.
            case QEQuestNodeActionTimerAdjustType::Change: entry->ChangeRemaining(m_time); break;
            case QEQuestNodeActionTimerAdjustType::Reset:
                // Stop runs its output pin whether or not the entry is counting, so without this
                // check an idle entry would report an abort.
                if (entry->IsRunning()) entry->Stop(true);
                break;
            }
        }
    }
    ExecuteFinished(this, questOwner, instigator);
}
