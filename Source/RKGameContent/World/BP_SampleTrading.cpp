/*
 * Gives the sample map a chest and a trader that open a trading screen on a held key, with the
 * items and stock behind them. The shared prop builds the mesh, the box and the interaction; each
 * derived prop adds its own container and hands it out through GetContainer. A completed hold
 * makes the shared handler fetch that container and open it for the player, so the handler needs
 * no knowledge of which prop it is.
 */
#include "World/BP_SampleTrading.h"

#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/StaticMesh.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/BP_SampleInventory.h"
#include "Inventory/QItemContainerComponent.h"
#include "Pawn/QPawn.h"
#include "World/SampleInteractionProp.h"
#include "PlayerController/QPlayerController.h"
#include "Weapons/BP_SampleAxe.h"

// The Script path names the native class; the registrations tie the chest and the trader to the
// blueprint paths that content uses for them.
IMPLEMENT_CLASS(UBP_SampleAspItem, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleKeepsakeItem, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(UBP_SampleMerchantStock, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(ABP_SampleTradingProp, "/Script/RKGameContent", CLASS_None)
IMPLEMENT_CLASS(ABP_SampleChest, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleChest, "/Game/Blueprints/World/BP_SampleChest")
IMPLEMENT_CLASS(ABP_SampleMerchant, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleMerchant, "/Game/Blueprints/World/BP_SampleMerchant")

UBP_SampleAspItem::UBP_SampleAspItem(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
}

UBP_SampleKeepsakeItem::UBP_SampleKeepsakeItem(const FObjectInitializer& init) : Super(init)
{
    m_isSoulbound = true;
}

UBP_SampleMerchantStock::UBP_SampleMerchantStock(const FObjectInitializer& init) : Super(init)
{
    m_type = QMST_Unsafe;
    m_isOpen = true;
    m_restockMode = QMRM_Automatic;
    m_itemRestockTime = 60.0f;
    m_defaultSellingArbitragePercent = 10.0f;
    m_defaultBuyingArbitragePercent = 20.0f;
}

// Answers true if every offer went in. A level other than QMSL_Equal also answers true, with
// nothing added: having no goods there is not a failure. Without a player or authority it answers
// false before any item is created.
bool UBP_SampleMerchantStock::RestockForPlayerAtLevel(AQPlayerController* player, EQMerchantSlotLevel level)
{
    if (!player || !HasOwnerAuthority()) return false;
    // the stall sells at the player's own level only: rifle rounds and an axe
    if (level != QMSL_Equal) return true;
    bool stocked = true;
    for (const TPair<UClass*, int32>& offer : {TPair<UClass*, int32>(UBP_SampleRifleAmmoItem::StaticClass(), RifleRounds),
                                               TPair<UClass*, int32>(UBP_SampleAxeItem::StaticClass(), 1)})
    {
        UQInventoryItem* item = NewObject<UQInventoryItem>(this, offer.Key);
        // The call stands left of && so that a refused first offer does not skip the second. If
        // the rounds are refused and the axe goes in, stocked ends as true && false: the method
        // answers false with the axe still added.
        stocked = AddMerchantItem(player, item, level, offer.Value) && stocked;
        // The item serves only to make the offer and is discarded whether or not it was accepted,
        // so the stock must not depend on this object afterwards.
        item->MarkPendingKill();
    }
    return stocked;
}

// ---------------------------------------------------------------------------------------------
// the props
// ---------------------------------------------------------------------------------------------
ABP_SampleTradingProp::ABP_SampleTradingProp(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    m_mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    RootComponent = m_mesh;
    m_interactionBox = CreateDefaultSubobject<UBoxComponent>("InteractionBox");
    // Needs m_mesh to exist, as the box is attached to it. A half size of 40 raised by 40 spans
    // relative heights 0 to 80.
    SampleInteractionProp::SetUpInteractionBox(*m_interactionBox, m_mesh);
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
    // Held for one second. The helper sets the type QICT_CustomInteraction_A, which
    // ReceiveInteractionTriggeredByPlayer tests for; the two must stay the same.
    m_interactionComponent->m_interactions.Add(SampleInteractionProp::PlayersHoldX("open", 1.0f));
}

void ABP_SampleTradingProp::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_mesh", &ABP_SampleTradingProp::m_mesh, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionBox", &ABP_SampleTradingProp::m_interactionBox, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionComponent", &ABP_SampleTradingProp::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
}

void ABP_SampleTradingProp::BeginPlay()
{
    Super::BeginPlay();
    // A mesh already set on the component is kept; the crate is the fallback.
    if (!m_mesh->GetStaticMesh()) m_mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
}

void ABP_SampleTradingProp::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn,
                                                                 UPrimitiveComponent* collisionComp)
{
    // on the server the container prepares the player's contents, on his machine the screen opens
    UQItemContainerComponentBase* container = GetContainer();
    // Stays null for a missing pawn, a pawn without a controller or one whose controller is not a
    // player's, and the interaction is then ignored.
    AQPlayerController* player = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (interaction == QICT_CustomInteraction_A && container && player) container->OpenTradingMenu(player);
}

ABP_SampleChest::ABP_SampleChest(const FObjectInitializer& init) : Super(init)
{
    m_container = CreateDefaultSubobject<UQItemContainerComponent>("Container");
    m_container->m_uiType = EQMerchantTypes::Trunk;
}

void ABP_SampleChest::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_container", &ABP_SampleChest::m_container, CPF_Edit | CPF_InstancedReference);
}

UQItemContainerComponentBase* ABP_SampleChest::GetContainer() const
{
    return m_container;
}

ABP_SampleMerchant::ABP_SampleMerchant(const FObjectInitializer& init) : Super(init)
{
    m_merchant = CreateDefaultSubobject<UBP_SampleMerchantStock>("Merchant");
    m_merchant->m_uiType = EQMerchantTypes::Merchant;
}

void ABP_SampleMerchant::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_merchant", &ABP_SampleMerchant::m_merchant, CPF_Edit | CPF_InstancedReference);
}

UQItemContainerComponentBase* ABP_SampleMerchant::GetContainer() const
{
    return m_merchant;
}
