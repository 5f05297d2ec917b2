// UQSalvageComponent: makes its owner salvageable. It adds the salvage interaction (Y, held a second)
// to the owner's interaction component when initialised; when a player triggers it on the server, his
// inventory gets the crafting resources the world settings give for the owner's item (a pickup's item,
// else the item row named like the owner's class) and, for a weapon pickup, the rounds in its
// magazine. A player's own loot actor lies on his machine alone: there the salvage goes to the server
// as his loot at that position, and the server salvages the item of its own record.
#pragma once

#include "Engine/ActorComponent.h"
#include "Interaction/QInteractionType.h"

class AQInventory;
class AQPawn;
class UPrimitiveComponent;
class UWorld;
struct FQInvItemRepData;

class UQSalvageComponent : public UActorComponent
{
    DECLARE_CLASS(UQSalvageComponent, UActorComponent)

public:
    explicit UQSalvageComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Adds the salvage entry to the owner's interaction component (once) and listens to it.
    void InitializeComponent() override;
    // Only the salvage interaction of a player's pawn counts, and only where the owner has authority.
    void OnInteractionTriggered(QE_InteractionType interactionclass, AQPawn* pawn, UPrimitiveComponent* collisionComp);
    // Server: the pawn's inventory takes the owner's salvage; false (and nothing changes) without an
    // inventory, an item name, or anything the item is salvaged for. A pickup hands its record out
    // once; another owner stays and salvages again unless m_destroyOnSalvage. On a player's machine
    // his own loot actor is handed to his loot component, which asks the server.
    bool PerformSalvageInternal(AQPawn* pawn);

    // The item row an owner that is no pickup stands for: its class name without a trailing "_C".
    static FName GetOwnerItemName(const AActor& owner);

    enum class ESalvageResult : uint8
    {
        NoItem,        // no item name
        NotSalvaged,   // the world salvages the item into nothing
        Salvaged,
    };
    // Server: inventory takes what the world salvages a record's item into (stack times), then the
    // rounds of its magazine for a weapon; forName names the salvaged actor in the log.
    static ESalvageResult SalvageRecord(UWorld* world, AQInventory& inventory, const FQInvItemRepData& record, const FString& forName);
    // Server: inventory takes the resources of the item row (level, rarity); false when it yields nothing.
    static bool AddSalvagedResources(UWorld* world, AQInventory& inventory, FName itemName, uint32 itemLevel, uint8 itemRarity, int32 times);

    bool m_destroyOnSalvage = true;
};
