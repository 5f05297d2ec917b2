// UQNavLinkComponent: a box that carries navigation links (jumps, drops, climbs the voxel build can
// not see). Each link's ends are given in the component's space and reach the mesh in world space.
#pragma once

#include "Components/BoxComponent.h"
#include "Navigation/NavRelevantInterface.h"
#include "Navigation/NavigationLink.h"

class UQNavLinkComponent : public UBoxComponent, public INavRelevantInterface
{
    DECLARE_CLASS(UQNavLinkComponent, UBoxComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    void GetNavigationData(FNavigationRelevantData& data) const override;

    TArray<FNavigationLink> m_navLinks;  // ends in component space; editable
};
