// UQCharacterClassComponent: the character class of a pawn (Berserker, Speeder, ...). So far the
// class name; what a class changes comes with the RPG progression.
#pragma once

#include "Engine/ActorComponent.h"

class UQCharacterClassComponent : public UActorComponent
{
    DECLARE_CLASS(UQCharacterClassComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    virtual void SetCurrentClass(FName className) { m_appliedClass = className; }
    FName GetAppliedClass() const { return m_appliedClass; }

    FName m_appliedClass;  // the class applied on this machine; none when none is
};
