// UQSalvageComponent: salvages its owner (a pickup) when a player triggers the owner's salvage
// interaction: on the server the player's inventory gets what the item is salvaged for in this world,
// and the owner leaves the world (destroyed, or through the loot actor's picked-up handling).
#pragma once

#include "Engine/ActorComponent.h"
#include "Interaction/QInteractionType.h"

class AQPawn;
class UPrimitiveComponent;

class UQSalvageComponent : public UActorComponent
{
    DECLARE_CLASS(UQSalvageComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Server: pawn's inventory takes the salvage of the owner's item; false (and nothing changes)
    // without an inventory, an item, or anything the item is salvaged for.
    bool Salvage(AQPawn* pawn);
    // The owner's interaction reports here; only the salvage interaction counts.
    void OnOwnerInteractionTriggered(QE_InteractionType interaction, AQPawn* pawn, UPrimitiveComponent* collisionComp);

    bool m_destroyOnSalvage = true;

protected:
    void BeginPlay() override;
};
