// FQLootRequestInfo: names one loot position, by its level and its id there. Dynamic loot (positions
// the loot manager made at run time) stands under no level, by its dynamic loot id; a static position
// and dynamic loot may carry the same number.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"

class ULevel;

struct FQLootRequestInfo
{
    DECLARE_STRUCT(FQLootRequestInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    TWeakObjectPtr<ULevel> m_level;  // null: dynamic loot
    int32 m_positionID = -1;
};
