// The contract of the actors that mark a struggle's aiming target on the grabbed player's screen (one
// per target area, spawned by the player's struggle trait). The trait shows and hides them with the
// target and tells them whether an attack is possible now (the aim is on the target); what they look
// like is content.
//
// Callers go through the static Execute_ functions: they skip objects that do not implement the
// interface. The native bodies do nothing.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInterface_QTETarget : public UInterface
{
    DECLARE_CLASS(UQInterface_QTETarget, UInterface)
public:
    using UInterface::UInterface;
    static void DeclareReflection(FClassBuilder& c);

    // Whether object [opt] implements the interface.
    static bool Implements(const UObject* object);

    static void Execute_Show(UObject* object);
    static void Execute_Hide(UObject* object);
    static void Execute_SetIsAttackPossible(UObject* object, bool isAttackPossible);
};

class IQInterface_QTETarget
{
    DECLARE_INTERFACE_CLASS(IQInterface_QTETarget, UQInterface_QTETarget)
public:
    // Script: the target shows (the struggle's idle with the target active and visible).
    virtual void Show() {}
    // Script: the target hides.
    virtual void Hide() {}
    // Script: the aim entered (true) or left (false) the target.
    virtual void SetIsAttackPossible(bool isAttackPossible) {}
};
