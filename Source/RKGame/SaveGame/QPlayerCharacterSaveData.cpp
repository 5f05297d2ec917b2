/*
 * Registers the character record and its nested map and key/value records for tagged storage, and
 * finds a map's record by name. Each property is written under the name given here, so these
 * strings are part of the save format. Read aliases lead older names and types to the present
 * members, and they affect reading only.
 */
#include "SaveGame/QPlayerCharacterSaveData.h"

#include "CoreUObject/TaggedPropertyStreams.h"

IMPLEMENT_STRUCT(FQPlayerCharacterLevelSaveData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQPlayerCharacterSaveData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQPlayerCharacterKeyValuePair, "/Script/RKGame")

void FQPlayerCharacterKeyValuePair::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_key", &FQPlayerCharacterKeyValuePair::m_key, CPF_SaveGame);
    c.Property("m_value", &FQPlayerCharacterKeyValuePair::m_value, CPF_SaveGame);
    // the names earlier builds wrote
    UE::TaggedProperties::AddReadAlias(c.GetTarget(), "key", "FName", FName("m_key"));
    // An alias is matched by name and type together, so each old member needs a line of its own
    // with the type it was written as.
    UE::TaggedProperties::AddReadAlias(c.GetTarget(), "value", "FString", FName("m_value"));
}

void FQPlayerCharacterLevelSaveData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_levelName", &FQPlayerCharacterLevelSaveData::m_levelName, CPF_SaveGame);
    c.Property("m_lastLocation", &FQPlayerCharacterLevelSaveData::m_lastLocation, CPF_SaveGame);
}

void FQPlayerCharacterSaveData::DeclareReflection(FClassBuilder& c)
{
    // The spelling of this name is stored in existing profiles. Renaming it, or another property
    // here, needs a read alias for the old name, or the stored value no longer finds its member.
    c.Property("m_persistantInventoryData", &FQPlayerCharacterSaveData::m_persistantInventoryData, CPF_SaveGame);
    c.Property("m_collectibles", &FQPlayerCharacterSaveData::m_collectibles, CPF_SaveGame);
    c.Property("m_journal", &FQPlayerCharacterSaveData::m_journal, CPF_SaveGame);
    c.Property("m_purchasedVehicleUpgrades", &FQPlayerCharacterSaveData::m_purchasedVehicleUpgrades, CPF_SaveGame);
    c.Property("m_quests", &FQPlayerCharacterSaveData::m_quests, CPF_SaveGame);
    c.Property("m_xp", &FQPlayerCharacterSaveData::m_xp, CPF_SaveGame);
    c.Property("m_serumPoints", &FQPlayerCharacterSaveData::m_serumPoints, CPF_SaveGame);
    c.Property("m_serumSkillPoints", &FQPlayerCharacterSaveData::m_serumSkillPoints, CPF_SaveGame);
    c.Property("m_availableSkillPoints", &FQPlayerCharacterSaveData::m_availableSkillPoints, CPF_SaveGame);
    c.Property("m_skillPointsTotal", &FQPlayerCharacterSaveData::m_skillPointsTotal, CPF_SaveGame);
    c.Property("m_selectedClassName", &FQPlayerCharacterSaveData::m_selectedClassName, CPF_SaveGame);
    c.Property("m_classSkillsAdded", &FQPlayerCharacterSaveData::m_classSkillsAdded, CPF_SaveGame);
    c.Property("m_level", &FQPlayerCharacterSaveData::m_level, CPF_SaveGame);
    c.Property("m_health", &FQPlayerCharacterSaveData::m_health, CPF_SaveGame);
    c.Property("m_characterName", &FQPlayerCharacterSaveData::m_characterName, CPF_SaveGame);
    c.Property("m_levelData", &FQPlayerCharacterSaveData::m_levelData, CPF_SaveGame);
    c.Property("m_lastLevelName", &FQPlayerCharacterSaveData::m_lastLevelName, CPF_SaveGame);
    // The ids are unsigned now. One above 2147483647 was a negative number in the older int32
    // form: 4294967295 was stored as -1, and the alias below reads the same bytes back as
    // 4294967295.
    c.Property("m_playedCommentatorLineUIDs", &FQPlayerCharacterSaveData::m_playedCommentatorLineUIDs, CPF_SaveGame);
    c.Property("m_keyValuePairs", &FQPlayerCharacterSaveData::m_keyValuePairs, CPF_SaveGame);
    c.Property("m_challenges", &FQPlayerCharacterSaveData::m_challenges, CPF_SaveGame);
    c.Property("m_moddedWeapons", &FQPlayerCharacterSaveData::m_moddedWeapons, CPF_SaveGame);
    // earlier builds wrote the line ids as int32: the same four bytes each
    UE::TaggedProperties::AddReadAlias(c.GetTarget(), "m_playedCommentatorLineUIDs", "TArray<int32>", FName("m_playedCommentatorLineUIDs"));
}

FQPlayerCharacterLevelSaveData* FQPlayerCharacterSaveData::GetLevelData(const FString& mapName)
{
    // A linear search in stored order, so "arena" finds a record named "Arena". The pointer leads
    // into m_levelData and must not be kept across a change to that array, which may move its
    // elements.
    return m_levelData.FindByPredicate([&](const FQPlayerCharacterLevelSaveData& entry) { return entry.m_levelName.Equals(mapName, ESearchCase::IgnoreCase); });
}

const FQPlayerCharacterLevelSaveData* FQPlayerCharacterSaveData::GetLevelData(const FString& mapName) const
{
    // Casting const away is sound here because the other overload only searches and changes
    // nothing; both overloads thus share one rule for comparing names.
    return const_cast<FQPlayerCharacterSaveData*>(this)->GetLevelData(mapName);
}
