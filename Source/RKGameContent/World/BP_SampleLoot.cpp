/*
 * Configures three kinds of placed loot around fixed asset paths, each with a reset component. The
 * position and the shelf leave looting to their base classes, whereas the crate handles it itself:
 * a player's interaction passes the pawn's inventory to the loot container on the authority. A
 * request from the crate's reset component leads to ResetLoot, which resets that container. The
 * shelf and the crate load their default mesh after construction, and then just if none is set.
 */
#include "World/BP_SampleLoot.h"

#include "Components/BoxComponent.h"
#include "Components/QResetGameplayComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/StaticMesh.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/QInventory.h"
#include "Loot/QSimpleLootContainerComponent.h"
#include "Pawn/QPawn.h"
#include "World/SampleInteractionProp.h"

IMPLEMENT_CLASS(ABP_SampleLootPosition, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleLootPosition, "/Game/Blueprints/World/BP_SampleLootPosition")
IMPLEMENT_CLASS(ABP_SampleLootShelf, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleLootShelf, "/Game/Blueprints/World/BP_SampleLootShelf")
IMPLEMENT_CLASS(ABP_SampleLootCrate, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleLootCrate, "/Game/Blueprints/World/BP_SampleLootCrate")

ABP_SampleLootPosition::ABP_SampleLootPosition(const FObjectInitializer& init) : Super(init)
{
    // The path is kept as a soft reference, so constructing the actor does not load the table.
    m_lootDataTable = TAssetPtr<UObject>(FStringAssetReference(TablePath));
    m_reset = CreateDefaultSubobject<UQResetGameplayComponent>("Reset");
}

ABP_SampleLootShelf::ABP_SampleLootShelf(const FObjectInitializer& init) : Super(init)
{
    m_mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    RootComponent = m_mesh;
    m_reset = CreateDefaultSubobject<UQResetGameplayComponent>("Reset");
}

void ABP_SampleLootShelf::PostInitializeComponents()
{
    // The mesh has to be set before the transforms are created from its sockets, and both come
    // before the base class's initialisation so that the slots exist when it runs. A mesh assigned
    // earlier is kept and therefore needs the same three socket names.
    if (!m_mesh->GetStaticMesh()) m_mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
    CreateLootTransforms(m_mesh, {"slot0", "slot1", "slot2"});
    Super::PostInitializeComponents();
}

ABP_SampleLootCrate::ABP_SampleLootCrate(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    m_mesh = CreateDefaultSubobject<UStaticMeshComponent>("Mesh");
    RootComponent = m_mesh;
    m_interactionBox = CreateDefaultSubobject<UBoxComponent>("InteractionBox");
    // The mesh is passed in here, so it must be created before the box is set up.
    SampleInteractionProp::SetUpInteractionBox(*m_interactionBox, m_mesh);
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("Interaction");
    // The crate reacts to and toggles QICT_CustomInteraction_A alone, so this entry has to be of
    // that type to have an effect.
    m_interactionComponent->m_interactions.Add(SampleInteractionProp::PlayersHoldX("search", 0.5f));
    m_lootContainer = CreateDefaultSubobject<UQSimpleLootContainerComponent>("LootContainer");
    m_lootContainer->m_lootDatatable = TAssetPtr<UQDataTable>(FStringAssetReference(TablePath));
    m_reset = CreateDefaultSubobject<UQResetGameplayComponent>("Reset");
}

void ABP_SampleLootCrate::DeclareReflection(FClassBuilder& c)
{
    using T = ABP_SampleLootCrate;
    c.Property("m_mesh", &T::m_mesh, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionBox", &T::m_interactionBox, CPF_Edit | CPF_InstancedReference);
    c.Property("m_interactionComponent", &T::m_interactionComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_lootContainer", &T::m_lootContainer, CPF_Edit | CPF_InstancedReference);
    c.Property("m_reset", &T::m_reset, CPF_Edit | CPF_InstancedReference);
    // A dynamic delegate calls its target by name through reflection, so ResetLoot must be
    // declared for the binding in PostInitializeComponents.
    c.Function("ResetLoot", &T::ResetLoot);
}

void ABP_SampleLootCrate::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The unique add keeps a repeated initialisation from binding the handler twice and resetting
    // the loot twice per request.
    m_reset->OnResetRequested.AddUniqueDynamic(this, &ABP_SampleLootCrate::ResetLoot);
}

void ABP_SampleLootCrate::BeginPlay()
{
    Super::BeginPlay();
    // Unlike the shelf, the crate derives nothing from its mesh during initialisation, so loading
    // it can wait until play begins.
    if (!m_mesh->GetStaticMesh()) m_mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MeshPath));
}

// Other interaction types, a missing pawn and calls without authority are dropped, so on a client
// this does nothing.
void ABP_SampleLootCrate::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp)
{
    // the server decides what the player finds and hands it over
    if (interaction != QICT_CustomInteraction_A || !pawn || !HasAuthority()) return;
    m_lootContainer->BeginLootingProcess(pawn->GetInventory());
}

void ABP_SampleLootCrate::SetIsInteractionEnabled(bool isEnabled)
{
    m_interactionComponent->SetInteractionEnabled(QICT_CustomInteraction_A, isEnabled);
}

void ABP_SampleLootCrate::ResetLoot()
{
    // This touches the container alone; whether the interaction is enabled stays as it was last
    // set.
    m_lootContainer->ResetContainer();
}
