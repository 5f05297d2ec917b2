// What the aligned-attack tests share: a pawn carrying both sides of the pair (an attacker trait that
// counts the starts it accepted, a victim trait that takes the tests' attacks) and a team the test may set.
#pragma once

#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Weapons/QAlignedMeleeAttack.h"

class UQTestAlignedAttackerTrait : public UQTrait_AlignedMeleeAttack_Attacker
{
    DECLARE_CLASS(UQTestAlignedAttackerTrait, UQTrait_AlignedMeleeAttack_Attacker)

public:
    explicit UQTestAlignedAttackerTrait(const FObjectInitializer& init);
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        ActivatedTrait();
        if (m_state == QTS_Started) ++m_acceptedStarts;
    }
    // The attack's class as the start record names it (by class), or the class of the weapon's attack.
    UClass* StartedAttackClass() const { return m_currentAttackData ? m_currentAttackData->GetClass() : nullptr; }

    int32 m_acceptedStarts = 0;  // activations that ran
};

// Takes the tests' attacks "Stomp", "AirTakedown", "Backstab" and "Offered"; any other name is
// unsupported.
class UQTestAlignedVictimTrait : public UQTrait_AlignedMeleeAttack_Victim
{
    DECLARE_CLASS(UQTestAlignedVictimTrait, UQTrait_AlignedMeleeAttack_Victim)

public:
    explicit UQTestAlignedVictimTrait(const FObjectInitializer& init);
};

class AQAlignedAttackTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQAlignedAttackTestPawn, AQTestPawn)

public:
    static const FName AttackerTraitName;  // "AlignedAttacker"
    static const FName VictimTraitName;    // "AlignedVictim"

    explicit AQAlignedAttackTestPawn(const FObjectInitializer& init);
    QE_TeamIndex GetTeamIndex() const override { return m_testTeam == QTI_NoTeam ? Super::GetTeamIndex() : m_testTeam; }
    UQTestAlignedAttackerTrait* AttackerTrait() const { return Cast<UQTestAlignedAttackerTrait>(GetTraitByName(AttackerTraitName)); }
    UQTrait* VictimTrait() const { return GetTraitByName(VictimTraitName); }

    QE_TeamIndex m_testTeam = QTI_NoTeam;  // QTI_NoTeam: the player state's team
};
