/*
 * Runs the player's pawn. Possession gives it a movement slot, links it to the player state,
 * starts stamina and binds the level-up event; unpossession returns the slot and removes the
 * binding. Money, health pack, ammunition and equipment queries read m_inventory, with the money
 * and health classes taken from the world settings. A client applies money changes and the
 * flashlight through server functions, and a money grant or a request to leave a vehicle is
 * checked there. Lost health adds up in m_damageThisFrame until Tick hands it to the audio device
 * of the locally controlled pawn.
 */
#include "Pawn/QPawnPlayer.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Animation/QAnimGraphInstance.h"
#include "Assets/QAudioParameter.h"
#include "Components/QActionQueueComponent.h"
#include "Components/QActorLevelComponentStatic.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUDHitFeedbackComponent.h"
#include "GameFramework/GameMode.h"
#include "Inventory/QEquippableActor_Consumable.h"
#include "CoreGame/QGameInfo.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/ActorChannel.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/Component/QPlayerStumbleComponent.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Physics/CollisionQueryParams.h"
#include "RKGameModule.h"
#include "RPG/QCharacterClassComponent.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Vehicle/QVehicle.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"
#include "Weapons/QWeapon.h"
#include "PlayerController/QPlayerController.h"
#include "Pawn/Component/QHealthComponent.h"

// In this file the category carries the movement slot errors of GenerateReplicationID and
// RetireGeneratedReplicationID, so those are found under it and not under LogQPawn.
DEFINE_LOG_CATEGORY(LogQRage);

IMPLEMENT_CLASS(AQPawnPlayer, "/Script/RKGame", CLASS_None)

AQPawnPlayer::AQPawnPlayer(const FObjectInitializer& init) : Super(init)
{
    // The subobject names identify these components in saved blueprint data. Renaming one detaches
    // the values stored for it in blueprints derived from this class.
    m_actorLevelComponent = CreateDefaultSubobject<UQActorLevelComponentStatic>("ActorLevelComponent");
    m_playerStumbleComponent = CreateDefaultSubobject<UQPlayerStumbleComponent>("PlayerStumbleComponent");
    m_rageComponent = CreateDefaultSubobject<UQRageComponent>("RageComponent");
}

void AQPawnPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_actorLevelComponent", &AQPawnPlayer::m_actorLevelComponent, CPF_InstancedReference);
    c.Function("PerformCommunication", &AQPawnPlayer::PerformCommunication, FUNC_BlueprintEvent);
    c.Function("OnPlayerLevelUp", &AQPawnPlayer::OnPlayerLevelUp);
    c.Property("m_playerStumbleComponent", &AQPawnPlayer::m_playerStumbleComponent, CPF_Edit | CPF_InstancedReference);
    c.Property("m_rageComponent", &AQPawnPlayer::m_rageComponent, CPF_Edit | CPF_InstancedReference);
    // Not created in the constructor: PostInitializeComponents looks for a component of this class
    // on the actor, so the pointer stays null when there is none.
    c.Property("m_lootDirectorComponent", &AQPawnPlayer::m_lootDirectorComponent, CPF_Transient);
    c.Property("m_vehicleDriving", &AQPawnPlayer::m_vehicleDriving, CPF_Transient);
    // The notify is found by its name, so this string has to match the function registered at the
    // end of this method.
    c.Property("m_flashLightActive", &AQPawnPlayer::m_flashLightActive, CPF_Net).RepNotify("ClientsToggleFlashLight");
    c.Property("m_carriedActor", &AQPawnPlayer::m_carriedActor, CPF_Transient);
    c.Property("m_hudHitFeedbackBlueprint", &AQPawnPlayer::m_hudHitFeedbackBlueprint, CPF_Edit);
    c.Property("m_hudHitFeedback", &AQPawnPlayer::m_hudHitFeedback, CPF_Transient);
    c.Property("m_traitRangedAimAssistName", &AQPawnPlayer::m_traitRangedAimAssistName, CPF_Edit);
    c.Property("m_damageParameter", &AQPawnPlayer::m_damageParameter, CPF_Edit);
    c.Property("m_healthDamageParameter", &AQPawnPlayer::m_healthDamageParameter, CPF_Edit);
    c.Property("m_healthDamageMultiplier", &AQPawnPlayer::m_healthDamageMultiplier, CPF_Edit);
    c.Property("m_contextualSlowmoAudioParameter", &AQPawnPlayer::m_contextualSlowmoAudioParameter, CPF_Edit);
    c.Property("m_contextualSlomoBaseChance", &AQPawnPlayer::m_contextualSlomoBaseChance, CPF_Edit);
    c.Property("m_contextualSlomoTimeout", &AQPawnPlayer::m_contextualSlomoTimeout, CPF_Edit);
    c.Property("m_contextualSlomoFailedTriggerChanceModifier", &AQPawnPlayer::m_contextualSlomoFailedTriggerChanceModifier, CPF_Edit);
    c.Property("m_contextualSlomoChanceIncreaseTimeout", &AQPawnPlayer::m_contextualSlomoChanceIncreaseTimeout, CPF_Edit);
    c.Property("m_doubleAttackInputTriggerTime", &AQPawnPlayer::m_doubleAttackInputTriggerTime, CPF_Edit);
    c.Property("m_contextualSlomoFailedTriggerChance", &AQPawnPlayer::m_contextualSlomoFailedTriggerChance, CPF_Net);
    c.Property("m_lastTimeContextualSlomoFailed", &AQPawnPlayer::m_lastTimeContextualSlomoFailed, CPF_Net);
    c.Property("m_lastContextualSlomoTime", &AQPawnPlayer::m_lastContextualSlomoTime, CPF_Net);
    c.Function("ClientsToggleFlashLight", &AQPawnPlayer::ClientsToggleFlashLight);
}

