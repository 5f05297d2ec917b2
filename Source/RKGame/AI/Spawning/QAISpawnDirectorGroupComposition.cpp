// The spawn director's group composition: an influence's whole group requested in one call.
#include "AI/Spawning/QAISpawnDirector.h"

#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnPosition.h"
#include "Core/Stats/Stats.h"
#include "DataTable/QDataTable.h"
#include "Engine/SceneComponent.h"
#include "RKGameModule.h"

// Requests an influence's whole group in one pass, pairing each entry with a place of its own. The
// table, the group name and a non-empty expansion are checked first, so a bad setup ends with a
// warning before any position is taken. CreateSpawnGroupRequests supplies the entries, the
// influence supplies one position list per spawn category, and RequestSpawnAI receives each pair.
void AQAISpawnDirector::StartGroupCompositionSpawning(AQAISpawnInfluence* influence, float worldTime)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QAIStartGroupCompositionSpawning);
    if (!influence)
    {
        UE_LOG(LogQAISpawn, Warning, "Can not start group composition spawning. No Group Spawn Volume provided.");
        return;
    }
    UQDataTable* table = influence->m_groupCompositionDataTable;
    if (!table)
    {
        UE_LOG(LogQAISpawn, Warning, "Can not start group composition spawning. No Group Spawn Data Table provided for Volume %s", *influence->GetName());
        return;
    }
    const FName group = influence->m_groupCompositionGroupName;
    if (group.IsNone())
    {
        UE_LOG(LogQAISpawn, Warning, "Can not start group composition spawning. No Group Spawn Group Name for Volume %s", *influence->GetName());
        return;
    }
    const int32 priority = static_cast<int32>(influence->m_spawningPriority);
    TArray<FQSpawnGroupRequest> entries;
    // Filter 0 keeps both categories, as the loop below sorts the entries itself.
    CreateSpawnGroupRequests(table, group, priority, 0, entries);
    if (entries.Num() == 0)
    {
        UE_LOG(LogQAISpawn, Warning, "Can not start group composition spawning. Group named %s can not be found in datatable %s. Volume: %s",
               *group.ToString(), *table->GetName(), *influence->GetName());
        return;
    }

    // copies: the requests below may change the influence's lists (a position leaving the world)
    const TArray<AQAISpawnPosition*> standard = influence->GetSpawnPositionsForGroup(1, worldTime);
    const TArray<AQAISpawnPosition*> special = influence->GetSpawnPositionsForGroup(2, worldTime);
    // One cursor per list, so a shortage in one category does not use up the other's places. With
    // two standard and one special position, three standard entries and one special give three
    // requests and one warning.
    int32 nextStandard = 0;
    int32 nextSpecial = 0;
    AVolume* visibilityVolume = influence->GetSpawnVisibilityVolume();
    for (const FQSpawnGroupRequest& entry : entries)
    {
        // Membership in this array is also what GetSpawnCategory goes by, so entry and position
        // list agree on the category.
        const bool isStandard = m_enemyTypesUsingSpawnCategoryStandard.Contains(entry.m_enemyType);
        const TArray<AQAISpawnPosition*>& positions = isStandard ? standard : special;
        int32& next = isStandard ? nextStandard : nextSpecial;
        AQAISpawnPosition* position = positions.IsValidIndex(next) ? positions[next] : nullptr;
        if (positions.IsValidIndex(next)) ++next;  // a null place counts as taken
        if (!position)
        {
            UE_LOG(LogQAISpawn, Warning, "Too few spawn positions available. Group named %s can not be spawned completely. Datatable: %s. Volume: %s",
                   *group.ToString(), *table->GetName(), *influence->GetName());
            // Goes on rather than stopping, because later entries of the other category may still
            // find a place.
            continue;
        }
        const USceneComponent* root = position->GetRootComponent();
        const FRotator rotation = root ? root->GetComponentRotation() : position->GetActorRotation();
        // The result is not looked at: a refused request has still used up its position, and the
        // entry is not tried at another.
        RequestSpawnAI(position->GetSpawnLocation(), rotation, position->m_roamingRadius, m_defaultSpawnVisibilityRadius, position, visibilityVolume,
                       entry.m_enemyType, entry.m_limbDestruction, nullptr, entry.m_characterAttribute,
                       GetCorpseSpawnVaration(position->m_corpseSpawnOption), FString(), false, false, priority);
    }
}
