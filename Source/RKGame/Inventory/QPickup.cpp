/*
 * Runs one item stack in the world from its record to its removal. SetPickupItem and OnRep_Item
 * both end in SetupItemFromRepData, which clears the spent flag, renames the interactions and
 * decides on salvage again before listeners are told. A pick-up enters at
 * ReceiveInteractionTriggeredByPlayer and goes through HandlePickUpInteraction and
 * CanPawnCarryItem to PickUp, which with authority passes a copy of the record to the inventory.
 * The flag m_taken ties these paths together: it is set when the record is handed out and tested
 * before it is handed out again.
 */
#include "Inventory/QPickup.h"

#include "Actor/QLevelScriptActor.h"
#include "Components/BoxComponent.h"
#include "Components/QMaterialSpriteComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/Package.h"
#include "Engine/World.h"
#include "GameFramework/DamageEvents.h"
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Loot/QSalvageComponent.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(AQPickup, "/Script/RKGame", CLASS_None)

namespace
{
// The event tracker's alert message (EEMT_Alert) and its ammunition icon.
constexpr int32 EventTrackerAlert = 1;

const FName PickupTraitName("QTrait_Pickup");
}  // namespace

// The constructor and SetupSalvageInteraction both build their entries here, so a salvage entry
// added later has the same hold time and permissions as the first one.
FQS_PossibleInteraction AQPickup::MakeHeldInteraction(QE_InteractionType type, QE_InteractionButton button)
{
    FQS_PossibleInteraction entry;
    entry.m_type = type;
    entry.m_button = button;
    entry.m_customInteractionHoldTime = 1.0f;
    entry.m_enabled = true;
    entry.m_allowPlayers = true;
    entry.m_passThroughOnInterrupt = true;
    entry.m_releaseInteractionOnTrigger = true;
    entry.m_allowAIs = false;
    entry.m_allowAIOnlyIfAttackCompIntersectsWithPath = false;
    entry.m_possibleOverride = false;
    return entry;
}

void AQPickup::CreateLootComponents()
{
    UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("InteractionBoxComponent");
    box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
    // The all-channels call has to come first, since it overwrites every response set before it.
    // With query-only collision the box blocks nothing and takes no part in physics.
    box->SetCollisionResponseToAllChannels(ECR_Ignore);
    box->SetCollisionResponseToChannel(LootOverlapChannel, ECR_Overlap);
    SetInteractionBox(box);
    SetIcons(CreateDefaultSubobject<UQInteractionIconComponent>("InteractionIconComponent"),
             CreateDefaultSubobject<UQMaterialSpriteComponent>("EditorPickupIconComponent"));
}

AQPickup::AQPickup(const FObjectInitializer& init) : Super(init)
{
    m_interactionComponent = CreateDefaultSubobject<UQInteractionComponent>("InteractionComponent");
    m_salvageComponent = CreateDefaultSubobject<UQSalvageComponent>("SalvageComponent");
    m_salvageComponent->m_destroyOnSalvage = false;
    // Both interactions start enabled. Whether salvage stays so is decided in
    // PostInitializeComponents, because CanSalvage needs a world and an item class.
    m_interactionComponent->m_interactions.Add(MakeHeldInteraction(QICT_Salvage, QICK_Y));
    m_interactionComponent->m_interactions.Add(MakeHeldInteraction(QICT_PickUp, QICK_X));
}

