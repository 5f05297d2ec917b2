/*
 * Registers the seven attack inputs; the count, EQContextAttackInput_MAX, is not in the list.
 */
#include "CoreTypes/QContextAttackInput.h"

IMPLEMENT_ENUM(EQContextAttackInput, "/Script/RKGame", PrimaryAttack, SecondaryAttack, KickAttack, FuryAttack, JumpAttack, DoubleAttack,
               InstantTrigger)
