/*
 * Registers the loot override items and their array, and passes an arriving override on to the
 * first local player's loot manager component.
 */
#include "Loot/LootPropertyOverrideRepArray.h"

#include "Engine/Level.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "PlayerController/QPlayerController.h"

IMPLEMENT_STRUCT(FQLootPropertyOverride, "/Script/RKGame")
IMPLEMENT_STRUCT(FLootPropertyOverrideRepArray, "/Script/RKGame")

void FQLootPropertyOverride::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_level", &FQLootPropertyOverride::m_level);
    c.Property("m_positionIndex", &FQLootPropertyOverride::m_positionIndex);
    c.Property("m_physicaliseLoot", &FQLootPropertyOverride::m_physicaliseLoot);
    c.Property("m_initialVelocity", &FQLootPropertyOverride::m_initialVelocity);
    c.Property("m_initialAngularVelocity", &FQLootPropertyOverride::m_initialAngularVelocity);
}

void FLootPropertyOverrideRepArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_items", &FLootPropertyOverrideRepArray::m_items);
}

void FQLootPropertyOverride::ApplyOverride()
{
    // The level is held weakly, so it can be gone or unresolved on this machine; the override then
    // has nothing to act on.
    ULevel* level = m_level.Get();
    if (!level) return;
    AQPlayerController* player = Cast<AQPlayerController>(UQKismetFunctionLibrary::GetFirstLocalPlayerController(level));
    // Only the level and the position index are handed over, not this item's velocities or flag.
    if (player && player->m_playerLootManagerComp) player->m_playerLootManagerComp->UpdateLootProperties(level, m_positionIndex);
}
