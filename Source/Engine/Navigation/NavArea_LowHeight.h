// Ground under an overhang too low for the agent to stand: painted for crouching agents, not walkable
// with the default costs.
#pragma once

#include "Navigation/NavArea.h"

class UNavArea_LowHeight : public UNavArea
{
    DECLARE_CLASS(UNavArea_LowHeight, UNavArea)
public:
    explicit UNavArea_LowHeight(const FObjectInitializer& init);
};
