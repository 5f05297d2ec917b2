#include "Loot/QLootEvaluationParams.h"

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
