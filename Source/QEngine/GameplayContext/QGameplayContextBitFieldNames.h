// QGameplayContextBitFieldNames: the names of the bits of one gameplay-context bit field. Content
// and conditions name bits ("IsZombie", "Head"); the code stores them as 32-bit masks. The tables are
// fixed, built once on first use and shared by the whole process (they never change, so they need no
// reset between tests).
#pragma once

#include "Core/CoreMinimal.h"

class QGameplayContextBitFieldNames
{
public:
    // The table of a bit-field name: "HitEffect" (also "HitConditions"), "PawnConditions",
    // "HitZones", "WeaponConditions" (also "WeaponFlags"), "AttackType" (also "AttackTypes") and
    // "CommunicationType". Null for any other name.
    static const QGameplayContextBitFieldNames* Get(FName tableName);

    // The bit of a name; 0 for a name the table does not hold.
    uint32 GetBit(FName bitName) const;
    // The name of a single bit; none for a bit the table does not name.
    FName GetName(uint32 bit) const;
    // The named bits of value joined with '|' ("IsZombie|IsAI"), unnamed bits as hex ("0x400").
    FString BitsToString(uint32 value) const;

    FName GetTableName() const { return m_tableName; }
    const TArray<TPair<FName, uint32>>& GetEntries() const { return m_entries; }

    QGameplayContextBitFieldNames(FName tableName, std::initializer_list<TPair<const char*, uint32>> entries);

private:
    FName m_tableName;
    TArray<TPair<FName, uint32>> m_entries;  // in bit order
};
