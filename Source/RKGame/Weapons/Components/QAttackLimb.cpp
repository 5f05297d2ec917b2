/*
 * Registers the limb values by which melee arc lists are chosen.
 */
#include "Weapons/Components/QAttackLimb.h"

IMPLEMENT_ENUM(EQAttackLimb, "/Script/RKGame", EQAttackLimb::RightArm, EQAttackLimb::LeftArm, EQAttackLimb::NoArms)
