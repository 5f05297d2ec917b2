// FQValidModDataTableRow: one row of a weapon's supported-mods table: a mod class the weapon's
// non-hidden slots accept, by asset path. Row names mean nothing.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "Engine/DataTableRowBase.h"

class UQWeaponModification;

struct FQValidModDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQValidModDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Whether the row names this class (its path name, ignoring case).
    bool Names(const UClass* modClass) const;

    TAssetSubclassOf<UQWeaponModification> m_validMod;
};
