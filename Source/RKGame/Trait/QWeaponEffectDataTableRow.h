// The rows of the weapon-effect tables: every kind has damage per second, duration and priority (a
// smaller number wins), and some kinds fields of their own that their script content reads. A row
// whose damage or duration is not a finite number of at least 0 is refused as it is read: it logs
// and is marked, and the effect code treats it as a row that is not there.
#pragma once

#include "Engine/DataTableRowBase.h"

class FArchive;
class UQDataTable;

struct FQWeaponEffectDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);
    // After a read: the check of damage and duration (see the file comment).
    void PostSerialize(const FArchive& ar);
    // Damage and duration finite and not negative.
    bool HasValidNumbers() const;
    bool IsRefused() const { return m_refusedAtLoad; }

    float m_damagePerSecond = 0.0f;
    float m_duration = 0.0f;
    int32 m_priority = 0;

    // not reflected: the read refused the row
    bool m_refusedAtLoad = false;
};

struct FQWeaponEffectExplosiveDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectExplosiveDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_explosionName;
};

struct FQWeaponEffectFireDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectFireDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_numberOfSpreads = 0;
    bool m_pawnCanSetFoliageOnFire = false;
};

struct FQWeaponEffectFreezeDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectFreezeDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_shatterExplosionName;
};

struct FQWeaponEffectPheromonesDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectPheromonesDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName m_healthBoostFeat;
    FName m_damageBoostFeat;
};

struct FQWeaponEffectPoisonDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectPoisonDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    float m_pukingChance = 0.0f;
    float m_pukingInterval = 0.0f;
    FName m_poisonExplosionName;
};

struct FQWeaponEffectShockDataTableRow : public FQWeaponEffectDataTableRow
{
    DECLARE_STRUCT_DERIVED(FQWeaponEffectShockDataTableRow, FQWeaponEffectDataTableRow)
public:
    static void DeclareReflection(FClassBuilder& c);
    int32 m_numberOfSpreads = 0;
    FName m_damageVulnerabilityFeat;
};
