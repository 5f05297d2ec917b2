// FKAggregateGeom: a body's simple collision: any number of spheres, boxes, capsules and convex
// hulls, each placed in the body's local space. One element makes a plain shape, several a compound.
#pragma once

#include "Physics/BoxElem.h"
#include "Physics/ConvexElem.h"
#include "Physics/SphereElem.h"
#include "Physics/SphylElem.h"

struct FKAggregateGeom
{
    int32 GetElementCount() const { return SphereElems.Num() + BoxElems.Num() + SphylElems.Num() + ConvexElems.Num(); }
    bool IsEmpty() const { return GetElementCount() == 0; }
    void EmptyElements()
    {
        SphereElems.Reset();
        BoxElems.Reset();
        SphylElems.Reset();
        ConvexElems.Reset();
    }

    TArray<FKSphereElem> SphereElems;
    TArray<FKBoxElem> BoxElems;
    TArray<FKSphylElem> SphylElems;
    TArray<FKConvexElem> ConvexElems;
};