void AQPickup::DeclareReflection(FClassBuilder& c)
{
    using T = AQPickup;
    c.Property("m_interactionComponent", &T::m_interactionComponent, CPF_None);
    c.Property("m_salvageComponent", &T::m_salvageComponent, CPF_None);
    c.Property("m_attachPawn", &T::m_attachPawn, CPF_Transient);
    c.Property("m_pickupAudioEvent", &T::m_pickupAudioEvent, CPF_Edit);
    c.Property("m_salvageAudioEvent", &T::m_salvageAudioEvent, CPF_Edit);
    c.Property("m_lootSFX", &T::m_lootSFX, CPF_Edit);
    c.Property("m_pickupName", &T::m_pickupName, CPF_Edit);
    c.Property("m_pawnDetachDamage", &T::m_pawnDetachDamage, CPF_Edit);
    c.Property("m_pawnDetachStabilityDamage", &T::m_pawnDetachStabilityDamage, CPF_Edit);
    // The notify is bound by name, so this string has to match the function registered below.
    c.Property("m_inventoryItemRepData", &T::m_inventoryItemRepData, CPF_Edit).RepNotify("OnRep_Item");
    c.Property("m_itemLevel", &T::m_itemLevel, CPF_Edit);
    c.Function("OnRep_Item", &T::OnRep_Item, FUNC_BlueprintCallable);
    c.Function("CreateInventoryItem", &T::CreateInventoryItem, FUNC_BlueprintCallable);
    c.Function("SetIsPhysicalised", &T::SetIsPhysicalised, FUNC_BlueprintCallable);
}

void AQPickup::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The record travels only with the actor's first replication, so it has to be in place before
    // then: a later change on the server does not reach clients that already have the pickup.
    // m_taken is not listed and stays local to each machine.
    DOREPLIFETIME_CONDITION(AQPickup, m_inventoryItemRepData, COND_InitialOnly);
}

void AQPickup::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // A record edited into the pickup's own properties has not passed through
    // SetupItemFromRepData, so the name here and the salvage offer below are set up from it now.
    if (m_interactionComponent) UpdateInteractionText();
    if (UPrimitiveComponent* root = Cast<UPrimitiveComponent>(GetRootComponent()))
    {
        root->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
        // Replaces whatever responses the root had. The world channels stay ignored, so the pickup
        // collides with the level only after SetIsPhysicalised(true).
        root->SetCollisionResponseToAllChannels(ECR_Ignore);
        root->SetCollisionResponseToChannel(InteractionTraceChannel, ECR_Block);
        // a pickup whose root is its only shape is found by quick loot through the root
        root->SetCollisionResponseToChannel(LootOverlapChannel, ECR_Overlap);
    }
    SetupSalvageInteraction();
}

void AQPickup::PlayLootSFX()
{
    UQAudioKismetFunctionLibrary::CallAudioEventOnActor(this, m_lootSFX);
}

// ---------------------------------------------------------------------------------------------
// the record
// ---------------------------------------------------------------------------------------------
void AQPickup::SetupItemFromRepData(const FQInvItemRepData& repData)
{
    m_inventoryItemRepData = repData;
    // The flag belongs to the record, not to the actor: a new record can be handed out even if the
    // previous one was.
    m_taken = false;
    UpdateInteractionText();
    SetupSalvageInteraction();
    // Broadcast last, so that listeners find the record, the text and the salvage offer already
    // matching.
    OnPickupItemSet.Broadcast();
}

void AQPickup::OnRep_Item()
{
    // The engine has already written the member when the notify runs. The pass through
    // SetupItemFromRepData brings the client's text and interactions in line with it; the
    // temporary copy keeps the argument from aliasing the member that is assigned there.
    SetupItemFromRepData(FQInvItemRepData(m_inventoryItemRepData));
}

void AQPickup::SetPickupItem(UClass* itemClass, int32 quantity, EQItemRarity rarity)
{
    // Starts from the current record, so fields not set below, such as the unique id, carry over.
    FQInvItemRepData record = m_inventoryItemRepData;
    record.m_itemBlueprintAsset = itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? itemClass : nullptr;
    record.m_itemCount = UE::QInventory::ToRecordCount16(quantity);
    if (rarity != QIR_None) record.m_itemRarity = rarity;
    // a new item: its name is made again
    record.m_itemDisplayName = FText();
    // Applying the record rebuilds the name at once: UpdateInteractionText finds the cached name
    // empty and makes it from the new class. A name left in place would go on showing the old
    // item.
    SetupItemFromRepData(record);
}

