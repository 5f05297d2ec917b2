/*
 * Registers the travel point's editable icon and its script-callable functions; the behaviour
 * itself is inline in the header, and the visibility flag is reachable only through functions.
 */
#include "Actor/QMapTravelActor.h"

IMPLEMENT_CLASS(AQMapTravelActor, "/Script/RKGame", CLASS_None)

void AQMapTravelActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_markerIcon", &AQMapTravelActor::m_markerIcon, CPF_Edit);
    c.Function("Setup", &AQMapTravelActor::Setup);
    c.Function("SetMarkerIcon", &AQMapTravelActor::SetMarkerIcon);
    c.Function("SetVisibleOnMap", &AQMapTravelActor::SetVisibleOnMap);
    c.Function("IsVisibleOnMap", &AQMapTravelActor::IsVisibleOnMap);
}
