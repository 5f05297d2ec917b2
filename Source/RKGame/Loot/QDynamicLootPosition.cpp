/*
 * Registers the members that a dynamic loot position adds to the placed one.
 */
#include "Loot/QDynamicLootPosition.h"

#include "PlayerController/QPlayerController.h"

IMPLEMENT_STRUCT(FQDynamicLootPosition, "/Script/RKGame")

void FQDynamicLootPosition::DeclareReflection(FClassBuilder& c)
{
    using T = FQDynamicLootPosition;
    // A new member meant for the server alone needs this flag too; without it, it would be
    // replicated.
    c.Property("m_lootSource", &T::m_lootSource, CPF_NotReplicated);
    c.Property("m_lootRarity", &T::m_lootRarity, CPF_NotReplicated);
    c.Property("m_removalTimeout", &T::m_removalTimeout, CPF_NotReplicated);
    c.Property("m_onlyOneItem", &T::m_onlyOneItem, CPF_NotReplicated);
    c.Property("m_playSFXOnSpawn", &T::m_playSFXOnSpawn);
    c.Property("m_onlyForPlayers", &T::m_onlyForPlayers, CPF_NotReplicated);
}
