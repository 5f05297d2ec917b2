/*
 * Translates between bit names and masks through fixed tables, one for each bit field. Get picks
 * the table by field name, and the lookups on it then scan its entries in order; BitsToString
 * splits a mask into single bits and asks GetName for each one that is set. The tables are
 * function-local statics, so callers share them and must not delete them. A mask means something
 * only with its own table: 0x1 is "KilledEnemy" in HitEffect but "IsZombie" in PawnConditions.
 */
#include "GameplayContext/QGameplayContextBitFieldNames.h"

QGameplayContextBitFieldNames::QGameplayContextBitFieldNames(FName tableName, std::initializer_list<TPair<const char*, uint32>> entries)
    : m_tableName(tableName)
{
    // Entries keep the order of the list and are not checked for duplicates; both lookups return
    // the first match, so a repeated name or bit would hide the later entry.
    for (const TPair<const char*, uint32>& entry : entries)
    {
        m_entries.Add(TPair<FName, uint32>(FName(entry.Key), entry.Value));
    }
}

const QGameplayContextBitFieldNames* QGameplayContextBitFieldNames::Get(FName tableName)
{
    // Built on first use; immutable afterwards, so sharing them between threads and tests is safe.
    static const QGameplayContextBitFieldNames hitEffect(FName("HitEffect"), {
        {"KilledEnemy", 0x1}, {"CriticalHit", 0x2}, {"Headshot", 0x4}, {"Dismembered", 0x8}, {"Decapitated", 0x10},
        {"Stumbled", 0x20}, {"KnockedDown", 0x40}, {"Blocked", 0x80}, {"SetOnFire", 0x100},
    });
    static const QGameplayContextBitFieldNames pawnConditions(FName("PawnConditions"), {
        {"IsZombie", 0x1}, {"IsHuman", 0x2}, {"IsStumbling", 0x4}, {"IsKnockedDown", 0x8}, {"IsBleeding", 0x10},
        {"IsSprinting", 0x20}, {"IsDodging", 0x40}, {"IsJumping", 0x80}, {"IsFalling", 0x100}, {"IsOnFire", 0x200},
        // 0x400 has no name
        {"IsPlayer", 0x800}, {"IsAI", 0x1000}, {"IsAlly", 0x2000}, {"IsEnemy", 0x4000}, {"IsFuryModeActive", 0x8000},
        {"IsMeleeing", 0x10000}, {"IsCrouching", 0x20000}, {"IsMovingNormally", 0x40000}, {"IsAiming", 0x80000},
        {"IsNotAiming", 0x100000}, {"IsFuryAttackOccurring", 0x200000},
    });
    // The "Any" zones are bits of their own, not unions of the side bits: "AnyArm" is 2, while the
    // four arm and forearm bits together make 480. Testing a mask that holds just "LeftArm" (32)
    // against "AnyArm" gives 0.
    static const QGameplayContextBitFieldNames hitZones(FName("HitZones"), {
        {"AnyLimb", 1}, {"AnyArm", 2}, {"AnyLeg", 4}, {"Head", 8}, {"Torso", 16}, {"LeftArm", 32},
        {"LeftForearm", 64}, {"RightArm", 128}, {"RightForearm", 256}, {"LeftLeg", 512}, {"RightLeg", 1024},
    });
    static const QGameplayContextBitFieldNames weaponFlags(FName("WeaponFlags"), {
        {"IsRanged", 1}, {"IsMelee", 2}, {"IsBladed", 4}, {"IsBlunt", 8}, {"IsProjectile", 16},
        {"IsThrowing", 32}, {"IsEnvironment", 64}, {"IsOneHanded", 128}, {"IsTwoHanded", 256},
    });
    static const QGameplayContextBitFieldNames attackTypes(FName("AttackTypes"), {
        {"PrimaryAttack", 1}, {"SecondaryAttack", 2}, {"KickAttack", 4}, {"FuryAttack", 8}, {"DoubleAttack", 16},
    });
    // the player's communication commands 0 to 4
    static const QGameplayContextBitFieldNames communicationType(FName("CommunicationType"), {
        {"Communication0", 1}, {"Communication1", 2}, {"Communication2", 4}, {"Communication3", 8}, {"Communication4", 16},
    });

    static const FName hitEffectName("HitEffect"), hitConditionsName("HitConditions"), pawnConditionsName("PawnConditions"),
        hitZonesName("HitZones"), weaponConditionsName("WeaponConditions"), weaponFlagsName("WeaponFlags"), attackTypeName("AttackType"),
        attackTypesName("AttackTypes"), communicationTypeName("CommunicationType");

    // Both names of a table return the same object, so a mask built under one can be read under
    // the other.
    if (tableName == hitEffectName || tableName == hitConditionsName) return &hitEffect;
    if (tableName == pawnConditionsName) return &pawnConditions;
    if (tableName == hitZonesName) return &hitZones;
    if (tableName == weaponConditionsName || tableName == weaponFlagsName) return &weaponFlags;
    if (tableName == attackTypeName || tableName == attackTypesName) return &attackTypes;
    if (tableName == communicationTypeName) return &communicationType;
    return nullptr;
}

uint32 QGameplayContextBitFieldNames::GetBit(FName bitName) const
{
    // None and unknown names both give 0, which adds nothing when combined into a mask; a caller
    // that must report a misspelt name has to test for 0.
    if (bitName.IsNone())
    {
        return 0;
    }
    for (const TPair<FName, uint32>& entry : m_entries)
    {
        if (entry.Key == bitName)
        {
            return entry.Value;
        }
    }
    return 0;
}

FName QGameplayContextBitFieldNames::GetName(uint32 bit) const
{
    for (const TPair<FName, uint32>& entry : m_entries)
    {
        // Compares the whole value, so a combined mask finds no name: 0x3 in HitEffect gives none,
        // although 0x1 and 0x2 are both named.
        if (entry.Value == bit)
        {
            return entry.Key;
        }
    }
    return NAME_None;
}

FString QGameplayContextBitFieldNames::BitsToString(uint32 value) const
{
    TArray<FString> parts;
    // Shifting the top bit out of the unsigned value leaves 0, which ends the loop after all 32
    // bits.
    for (uint32 bit = 1; bit != 0; bit <<= 1)
    {
        if ((value & bit) == 0)
        {
            continue;
        }
        const FName name = GetName(bit);
        // Unnamed bits stay visible as hex: 0x1401 in PawnConditions gives "IsZombie|0x400|IsAI",
        // lowest bit first. A value of 0 adds no parts and gives an empty string.
        parts.Add(name.IsNone() ? FString::Printf("0x%X", bit) : name.ToString());
    }
    return FString::Join(parts, "|");
}