void AQPawnPlayer::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The owner has already switched its own light in ToggleFlashLight. Sending the value back
    // could overwrite a newer toggle with an older one.
    DOREPLIFETIME_CONDITION(AQPawnPlayer, m_flashLightActive, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(AQPawnPlayer, m_lastContextualSlomoTime, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPawnPlayer, m_lastTimeContextualSlomoFailed, COND_OwnerOnly);
    DOREPLIFETIME_CONDITION(AQPawnPlayer, m_contextualSlomoFailedTriggerChance, COND_OwnerOnly);
}

void AQPawnPlayer::PostActorCreated()
{
    Super::PostActorCreated();
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Without a game state the pawn is not registered by this method, and nothing here tries again
    // later.
    if (!gameState)
    {
        UE_LOG(LogQPawn, Verbose, "AQPawnPlayer::PostActorCreated GameReplicationInfo actor was not spawned yet");
        return;
    }
    UE_LOG(LogQPawn, Verbose, "GameReplicationInfo: Adding pawn(%s) to GRI(%s)", *GetName(), *gameState->GetName());
    gameState->RegisterPawn(this);
}

void AQPawnPlayer::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    m_hudHitFeedback = nullptr;
    // With no blueprint class set, m_hudHitFeedback stays null; TriggerHUDFeedbackEvent and Tick
    // both test for that.
    if (UClass* feedbackClass = m_hudHitFeedbackBlueprint.Get())
    {
        // registered, so that it is initialised (level 0 announced) like the pawn's other components
        m_hudHitFeedback = NewObject<UQHUDHitFeedbackComponent>(this, feedbackClass);
        m_hudHitFeedback->RegisterComponent();
    }
    // This binding is what feeds m_damageThisFrame; a pawn without a health component reports no
    // damage to the audio parameters.
    if (m_pawnHealth) m_pawnHealth->OnHealthLostDelegate.AddUObject(this, &AQPawnPlayer::OnHealthLost);
    if (!m_staminaComponent) m_staminaComponent = FindComponentByClass<UQStaminaComponent>();
    if (!m_lootDirectorComponent) m_lootDirectorComponent = FindComponentByClass<UQLootDirectorComponent>();
    // Often no controller is known yet and the call does nothing. PossessedBy on the server and
    // OnRep_Controller on the client repeat it once there is one.
    ActivateStaminaIfLocallyControlled();
}

void AQPawnPlayer::AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor)
{
    if (m_rageComponent)
    {
        const float maxRage = m_rageComponent->CalcMaxRage(&context);
        // a maximum of 0 is an empty bar, not an infinite one
        const float percentage = maxRage > 0.0f ? m_rageComponent->GetCurrentRage() / maxRage * 100.0f : 0.0f;
        // The value is on a scale of 0 to 100, unlike GetHealthPercentage, which returns a
        // fraction: 30 rage out of a maximum of 120 is added as 25.
        context.AddNumberValue(percentage, QGameplayNames::RagePercentage, roleName, roleObject);
    }
    Super::AddGameplayConextInfo(context, roleName, roleObject, otherActor);
}

bool AQPawnPlayer::ApplyStabilityDamage(float stabilityDamage, AActor* damageCauser, FVector hitLocation, FVector shotDirection,
                                        const UQDamageType* damageType)
{
    if (!m_playerStumbleComponent) return false;
    // Without a damage type the impulse is zero, so the stumble component still gets the stability
    // damage but no push. The damage causer and the hit location play no part in the result.
    const float impulse = damageType ? damageType->DamageImpulse : 0.0f;
    return m_playerStumbleComponent->HandleStabilityDamage(stabilityDamage, shotDirection * impulse);
}

