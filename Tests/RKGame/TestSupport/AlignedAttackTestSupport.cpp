/*
 * Builds the pawn and traits for the aligned-attack tests; pawn and traits take their names from
 * the same two constants, so a lookup by name finds the right trait.
 */
#include "RKGame/TestSupport/AlignedAttackTestSupport.h"

IMPLEMENT_CLASS(UQTestAlignedAttackerTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAlignedVictimTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQAlignedAttackTestPawn, "/Script/RKGameTests", CLASS_None)

const FName AQAlignedAttackTestPawn::AttackerTraitName("AlignedAttacker");
const FName AQAlignedAttackTestPawn::VictimTraitName("AlignedVictim");

UQTestAlignedAttackerTrait::UQTestAlignedAttackerTrait(const FObjectInitializer& init) : Super(init)
{
    m_name = AQAlignedAttackTestPawn::AttackerTraitName;
}

UQTestAlignedVictimTrait::UQTestAlignedVictimTrait(const FObjectInitializer& init) : Super(init)
{
    m_name = AQAlignedAttackTestPawn::VictimTraitName;
    // A test that uses another attack name must add it here, or this victim will not support it.
    m_supportedAttacks = {FName("Stomp"), FName("AirTakedown"), FName("Backstab"), FName("Offered")};
}

AQAlignedAttackTestPawn::AQAlignedAttackTestPawn(const FObjectInitializer& init) : Super(init)
{
    // Both traits are listed, so one pawn class can play either side.
    m_traitBlueprints = {UQTestAlignedAttackerTrait::StaticClass(), UQTestAlignedVictimTrait::StaticClass()};
    m_traitAlignedAttackAttackerName = AttackerTraitName;
    m_traitAlignedAttackVictimName = VictimTraitName;
}
