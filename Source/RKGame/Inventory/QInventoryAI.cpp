/*
 * Registers the class; its constructor clears three network flags after the base constructor.
 */
#include "Inventory/QInventoryAI.h"

IMPLEMENT_CLASS(AQInventoryAI, "/Script/RKGame", CLASS_None)

AQInventoryAI::AQInventoryAI(const FObjectInitializer& init) : Super(init)
{
    bReplicates = false;
    bNetLoadOnClient = false;
    bAlwaysRelevant = false;
}
