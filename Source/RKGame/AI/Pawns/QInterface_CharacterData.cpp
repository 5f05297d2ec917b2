/*
 * Registers the character data interface and its class with reflection.
 */
#include "AI/Pawns/QInterface_CharacterData.h"

IMPLEMENT_INTERFACE(UQInterface_CharacterData, IQInterface_CharacterData, "/Script/RKGame")
