// UQCharacterClassComponent: the character class of a pawn (Berserker, Speeder, ...). So far the
// class name; what a class changes comes with the RPG progression.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"

struct FQPlayerCharacterClassData;

// A different class was applied on this machine.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnCharacterClassChanged);

class UQCharacterClassComponent : public UActorComponent
{
    DECLARE_CLASS(UQCharacterClassComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Applies the class here; OnClassChanged when it differs from the applied one.
    virtual void SetCurrentClass(FName className);
    FName GetAppliedClass() const { return m_appliedClass; }
    // The data record of the applied class; null when the class is not in the component's list (the
    // base component keeps none).
    virtual const FQPlayerCharacterClassData* GetAppliedClassData() const { return nullptr; }
    // Whether the class skill is held.
    bool HasSkill(FName skillName) const { return m_skillsAdded.Contains(skillName); }

    // The class's character mesh is on the pawn (what waits for the mesh listens here).
    FSimpleMulticastDelegate OnMeshSet;

    FName m_appliedClass;         // the class applied on this machine; none when none is
    TArray<FName> m_skillsAdded;  // the class skills held, in the order added
    FQOnCharacterClassChanged OnClassChanged;
};
