// FQInvItemRepArray: a list of item records as it travels to a client (a container's contents).
#pragma once

#include "Inventory/QInvItemRepData.h"

struct FQInvItemRepArray
{
    DECLARE_STRUCT(FQInvItemRepArray)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQInvItemRepData> m_items;
};