void AQPawnPlayer::ActivateStaminaIfLocallyControlled()
{
    // The lookup covers a call that comes before PostInitializeComponents has filled
    // m_staminaComponent.
    UQStaminaComponent* stamina = m_staminaComponent ? m_staminaComponent : FindComponentByClass<UQStaminaComponent>();
    const AController* controller = GetController();
    // the server keeps a remote player's stamina too, at the same rates: its sprint costs there
    const bool keptHere = controller && (controller->IsLocalController() || (HasAuthority() && Cast<APlayerController>(controller) != nullptr));
    // Activate(true) resets the component, so the IsActive test keeps the repeated calls from
    // possession and controller replication from restarting a stamina that is already running.
    if (stamina && keptHere && !stamina->IsActive()) stamina->Activate(true);
}

void AQPawnPlayer::OnRep_Controller()
{
    Super::OnRep_Controller();
    ActivateStaminaIfLocallyControlled();
}

float AQPawnPlayer::GetNetPriority(const FVector& viewPos, const FVector& viewDir, AActor* viewer, UActorChannel* channel, float time,
                                   bool bLowBandwidth) const
{
    // Until the client has acknowledged the spawn, the pawn gets a fixed priority in place of one
    // worked out from the view. A null channel is treated the same way and so does not reach the
    // base class.
    if (!channel || !channel->bSpawnAcked) return UnacknowledgedNetPriority;
    return Super::GetNetPriority(viewPos, viewDir, viewer, channel, time, bLowBandwidth);
}

void AQPawnPlayer::OnRep_ReplicatedMovement()
{
    // While the pawn has a vehicle, this notify is dropped before either the compact record or the
    // engine's movement data is applied.
    if (m_vehicleDriving.IsValid()) return;
    Super::OnRep_ReplicatedMovement();
}

void AQPawnPlayer::Destroyed()
{
    // A pawn removed without a death still announces one, with zero damage and no killer, so that
    // listeners of OnDied learn it is gone. m_hasPlayedDeath prevents a second broadcast after a
    // real death.
    if (!m_hasPlayedDeath) OnDied.Broadcast(0.0f, nullptr, nullptr);
    Super::Destroyed();
}

AQPlayerController* AQPawnPlayer::GetControllingPlayerController() const
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetController())) return controller;
    // A driving player's controller may control the vehicle instead of this pawn, so the vehicle
    // is asked next. Null means that neither has a player controller of this game.
    const AQVehicle* vehicle = m_vehicleDriving.Get();
    return vehicle ? vehicle->GetControllingPlayerController() : nullptr;
}

int32 AQPawnPlayer::GetPlayerClass() const
{
    const UQPlayerCharacterClassComponent* classComponent = Cast<UQPlayerCharacterClassComponent>(GetCharacterClassComponent());
    return classComponent ? classComponent->GetPlayerClassIndex() : UQVoiceLinePlayerClass::UnknownPlayerClass;
}

void AQPawnPlayer::PossessedBy(AController* newController)
{
    // The base call comes first because it sets the controller and player state that the calls
    // below read.
    Super::PossessedBy(newController);
    GenerateReplicationID();
    LinkToPlayerState();
    ActivateStaminaIfLocallyControlled();
    AQPlayerReplicationInfo* playerState = HasAuthority() ? GetQPRI() : nullptr;
    // Being possessed again with the same player state leaves the binding as it is. With a
    // different one, the old binding is removed first, or level-ups of the former player would
    // still trigger feats on this pawn.
    if (playerState && playerState != m_levelUpSource.Get())
    {
        if (AQPlayerReplicationInfo* previous = m_levelUpSource.Get()) previous->OnPlayerLevelUp.RemoveDynamic(this, &AQPawnPlayer::OnPlayerLevelUp);
        playerState->OnPlayerLevelUp.AddUniqueDynamic(this, &AQPawnPlayer::OnPlayerLevelUp);
        // The bound player state is remembered here so that UnPossessed can unbind from exactly
        // that object, whatever PlayerState holds by then.
        m_levelUpSource = playerState;
    }
}

