#include "GUI/Marker/QHUDMarkerComponent.h"

IMPLEMENT_CLASS(UQHUDMarkerComponent, "/Script/RKGame", CLASS_None)

UQHUDMarkerComponent::UQHUDMarkerComponent(const FObjectInitializer& init) : Super(init)
{
    // replicated records name the component
    bNetAddressable = true;
    bAutoActivate = true;
}
