/*
 * Matches a mod class against a table row by comparing asset paths as text, so the row's class
 * need not be loaded.
 */
#include "Weapons/Mods/QValidModDataTableRow.h"

#include "Weapons/Mods/QWeaponModification.h"

IMPLEMENT_STRUCT(FQValidModDataTableRow, "/Script/RKGame")

void FQValidModDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_validMod", &FQValidModDataTableRow::m_validMod, CPF_Edit | CPF_EditConst);
}

bool FQValidModDataTableRow::Names(const UClass* modClass) const
{
    // A null class matches no row.
    return modClass && m_validMod.ToStringReference().ToString().Equals(modClass->GetPathName(), ESearchCase::IgnoreCase);
}
