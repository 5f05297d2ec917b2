// UQWeaponComponentAIAttackSelection: how an AI picks its melee attacks with this weapon. So far it
// stores itself on the weapon where the weapon has authority and is told its AI owner; the attack
// rows and the choice come with the AI attack selection.
#pragma once

#include "Weapons/Components/QWeaponComponent.h"

class AQPawnAI;

class UQWeaponComponentAIAttackSelection : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentAIAttackSelection, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c) {}

    void RegisterOnWeapon() override;
    // The weapon's new AI owner: the attacks for it are set up with the AI attack selection.
    virtual void InitForAIOwner(AQPawnAI* ownerPawnAI) { m_aiOwner = ownerPawnAI; }
    AQPawnAI* GetAIOwner() const { return m_aiOwner.Get(); }

private:
    TWeakObjectPtr<AQPawnAI> m_aiOwner;
};
