/*
 * Registers the managed loot interface and supplies its default definition maker, which answers at
 * once with an empty definition.
 */
#include "Loot/QInterface_ManagedLoot.h"

#include "Loot/QLootDefinition.h"

IMPLEMENT_INTERFACE(UQInterface_ManagedLoot, IQInterface_ManagedLoot, "/Script/RKGame")

void IQInterface_ManagedLoot::GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback)
{
    callback.ExecuteIfBound(FQLootDefinition());
}
