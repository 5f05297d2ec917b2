/*
 * Registers the test enum, classes and structs with the reflection system under
 * /Script/QEngineTests and lists the members that it may reach. The names given here are the ones
 * a .tablesrc uses as column names, so renaming one means changing the test sources as well.
 */
#include "QEngine/DataTable/QDataTableTestTypes.h"

// Text such as m_rarity=Epic is matched by enumerator name, so a new enumerator has to be added
// here as well as in the enum.
IMPLEMENT_ENUM(EQTableTestRarity, "/Script/QEngineTests", Common, Rare, Epic)
IMPLEMENT_CLASS(UQTableTestAsset, "/Script/QEngineTests", CLASS_None)
IMPLEMENT_CLASS(UQTableTestSubAsset, "/Script/QEngineTests", CLASS_None)
IMPLEMENT_STRUCT(FQTableTestRange, "/Script/QEngineTests")
IMPLEMENT_STRUCT(FQTableTestRow, "/Script/QEngineTests")
IMPLEMENT_STRUCT(FQTableTestDerivedRow, "/Script/QEngineTests")
IMPLEMENT_STRUCT(FQTableTestOtherRow, "/Script/QEngineTests")
IMPLEMENT_STRUCT(FQTableTestNotARow, "/Script/QEngineTests")

void UQTableTestAsset::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &UQTableTestAsset::m_value);
}

void FQTableTestRange::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_min", &FQTableTestRange::m_min);
    c.Property("m_max", &FQTableTestRange::m_max);
}

// The three members set by PostSerialize are left out, so no source can assign them.
void FQTableTestRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_weight", &FQTableTestRow::m_weight);
    c.Property("m_scale", &FQTableTestRow::m_scale);
    c.Property("m_bEnabled", &FQTableTestRow::m_bEnabled);
    c.Property("m_label", &FQTableTestRow::m_label);
    c.Property("m_id", &FQTableTestRow::m_id);
    c.Property("m_displayName", &FQTableTestRow::m_displayName);
    c.Property("m_rarity", &FQTableTestRow::m_rarity);
    c.Property("m_levels", &FQTableTestRow::m_levels);
    c.Property("m_tags", &FQTableTestRow::m_tags);
    c.Property("m_range", &FQTableTestRow::m_range);
    c.Property("m_bands", &FQTableTestRow::m_bands);
    c.Property("m_object", &FQTableTestRow::m_object);
    c.Property("m_class", &FQTableTestRow::m_class);
    c.Property("m_softObject", &FQTableTestRow::m_softObject);
}

// Lists only the added column. The parent's columns still work in a derived table, which can set
// both m_weight and m_extra.
void FQTableTestDerivedRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_extra", &FQTableTestDerivedRow::m_extra);
}

void FQTableTestOtherRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_other", &FQTableTestOtherRow::m_other);
}

// Having a reflected member is not enough to be a row: a header naming this struct is refused.
void FQTableTestNotARow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &FQTableTestNotARow::m_value);
}
