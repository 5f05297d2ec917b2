// FQLootRequestInfo: names one loot position, by its level and its id there. Dynamic loot (positions
// the loot manager made at run time) stands under no level, by its dynamic loot id.
#pragma once

#include "CoreUObject/CoreUObject.h"

class ULevel;

struct FQLootRequestInfo
{
    DECLARE_STRUCT(FQLootRequestInfo)
public:
    static void DeclareReflection(FClassBuilder& c);

    ULevel* m_level = nullptr;
    int32 m_positionID = -1;
};
