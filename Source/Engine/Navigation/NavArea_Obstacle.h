// Ground agents may cross but avoid whenever there is any other way: its cost is so high that only a
// path with no alternative goes through it.
#pragma once

#include "Navigation/NavArea.h"

class UNavArea_Obstacle : public UNavArea
{
    DECLARE_CLASS(UNavArea_Obstacle, UNavArea)
public:
    explicit UNavArea_Obstacle(const FObjectInitializer& init);
};
