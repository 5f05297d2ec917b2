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
    // when none has it, and null (an error) when that row's trigger or effect text does not nest.
    static const FQS_FeatsDataTableRow* GetByName(FName featName, const TArray<UQDataTable*>& featTables);
    // Whether the parentheses of a feat text fail to nest with its delimiters (; : |), which open a
    // level inside a parenthesis and end it at the parenthesis that closes it. True on a fault, with
    // its description in r_error.
    static bool CheckFeatStringParentheses(const FString& text, FString& r_error);

    FString m_enabling;
    FString m_triggers;
    FString m_effects;
};