UQInventoryItem* AQPickup::CreateInventoryItem() const
{
    UClass* itemClass = GetItemClass();
    if (!itemClass) return nullptr;
    // The object lives in the transient package and nothing here keeps a reference to it, so the
    // caller must hold it or dispose of it, as GetPickupDisplayName does.
    UQInventoryItem* item = NewObject<UQInventoryItem>(GetTransientPackage(), itemClass);
    if (!item) return nullptr;
    item->ApplyRepData(m_inventoryItemRepData);
    return item;
}

UClass* AQPickup::GetItemClass() const
{
    // The class is checked again on each read, because a record can arrive by replication or from
    // the editor without passing SetPickupItem's filter. The static_cast in
    // GetDefaultInventoryItem depends on this check.
    UClass* itemClass = m_inventoryItemRepData.GetItemBlueprint();
    return itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass()) ? itemClass : nullptr;
}

const UQInventoryItem* AQPickup::GetDefaultInventoryItem() const
{
    const UClass* itemClass = GetItemClass();
    return itemClass ? static_cast<const UQInventoryItem*>(itemClass->GetDefaultObject()) : nullptr;
}

FText AQPickup::GetPickupDisplayName() const
{
    // the record caches the item's name once it was made
    FQInvItemRepData& record = const_cast<FQInvItemRepData&>(m_inventoryItemRepData);
    // Only the bare item name is cached; count and pickup name are put around it on each call. The
    // cache is written through a const_cast, so this const method does change the record.
    if (record.m_itemDisplayName.IsEmpty() && GetItemClass())
    {
        if (UQInventoryItem* item = CreateInventoryItem())
        {
            // The name is read from an item that has had the record applied, not from the class
            // defaults, so it can reflect the record's own values.
            record.m_itemDisplayName = item->GetItemDisplayName(true);
            check(!item->IsRooted());
            // The item was needed for its name only and is given to the garbage collector at once.
            // A rooted object must not be marked this way, hence the check.
            item->MarkPendingKill();
        }
    }
    FText name = GetItemClass() ? record.m_itemDisplayName : FText();
    // The count is applied first and the pickup name wraps the result. With count 3, item "Bolt"
    // and m_pickupName "Quiver" the text grows from "Bolt" to "3 x Bolt" to "Quiver (3 x Bolt)";
    // with count 0 or 1 it is "Quiver (Bolt)".
    if (record.m_itemCount >= 2)
    {
        FFormatNamedArguments args;
        args.Add("ItemQuantity", FText::AsNumber(static_cast<int32>(record.m_itemCount)));
        args.Add("ItemName", name);
        name = FText::Format(NSLOCTEXT("QPickup", "PickupDisplayName", "{ItemQuantity} x {ItemName}"), args);
    }
    if (!m_pickupName.IsEmpty())
    {
        FFormatNamedArguments args;
        args.Add("PickupName", m_pickupName);
        args.Add("ItemName", name);
        name = FText::Format(NSLOCTEXT("QPickup", "PickupDisplayNameOverridden", "{PickupName} ({ItemName})"), args);
    }
    return name;
}

void AQPickup::UpdateInteractionText()
{
    if (m_interactionComponent) m_interactionComponent->SetObjectName(GetPickupDisplayName().ToString());
}

void AQPickup::SetupSalvageInteraction()
{
    // Fatal without both components, unlike UpdateInteractionText, which tolerates a missing one.
    // A subclass that drops either stops here during PostInitializeComponents.
    check(m_salvageComponent && m_interactionComponent);
    // This runs again for each record, so the entry is added only when absent; otherwise
    // duplicates would pile up.
    if (m_interactionComponent->FindInteractionIndexByType(QICT_Salvage) == INDEX_NONE)
        m_interactionComponent->m_interactions.Add(MakeHeldInteraction(QICT_Salvage, QICK_Y));
    m_interactionComponent->SetInteractionEnabled(QICT_Salvage, CanSalvage());
}

