// FQS_SpawningPriorityDataTableRow: how many AI of one spawning priority may be alive at once; rows are
// named after EQSpawningPriority ("Generic", "Horde").
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQS_SpawningPriorityDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_SpawningPriorityDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    int32 m_capacity = 0;
};
