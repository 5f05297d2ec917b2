// FQS_FeatsDataTableRow: one feat as data. The row name is the feat's name; its enabling, trigger
// and effect texts may carry configuration placeholders ($Name$, $Name=Default$) that a feat
// configuration set fills in. Parsing the texts into triggers and effects comes with the feats.
#pragma once

#include "Engine/DataTableRowBase.h"

class UQDataTable;

struct FQS_FeatsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_FeatsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The row of the first table [entries opt] that has the feat; null (a warning naming the tables)
    // when none has it.
    static const FQS_FeatsDataTableRow* GetByName(FName featName, const TArray<UQDataTable*>& featTables);

    FString m_enabling;
    FString m_triggers;
    FString m_effects;
};
