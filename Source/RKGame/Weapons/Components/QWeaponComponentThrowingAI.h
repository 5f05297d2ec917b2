// UQWeaponComponentThrowingAI: the throwing of an AI's weapon, which may release several projectiles
// in a row from a bone of the pawn's mesh (a spitter's volley), each with its own launch velocity in
// the bone's frame.
#pragma once

#include "Weapons/Components/QWeaponComponentThrowing.h"

class UQWeaponComponentThrowingAI : public UQWeaponComponentThrowing
{
    DECLARE_CLASS(UQWeaponComponentThrowingAI, UQWeaponComponentThrowing)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // One release, or m_nrOfTimesShouldBeThrown of them m_multipleThrowingProjectileDelay apart.
    void ThrowWeapon() override;

    int32 m_nrOfTimesShouldBeThrown = 1;
    FVector m_multipleProjectileThrowStartVelocity = FVector::ZeroVector;  // in the bone's frame
    FName m_throwMultipleProjectileFromBoneName;
    float m_multipleThrowingProjectileDelay = 0.0f;
};
