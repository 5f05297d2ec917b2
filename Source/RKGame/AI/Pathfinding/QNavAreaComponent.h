// UQNavAreaComponent: a box a level designer places to paint a navigation area (a door, a ledge, a
// shelf) onto the mesh. The box, turned and scaled with the component, becomes an area modifier
// when the navigation gathers its input.
#pragma once

#include "Components/BoxComponent.h"
#include "CoreUObject/SubclassOf.h"
#include "Navigation/NavRelevantInterface.h"

class UNavArea;

class UQNavAreaComponent : public UBoxComponent, public INavRelevantInterface
{
    DECLARE_CLASS(UQNavAreaComponent, UBoxComponent)

public:
    explicit UQNavAreaComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Nothing for the abstract area base (the default) or the engine's walkable default area: the
    // mesh is walkable ground there anyway.
    void GetNavigationData(FNavigationRelevantData& data) const override;

    TSubclassOf<UNavArea> m_navAreaDefinition;
};
