// What one actor or component adds to the navigation mesh beyond the level geometry: area modifiers
// (a volume painted with an area class) and navigation links, in world space. Areas are given as
// classes, because each navigation data object maps classes to its own area ids when it builds.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Transform.h"
#include "Navigation/AreaNavModifier.h"
#include "Navigation/NavigationLink.h"

class UClass;

struct FNavigationRelevantData
{
    struct FAreaModifierEntry
    {
        FAreaNavModifier Shape;  // its AreaId is ignored: the class decides
        UClass* AreaClass = nullptr;
    };
    struct FLinkEntry
    {
        FNavigationLink Link;  // its AreaId is ignored when AreaClass is set
        UClass* AreaClass = nullptr;
    };

    TArray<FAreaModifierEntry> AreaModifiers;
    TArray<FLinkEntry> Links;

    void AddAreaModifier(const FAreaNavModifier& shape, UClass* areaClass) { AreaModifiers.Add({shape, areaClass}); }
    void AddLink(const FNavigationLink& link, UClass* areaClass = nullptr) { Links.Add({link, areaClass}); }
    // Links given in the placement's space, added with their ends in world space.
    void AddLinks(const TArray<FNavigationLink>& localLinks, const FTransform& placement, UClass* areaClass = nullptr)
    {
        for (const FNavigationLink& link : localLinks)
        {
            FNavigationLink world = link;
            world.Left = placement.TransformPosition(link.Left);
            world.Right = placement.TransformPosition(link.Right);
            AddLink(world, areaClass);
        }
    }
    bool IsEmpty() const { return AreaModifiers.Num() == 0 && Links.Num() == 0; }
};
