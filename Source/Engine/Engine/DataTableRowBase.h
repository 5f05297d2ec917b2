// FTableRowBase: the base of every data-table row structure. It carries nothing: rows are plain
// reflected structures, built, copied and destroyed through their struct ops, so the base stays plain
// too (no virtual functions) and a row of any derived type is laid out from its first byte.
//
//   struct FQItemPoolTableRow : public FTableRowBase
//   {
//       DECLARE_STRUCT_DERIVED(FQItemPoolTableRow, FTableRowBase)
//   public:
//       static void DeclareReflection(FClassBuilder& c);
//       void PostSerialize(const FArchive& ar);   // optional: runs after a row is read
//       ...
//   };
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FTableRowBase
{
    DECLARE_STRUCT(FTableRowBase)
};
