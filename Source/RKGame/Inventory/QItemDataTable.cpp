/*
 * Registers the item row's price and salvage fields with reflection, all under one shared set of
 * flags.
 */
#include "Inventory/QItemDataTable.h"

IMPLEMENT_STRUCT(FQItemDataTable, "/Script/RKGame")

void FQItemDataTable::DeclareReflection(FClassBuilder& c)
{
    // Editable in the editor, but Blueprints can only read the values, so a script cannot change a
    // shared table row through them.
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintReadOnly;
    // Reflection knows a field by the quoted name, so the name has to follow when a member is
    // renamed.
    c.Property("m_baseCost", &FQItemDataTable::m_baseCost, flags);
    c.Property("m_recipeBlueprint", &FQItemDataTable::m_recipeBlueprint, flags);
    c.Property("m_recipeSalvageChance", &FQItemDataTable::m_recipeSalvageChance, flags);
    c.Property("m_flammable", &FQItemDataTable::m_flammable, flags);
    c.Property("m_metal", &FQItemDataTable::m_metal, flags);
    c.Property("m_electronics", &FQItemDataTable::m_electronics, flags);
    c.Property("m_chemicals", &FQItemDataTable::m_chemicals, flags);
    c.Property("m_medicine", &FQItemDataTable::m_medicine, flags);
    c.Property("m_miscItem1", &FQItemDataTable::m_miscItem1, flags);
    c.Property("m_miscItem1Chance", &FQItemDataTable::m_miscItem1Chance, flags);
    c.Property("m_miscItem2", &FQItemDataTable::m_miscItem2, flags);
    c.Property("m_miscItem2Chance", &FQItemDataTable::m_miscItem2Chance, flags);
}
