#include "RPG/QFeatsDataTableRow.h"

#include "DataTable/QDataTable.h"
#include "RPG/QFeatsComponent.h"

IMPLEMENT_STRUCT(FQS_FeatsDataTableRow, "/Script/RKGame")

void FQS_FeatsDataTableRow::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_FeatsDataTableRow;
    c.Property("m_enabling", &T::m_enabling, CPF_Edit);
    c.Property("m_triggers", &T::m_triggers, CPF_Edit);
    c.Property("m_effects", &T::m_effects, CPF_Edit);
}

const FQS_FeatsDataTableRow* FQS_FeatsDataTableRow::GetByName(FName featName, const TArray<UQDataTable*>& featTables)
{
    for (UQDataTable* table : featTables)
    {
        if (!table) continue;
        if (const FQS_FeatsDataTableRow* row = table->FindRowOverride<FQS_FeatsDataTableRow>(featName, FString(), false)) return row;
    }
    FString tableNames;
    for (const UQDataTable* table : featTables) tableNames += (table ? table->GetName() : FString("None")) + "; ";
    UE_LOG(LogQFeat, Warning, "FQS_FeatsDataTableRow::GetByName() no data row found for name: %s in datatables %s", *featName.ToString(), *tableNames);
    return nullptr;
}