bool AQPickup::CanSalvage() const
{
    // The answer comes from the item's class defaults and the world settings; the record's count
    // and rarity play no part. Hidden and soulbound items are refused, as is any item in a world
    // whose settings are not AQWorldSettings.
    const UQInventoryItem* defaults = GetDefaultInventoryItem();
    const UWorld* world = GetWorld();
    if (!defaults || defaults->m_isHidden || defaults->m_isSoulbound || !world) return false;
    const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    return settings && settings->CanBeSalvaged(defaults->GetItemDataTableRowName());
}

// ---------------------------------------------------------------------------------------------
// picking up
// ---------------------------------------------------------------------------------------------
bool AQPickup::CheckCanBePickedUp(const AQPlayerController* controller) const
{
    const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UClass* itemClass = GetItemClass();
    // Room is asked for by class alone; the stack's count is not passed.
    return inventory && itemClass && inventory->CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem>(itemClass));
}

// More than a query: when there is room it also calls PickUp, so it must not be used just to test.
// True means there was room and PickUp was called. A missing pawn, inventory, player controller or
// item class gives false without a message.
bool AQPickup::CanPawnCarryItem(AQPawn* pawn)
{
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UClass* itemClass = GetItemClass();
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (!inventory || !itemClass || !controller) return false;
    if (inventory->CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem>(itemClass)))
    {
        PickUp(controller);
        return true;
    }
    // Not null here, since the item class was tested above. Weapons are named as a group, "You
    // cannot carry any more Weapons", while other items appear under their own name.
    const UQInventoryItem* defaults = GetDefaultInventoryItem();
    const FText what = Cast<UQInventoryItem_Weapon>(const_cast<UQInventoryItem*>(defaults))
                           ? NSLOCTEXT("QPickup", "PickupTypeWeapons", "Weapons")
                           : defaults->GetItemDisplayName(true);
    FFormatNamedArguments args;
    args.Add("ItemNameOrType", what);
    const FText message = FText::Format(NSLOCTEXT("QPickup", "ModPrefixDisplayName", "You cannot carry any more {ItemNameOrType}"), args);
    UQKismetFunctionLibrary::ShowEventTrackerMessage(this, EventTrackerAlert, message, static_cast<int32>(EEIT_Ammo), 0, controller);
    return false;
}

void AQPickup::PickUp(AQPlayerController* controllerToPickup)
{
    if (!controllerToPickup)
    {
        UE_LOG(LogQInventory, Error, "AQPickup::PickUp: controllerToPickup");
        return;
    }
    AQPawn* pawn = Cast<AQPawn>(controllerToPickup->GetPawn());
    if (!pawn) return;
    if (HasAuthority())
    {
        // a pickup hands its record out once: a spent one gives nothing more
        AQInventory* inventory = pawn->GetInventory();
        // Two players can trigger the same pickup before it is gone. The first successful call
        // marks it spent and the second returns here.
        if (IsSpent() || !inventory) return;
        // a player's own loot lies on his machine alone: the server gives its item from its record
        // when the loot display tells it the loot was taken
        if (m_playerLootOnly && !inventory->HasAuthority())
        {
            if (Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(GetDefaultInventoryItem()))) controllerToPickup->RecordEquippablePickupTime();
            return;
        }
        // A copy, so that clearing the id leaves the pickup's own record unchanged.
        FQInvItemRepData record = m_inventoryItemRepData;
        record.m_uniqueItemID = 0;  // the inventory gives the item its id
        if (inventory->AddInventoryItemFromPickup(record)) MarkSpent();
        return;
    }
    if (Cast<UQInventoryItem_Equippable>(const_cast<UQInventoryItem*>(GetDefaultInventoryItem()))) controllerToPickup->RecordEquippablePickupTime();
}