void AQPawnPlayer::SetPlayerDefaults()
{
    Super::SetPlayerDefaults();
    const UWorld* world = GetWorld();
    // The game mode exists on the server alone, so a client gets null here and keeps the inventory
    // class it already has.
    const AQGameInfo* gameInfo = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    UClass* inventoryClass = gameInfo ? gameInfo->m_playerInventoryBlueprint.Get() : nullptr;
    // The configured class is a plain UClass. The IsChildOf test keeps a class that is no
    // inventory out of m_inventoryBlueprint.
    if (PlayerState && inventoryClass && inventoryClass->IsChildOf(AQInventory::StaticClass()))
        m_inventoryBlueprint = TSubclassOf<AQInventory>(inventoryClass);
    // Comes last, so that the class chosen above is in place when the inventory is spawned.
    SpawnInventory();
}

void AQPawnPlayer::UnPossessed()
{
    // Unbinding and returning the slot happen before the base call, while the pawn is still in its
    // possessed state.
    if (AQPlayerReplicationInfo* playerState = m_levelUpSource.Get()) playerState->OnPlayerLevelUp.RemoveDynamic(this, &AQPawnPlayer::OnPlayerLevelUp);
    m_levelUpSource = nullptr;
    RetireGeneratedReplicationID();
    Super::UnPossessed();
}

