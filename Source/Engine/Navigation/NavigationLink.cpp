/*
 * Registers the link struct and its direction enum with the reflection system, so that a link's
 * fields can be reached by name and edited.
 */
#include "Navigation/NavigationLink.h"

IMPLEMENT_STRUCT(FNavigationLink, "/Script/Engine")

// A namespaced enum: the macro cannot paste its name, so this is the macro written out.
UEnum* TEnumRegistration<ENavLinkDirection::Type>::Get()
{
    // The function-local static registers the enum on the first call; later calls get the same
    // pointer.
    static UEnum* const e = [] {
        // Names and values pair up by position, so this array, the name string and the count of 3
        // must change together.
        const int64 values[] = {ENavLinkDirection::BothWays, ENavLinkDirection::LeftToRight, ENavLinkDirection::RightToLeft};
        return UE::Private::RegisterNativeEnum("ENavLinkDirection", "/Script/Engine", "BothWays, LeftToRight, RightToLeft", values, 3, true);
    }();
    return e;
}
// Get is called only for its registration; an enum has no class to hand back.
static const UE::Private::FAutoRegisterClass GAutoRegisterNavLinkDirection([]() -> UClass* {
    TEnumRegistration<ENavLinkDirection::Type>::Get();
    return nullptr;
});

void FNavigationLink::DeclareReflection(FClassBuilder& c)
{
    c.Property("Left", &FNavigationLink::Left, CPF_Edit);
    c.Property("Right", &FNavigationLink::Right, CPF_Edit);
    c.Property("Direction", &FNavigationLink::Direction, CPF_Edit);
    c.Property("SnapRadius", &FNavigationLink::SnapRadius, CPF_Edit);
    c.Property("AreaId", &FNavigationLink::AreaId, CPF_Edit);
    c.Property("PolyFlags", &FNavigationLink::PolyFlags, CPF_Edit);
    c.Property("UserId", &FNavigationLink::UserId, CPF_Edit);
    c.Property("LeftProjectHeight", &FNavigationLink::LeftProjectHeight, CPF_Edit);
}
