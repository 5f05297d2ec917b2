/*
 * Collects what changed on quest items and announces it in one go. SetStateChanged merges changes
 * into one record per item, stamped with the current instigation, and nothing is announced until
 * CommitChanges. That call empties the tracker, then informs the global listeners and the item
 * itself. The instigation is a single value shared by all trackers, so it must be set before the
 * change is recorded, not before the commit.
 */
#include "QuestSystem/QQuestStateChanges.h"

#include "Net/NetTestHooks.h"
#include "QuestSystem/QQuestItem.h"

IMPLEMENT_ENUM(EQQuestChangeInstigationType, "/Script/RKGame", Scripted, ScriptedChain, ProposalSystem, ProposalSystemChain, Replication,
               ReplicationLoad, Load, EQQuestChangeInstigationType_MAX)
IMPLEMENT_STRUCT(FQQuestStateChanges, "/Script/RKGame")

FQOnQuestChangesCommitted FQQuestStateChangesTracker::OnChangesCommitted;

namespace QQuestStateChangesState
{
EQQuestChangeInstigationType s_current = EQQuestChangeInstigationType::Scripted;
void ResetInstigation()
{
    s_current = EQQuestChangeInstigationType::Scripted;
    FQQuestStateChangesTracker::OnChangesCommitted.Clear();
}
// The comma expression registers the reset hook during static initialisation; the constant exists
// only for that. The reset also drops all commit listeners, so they have to be bound again
// afterwards.
const bool GResetHook = (UE::Net::AddResetForTestsHook(&ResetInstigation), true);
}  // namespace QQuestStateChangesState

void FQQuestStateChanges::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isCompletedChanged", &FQQuestStateChanges::m_isCompletedChanged);
    c.Property("m_isCompletionProgressChanged", &FQQuestStateChanges::m_isCompletionProgressChanged);
    c.Property("m_isActiveChanged", &FQQuestStateChanges::m_isActiveChanged);
    c.Property("m_isInProcessChanged", &FQQuestStateChanges::m_isInProcessChanged);
    c.Property("m_isTimerChanged", &FQQuestStateChanges::m_isTimerChanged);
    c.Property("m_isTierChanged", &FQQuestStateChanges::m_isTierChanged);
    c.Property("m_instigationType", &FQQuestStateChanges::m_instigationType);
}

uint8 FQQuestStateChanges::GetBits() const
{
    return (m_isCompletedChanged ? CompletedBit : 0) | (m_isCompletionProgressChanged ? CompletionProgressBit : 0) | (m_isActiveChanged ? ActiveBit : 0) |
           (m_isInProcessChanged ? InProcessBit : 0) | (m_isTimerChanged ? TimerBit : 0) | (m_isTierChanged ? TierBit : 0);
}

// Bits are only ever added: a flag already set stays set when its bit is missing here. It mirrors
// GetBits, so a new flag has to be added to both.
void FQQuestStateChanges::AddBits(uint8 bits)
{
    m_isCompletedChanged |= (bits & CompletedBit) != 0;
    m_isCompletionProgressChanged |= (bits & CompletionProgressBit) != 0;
    m_isActiveChanged |= (bits & ActiveBit) != 0;
    m_isInProcessChanged |= (bits & InProcessBit) != 0;
    m_isTimerChanged |= (bits & TimerBit) != 0;
    m_isTierChanged |= (bits & TierBit) != 0;
}

EQQuestChangeInstigationType FQQuestChangeInstigation::Get()
{
    return QQuestStateChangesState::s_current;
}

// The previous value is not remembered. Code that changes it for a while has to read it with Get
// first and set it back.
void FQQuestChangeInstigation::Set(EQQuestChangeInstigationType instigation)
{
    QQuestStateChangesState::s_current = instigation;
}

// Gives the instigation for changes that follow from another change. Chain, replication and load
// values come back unchanged, so raising twice equals raising once.
EQQuestChangeInstigationType FQQuestChangeInstigation::Raised(EQQuestChangeInstigationType instigation)
{
    switch (instigation)
    {
    case EQQuestChangeInstigationType::Scripted: return EQQuestChangeInstigationType::ScriptedChain;
    case EQQuestChangeInstigationType::ProposalSystem: return EQQuestChangeInstigationType::ProposalSystemChain;
    default: return instigation;
    }
}

void FQQuestStateChangesTracker::SetStateChanged(FQS_QuestItem* item, uint8 bits)
{
    if (!item || bits == 0) return;
    for (FRecord& record : m_records)
    {
        if (record.m_item != item) continue;
        record.m_changes.AddBits(bits);
        // The latest instigation replaces the earlier one for the whole record. TierBit under
        // Scripted followed by TimerBit under Load leaves one record with both bits and Load.
        record.m_changes.m_instigationType = FQQuestChangeInstigation::Get();
        return;
    }
    FRecord& record = m_records.Emplace_GetRef();
    record.m_item = item;
    record.m_changes.AddBits(bits);
    record.m_changes.m_instigationType = FQQuestChangeInstigation::Get();
}

void FQQuestStateChangesTracker::CommitChanges()
{
    // the announcements may record into a tracker of their own, never into this walk
    const TArray<FRecord> records = std::move(m_records);
    // Leaves the tracker empty and reusable; a second commit without new changes announces
    // nothing.
    m_records.Reset();
    for (const FRecord& record : records)
    {
        if (!record.m_item || !record.m_changes.HasAnyChange()) continue;
        OnChangesCommitted.Broadcast(record.m_item, record.m_changes, m_eventType);
        record.m_item->OnStateChangesCommitted(record.m_changes, m_eventType);
    }
}

// The pointer leads into m_records, so use it before the next change is recorded or committed.
// After a commit the result is null.
const FQQuestStateChanges* FQQuestStateChangesTracker::FindChanges(const FQS_QuestItem* item) const
{
    const FRecord* record = m_records.FindByPredicate([item](const FRecord& r) { return r.m_item == item; });
    return record ? &record->m_changes : nullptr;
}
