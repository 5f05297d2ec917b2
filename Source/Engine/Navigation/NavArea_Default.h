// Plain walkable ground: what every polygon is unless something paints it. Its area id is 0.
#pragma once

#include "Navigation/NavArea.h"

class UNavArea_Default : public UNavArea
{
    DECLARE_CLASS(UNavArea_Default, UNavArea)
public:
    explicit UNavArea_Default(const FObjectInitializer& init);
};
