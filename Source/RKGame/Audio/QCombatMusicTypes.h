// The combat music's states and its configuration records: the danger each enemy type adds within
// its ranges, and the support range per character class that widens the enemy search.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/StructMacros.h"

namespace QE_MusicCombatState
{
enum Type : uint8
{
    NoCombat = 0,
    CombatLow = 1,
    CombatMediumLow = 2,
    CombatMediumHigh = 3,
    CombatHigh = 4,
};
}

struct FQMusicEnemyDangerValues
{
    DECLARE_STRUCT(FQMusicEnemyDangerValues)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_enemyTypeEnumName;  // a QE_EnemyType value's name, compared without case
    float m_enemyDangerValue = 0.0f;
    float m_dangerRangeIdle = 0.0f;
    float m_dangerRangeAlarmed = 0.0f;
    float m_dangerRangeInCombat = 0.0f;
};

struct FQMusicAllySupportValues
{
    DECLARE_STRUCT(FQMusicAllySupportValues)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_supportRange = 0.0f;
    float m_supportValue = 0.0f;  // read with the configuration; nothing computes with it
};
