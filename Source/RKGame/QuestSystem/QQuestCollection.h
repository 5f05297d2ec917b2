// UQQuestCollection: the catalogue of a world's quests, named by the level's world settings
// (m_levelQuestCollection). It lists quest definitions; every item node of every listed definition is
// one quest of the world, found by its Id. The server's game state replicates the reference, and the
// clients build their quests from it.
#pragma once

#include "Core/Logging/LogMacros.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Music/QMusicCue.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQQuest, Display, All);

class UQQuestDefinition;
class UQQuestNodeItem;

struct FQQuestCollectionAudioSettings
{
    DECLARE_STRUCT(FQQuestCollectionAudioSettings)
public:
    static void DeclareReflection(FClassBuilder& c);
    // The music cue whose triggers the quest changes call ("QuestReceived", "QuestUpdated",
    // "QuestFinished"); resolved when played, never loaded for it.
    TAssetSubclassOf<UQMusicCue> m_musicCueQuestChanges;
};

class UQQuestCollection : public UObject
{
    DECLARE_CLASS(UQQuestCollection, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The collection of the context object's world (its world settings' m_levelQuestCollection), or
    // null; an Error when the object has no world.
    static UQQuestCollection* GetQuestCollection(const UObject* worldContextObject);
    // The item node of the id: the first listed definition that holds it wins and stays cached;
    // misses are not cached.
    UQQuestNodeItem* FindQuestItemNode(FName questId);
    static bool IsValidQuestId(FName questId, const UObject* worldContextObject);
    // [out] r_outResult: a ";"-separated table of every quest, CR LF after each row; the header
    // first unless appendToString (then the rows are appended to what is there). False only without
    // a collection. A dedicated server has no clipboard: copyToClipboard only says so in the log.
    static bool GenerateQuestDetailsCsv(UQQuestCollection* questCollection, bool copyToClipboard, bool appendToString, FString& r_outResult);

    TArray<UQQuestDefinition*> m_QuestDefinitions;  // entries may be empty
    FQQuestCollectionAudioSettings m_audioSettings;

private:
    TMap<FName, UQQuestNodeItem*> m_lookupCache;  // the nodes live while their definitions are listed
};
