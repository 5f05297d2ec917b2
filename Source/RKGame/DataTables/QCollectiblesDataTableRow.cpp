#include "DataTables/QCollectiblesDataTableRow.h"

#include "DataTable/QDataTable.h"

IMPLEMENT_STRUCT(FQCollectiblesDataTableRow, "/Script/RKGame")

const FQCollectiblesDataTableRow* FQCollectiblesDataTableRow::GetByName(UQDataTable* table, FName rowName)
{
    if (rowName.IsNone() || !table) return nullptr;
    return table->FindRowOverride<FQCollectiblesDataTableRow>(rowName, FString(), false);
}
