// UQMovementComp_Character: the game's character movement. Beside the engine's walking, falling and
// crouching it knows whether the pawn sprints or does an evade jump, which accuracy, pawn conditions
// and footstep noise read. Sprinting and evading themselves come with the pawn components.
#pragma once

#include "GameFramework/CharacterMovementComponent.h"

class UQMovementComp_Character : public UCharacterMovementComponent
{
    DECLARE_CLASS(UQMovementComp_Character, UCharacterMovementComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool IsSprinting() const { return m_isSprinting; }
    // Makes the sprint footstep noise at its retrigger delay; the AI's hearing takes it up. Counts the
    // requests until the noise system arrives.
    void TryMakeSprintingFootstepNoise()
    {
        if (m_isSprinting) ++m_sprintFootstepRequests;
    }

    bool m_isSprinting = false;
    bool m_isDoingEvadeJump = false;
    int32 m_sprintFootstepRequests = 0;  // sprinting footsteps asked for
};
