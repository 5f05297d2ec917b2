/*
 * Exposes an area's costs and colour as editable properties and derives walkability from the
 * travel cost.
 */
#include "Navigation/NavArea.h"

#include "Navigation/NavigationTypes.h"

IMPLEMENT_CLASS(UNavArea, "/Script/Engine", CLASS_Abstract)

UNavArea::UNavArea(const FObjectInitializer& init) : Super(init) {}

void UNavArea::DeclareReflection(FClassBuilder& c)
{
    c.Property("DefaultCost", &UNavArea::DefaultCost, CPF_Edit);
    c.Property("FixedAreaEnteringCost", &UNavArea::FixedAreaEnteringCost, CPF_Edit);
    c.Property("DrawColor", &UNavArea::DrawColor, CPF_Edit);
}

bool UNavArea::IsWalkable() const
{
    // A cost equal to the limit already counts as unwalkable.
    return DefaultCost < NAV_UNWALKABLE_AREA_COST;
}
