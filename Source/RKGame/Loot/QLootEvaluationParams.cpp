#include "Loot/QLootEvaluationParams.h"

#include "Loot/QLootRarity.h"

FString FQLootPoolResult::ToString() const
{
    return m_object ? m_object->GetPathName() : m_value;
}

const FQLootPoolResult* QLootEvaluationParams::FindPreviousResult(FName name) const
{
    for (const TPair<FName, FQLootPoolResult>& entry : m_previousResults)
        if (entry.Key == name) return &entry.Value;
    return nullptr;
}

void QLootEvaluationParams::SetPreviousResult(FName name, const FQLootPoolResult& result)
{
    for (TPair<FName, FQLootPoolResult>& entry : m_previousResults)
    {
        if (entry.Key != name) continue;
        entry.Value = result;
        return;
    }
    m_previousResults.Add(TPair<FName, FQLootPoolResult>(name, result));
}

int32 QLootEvaluationParams::GetLootRarity() const
{
    if (m_lootRarity == QLR_None) return QLR_None;
    // no theme volumes are known to the evaluation: the place adds no offset
    if (m_lootRarityModifier == 1024) return m_lootRarity;
    return FMath::Clamp(m_lootRarity + m_lootRarityModifier, static_cast<int32>(QLR_Common), static_cast<int32>(QLR_Legendary));
}
