// QLootEvaluationParams: the inputs of one loot evaluation (whose loot, where, at what level and
// rarity) and the results its steps leave for later steps. FQLootPoolResult: one step's result.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

struct FQLootPoolResult
{
    FString m_value;             // a text result (a literal or a drawn number)
    UObject* m_object = nullptr;  // an object result (a class, a table, a mesh)

    bool IsPresent() const { return !m_value.IsEmpty() || m_object; }
    // The object's path name when there is one, else the text.
    FString ToString() const;
};

struct QLootEvaluationParams
{
    // The player's loot director (a UQLootDirectorComponent); the level rows are read only with one.
    TWeakObjectPtr<UObject> m_lootDirector;
    TWeakObjectPtr<UObject> m_worldContextObject;
    int32 m_playerLevel = 0;  // 0: the pawn's level
    int32 m_lootRarity = 0;             // EQLootRarity
    int32 m_lootRarityModifier = 1024;  // 1024: not looked up yet

    // Results by row name, compared without case; a name added again keeps its first place.
    const FQLootPoolResult* FindPreviousResult(FName name) const;
    void SetPreviousResult(FName name, const FQLootPoolResult& result);
    const TArray<TPair<FName, FQLootPoolResult>>& GetPreviousResults() const { return m_previousResults; }

    // The requested base rarity; the place's offset is looked up again before it is next read.
    void SetLootRarity(int32 rarity)
    {
        m_lootRarity = rarity;
        m_lootRarityModifier = 1024;
    }

private:
    TArray<TPair<FName, FQLootPoolResult>> m_previousResults;
};
