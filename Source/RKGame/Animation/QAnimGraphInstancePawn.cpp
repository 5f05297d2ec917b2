/*
 * Registers the pawn animation instance with the reflection system and exposes its status-effect
 * montage lists to the editor and the animation blueprint.
 */
#include "Animation/QAnimGraphInstancePawn.h"

#include "Animation/AnimMontage.h"

IMPLEMENT_CLASS(UQAnimGraphInstancePawn, "/Script/RKGame", CLASS_None)

void UQAnimGraphInstancePawn::DeclareReflection(FClassBuilder& c)
{
    using T = UQAnimGraphInstancePawn;
    // One flag set for all the lists: without CPF_BlueprintVisible the animation blueprint could
    // not read them.
    constexpr auto flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_burningAnimations", &T::m_burningAnimations, flags);
    c.Property("m_shockedAnimations", &T::m_shockedAnimations, flags);
    c.Property("m_pukingAnimations", &T::m_pukingAnimations, flags);
    c.Property("m_poisonTimerAnimations", &T::m_poisonTimerAnimations, flags);
    c.Property("m_pheromonesAnimations", &T::m_pheromonesAnimations, flags);
    c.Property("m_stunnedAnimations", &T::m_stunnedAnimations, flags);
    c.Property("m_explosiveAnimations", &T::m_explosiveAnimations, flags);
}
