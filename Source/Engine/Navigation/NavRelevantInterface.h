// Actors and components that shape the navigation mesh beyond the level geometry implement this:
// nav modifier volumes, the game's area and link boxes, ledges that export links. The navigation
// system asks every actor of the visible levels, and each of its components, when it builds.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Navigation/NavigationRelevantData.h"

class UNavRelevantInterface : public UInterface
{
    DECLARE_CLASS(UNavRelevantInterface, UInterface)
public:
    using UInterface::UInterface;
};

class INavRelevantInterface
{
    DECLARE_INTERFACE_CLASS(INavRelevantInterface, UNavRelevantInterface)
public:
    // Appends this object's area modifiers and links, in world space.
    virtual void GetNavigationData(FNavigationRelevantData& data) const {}
    // False keeps the object out of the build for now (a switched-off area, a disabled link).
    virtual bool IsNavigationRelevant() const { return true; }
};
