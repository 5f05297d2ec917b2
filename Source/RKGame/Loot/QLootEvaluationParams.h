// QLootEvaluationParams: the inputs of one loot evaluation (whose loot, where, at what level and
// rarity, in which theme) and the results its steps leave for later steps. The place's theme and
// rarity offset come from the theme volume at m_location, looked up lazily once per record. Copies
// share the evaluation log (thread-safe counting: copies live on the game thread and on workers); one
// record is never used by two threads at once, since its lazy look-ups write it.
// FQLootPoolResult: one loot pool draw's result.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Math/Vector.h"
#include "Core/Templates/SharedPointer.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

class UQDataTable;
class UQLootDirectorComponent;
struct FQLootEvaluationLog;

struct FQLootPoolResult
{
    FString m_value;              // the chosen row's m_itemRaw when the row names no object (or a drawn text)
    UObject* m_object = nullptr;  // the chosen row's m_item, unless that was a nested pool
    FName m_rowName;              // the chosen row, of the innermost pool that produced the result

    bool IsPresent() const { return !m_value.IsEmpty() || m_object; }
    // The object's path name when there is one, else the text.
    FString ToString() const;
};

// The director's answers to every question the rows of a pool (and of the tables it names) ask,
// read on the game thread at dispatch. Keyed by the row's argument as written (an item argument
// with its "&rarity"); the location is the evaluation's.
struct QLootDirectorAnswers
{
    FString m_directorName;
    float m_healthNeed = 1.0f;
    float m_luckNeed = 1.0f;
    TMap<FName, float> m_ammoNeeds;
    TMap<FName, float> m_playerClassNeeds;
    TMap<FName, float> m_itemCarriedNeeds;
    TMap<FName, float> m_equippedNeeds;
    TMap<FName, bool> m_activeQuests;
    TMap<FName, bool> m_isPlayerClass;  // PlayerClass conditions
    TMap<FName, bool> m_hasItem;        // ItemCarried conditions
};

// What a task needs of the game thread's objects, read on the game thread when it is dispatched, so
// the worker touches no actor, component or game state and resolves no weak pointer.
struct QLootEvaluationSnapshot
{
    bool m_hasDirector = false;               // the director was valid at dispatch
    QLootDirectorAnswers m_director;          // with m_hasDirector
    int32 m_maximumLevel = -1;                // the game state's m_maximumLevel; -1 without a game state
    TArray<UQDataTable*> m_pawnFeatTables;    // the director's pawn's feats tables
    FString m_levelName;                      // the world context's outermost package
    bool m_isDemo[4] = {};                    // AQGameReplicationInfo::IsDemo of each FQDemoType
};

struct QLootEvaluationParams
{
    // Marks a rarity offset that was not looked up yet (no volume gives such an offset).
    static constexpr int32 RarityModifierNotLookedUp = 1024;

    TWeakObjectPtr<UQLootDirectorComponent> m_lootDirector;  // the player's; its owner is the player's pawn
    // Its outermost package names the level; its world answers the demo question.
    TWeakObjectPtr<UObject> m_worldContextObject;
    int32 m_playerLevel = 0;                   // 0: the pawn's level
    FVector m_location = FVector::ZeroVector;  // where the loot appears; the zero vector: nowhere
    TSharedPtr<FQLootEvaluationLog> m_evaluationLog;  // [opt] no lines are collected without one
    FName m_lootTheme;                         // None: not looked up yet
    int32 m_lootRarity = 0;                    // EQLootRarity, the requested base rarity
    int32 m_lootRarityModifier = RarityModifierNotLookedUp;
    // [opt] set for a task: its readers use it instead of the live objects
    TSharedPtr<const QLootEvaluationSnapshot> m_snapshot;

    // The requested rarity plus the place's offset, within Common..Legendary; QLR_None stays.
    int32 GetLootRarity();
    // The loot theme at the location (looked up on first use); a theme the caller set is kept.
    FName GetLootTheme();
    // The requested base rarity; the place's offset is looked up again before it is next read.
    void SetLootRarity(int32 rarity)
    {
        m_lootRarity = rarity;
        m_lootRarityModifier = RarityModifierNotLookedUp;
    }
    // Theme and offset from the theme volume at m_location: None and 0 without a location, a world
    // (an error) or a volume. A theme the caller set is kept.
    void PullDataFromThemeVolume();

    // Results by key, compared without case; a key stored again keeps its first place.
    const FQLootPoolResult* FindPreviousResult(FName name) const;
    void SetPreviousResult(FName name, const FQLootPoolResult& result);
    const TArray<TPair<FName, FQLootPoolResult>>& GetPreviousResults() const { return m_previousResults; }

private:
    TArray<TPair<FName, FQLootPoolResult>> m_previousResults;  // read by PreviousItem exclude conditions
};
