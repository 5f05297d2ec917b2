/*
 * Hands the enumerator names of the four collision enums to the reflection layer under
 * "/Script/Engine". Three go through IMPLEMENT_ENUM, while the namespaced ECollisionEnabled has a
 * written-out Get() and a static registration object that calls it. The lists here are separate
 * from the enum definitions in the header, so a new enumerator has to be entered in both.
 */
#include "Physics/EngineTypes.h"

IMPLEMENT_ENUM(ECollisionChannel, "/Script/Engine", ECC_WorldStatic, ECC_WorldDynamic, ECC_Pawn, ECC_Visibility, ECC_Camera, ECC_PhysicsBody, ECC_Vehicle, ECC_Destructible, ECC_EngineTraceChannel1, ECC_EngineTraceChannel2, ECC_EngineTraceChannel3, ECC_EngineTraceChannel4, ECC_EngineTraceChannel5, ECC_EngineTraceChannel6, ECC_GameTraceChannel1, ECC_GameTraceChannel2, ECC_GameTraceChannel3, ECC_GameTraceChannel4, ECC_GameTraceChannel5, ECC_GameTraceChannel6, ECC_GameTraceChannel7, ECC_GameTraceChannel8, ECC_GameTraceChannel9, ECC_GameTraceChannel10, ECC_GameTraceChannel11, ECC_GameTraceChannel12, ECC_GameTraceChannel13, ECC_GameTraceChannel14, ECC_GameTraceChannel15, ECC_GameTraceChannel16, ECC_GameTraceChannel17, ECC_GameTraceChannel18, ECC_OverlapAll_Deprecated, ECC_MAX)
IMPLEMENT_ENUM(ECollisionResponse, "/Script/Engine", ECR_Ignore, ECR_Overlap, ECR_Block, ECR_MAX)

// A namespaced enum: the macro cannot paste its name, so this is the macro written out.
UEnum* TEnumRegistration<ECollisionEnabled::Type>::Get()
{
    // The lambda runs on the first call only; later calls return the stored pointer, so the enum
    // is registered once.
    static UEnum* const e = [] {
        const int64 values[] = {ECollisionEnabled::NoCollision, ECollisionEnabled::QueryOnly, ECollisionEnabled::PhysicsOnly,
                                ECollisionEnabled::QueryAndPhysics};
        // Names pair with values[] by position, and 4 is the length of both: an added enumerator
        // needs the same place in each list and a higher count.
        return UE::Private::RegisterNativeEnum("ECollisionEnabled", "/Script/Engine", "NoCollision, QueryOnly, PhysicsOnly, QueryAndPhysics",
                                               values, 4, true);
    }();
    return e;
}
// Get() is called here for its side effect; the lambda returns nullptr because an enum has no
// UClass to hand back.
static const UE::Private::FAutoRegisterClass GAutoRegisterCollisionEnabled([]() -> UClass* {
    TEnumRegistration<ECollisionEnabled::Type>::Get();
    return nullptr;
});
IMPLEMENT_ENUM(EPhysicalSurface, "/Script/Engine", SurfaceType_Default, SurfaceType1, SurfaceType2, SurfaceType3, SurfaceType4, SurfaceType5, SurfaceType6, SurfaceType7, SurfaceType8, SurfaceType9, SurfaceType10, SurfaceType11, SurfaceType12, SurfaceType13, SurfaceType14, SurfaceType15, SurfaceType16, SurfaceType17, SurfaceType18, SurfaceType19, SurfaceType20, SurfaceType21, SurfaceType22, SurfaceType23, SurfaceType24, SurfaceType25, SurfaceType26, SurfaceType27, SurfaceType28, SurfaceType29, SurfaceType30, SurfaceType31, SurfaceType32, SurfaceType33, SurfaceType34, SurfaceType35, SurfaceType36, SurfaceType37, SurfaceType38, SurfaceType39, SurfaceType40, SurfaceType41, SurfaceType42, SurfaceType43, SurfaceType44, SurfaceType45, SurfaceType46, SurfaceType47, SurfaceType48, SurfaceType49, SurfaceType50, SurfaceType51, SurfaceType52, SurfaceType53, SurfaceType54, SurfaceType55, SurfaceType56, SurfaceType57, SurfaceType58, SurfaceType59, SurfaceType60, SurfaceType61, SurfaceType62, SurfaceType_Max)
