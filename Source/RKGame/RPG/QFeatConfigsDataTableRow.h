// FQS_FeatConfigsDataTableRow: one configuration of a feat-configuration table. The row name is the
// configuration's name; m_value is a fixed value (a number or any text) or a range "min:max" that
// generation draws from.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQS_FeatConfigsDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_FeatConfigsDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString m_value;
};
