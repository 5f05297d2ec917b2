/*
 * Looks up quest nodes by id and writes a collection's quests as a table. The static lookup goes
 * from a context object to its world and on to the collection named in the level's settings;
 * IsValidQuestId then asks that collection's FindQuestItemNode. Found nodes are remembered in
 * m_lookupCache. The table export is handed its collection and walks the definitions directly,
 * without the cache.
 */
#include "QuestSystem/QQuestCollection.h"

#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "QuestSystem/Nodes/QQuestNodeItem.h"
#include "QuestSystem/QQuestDefinition.h"

DEFINE_LOG_CATEGORY(LogQQuest);

IMPLEMENT_CLASS(UQQuestCollection, "/Script/RKGame", CLASS_None)
IMPLEMENT_STRUCT(FQQuestCollectionAudioSettings, "/Script/RKGame")

void FQQuestCollectionAudioSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_musicCueQuestChanges", &FQQuestCollectionAudioSettings::m_musicCueQuestChanges, CPF_Edit);
}

void UQQuestCollection::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_QuestDefinitions", &UQQuestCollection::m_QuestDefinitions, CPF_Edit);
    c.Property("m_audioSettings", &UQQuestCollection::m_audioSettings, CPF_Edit);
}

UQQuestCollection* UQQuestCollection::GetQuestCollection(const UObject* worldContextObject)
{
    // No context object and a context without a world end in the same error; the log tells them
    // apart by the name it prints.
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQQuest, Error, "UQQuestCollection::GetQuestCollection. Unable to retrieve context world. contextOject=%s",
               worldContextObject ? *worldContextObject->GetName() : "None");
        return nullptr;
    }
    const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    // World settings of another class give null here without a log entry, so callers have to test
    // the result.
    return settings ? settings->m_levelQuestCollection : nullptr;
}

UQQuestNodeItem* UQQuestCollection::FindQuestItemNode(FName questId)
{
    if (UQQuestNodeItem** cached = m_lookupCache.Find(questId)) return *cached;
    for (const UQQuestDefinition* definition : m_QuestDefinitions)
    {
        if (!definition) continue;
        if (UQQuestNodeItem* node = definition->FindQuestItemNode(questId))
        {
            // Only hits are cached, so an unknown id searches all definitions again on each call.
            // If two definitions hold the same id, the earlier in m_QuestDefinitions wins the
            // search.
            m_lookupCache.Add(questId, node);
            return node;
        }
    }
    return nullptr;
}

bool UQQuestCollection::IsValidQuestId(FName questId, const UObject* worldContextObject)
{
    UQQuestCollection* collection = GetQuestCollection(worldContextObject);
    return collection && collection->FindQuestItemNode(questId) != nullptr;
}

namespace QQuestCollectionCsv
{
FString ScopeText(const UQQuestNodeItem& node)
{
    switch (node.scope)
    {
    case EQQuestItemScope::QQIS_Player: return "Player";
    case EQQuestItemScope::QQIS_Team: return "Team";
    case EQQuestItemScope::QQIS_All: return "All";
    case EQQuestItemScope::QQIS_Group: return FString::Printf("Group  (%s)", *node.m_groupName.ToString());
    }
    // Reached only by a value outside the four scopes above, as each of them returns.
    return "Unknown";
}
}  // namespace QQuestCollectionCsv

bool UQQuestCollection::GenerateQuestDetailsCsv(UQQuestCollection* questCollection, bool copyToClipboard, bool appendToString, FString& r_outResult)
{
    // On this failure r_outResult is left as it was.
    if (!questCollection) return false;
    // Appending leaves the header out and keeps the earlier text, so several collections can share
    // one table if the first call is made without it.
    if (!appendToString) r_outResult = "Id;ShortDescription;Details;Scope;Category;Difficulty;Type;RewardPackageId\r\n";
    TArray<UQQuestNodeItem*> nodes;
    for (const UQQuestDefinition* definition : questCollection->m_QuestDefinitions)
    {
        if (!definition) continue;
        definition->GetQuestItemNodes(nodes);
        for (const UQQuestNodeItem* node : nodes)
        {
            // The eight fields follow the column order of the header, so a new column has to be
            // added in both places. Category, difficulty and type are written as their enum
            // numbers.
            r_outResult += FString::Printf("%s;%s;%s;%s;%d;%d;%d;%s\r\n", *node->Id.ToString(), *node->ShortDescription.ToString(), *node->Details.ToString(),
                                           *QQuestCollectionCsv::ScopeText(*node), static_cast<int32>(node->m_category),
                                           static_cast<int32>(node->m_difficultyLevel), static_cast<int32>(node->m_type), *node->m_rewardPackageId.ToString());
        }
    }
    // The clipboard flag changes only the log; the result and the return value are the same either
    // way.
    if (copyToClipboard) UE_LOG(LogQQuest, Log, "UQQuestCollection::GenerateQuestDetailsCsv. No clipboard on this machine; the table is in the result only.");
    return true;
}
