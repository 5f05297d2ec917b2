// No ground at all: volumes of this area cut holes in the mesh at build time, and agents keep their
// radius from the cut as from a wall. It never appears on a polygon.
#pragma once

#include "Navigation/NavArea.h"

class UNavArea_Null : public UNavArea
{
    DECLARE_CLASS(UNavArea_Null, UNavArea)
public:
    explicit UNavArea_Null(const FObjectInitializer& init);
};
