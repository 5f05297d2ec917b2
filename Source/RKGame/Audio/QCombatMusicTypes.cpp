/*
 * Registers the two configuration records of the combat music with the reflection system, which
 * has to know a field before the configuration can fill it.
 */
#include "Audio/QCombatMusicTypes.h"

IMPLEMENT_STRUCT(FQMusicEnemyDangerValues, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMusicAllySupportValues, "/Script/RKGame")

void FQMusicEnemyDangerValues::DeclareReflection(FClassBuilder& c)
{
    using T = FQMusicEnemyDangerValues;
    // The entry holds the enumerator's name rather than its number, so renumbering the enemy types
    // leaves existing configuration entries valid.
    c.Property("m_enemyTypeEnumName", &T::m_enemyTypeEnumName, CPF_Edit | CPF_Config);
    c.Property("m_enemyDangerValue", &T::m_enemyDangerValue, CPF_Edit | CPF_Config);
    c.Property("m_dangerRangeIdle", &T::m_dangerRangeIdle, CPF_Edit | CPF_Config);
    c.Property("m_dangerRangeAlarmed", &T::m_dangerRangeAlarmed, CPF_Edit | CPF_Config);
    c.Property("m_dangerRangeInCombat", &T::m_dangerRangeInCombat, CPF_Edit | CPF_Config);
}

void FQMusicAllySupportValues::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_supportRange", &FQMusicAllySupportValues::m_supportRange, CPF_Edit | CPF_Config);
    c.Property("m_supportValue", &FQMusicAllySupportValues::m_supportValue, CPF_Edit | CPF_Config);
}
