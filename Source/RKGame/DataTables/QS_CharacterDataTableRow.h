// FQS_CharacterDataTableRow: one AI character's row of settings. So far the experience a kill of the
// character is worth; the AI areas add the rest of the row.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQS_CharacterDataTableRow : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQS_CharacterDataTableRow, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_xpValue = 0.0f;  // base experience of a kill, before level scaling
};
