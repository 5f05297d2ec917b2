// UQTrait_AlignedMeleeAttack_Attacker: the attacker side of an aligned attack (a paired melee move):
// the attacker walks to a spot fixed relative to the victim and both play matching animations. The
// pawn checks that its trait under the attacker name is of this class and starts it on the server;
// the walk is the interaction approach of its base; the attack itself comes with the trait system.
#pragma once

#include "Trait/QTrait_Interaction.h"

class AQPawn;
class AQWeapon;
class UQAlignedMeleeAttack;

class UQTrait_AlignedMeleeAttack_Attacker : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_AlignedMeleeAttack_Attacker, UQTrait_Interaction)

public:
    explicit UQTrait_AlignedMeleeAttack_Attacker(const FObjectInitializer& init);

    // Where the attacker must stand and face for the attack on the victim. With the attack's attacker
    // socket (found on the attacker's mesh): so that it meets the victim's socket (or the victim's
    // root), facing the victim when m_rotateAttackerToVictim, else keeping its own yaw. Without: on
    // the flat line from the victim toward the attacker, at the sum of both scaled capsule radii,
    // facing the victim, at the attacker's height.
    static void GetMovementTargetForAttack(const UQAlignedMeleeAttack* attack, const AQPawn* attacker, const AQPawn* victim,
                                           FVector& outLocation, FRotator& outRotation);
    // The server starts the attacker side itself, after its own checks of ServerDoAlignedAttack*; a
    // client's direct start is refused.
    bool AcceptClientStart(const FQS_TraitExecutionData& data) override;
    // Running, it involves its victim as well as what its records name.
    bool InteractsWithPawn(const AQPawn* other) const override;
    // Builds the execution record (victim, its transform, the attack) and activates the trait.
    virtual bool StartAlignedAttack(TSubclassOf<UQAlignedMeleeAttack> attackBP, AQPawn* victim, FVector victimLocation, FRotator victimRotation);
    virtual bool StartAlignedAttack(FName attackName, AQPawn* victim, AQWeapon* weapon, FVector victimLocation, FRotator victimRotation);

    // What the last start asked for (the record's fields come with the trait system).
    TSubclassOf<UQAlignedMeleeAttack> m_lastAttackClass;
    FName m_lastAttackName;
    AQPawn* m_lastVictim = nullptr;
    FVector m_lastVictimLocation = FVector::ZeroVector;
    FRotator m_lastVictimRotation = FRotator::ZeroRotator;
    int32 m_startRequests = 0;
};
