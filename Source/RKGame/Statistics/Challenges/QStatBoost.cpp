/*
 * Keeps one running sum of boost percentages per enemy cell, weapon, weapon type, damage type and
 * RPG damage type, and adds up those that fit a hit. The Add methods accumulate and cannot take
 * back a single boost; to remove one, the owner calls Reset and adds the remaining ones again.
 */
#include "Statistics/Challenges/QStatBoost.h"

#include "RKGameModule.h"
#include "Statistics/Challenges/QChallenge.h"

IMPLEMENT_STRUCT(FQStatBoost, "/Script/RKGame")

void FQStatBoost::WarnOutOfRange(const char* what, int32 a, int32 b) const
{
    // One flag serves both adding and reading, so a bad index met on every hit cannot flood the
    // log. It is mutable because GetBoost is const, and Reset does not clear it.
    if (m_warnedOutOfRange) return;
    m_warnedOutOfRange = true;
    UE_LOG(LogQChallenges, Warning, "FQStatBoost::%s. Enemy type %d or character attribute %d outside the boost table: no enemy boost", what, a, b);
}

void FQStatBoost::AddEnemyBoost(int32 enemyType, int32 characterAttribute, float boost)
{
    // Both indices are checked before the array is touched, as a value from content could
    // otherwise write outside it.
    if (enemyType < 0 || enemyType >= NumEnemyTypes || characterAttribute < 0 || characterAttribute >= NumAttributes)
    {
        WarnOutOfRange("AddEnemyBoost", enemyType, characterAttribute);
        return;
    }
    m_enemyBoosts[enemyType][characterAttribute] += boost;
}

// The entry is made on the first boost for a name and summed afterwards: 5 and then 10 reads as
// 15.
void FQStatBoost::AddWeaponBoost(FName weapon, float boost) { m_weaponBoosts.FindOrAdd(weapon) += boost; }

void FQStatBoost::AddWeaponTypeBoost(int32 weaponType, float boost)
{
    if (weaponType < 0 || weaponType >= NumWeaponTypes)
    {
        UE_LOG(LogQChallenges, Warning, "FQStatBoost::AddWeaponTypeBoost. Weapon type %d outside the boost table", weaponType);
        return;
    }
    m_weaponTypeBoosts[weaponType] += boost;
}

void FQStatBoost::AddDamageTypeBoost(FName damageType, float boost) { m_damageTypeBoosts.FindOrAdd(damageType) += boost; }

void FQStatBoost::AddRpgDamageTypeBoost(FName rpgDamageType, float boost) { m_rpgDamageTypeBoosts.FindOrAdd(rpgDamageType) += boost; }

float FQStatBoost::GetEnemyBoost(int32 enemyType, int32 characterAttribute) const
{
    if (enemyType < 0 || enemyType >= NumEnemyTypes || characterAttribute < 0 || characterAttribute >= NumAttributes) return 0.0f;
    return m_enemyBoosts[enemyType][characterAttribute];
}

float FQStatBoost::GetBoost(const DamageEventParams& damageEvent) const
{
    float boost = 0.0f;
    // A pair outside the table loses only the enemy part; the other sources below still count.
    if (damageEvent.m_enemyType < 0 || damageEvent.m_enemyType >= NumEnemyTypes || damageEvent.m_characterAttribute < 0 ||
        damageEvent.m_characterAttribute >= NumAttributes)
        WarnOutOfRange("GetBoost", damageEvent.m_enemyType, damageEvent.m_characterAttribute);
    else
        boost = m_enemyBoosts[damageEvent.m_enemyType][damageEvent.m_characterAttribute];
    if (!damageEvent.m_weapon.IsNone())
        if (const float* weapon = m_weaponBoosts.Find(damageEvent.m_weapon)) boost += *weapon;
    // Index 0 is QWT_None, so a hit without a weapon type gets nothing here. With 5 from the enemy
    // cell and 10 from the weapon, the result is 15.
    if (damageEvent.m_weaponType > 0 && damageEvent.m_weaponType < NumWeaponTypes) boost += m_weaponTypeBoosts[damageEvent.m_weaponType];
    if (!damageEvent.m_damageType.IsNone())
        if (const float* damageType = m_damageTypeBoosts.Find(damageEvent.m_damageType)) boost += *damageType;
    if (!damageEvent.m_rpgDamageType.IsNone())
        if (const float* rpgDamageType = m_rpgDamageTypeBoosts.Find(damageEvent.m_rpgDamageType)) boost += *rpgDamageType;
    return boost;
}

void FQStatBoost::Reset()
{
    for (auto& row : m_enemyBoosts)
        for (float& cell : row) cell = 0.0f;
    for (float& cell : m_weaponTypeBoosts) cell = 0.0f;
    m_weaponBoosts.Empty();
    m_damageTypeBoosts.Empty();
    m_rpgDamageTypeBoosts.Empty();
}
