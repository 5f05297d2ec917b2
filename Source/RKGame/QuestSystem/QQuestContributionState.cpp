/*
 * Holds the departed players' shares in two static maps with the same quest ids as keys: the
 * records, and a summary derived from them. The methods that change records refresh or remove the
 * summary in the same call, so readers can take it without walking the records. A quest whose last
 * record goes is dropped from both maps, which lets the number of record lists stand for the
 * number of quests with departed shares.
 */
#include "QuestSystem/QQuestContributionState.h"

IMPLEMENT_STRUCT(FQQuestContributionState, "/Script/RKGame")

namespace QQuestDepartedStore
{
TMap<FName, TArray<FQQuestContributionState::FDepartedRecord>>& Records()
{
    static TMap<FName, TArray<FQQuestContributionState::FDepartedRecord>> records;
    return records;
}
TMap<FName, FQQuestContributionState::FGroupContribution>& Summaries()
{
    static TMap<FName, FQQuestContributionState::FGroupContribution> summaries;
    return summaries;
}
}  // namespace QQuestDepartedStore

void FQQuestContributionState::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_progressMax", &FQQuestContributionState::m_progressMax);
    c.Property("m_progressCombined", &FQQuestContributionState::m_progressCombined);
}

// Computes from scratch, since a smallest or largest value cannot be corrected from the summary
// alone once its record is gone. Shares of 10, 40 and 25 give 10, 40 and 75; two shares of 40000
// add up to 80000 and are held at 65535.
void FQQuestContributionState::UpdateGroupContribution(FName questId)
{
    const TArray<FDepartedRecord>* records = QQuestDepartedStore::Records().Find(questId);
    if (!records || records->IsEmpty())
    {
        QQuestDepartedStore::Summaries().Remove(questId);
        return;
    }
    FGroupContribution& summary = QQuestDepartedStore::Summaries().FindOrAdd(questId);
    // Starts from a real record; starting at 0 would pin the smallest share to 0.
    uint16 smallest = (*records)[0].m_contribution;
    uint16 largest = 0;
    // several large shares must not wrap into a small sum
    uint32 sum = 0;
    for (const FDepartedRecord& record : *records)
    {
        smallest = FMath::Min(smallest, record.m_contribution);
        largest = FMath::Max(largest, record.m_contribution);
        sum += record.m_contribution;
    }
    summary.m_smallest = smallest;
    summary.m_largest = largest;
    summary.m_sum = static_cast<uint16>(FMath::Min<uint32>(sum, 0xFFFF));
}

// The list can be changed through the pointer; whoever does so must call UpdateGroupContribution
// afterwards, or the summary goes stale.
TArray<FQQuestContributionState::FDepartedRecord>* FQQuestContributionState::FindDepartedRecords(FName questId)
{
    return QQuestDepartedStore::Records().Find(questId);
}

const FQQuestContributionState::FGroupContribution* FQQuestContributionState::FindGroupContribution(FName questId)
{
    return QQuestDepartedStore::Summaries().Find(questId);
}

// A second store for the same player replaces his share and does not add to it: 30 followed by 50
// leaves 50.
void FQQuestContributionState::StoreDeparted(FName questId, FName player, uint16 contribution)
{
    TArray<FDepartedRecord>& records = QQuestDepartedStore::Records().FindOrAdd(questId);
    FDepartedRecord* known = records.FindByPredicate([player](const FDepartedRecord& r) { return r.m_player == player; });
    if (known)
        known->m_contribution = contribution;
    else
        records.Add({player, contribution});
    UpdateGroupContribution(questId);
}

// On false r_contribution is left untouched.
bool FQQuestContributionState::TakeDeparted(FName questId, FName player, uint16& r_contribution)
{
    TArray<FDepartedRecord>* records = FindDepartedRecords(questId);
    const int32 index = records ? records->IndexOfByPredicate([player](const FDepartedRecord& r) { return r.m_player == player; }) : INDEX_NONE;
    if (index == INDEX_NONE) return false;
    r_contribution = (*records)[index].m_contribution;
    // The last record takes the whole quest with it, so no empty list stays behind.
    if (records->Num() < 2)
    {
        RemoveQuest(questId);
        return true;
    }
    records->RemoveAt(index);
    UpdateGroupContribution(questId);
    return true;
}

void FQQuestContributionState::RemoveQuest(FName questId)
{
    QQuestDepartedStore::Records().Remove(questId);
    QQuestDepartedStore::Summaries().Remove(questId);
}

void FQQuestContributionState::ForgetPlayer(FName player)
{
    TArray<FName> emptied;
    // Updating a summary inside the loop leaves the record map's keys alone. Dropping a quest
    // would not, so emptied quests are remembered and removed after the loop.
    for (TPair<FName, TArray<FDepartedRecord>>& entry : QQuestDepartedStore::Records())
    {
        entry.Value.RemoveAll([player](const FDepartedRecord& r) { return r.m_player == player; });
        if (entry.Value.IsEmpty())
            emptied.Add(entry.Key);
        else
            UpdateGroupContribution(entry.Key);
    }
    for (const FName& questId : emptied) RemoveQuest(questId);
}

int32 FQQuestContributionState::NumDepartedQuests()
{
    return QQuestDepartedStore::Records().Num();
}

void FQQuestContributionState::ResetDepartedStore()
{
    QQuestDepartedStore::Records().Reset();
    QQuestDepartedStore::Summaries().Reset();
}
