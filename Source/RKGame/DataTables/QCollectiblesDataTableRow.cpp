/*
 * Registers the columns of a collectible row for reflection and looks a row up by name in a table
 * the caller supplies. Each column pairs a string with a member pointer, and the compiler does not
 * check that the two agree, so renaming a member means changing both.
 */
#include "DataTables/QCollectiblesDataTableRow.h"

#include "Assets/QAudioEvent.h"
#include "DataTable/QDataTable.h"
#include "Engine/StaticMesh.h"

IMPLEMENT_STRUCT(FQCollectiblesDataTableRow, "/Script/RKGame")

void FQCollectiblesDataTableRow::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_title", &FQCollectiblesDataTableRow::m_title, CPF_Edit);
    c.Property("m_details", &FQCollectiblesDataTableRow::m_details, CPF_Edit);
    c.Property("m_aspmin", &FQCollectiblesDataTableRow::m_aspmin, CPF_Edit);
    c.Property("m_aspmax", &FQCollectiblesDataTableRow::m_aspmax, CPF_Edit);
    c.Property("m_xpmin", &FQCollectiblesDataTableRow::m_xpmin, CPF_Edit);
    c.Property("m_xpmax", &FQCollectiblesDataTableRow::m_xpmax, CPF_Edit);
    c.Property("m_texture", &FQCollectiblesDataTableRow::m_texture, CPF_Edit);
    c.Property("m_mesh", &FQCollectiblesDataTableRow::m_mesh, CPF_Edit);
    c.Property("m_audio", &FQCollectiblesDataTableRow::m_audio, CPF_Edit);
}

const FQCollectiblesDataTableRow* FQCollectiblesDataTableRow::GetByName(UQDataTable* table, FName rowName)
{
    // Both tests come before the lookup because the next line dereferences table.
    if (rowName.IsNone() || !table) return nullptr;
    return table->FindRowOverride<FQCollectiblesDataTableRow>(rowName, FString(), false);
}
