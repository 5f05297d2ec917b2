// The sample map's trading props at the crossing, and the money and price of the sample world.
//
// UBP_SampleAspItem (/Script/RKGameContent.BP_SampleAspItem): the sample world's money (ASP), one
// stack; the world settings name it as the money item.
// UBP_SampleKeepsakeItem: a soul-bound keepsake that no merchant buys.
// ABP_SampleChest (/Game/Blueprints/World/BP_SampleChest): a chest (SM_SampleCrate) whose item container
// keeps each player's own contents; holding X at it opens the trading screen.
// ABP_SampleMerchant (/Game/Blueprints/World/BP_SampleMerchant): a trader at a stall with an unsafe
// merchant that restocks bought items after a minute; holding X at him opens his trading screen, and
// on the server his first opening for a player fills that player's stock (UBP_SampleMerchantStock).
#pragma once

#include "Engine/Actor.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QMerchantComponent.h"

class UBoxComponent;
class UQInteractionComponent;
class UQItemContainerComponent;
class UQItemContainerComponentBase;
class UStaticMeshComponent;

class UBP_SampleAspItem : public UQInventoryItem
{
    DECLARE_CLASS(UBP_SampleAspItem, UQInventoryItem)

public:
    explicit UBP_SampleAspItem(const FObjectInitializer& init);
};

class UBP_SampleKeepsakeItem : public UQInventoryItem
{
    DECLARE_CLASS(UBP_SampleKeepsakeItem, UQInventoryItem)

public:
    explicit UBP_SampleKeepsakeItem(const FObjectInitializer& init);
};

// The stall's stock: what the trader offers at the player's level.
class UBP_SampleMerchantStock : public UQMerchantComponent
{
    DECLARE_CLASS(UBP_SampleMerchantStock, UQMerchantComponent)

public:
    explicit UBP_SampleMerchantStock(const FObjectInitializer& init);
    bool RestockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level) override;

    static constexpr int32 RifleRounds = 60;  // one slot of rifle rounds
};

// What the chest and the trader share: a box the interaction sensor finds, the hold-X interaction,
// and the container that the interaction opens for the player on every machine.
class ABP_SampleTradingProp : public AActor, public IQInterface_Interact
{
    DECLARE_CLASS(ABP_SampleTradingProp, AActor)

public:
    explicit ABP_SampleTradingProp(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void BeginPlay() override;
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override;

    virtual UQItemContainerComponentBase* GetContainer() const { return nullptr; }

    static constexpr const char* MeshPath = "/Game/Meshes/World/SM_SampleCrate";

    UStaticMeshComponent* m_mesh = nullptr;
    UBoxComponent* m_interactionBox = nullptr;
    UQInteractionComponent* m_interactionComponent = nullptr;
};

class ABP_SampleChest : public ABP_SampleTradingProp
{
    DECLARE_CLASS(ABP_SampleChest, ABP_SampleTradingProp)

public:
    explicit ABP_SampleChest(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    UQItemContainerComponentBase* GetContainer() const override;

    UQItemContainerComponent* m_container = nullptr;
};

class ABP_SampleMerchant : public ABP_SampleTradingProp
{
    DECLARE_CLASS(ABP_SampleMerchant, ABP_SampleTradingProp)

public:
    explicit ABP_SampleMerchant(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    UQItemContainerComponentBase* GetContainer() const override;

    UBP_SampleMerchantStock* m_merchant = nullptr;
};