namespace
{
// A null world answers false. The two callers rely on this and use the world without a further
// null check once this returned true.
bool IsListenOrDedicatedServer(const UWorld* world)
{
    const ENetMode mode = world ? world->GetNetMode() : NM_Standalone;
    return mode == NM_ListenServer || mode == NM_DedicatedServer;
}
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::GenerateReplicationID
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::GenerateReplicationID()
{
    UWorld* world = GetWorld();
    if (!IsListenOrDedicatedServer(world)) return;
    AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    if (!gameState)
    {
        UE_LOG(LogQRage, Error, "AQPlayerController::Possess() : no valid replication info. do not put a spawn replication id on the player. ");
        return;
    }
    // a pawn possessed again without leaving its controller keeps its slot
    if (GetReplicationID() != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) return;
    // Many players and AI can take every slot; the pawn then plays on without replicated movement
    // rather than failing an assertion on the slot id.
    if (gameState->GetSpawnReplicationIds().NumFree() == 0)
    {
        UE_LOG(LogQRage, Error, "AQPawnPlayer::GenerateReplicationID: every movement replication slot is taken; %s replicates no movement",
               *GetName());
        // Without a slot, GatherCurrentMovement takes the engine's own replication path for this
        // pawn.
        return;
    }
    const uint8 id = gameState->AcquireSpawnReplicationId();
    // SetReplicationID rejects the "no slot" value with an ensure, so a failed acquire is filtered
    // out here.
    if (id != Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) SetReplicationID(id);
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::RetireGeneratedReplicationID
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::RetireGeneratedReplicationID()
{
    UWorld* world = GetWorld();
    if (!IsListenOrDedicatedServer(world)) return;
    if (!Cast<AQGameReplicationInfo>(world->GetGameState()))
    {
        UE_LOG(LogQRage, Error,
               "AQPawnPlayer::RetireGeneratedReplicationID() : no valid replication info. Could not return proper replication id to the stack. ");
        return;
    }
    // The id goes back and the pawn keeps none, so that the next owner of the id is the only pawn
    // gathering into it.
    ReleaseReplicationID();
}

void AQPawnPlayer::OnRep_PlayerState()
{
    Super::OnRep_PlayerState();
    // The client's counterpart of the link made in PossessedBy: there the player state arrives by
    // replication, possibly after the pawn.
    LinkToPlayerState();
}

void AQPawnPlayer::HandleCommunication(uint8 communicationType)
{
    if (!HasAuthority()) return;
    // The range test has to come before the shift below, as the type arrives as a free byte and
    // shifting a 32-bit value by 32 or more is undefined.
    if (communicationType >= NumCommunicationTypes)
    {
        UE_LOG(LogQPawn, Warning, "AQPawnPlayer::HandleCommunication: communication type %u is none of the %u types", communicationType, NumCommunicationTypes);
        return;
    }
    static const FName OnPlayerCommunicate("OnPlayerCommunicate");
    QGameplayContextInformation context;
    // The type is passed as a single bit, so that a feat can match several types with one mask:
    // type 3 becomes 1 << 3, which is 8.
    context.AddBitFieldValue(1u << communicationType, QGameplayNames::CommunicationType);
    TriggerFeats(OnPlayerCommunicate, &context, nullptr);
}

void AQPawnPlayer::OnPlayerLevelUp(int32 newLevel, int32 numUnspentSkillpoints)
{
    static const FName LevelUp("LevelUp");
    // Neither the new level nor the unspent points are passed on; the feats learn just that a
    // level-up took place.
    if (HasAuthority()) TriggerFeats(LevelUp, nullptr, nullptr);
}

void AQPawnPlayer::LinkToPlayerState()
{
    // A missing player state is no error, since the call is repeated when the state is replicated.
    if (AQPlayerReplicationInfo* playerState = GetQPRI()) playerState->SetLinkedPawn(this);
}

// ---- money and health packs ---------------------------------------------------------------------

TSubclassOf<UQInventoryItem> AQPawnPlayer::GetWorldItemClass(bool money) const
{
    UWorld* world = GetWorld();
    const AQWorldSettings* settings = world ? Cast<AQWorldSettings>(world->GetWorldSettings(false, false)) : nullptr;
    if (!settings) return nullptr;
    // The result may be null even with valid settings, when no class is configured. Callers have
    // to test it before use.
    UClass* cls = money ? settings->m_moneyInventoryBlueprintPtr.Get() : settings->m_healthInventoryBlueprintPtr.Get();
    return TSubclassOf<UQInventoryItem>(cls);
}

TSubclassOf<UQInventoryItem> AQPawnPlayer::GetMoneyInventoryBlueprint() const
{
    return GetWorldItemClass(true);
}

TSubclassOf<UQInventoryItem> AQPawnPlayer::GetHealthInventoryBlueprint() const
{
    return GetWorldItemClass(false);
}

int32 AQPawnPlayer::CountWorldItems(bool money, const char* warning) const
{
    UClass* itemClass = (money ? GetMoneyInventoryBlueprint() : GetHealthInventoryBlueprint()).Get();
    // With a class but no inventory the count is 0 and nothing is logged; that is an ordinary
    // state and not a setup mistake.
    if (itemClass) return m_inventory ? m_inventory->GetInventoryItemCountByClass(itemClass) : 0;
    UWorld* world = GetWorld();
    // The warning is limited to worlds that have this game's settings but no item class in them.
    // Other worlds return 0 silently.
    if (world && Cast<AQWorldSettings>(world->GetWorldSettings(false, false))) UE_LOG(LogQInventory, Warning, "%s", warning);
    return 0;
}

int32 AQPawnPlayer::GetAspAmount() const
{
    return CountWorldItems(true, "AQPawnPlayer::GetAspAmount: No ASP blueprint specified for AQWorldSettings");
}

int32 AQPawnPlayer::GetHealthPackCount() const
{
    return CountWorldItems(false, "AQPawnPlayer::GetHealthPackCount: No health pack blueprint specified for AQWorldSettings");
}

// ---- what the loot director asks ----------------------------------------------------------------

float AQPawnPlayer::GetHealthPercentage() const
{
    const float maximum = GetMaxHealth();
    // A maximum of 0 reads as full health, which avoids the division and does not present such a
    // pawn as dying. Otherwise 40 of 160 gives 0.25.
    return maximum != 0.0f ? GetComponentHealth() / maximum : 1.0f;
}

UClass* AQPawnPlayer::GetHealthItemClass() const
{
    return GetHealthInventoryBlueprint().Get();
}

void AQPawnPlayer::GetAmmo(FName ammoTypeName, int32& r_current, int32& r_maximum) const
{
    // Both results are cleared first, so a missing inventory, an empty name or an unused
    // ammunition type all come back as 0 of 0.
    r_current = 0;
    r_maximum = 0;
    if (!m_inventory || ammoTypeName.IsNone()) return;
    for (const UQInventoryItem* item : m_inventory->GetInventoryItems())
    {
        const UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(item);
        // the type is the weapon's ammunition class, so a weapon with none left still uses it
        const UClass* ammoClass = weapon ? weapon->m_ammoItem.Get() : nullptr;
        // The item name is read from the ammunition class's default object, which exists even when
        // the player holds no stack of it.
        const UQInventoryItem_Ammo* ammoDefaults = ammoClass ? Cast<UQInventoryItem_Ammo>(ammoClass->GetDefaultObject()) : nullptr;
        if (!ammoDefaults || ammoDefaults->m_itemName != ammoTypeName) continue;
        // The first weapon using this ammunition decides the answer and the loop ends. The counts
        // are not added up over several weapons.
        r_current = weapon->GetAmmoItemCount();
        // the held stack knows the owner's bonus; without one the class's base
        const UQInventoryItem* held = weapon->GetAmmoInventoryItem();
        r_maximum = held ? held->GetMaximumItemCount() : ammoDefaults->GetMaximumItemCount();
        return;
    }
}

FName AQPawnPlayer::GetPlayerClassName() const
{
    const UQCharacterClassComponent* classComponent = GetCharacterClassComponent();
    return classComponent ? classComponent->GetAppliedClass() : NAME_None;
}

bool AQPawnPlayer::HasItem(FName itemName, uint8 rarity) const
{
    if (!m_inventory) return false;
    // Name and rarity must both match exactly: a copy of the item in a higher rarity does not
    // count.
    for (const UQInventoryItem* item : m_inventory->GetInventoryItems())
        if (item && item->m_itemName == itemName && static_cast<uint8>(item->GetItemRarity()) == rarity) return true;
    return false;
}

bool AQPawnPlayer::IsItemEquipped(FName itemName) const
{
    const UQInventoryEquipSlots* slots = m_inventory ? m_inventory->GetEquipSlots() : nullptr;
    if (!slots) return false;
    TArray<UQInventoryItem_Equippable*> equipped;
    slots->GetEquippedItems(equipped);
    // a dual-wield inventory keeps the off hand in a view of its own
    if (const UQInventoryEquipSlotsDW* dualWield = Cast<UQInventoryEquipSlotsDW>(slots); dualWield && dualWield->m_offHandSlots)
    {
        TArray<UQInventoryItem_Equippable*> offHand;
        dualWield->m_offHandSlots->GetEquippedItems(offHand);
        equipped.Append(offHand);
    }
    // Matching goes by name alone, so any rarity counts here, unlike in HasItem.
    for (const UQInventoryItem_Equippable* item : equipped)
        if (item && item->m_itemName == itemName) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::GiveAsp
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::GiveAsp(int32 amount)
{
    if (amount == 0) return;
    TSubclassOf<UQInventoryItem> moneyClass = GetMoneyInventoryBlueprint();
    if (!moneyClass.Get())
    {
        UE_LOG(LogQInventory, Warning, "No ASP blueprint specified for AQPawn. %s", *GetName());
        return;
    }
    // A client changes nothing itself: it forwards the signed amount, and the server runs this
    // method again with authority.
    if (!HasAuthority())
    {
        ServerGiveAsp(amount);
        return;
    }
    if (!m_inventory) return;
    if (amount < 0)
    {
        // the most negative amount has no positive counterpart
        const int32 toRemove = amount == MIN_int32 ? MAX_int32 : -amount;
        // Removal takes a positive count, so an amount of -50 removes 50.
        m_inventory->RemoveInventoryItemFromClass(moneyClass, toRemove, true);
        return;
    }
    m_inventory->AddInventoryItemFromClass(moneyClass, amount, false, false, 0, true);
}

// Returning false from a validate function closes the sender's connection. The amount is therefore
// judged in the implementation, where a refusal costs the sender just this call.
bool AQPawnPlayer::ServerGiveAsp_Validate(int32 /*amount*/)
{
    return true;
}

void AQPawnPlayer::ServerGiveAsp_Implementation(int32 amount)
{
    // A client pays with its own money (a purchase) but mints none: grants from a client are the
    // cheat manager's, and only where the game mode allows cheats for that player. Whatever grants a
    // player money on the server calls GiveAsp there.
    if (amount > 0)
    {
        UWorld* world = GetWorld();
        AGameMode* gameMode = world ? world->GetAuthGameMode() : nullptr;
        APlayerController* caller = Cast<APlayerController>(GetController());
        // A missing game mode or player controller leads to refusal as well, so a grant needs a
        // positive answer from AllowCheats. Zero and negative amounts skip this whole check.
        if (!gameMode || !caller || !gameMode->AllowCheats(caller))
        {
            UE::Net::RefuseRemoteCall(this, "ServerGiveAsp",
                                      FString::Printf("%s asked for %d ASP; a client can not grant itself money", *GetName(), amount), &LogQInventory);
            return;
        }
    }
    // On the server this call has authority, so it changes the inventory and does not forward
    // again.
    GiveAsp(amount);
}

// ---------------------------------------------------------------------------------------------
// AQPawnPlayer::ActivateHealth
// ---------------------------------------------------------------------------------------------
void AQPawnPlayer::ActivateHealth()
{
    UClass* healthClass = GetHealthInventoryBlueprint().Get();
    if (!healthClass)
    {
        UE_LOG(LogQPawn, Warning, "No health inventory item specified!");
        return;
    }
    if (!m_inventory) return;
    UQInventoryItem_Consumable* item = Cast<UQInventoryItem_Consumable>(m_inventory->GetInventoryItemByClass(healthClass, QIR_None));
    // An entry can remain in the inventory with a count of 0, so finding the item is not enough.
    if (!item || item->m_itemCount <= 0) return;
    if (item->IsItemNotConsumable(this)) return;
    // A consumable already in the main hand is left to finish; asking again does not restart or
    // replace it.
    if (Cast<UQInventoryItem_Consumable>(m_inventory->GetActiveItem(QIST_MainHand))) return;
    m_inventory->SetActiveItem(item, -1, false, true);
}

// ---- carried actor ------------------------------------------------------------------------------

void AQPawnPlayer::SetCarriedActor(AActor* actor)
{
    if (actor == m_carriedActor.Get()) return;
    // The previous actor gets its movement replication back before the new one loses it. It is
    // switched on whatever it was before the carry, so an actor meant not to replicate movement
    // has to be set again afterwards.
    if (AActor* previous = m_carriedActor.Get()) previous->SetReplicateMovement(true);
    m_carriedActor = actor;
    if (actor) actor->SetReplicateMovement(false);
    // with nothing drawn the pose follows the carry alone, so the hands are told they are empty
    const AQInventory* inventory = GetInventory();
    // With an item still in the main hand the animation is left alone, since that item already
    // determines the pose.
    if (inventory && !inventory->GetActiveItemActor(QIST_MainHand))
    {
        if (UQAnimGraphInstance* anim = GetQAnimGraphInstance()) anim->OnItemActivated(nullptr, 0.0f, false, false);
    }
}

void AQPawnPlayer::AddCollisionIgnoreActors(FCollisionQueryParams& queryParams) const
{
    Super::AddCollisionIgnoreActors(queryParams);
    // Without this the carried actor, held close to the pawn, could be the first thing the pawn's
    // own queries hit.
    if (const AActor* carried = m_carriedActor.Get()) queryParams.AddIgnoredActor(carried);
}

// ---- flashlight ---------------------------------------------------------------------------------

void AQPawnPlayer::ToggleFlashLight()
{
    m_flashLightActive = !m_flashLightActive;
    // The resulting state is sent, not a request to flip it, so the server ends up with the
    // client's value even if the two had differed. The owner sees its light change at once,
    // without waiting for the reply.
    if (!HasAuthority()) ServerToggleFlashLight(m_flashLightActive);
    ReceivedToggleFlashLight(m_flashLightActive);
}

void AQPawnPlayer::ActivateDrugs()
{
    AQInventory* inventory = GetInventory();
    if (!inventory) return;
    // Starts from the equipped actor, where ActivateHealth starts from the inventory entry; the
    // item to activate is then taken from that actor.
    AQEquippableActor_Consumable* drugs = Cast<AQEquippableActor_Consumable>(inventory->GetEquipSlotItemActor(AQInventory::DrugsEquipSlot, 0));
    if (!drugs) return;
    // As with health packs, a consumable already in the main hand blocks the activation.
    if (Cast<AQEquippableActor_Consumable>(inventory->GetActiveItemActor(QIST_MainHand))) return;
    if (drugs->IsItemNotConsumable(this)) return;
    inventory->SetActiveItem(drugs->GetInventoryItem(), -1, false, true);
}

bool AQPawnPlayer::ServerToggleFlashLight_Validate(bool /*enable*/)
{
    return true;
}

void AQPawnPlayer::ServerToggleFlashLight_Implementation(bool enable)
{
    // Writing the property is what sends the new state to the other clients, whose notify then
    // switches the light. The notify does not run on the server, so the next line switches it
    // here.
    m_flashLightActive = enable;
    ReceivedToggleFlashLight(enable);
}

void AQPawnPlayer::ClientsToggleFlashLight()
{
    ReceivedToggleFlashLight(m_flashLightActive);
}

// ---- vehicles -----------------------------------------------------------------------------------

bool AQPawnPlayer::ServerLeaveVehicle_Validate(AQVehicle* vehicle, AQPawn* pawn)
{
    // The implementation calls GetName on both pointers while building its refusal text, so null
    // must be stopped at this point.
    return vehicle && pawn;
}

void AQPawnPlayer::ServerLeaveVehicle_Implementation(AQVehicle* vehicle, AQPawn* pawn)
{
    // The call arrives on the sender's own pawn; it may take out only that pawn, and only of the
    // vehicle it is in.
    if (pawn != this)
    {
        // The parameter is needed because the sender names the pawn; comparing it with this pawn
        // ties the request to the connection that made it.
        UE::Net::RefuseRemoteCall(this, "ServerLeaveVehicle",
                                  FString::Printf("%s asked to take %s out of %s; only its own pawn may leave", *GetName(), *pawn->GetName(), *vehicle->GetName()),
                                  &LogQPawn);
        return;
    }
    // the server may have taken the pawn out first (the vehicle went, a script): a fair client's
    // request crosses that
    if (m_vehicleDriving.Get() != vehicle && GetAttachParentActor() != vehicle)
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerLeaveVehicle", FString::Printf("%s is not in %s", *GetName(), *vehicle->GetName()), &LogQPawn);
        return;
    }
    vehicle->LeaveVehicle(pawn);
}

FVector AQPawnPlayer::GetBaseTranslationOffset() const
{
    return m_useBaseTranslationOffset ? BaseTranslationOffset : FVector::ZeroVector;
}

// ---- reload and repair --------------------------------------------------------------------------

void AQPawnPlayer::ReloadWeapon(AQWeapon* weapon)
{
    AQPlayerController* controller = GetControllingPlayerController();
    // On the machine of the controlling player the reload goes through the action queue, so it
    // takes its turn among other queued actions. In other cases, or without a queue, the base
    // class reloads directly.
    if (controller && controller->IsLocalController() && controller->m_actionQueueComponent)
    {
        FQQueuedAction action;
        action.m_type = QQA_Reload;
        action.m_target = weapon;
        action.m_param1 = -1;
        controller->m_actionQueueComponent->QueueAction(action);
        return;
    }
    Super::ReloadWeapon(weapon);
}

void AQPawnPlayer::ReloadActiveWeapons()
{
    Super::ReloadActiveWeapons();
    if (!m_inventory) return;
    const AQWeapon* mainHand = m_inventory->GetActiveWeaponForType(QIST_MainHand);
    const AQWeapon* offHand = m_inventory->GetActiveWeaponForType(QIST_OffHand);
    // One repairable weapon in either hand is enough to go on: a main hand that needs nothing and
    // an off hand that can be repaired still lead to a repair.
    if (!(mainHand && mainHand->CanBeRepaired(true)) && !(offHand && offHand->CanBeRepaired(true))) return;
    AQPlayerController* controller = GetControllingPlayerController();
    // Without a controller or a queue the repair starts at once. Unlike in ReloadWeapon, the
    // controller is not required to be local for queueing.
    if (!controller || !controller->m_actionQueueComponent)
    {
        BeginRepairProcess();
        return;
    }
    // No target is set, in contrast to a queued reload: the action stands for the repair as a
    // whole, not for one of the two weapons.
    FQQueuedAction action;
    action.m_type = QQA_Repair;
    action.m_param1 = -1;
    controller->m_actionQueueComponent->QueueAction(action);
}

// ---- hit feedback and damage audio --------------------------------------------------------------

void AQPawnPlayer::OnHealthLost(float amount)
{
    // A single NaN would spoil the sum, because adding to NaN stays NaN until the next reset. Such
    // amounts are left out.
    if (FMath::IsFinite(amount)) m_damageThisFrame += amount;
}

void AQPawnPlayer::TriggerHUDFeedbackEvent(float DamageAmount, FVector HitLocation, FVector ImpulseDir)
{
    if (m_hudHitFeedback) m_hudHitFeedback->ReceivePlayerTakeDamage(DamageAmount, HitLocation, ImpulseDir);
}

void AQPawnPlayer::Tick(float deltaSeconds)
{
    // The base tick runs first, so damage dealt during it is already part of the sum that
    // TickDamageAudio reports below.
    Super::Tick(deltaSeconds);
    // the overlay is only seen: a dedicated server keeps it idle
    if (m_hudHitFeedback && GetNetMode() != NM_DedicatedServer) m_hudHitFeedback->StepFeedback(deltaSeconds);
    TickDamageAudio();
}

void AQPawnPlayer::TickDamageAudio()
{
    // Only where a player hears it: a dedicated server has neither a local player nor a device, and
    // the damage keeps adding up there.
    if (!IsLocallyControlled()) return;
    QAkAudioDevice* device = QAkAudioDevice::GetForWorld(this);
    // Leaving here does not clear the sum: damage taken while the device or a parameter is missing
    // is reported on the first update that succeeds.
    if (!device || !m_damageParameter || !m_healthDamageParameter) return;
    device->SetGlobalParameter(m_damageParameter, m_damageThisFrame);
    // Health 80, damage 30 and multiplier 0.5 give 65; with health 10 the result would be -5 and
    // is held at 0.
    device->SetGlobalParameter(m_healthDamageParameter, FMath::Max(0.0f, GetHealth() - m_damageThisFrame * m_healthDamageMultiplier));
    ++m_damageAudioUpdates;
    // Cleared after both parameters have been set, as both are calculated from it. Each loss is
    // thus reported in one update.
    m_damageThisFrame = 0.0f;
}

void AQPawnPlayer::PlayFourthWallEffect_Implementation(UParticleSystem* /*particleSystem*/)
{
    // The component pool that would play it at the "Cam" socket exists on clients only.
}