// Hides and disables the pickup but does not destroy it, so the rest of HandlePickUpInteraction
// still works on a live actor. It only sets states, so the second call made there repeats the same
// values.
void AQPickup::MarkSpent()
{
    m_taken = true;
    SetIsInteractionEnabled(false);
    SetActorHiddenInGame(true);
    SetActorEnableCollision(false);
}

void AQPickup::HandlePickUpInteraction(AQPawn* pawn)
{
    // The spent test has to come first, because CanPawnCarryItem can itself mark the pickup spent
    // through PickUp. It also returns false for a null pawn or one without a player controller, so
    // the lines below can use both.
    if (IsSpent() || !CanPawnCarryItem(pawn)) return;
    DetachFromAttachedPawn(Cast<AQPlayerController>(pawn->GetController()));
    UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(m_pickupAudioEvent, false, this);
    if (UQTrait* trait = pawn->GetTraitByName(PickupTraitName))
    {
        FQS_TraitExecutionData data;
        trait->ActivateTrait(data);
    }
    // The event passes this pickup along, so it is sent before FireOnLootActorPickedUp takes the
    // actor out of the world.
    AQLevelScriptActor::CallLevelScriptEvent(FString(), "PlayerPickedItemUp", 0, FString(), nullptr, this);
    // only the server's copy leaves; the player's machine sees it go when the server's does
    if (!HasAuthority()) return;
    // Usually PickUp has done this already. For a player's own loot on a client, PickUp returns
    // early and this call is the one that marks it.
    MarkSpent();
    FireOnLootActorPickedUp();
}

void AQPickup::DetachFromAttachedPawn(AQPlayerController* controller)
{
    AQPawn* stuckIn = m_attachPawn;
    if (!stuckIn) return;
    FVector direction(0.0f, 0.0f, 1.0f);
    APawn* puller = controller ? controller->GetPawn() : nullptr;
    if (controller)
    {
        // The pull points from the stuck pawn to the puller: a puller at (300,0,0) and a pawn at
        // (100,0,0) give (200,0,0), normalised to (1,0,0). Without a controller it stays straight
        // up; with a controller but no pawn, or both at the same spot, it is the zero vector.
        direction = puller ? puller->GetActorLocation() - stuckIn->GetActorLocation() : FVector::ZeroVector;
        direction = direction.IsNearlyZero() ? FVector::ZeroVector : direction.GetSafeNormal();
    }
    // the damage is the server's to deal, computed here from the pickup's own settings
    if (HasAuthority() && (m_pawnDetachDamage > 0.0f || m_pawnDetachStabilityDamage > 0.0f))
    {
        stuckIn->TakeStabilityDamage(m_pawnDetachStabilityDamage, controller, puller, GetActorLocation(), direction, NAME_None,
                                     UQDamageType::StaticClass(), true);
        FHitResult hit;
        hit.Location = GetActorLocation();
        hit.ImpactPoint = GetActorLocation();
        const FPointDamageEvent event(m_pawnDetachDamage, hit, direction, UQDamageType::StaticClass());
        stuckIn->TakeDamage(m_pawnDetachDamage, event, controller, puller);
    }
    // Outside the authority test, so a client's own copy reports the pull to the pawn too.
    stuckIn->OnProjectilePickUpStab(GetActorLocation());
    USceneComponent* root = GetRootComponent();
    // Detaches only from this pawn's root component; a pickup that has since been attached
    // elsewhere keeps its parent.
    if (root && root->GetAttachParent() && root->GetAttachParent() == stuckIn->GetRootComponent())
        root->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    // With the pointer cleared, a further call returns at the top, so the pawn takes the damage
    // once per attachment.
    m_attachPawn = nullptr;
}

