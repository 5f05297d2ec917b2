/*
 * Turns the enumerator names stored in a spawn-group row into enum values. Both getters go through
 * FindValue, which reports success separately from the value, and warn with the row's group and
 * names when a name is unknown. Nothing is cached: each call searches the enum again and repeats
 * the warning for a bad row.
 */
#include "AI/Spawning/QSpawnGroupDataTableRow.h"

#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQSpawnGroupDataTableRow, "/Script/RKGame")

namespace
{
// The value of the enumerator of that name; 0 for a name that is none of them (the MAX entry included).
int64 FindValue(const char* enumPath, FName name, bool& outFound)
{
    // The flag is needed because 0 is also a real value: the name QCA_None gives 0 and found, an
    // unknown name gives 0 and not found.
    outFound = false;
    const UEnum* e = FindObject<UEnum>(nullptr, enumPath);
    if (!e) return 0;
    const int32 index = e->GetIndexByName(name);
    // Only the last entry is tested for the _MAX ending, so an earlier enumerator that ends that
    // way is still accepted.
    if (index == INDEX_NONE || (index == e->NumEnums() - 1 && e->GetNameStringByIndex(index).EndsWith("_MAX"))) return 0;
    outFound = true;
    return e->GetValueByIndex(index);
}
}

void FQSpawnGroupDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_group", &FQSpawnGroupDataTableRow::m_group, CPF_Edit);
    c.Property("m_enemyType", &FQSpawnGroupDataTableRow::m_enemyType, CPF_Edit);
    c.Property("m_characterAttribute", &FQSpawnGroupDataTableRow::m_characterAttribute, CPF_Edit);
    c.Property("m_chanceSpawnAsCrawler", &FQSpawnGroupDataTableRow::m_chanceSpawnAsCrawler, CPF_Edit);
    c.Property("m_count", &FQSpawnGroupDataTableRow::m_count, CPF_Edit);
}

QE_EnemyType FQSpawnGroupDataTableRow::GetEnemyType() const
{
    bool bFound = false;
    const int64 value = FindValue("RKGame.QE_EnemyType", m_enemyType, bFound);
    // FindValue also fails when the enum itself is not registered; the second lookup limits the
    // warning to names that are really wrong.
    if (!bFound && FindObject<UEnum>(nullptr, "RKGame.QE_EnemyType"))
    {
        UE_LOG(LogQAISpawn, Warning, "Cannot retrieve EnemyType from data table entry. Group: %s, EnemyType: %s. CharAttribute: %s.", *m_group.ToString(),
               *m_enemyType.ToString(), *m_characterAttribute.ToString());
    }
    return static_cast<QE_EnemyType>(value);
}

QE_CharacterAttribute FQSpawnGroupDataTableRow::GetCharacterAttribute() const
{
    bool bFound = false;
    const int64 value = FindValue("RKGame.QE_CharacterAttribute", m_characterAttribute, bFound);
    if (!bFound && FindObject<UEnum>(nullptr, "RKGame.QE_CharacterAttribute"))
    {
        UE_LOG(LogQAISpawn, Warning, "Cannot retrieve CharacterAttribute from data table entry. Group: %s, EnemyType: %s. CharAttribute: %s.",
               *m_group.ToString(), *m_enemyType.ToString(), *m_characterAttribute.ToString());
    }
    return static_cast<QE_CharacterAttribute>(value);
}
