/*
 * Registers the weapon-effect row structs and declares which of their fields reflection can see.
 * The base row declares the three numbers shared by all kinds, and each derived row adds only its
 * own fields. Once a row has been read, PostSerialize runs the number check and keeps the verdict
 * in m_refusedAtLoad, which callers get through IsRefused.
 */
#include "Trait/QWeaponEffectDataTableRow.h"

#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQWeaponEffectDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectExplosiveDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectFireDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectFreezeDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectPheromonesDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectPoisonDataTableRow, "/Script/RKGame")
IMPLEMENT_STRUCT(FQWeaponEffectShockDataTableRow, "/Script/RKGame")

namespace
{
// One set of flags for all row fields: editable as data, readable from scripts, but not writable
// by them.
constexpr EPropertyFlags WeaponEffectRowFlags = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
}

void FQWeaponEffectDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_damagePerSecond", &FQWeaponEffectDataTableRow::m_damagePerSecond, WeaponEffectRowFlags);
    c.Property("m_duration", &FQWeaponEffectDataTableRow::m_duration, WeaponEffectRowFlags);
    c.Property("m_priority", &FQWeaponEffectDataTableRow::m_priority, WeaponEffectRowFlags);
}

// The finite test is not covered by the sign test: positive infinity is >= 0 and would pass
// without it. Zero is valid, so a row left at its defaults passes. m_priority is not checked.
bool FQWeaponEffectDataTableRow::HasValidNumbers() const
{
    return FMath::IsFinite(m_damagePerSecond) && m_damagePerSecond >= 0.0f && FMath::IsFinite(m_duration) && m_duration >= 0.0f;
}

// Only marks and logs; the numbers stay as read. A duration of -1 sets the flag and m_duration is
// still -1, so a reader has to ask IsRefused first.
void FQWeaponEffectDataTableRow::PostSerialize(const FArchive& ar)
{
    // a re-read of a fixed row takes it again
    m_refusedAtLoad = !HasValidNumbers();
    if (m_refusedAtLoad)
        UE_LOG(LogQTrait, Error, "weapon effect row refused: damage per second %f and duration %f must be finite and not negative",
               m_damagePerSecond, m_duration);
}

void FQWeaponEffectExplosiveDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_explosionName", &FQWeaponEffectExplosiveDataTableRow::m_explosionName, WeaponEffectRowFlags);
}

void FQWeaponEffectFireDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_numberOfSpreads", &FQWeaponEffectFireDataTableRow::m_numberOfSpreads, WeaponEffectRowFlags);
    c.Property("m_pawnCanSetFoliageOnFire", &FQWeaponEffectFireDataTableRow::m_pawnCanSetFoliageOnFire, WeaponEffectRowFlags);
}

void FQWeaponEffectFreezeDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_shatterExplosionName", &FQWeaponEffectFreezeDataTableRow::m_shatterExplosionName, WeaponEffectRowFlags);
}

void FQWeaponEffectPheromonesDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_healthBoostFeat", &FQWeaponEffectPheromonesDataTableRow::m_healthBoostFeat, WeaponEffectRowFlags);
    c.Property("m_damageBoostFeat", &FQWeaponEffectPheromonesDataTableRow::m_damageBoostFeat, WeaponEffectRowFlags);
}

void FQWeaponEffectPoisonDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_pukingChance", &FQWeaponEffectPoisonDataTableRow::m_pukingChance, WeaponEffectRowFlags);
    c.Property("m_pukingInterval", &FQWeaponEffectPoisonDataTableRow::m_pukingInterval, WeaponEffectRowFlags);
    c.Property("m_poisonExplosionName", &FQWeaponEffectPoisonDataTableRow::m_poisonExplosionName, WeaponEffectRowFlags);
}

void FQWeaponEffectShockDataTableRow::DeclareReflection(FClassBuilder& c)
{
    // Separate from the fire row's field of the same name: the base has no spread count, so a
    // change to one does not reach the other.
    c.Property("m_numberOfSpreads", &FQWeaponEffectShockDataTableRow::m_numberOfSpreads, WeaponEffectRowFlags);
    c.Property("m_damageVulnerabilityFeat", &FQWeaponEffectShockDataTableRow::m_damageVulnerabilityFeat, WeaponEffectRowFlags);
}