// ---------------------------------------------------------------------------------------------
// placement
// ---------------------------------------------------------------------------------------------
void AQPickup::AttachPickup(USceneComponent* component, FName socketName, FVector location, FRotator rotation)
{
    USceneComponent* rootComp = GetRootComponent();
    check(rootComp);
    // Physics goes off before the move and the attachment, since a simulating body follows the
    // physics scene and not its parent.
    SetIsPhysicalised(false);
    rootComp->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
    // Location and rotation are world values: they are set while the root has no parent and then
    // kept by KeepWorldTransform. The socket decides what the pickup follows and adds no offset.
    // m_attachPawn is not set here, so a caller that sticks the pickup in a pawn has to set it for
    // DetachFromAttachedPawn to act.
    SetActorLocationAndRotation(location, rotation);
    if (component)
    {
        AttachToComponent(component, FAttachmentTransformRules::KeepWorldTransform, socketName);
        SetReplicateMovement(false);
    }
}

void AQPickup::SetIsPhysicalised(bool isPhysicalised)
{
    UPrimitiveComponent* primitive = Cast<UPrimitiveComponent>(GetRootComponent());
    if (!primitive)
    {
        UE_LOG(LogQInventory, Warning, "AQPickup::SetIsPhysicalised: No primitve!");
        return;
    }
    const ECollisionResponse world = isPhysicalised ? ECR_Block : ECR_Ignore;
    // The responses are set before simulation starts, so the body already meets the floor on its
    // first step.
    primitive->SetCollisionResponseToChannel(ECC_WorldStatic, world);
    primitive->SetCollisionResponseToChannel(ECC_WorldDynamic, world);
    if (isPhysicalised) primitive->SetCollisionResponseToChannel(InteractionTraceChannel, ECR_Ignore);
    primitive->SetSimulatePhysics(isPhysicalised);
    USkeletalMeshComponent* skeletal = Cast<USkeletalMeshComponent>(primitive);
    if (isPhysicalised)
    {
        if (skeletal) skeletal->Activate(true);
        // A body at rest may be asleep and would hang in place until something touched it.
        primitive->WakeAllRigidBodies();
    }
    else if (skeletal)
    {
        skeletal->Deactivate();
    }
    // Movement is sent only while physics drives the actor.
    SetReplicateMovement(isPhysicalised);
}

// ---------------------------------------------------------------------------------------------
// interaction
// ---------------------------------------------------------------------------------------------
void AQPickup::UpdateForPlayer(AQPlayerController* localPlayer)
{
    TArray<UQInteractionIconComponent*> icons;
    GetComponents(icons);
    // Judged for the one player passed in, so icons and interactions can differ between machines.
    // A null player or one without a pawn cannot take anything: the icons change to PickupNot and
    // both interactions go off.
    const bool canTake = CheckCanBePickedUp(localPlayer);
    for (UQInteractionIconComponent* icon : icons)
    {
        if (icon) icon->SetIconType(canTake ? EQInteractionIconType::Hand : EQInteractionIconType::PickupNot);
    }
    if (!m_interactionComponent) return;
    m_interactionComponent->SetInteractionEnabled(QICT_PickUp, canTake);
    // Salvage needs room for the item's class as well, so a player who cannot carry the item is
    // not offered salvage either.
    m_interactionComponent->SetInteractionEnabled(QICT_Salvage, canTake && CanSalvage());
}

void AQPickup::SetIsInteractionEnabled(bool isEnabled)
{
    SetLootIconVisible(isEnabled);
    if (!m_interactionComponent) return;
    m_interactionComponent->SetInteractionEnabled(QICT_PickUp, isEnabled);
    // Enabling still asks CanSalvage, so switching a pickup on does not offer salvage for a
    // soulbound item.
    m_interactionComponent->SetInteractionEnabled(QICT_Salvage, isEnabled && CanSalvage());
}

void AQPickup::ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp)
{
    switch (interaction)
    {
    case QICT_PickUp: HandlePickUpInteraction(pawn); break;
    // Salvage only plays its sound here; this branch neither gives anything nor marks the pickup
    // spent.
    case QICT_Salvage: UQAudioKismetFunctionLibrary::CallAudioEventOnPlayer(m_salvageAudioEvent, false, this); break;
    default: break;
    }
}
