// FQStatBoost: one player's damage boosts from the challenge levels he reached, in percent, by enemy
// type and attribute, weapon, weapon type, damage type and RPG damage type. Built as levels unlock, read
// on every hit: a hit costs one table cell, one array cell and up to three map lookups.
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/CoreUObject.h"

struct DamageEventParams;

struct FQStatBoost
{
    DECLARE_STRUCT(FQStatBoost)
public:
    static void DeclareReflection(FClassBuilder&) {}

    static constexpr int32 NumEnemyTypes = 13;    // QET_Invalid .. QET_Savage
    static constexpr int32 NumAttributes = 14;    // QCA_None .. QCA_Weak
    static constexpr int32 NumWeaponTypes = 11;   // QWT_None .. QWT_SpecialWeapon

    // An index outside the table adds nothing (one warning per table for the first such call); content
    // decides the indices, so they are no invariant.
    void AddEnemyBoost(int32 enemyType, int32 characterAttribute, float boost);
    void AddWeaponBoost(FName weapon, float boost);
    void AddWeaponTypeBoost(int32 weaponType, float boost);
    void AddDamageTypeBoost(FName damageType, float boost);
    void AddRpgDamageTypeBoost(FName rpgDamageType, float boost);
    // The summed boost of the hit; an enemy type or attribute outside the table gives no enemy boost
    // (with one warning per table), a weapon type outside it none of its own.
    float GetBoost(const DamageEventParams& damageEvent) const;
    float GetEnemyBoost(int32 enemyType, int32 characterAttribute) const;
    void Reset();

private:
    void WarnOutOfRange(const char* what, int32 a, int32 b) const;

    float m_enemyBoosts[NumEnemyTypes][NumAttributes] = {};
    TMap<FName, float> m_weaponBoosts;
    float m_weaponTypeBoosts[NumWeaponTypes] = {};
    TMap<FName, float> m_damageTypeBoosts;
    TMap<FName, float> m_rpgDamageTypeBoosts;
    mutable bool m_warnedOutOfRange = false;
};
