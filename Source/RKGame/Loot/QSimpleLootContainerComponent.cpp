/*
 * Draws loot from a data table for whoever opens the owner and puts it in his inventory, or drops
 * it as a pickup for him alone when it does not fit. Two parallel roads do this: the component's
 * own state and definitions serve the machine's local player, while each remote player has a
 * record in m_playerLoot on the server. Both go from None through Evaluating to a success or
 * failure that lasts until a reset, and both may wait for the table to load and for the loot
 * manager's callback. They meet in GiveLootTo, where m_targetInventory tells SpawnDynamicPickup
 * whose loot is being handed out.
 */
#include "Loot/QSimpleLootContainerComponent.h"

#include "Components/QResetGameplayComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "Interaction/QInterface_Interact.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Loot/QDynamicLootPosition.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootSpawner.h"
#include "Loot/QPlayerLootManagerComponent.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QAchievementsSystem.h"

IMPLEMENT_CLASS(UQSimpleLootContainerComponent, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQLootEvaluationState, "/Script/RKGame", None, Evaluating, EvaluationSuceeded, EvaluationFailed)

FQOnSimpleLootContainerChanged UQSimpleLootContainerComponent::OnSimpleLootContainerRegistered;
// These two delegates are shared by the whole class, so one listener hears of every container
// without knowing any of them beforehand.
FQOnSimpleLootContainerChanged UQSimpleLootContainerComponent::OnSimpleLootContainerUnregistered;

namespace QSimpleLootContainerPrivate
{
// A random unit direction: components drawn in -1..1 from the loot draws until the length is usable.
FVector RandomUnitDirection()
{
    // Points outside the unit sphere are redrawn because keeping them would favour the corners of
    // the cube; very short ones are redrawn because dividing by their length is unreliable. A draw
    // of (0.5, 0, 0) has a squared length of 0.25 and becomes (1, 0, 0); (1, 1, 1) has 3 and is
    // thrown away.
    for (;;)
    {
        const FVector v(FMath::FRand() * 2.0f - 1.0f, FMath::FRand() * 2.0f - 1.0f, FMath::FRand() * 2.0f - 1.0f);
        const float lengthSq = v.SizeSquared();
        if (lengthSq >= 0.0001f && lengthSq <= 1.0f) return v / FMath::Sqrt(lengthSq);
    }
}

UQInventoryItem* ItemDefaults(const FQLootDefinition& definition)
{
    // Get returns only a class that is already in memory and loads nothing. For one that is not
    // loaded, GiveLootTo sees null and drops the definition as a pickup.
    UClass* cls = definition.m_lootItemSetup.m_itemBlueprintAsset.Get();
    if (!cls || !cls->IsChildOf(UQInventoryItem::StaticClass())) return nullptr;
    return cls->GetDefaultObject<UQInventoryItem>();
}
}  // namespace QSimpleLootContainerPrivate

UQSimpleLootContainerComponent::UQSimpleLootContainerComponent(const FObjectInitializer& init) : Super(init) {}

void UQSimpleLootContainerComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQSimpleLootContainerComponent;
    c.Property("m_lootDatatable", &T::m_lootDatatable, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootRarity", &T::m_lootRarity, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_loadedAssets", &T::m_loadedAssets, CPF_Transient);
    // The definitions are results of one run, so they are kept out of saved data.
    c.Property("m_lootDefinitions", &T::m_lootDefinitions, CPF_Transient);
    c.Function("BeginLootingProcess", &T::BeginLootingProcess, FUNC_BlueprintCallable);
    c.Function("ResetContainer", &T::ResetContainer, FUNC_BlueprintCallable);
    c.Function("SetLootDatatable", &T::SetLootDatatable, FUNC_BlueprintCallable);
}

void UQSimpleLootContainerComponent::OnRegister()
{
    Super::OnRegister();
    // Reaches only those listening at this moment; a listener that binds later has to find the
    // containers already registered by other means.
    OnSimpleLootContainerRegistered.Broadcast(this);
}

void UQSimpleLootContainerComponent::OnUnregister()
{
    Super::OnUnregister();
    // Listeners that keep a raw pointer to the container have to let go of it here.
    OnSimpleLootContainerUnregistered.Broadcast(this);
}

void UQSimpleLootContainerComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FQLootDefinition& definition : m_lootDefinitions) definition.AddReferencedObjects(collector, this);
    // The player records are not declared as a property, so the collector learns of their objects
    // only through this loop. Without it, loot waiting for a player could lose the objects it
    // refers to.
    for (TPair<FPlayerKey, FPlayerLoot>& record : m_playerLoot)
        for (FQLootDefinition& definition : record.Value.m_definitions) definition.AddReferencedObjects(collector, this);
}

// ---------------------------------------------------------------------------------------------
// the machine's own player
// ---------------------------------------------------------------------------------------------
void UQSimpleLootContainerComponent::BeginEvaluationProcess()
{
    // Only a running evaluation blocks a new one. From any other state, finished and failed
    // included, the old definitions are dropped and the table is drawn again.
    if (m_evaluationState == EQLootEvaluationState::Evaluating) return;
    // a client never decides loot: the server evaluates for its players when they loot
    if (IsNetMode(NM_Client)) return;
    if (m_lootDatatable.IsNull())
    {
        UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::BeginEvaluationProcess: no loot datatable!");
        return;
    }
    m_loadedAssets.Empty();
    m_lootDefinitions.Empty();
    // Has to be set before EvaluateLoot, which returns at once in any other state.
    m_evaluationState = EQLootEvaluationState::Evaluating;
    TellOwnerItNeedsResetting();
    // The owner cannot be used while the draw runs. OnLootEvaluationFinished turns it on again,
    // and only when there is something to give and m_lootAvailable is set.
    SetOwnerInteractionEnabled(false);
    EvaluateLoot();
}

void UQSimpleLootContainerComponent::EvaluateLoot()
{
    // the content streamer may call back after a reset or another road's evaluation
    if (m_evaluationState != EQLootEvaluationState::Evaluating) return;
    // Looting starts an evaluation only from None, so after a failure the container stays failed
    // until ResetContainer or a direct BeginEvaluationProcess.
    const auto fail = [this]() {
        m_loadedAssets.Empty();
        m_targetInventory.Reset();
        m_evaluationState = EQLootEvaluationState::EvaluationFailed;
    };
    // This road always draws for the first local player, whoever's inventory is waiting. A
    // dedicated server has no such player and fails here; its players go through
    // EvaluateLootForPlayer.
    const AQPlayerController* player = Cast<AQPlayerController>(UQKismetFunctionLibrary::GetFirstLocalPlayerController(this));
    const AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
    if (!pawn)
    {
        UE_LOG(LogQInventory, Warning, "UQSimpleLootContainerComponent::EvaluateLoot: no player pawn!");
        fail();
        return;
    }
    m_lootDefinitions.Empty();
    if (m_lootDatatable.IsNull())
    {
        UE_LOG(LogQLoot, Error, "No data table %s", *GetName());
        fail();
        return;
    }
    UQDataTable* table = m_lootDatatable.Get();
    // A table may exist as an object before its contents are read, which the flag shows. In both
    // cases the load is requested and this run ends; the callback enters EvaluateLoot again from
    // the top, so everything above must bear being run twice.
    if (!table || table->HasAnyFlags(RF_NeedLoad))
    {
        UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
        UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
        const bool requested =
            streamer && streamer->RequestAsyncLoad(m_lootDatatable.ToStringReference(), FSimpleDelegate::CreateWeakLambda(this, [this, fail]() {
                                                       if (!m_lootDatatable.Get())
                                                       {
                                                           UE_LOG(LogQLoot, Error, "No data table %s", *GetName());
                                                           fail();
                                                           return;
                                                       }
                                                       EvaluateLoot();
                                                   }),
                                                   "UQSimpleLootContainerComponent::EvaluateLoot");
        // A refused request brings no callback, so without failing here the container would stay
        // in Evaluating.
        if (!requested)
        {
            UE_LOG(LogQLoot, Error, "No data table %s", *GetName());
            fail();
        }
        return;
    }
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager)
    {
        UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::EvaluateLoot: No loot manager!: %s", *GetName());
        fail();
        return;
    }
    QLootEvaluationParams params;
    params.m_lootDirector = pawn->m_lootDirectorComponent;
    params.m_location = GetOwnerLocation();
    params.SetLootRarity(m_lootRarity);
    // The kind of table decides the answer's form: a spawner table delivers a whole list at once,
    // any other a single definition. Each has its own callback, and both end in
    // OnLootEvaluationFinished. The params are moved into the call and must not be used
    // afterwards.
    if (UQLootSpawner::IsSpawnerTable(table))
        manager->EvaluateLootTableAsync(TAssetPtr<UQDataTable>(table), std::move(params),
                                        FQLootSpawnerEvaluatedDelegate::CreateUObject(this, &UQSimpleLootContainerComponent::OnLootSpawnerEvaluated));
    else
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), std::move(params),
                                            FQLootDefinitionCreatedDelegate::CreateUObject(this, &UQSimpleLootContainerComponent::OnLootDefinitionCreated));
}

void UQSimpleLootContainerComponent::OnLootDefinitionCreated(const FQLootDefinition& definition)
{
    // EvaluateLoot emptied the list before asking, so this definition is normally its only entry.
    m_lootDefinitions.Add(definition);
    OnLootEvaluationFinished();
}

void UQSimpleLootContainerComponent::OnLootSpawnerEvaluated(const TArray<FQLootDefinition>& definitions)
{
    m_lootDefinitions = definitions;
    OnLootEvaluationFinished();
}

void UQSimpleLootContainerComponent::OnLootEvaluationFinished()
{
    // An empty draw counts as a success too: nobody is given anything, the waiting inventory is
    // released and the owner's interaction stays off. Otherwise a player who was already waiting
    // gets his loot right here.
    m_evaluationState = EQLootEvaluationState::EvaluationSuceeded;
    if (m_lootDefinitions.Num() == 0)
    {
        m_loadedAssets.Empty();
        m_targetInventory.Reset();
        return;
    }
    if (m_lootAvailable) SetOwnerInteractionEnabled(true);
    if (m_targetInventory.IsValid()) GiveLoot();
}

void UQSimpleLootContainerComponent::BeginLootingProcess(AQInventory* toInventory)
{
    if (!toInventory)
    {
        UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::BeginLootingProcess: no inventory!");
        return;
    }
    // the server's copy hands the loot over; a player's machine only shows it
    if (IsNetMode(NM_Client)) return;
    AQPlayerController* player = toInventory->GetQPlayerController();
    // Remote players branch off before the shared state is looked at, so one of them looting
    // neither uses up the local player's definitions nor is turned away because he is being
    // served.
    if (player && IsServedPerPlayer(player))
    {
        BeginLootingForPlayer(*player, *toInventory);
        return;
    }
    if (m_targetInventory.IsValid())
    {
        UE_LOG(LogQLoot, Warning, "UQSimpleLootContainerComponent::BeginLootingProcess: already giving loot!");
        return;
    }
    // Set before the state is examined because an evaluation may finish within the call below. If
    // one is already running, setting the target is all that is needed: OnLootEvaluationFinished
    // finds it and gives the loot.
    m_targetInventory = toInventory;
    if (m_evaluationState == EQLootEvaluationState::EvaluationSuceeded)
        GiveLoot();
    else if (m_evaluationState == EQLootEvaluationState::None)
        BeginEvaluationProcess();
}

void UQSimpleLootContainerComponent::GiveLoot()
{
    AQInventory* inventory = m_targetInventory.Get();
    if (!inventory) return;
    // Works on a copy, so that a change to the member list while items are handed out cannot
    // disturb the loop. The target is cleared last because SpawnDynamicPickup reads it. The state
    // stays at success with an empty list, so looting again hands out no items until a new
    // evaluation.
    const TArray<FQLootDefinition> definitions = m_lootDefinitions;
    GiveLootTo(*inventory, definitions, inventory->GetQPlayerController());
    m_lootDefinitions.Empty();
    m_loadedAssets.Empty();
    m_targetInventory.Reset();
}

void UQSimpleLootContainerComponent::GiveLootTo(AQInventory& inventory, const TArray<FQLootDefinition>& definitions, AQPlayerController* player)
{
    for (const FQLootDefinition& definition : definitions)
    {
        const UQInventoryItem* item = QSimpleLootContainerPrivate::ItemDefaults(definition);
        // Asked anew for each definition, since the items added before it may have filled the
        // inventory. With room for one of two definitions, the first goes in and the second drops
        // as a pickup.
        if (!item || !inventory.CanHoldMoreItemsOfType(item->GetClass()))
        {
            SpawnDynamicPickup(definition);
            continue;
        }
        inventory.AddInventoryItemFromPickup(definition.m_lootItemSetup);
    }
    const UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? world->GetGameState<AQGameReplicationInfo>() : nullptr;
    // Progress counts once per hand-out, not per item, and dropped items make no difference to it.
    if (player && gameState && gameState->GetAchievementSystem()) gameState->GetAchievementSystem()->IncrementProgress(player, 2, "PropertyIsTheft", 1, 1917);
}

void UQSimpleLootContainerComponent::SpawnDynamicPickup(const FQLootDefinition& definition)
{
    // the server decides loot and adds its pickups; a player's machine hands out none (its looting returns before)
    if (IsNetMode(NM_Client)) return;
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager)
    {
        UE_LOG(LogQLoot, Error, "UQInventoryItem::SpawnPickup: No loot manager!");
        return;
    }
    const AActor* owner = GetOwner();
    const USceneComponent* root = owner ? owner->GetRootComponent() : nullptr;
    FQDynamicLootPosition position;
    // The pickup takes the owner's rotation but is raised and launched along the world's up axis,
    // so a tilted container still throws its loot upwards. The spin has a random axis, with the
    // same constant as its magnitude.
    position.m_lootTransform = FTransform(root ? root->GetComponentQuat() : FQuat::Identity, GetOwnerLocation() + FVector(0.0f, 0.0f, PickupHeight));
    position.m_randomiseYaw = false;
    position.m_physicaliseActor = true;
    position.m_initialVelocity = FVector(0.0f, 0.0f, PickupLaunchSpeed);
    position.m_initialAngularVelocity = QSimpleLootContainerPrivate::RandomUnitDirection() * PickupLaunchSpeed;
    position.m_onlyOneItem = true;

    // The target inventory names the receiver while loot is being handed out; only without one
    // does the first local player stand in. With neither, no pickup is made, as it would have
    // nobody to belong to.
    AQInventory* inventory = m_targetInventory.Get();
    AQPlayerController* player = inventory ? inventory->GetQPlayerController() : nullptr;
    if (!player) player = Cast<AQPlayerController>(UQKismetFunctionLibrary::GetFirstLocalPlayerController(this));
    if (!player)
    {
        UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::SpawnDynamicPickup: no player!");
        return;
    }
    position.m_onlyForPlayers.Add(player);
    manager->AddDynamicLoot(position, definition);
}

void UQSimpleLootContainerComponent::ResetContainer()
{
    m_evaluationState = EQLootEvaluationState::None;
    m_targetInventory.Reset();
    m_loadedAssets.Empty();
    // Forgets who has looted, so remote players can loot again. A per-player evaluation still
    // running finds no record when it returns and its result is dropped.
    m_playerLoot.Empty();
}

void UQSimpleLootContainerComponent::SetLootDatatable(TAssetPtr<UQDataTable> fromDataTable)
{
    // Keeps the path of the new table rather than the object, and loads nothing. Definitions
    // already drawn stay; the table counts from the next evaluation on.
    m_lootDatatable = TAssetPtr<UQDataTable>(fromDataTable.ToStringReference());
}

FString UQSimpleLootContainerComponent::GetStateString() const
{
    const UEnum* states = TEnumRegistration<EQLootEvaluationState>::Get();
    const FString state = states ? states->GetNameStringByValue(static_cast<int64>(m_evaluationState)) : FString("unkown state");
    // Describes the local player's side only, such as a success with 2 definitions; remote
    // players' records do not show in it.
    return FString::Printf("%s : %d definitions", *state, m_lootDefinitions.Num());
}

// ---------------------------------------------------------------------------------------------
// remote players, on the server
// ---------------------------------------------------------------------------------------------
bool UQSimpleLootContainerComponent::IsServedPerPlayer(const AQPlayerController* player) const
{
    // A listen server's host and a standalone player are local controllers and use the component's
    // own state.
    return !IsNetMode(NM_Client) && !player->IsLocalController();
}

UQSimpleLootContainerComponent::FPlayerKey UQSimpleLootContainerComponent::KeyOf(const AQPlayerController& player)
{
    FPlayerKey key;
    const APlayerState* state = player.PlayerState;
    // The unique id stays the same when a player reconnects, so his record is found again under a
    // new controller. Without a valid id the controller itself is the key, and the record ends
    // with it.
    if (state && state->UniqueId.IsValid()) key.m_id = state->UniqueId;
    else key.m_controller = const_cast<AQPlayerController*>(&player);
    return key;
}

const UQSimpleLootContainerComponent::FPlayerLoot* UQSimpleLootContainerComponent::FindPlayerLoot(const AQPlayerController* player) const
{
    return player ? m_playerLoot.Find(KeyOf(*player)) : nullptr;
}

UQSimpleLootContainerComponent::FPlayerLoot& UQSimpleLootContainerComponent::FindOrAddPlayerLoot(AQPlayerController& player, FPlayerKey& outKey)
{
    outKey = KeyOf(player);
    // The limit matters only when a new record is needed, and it gives way: if every recorded
    // player is still here, nothing is removed and the map grows beyond it.
    if (!m_playerLoot.Contains(outKey) && m_playerLoot.Num() >= MaxPlayerRecords)
    {
        // the oldest records of players who are gone make room; those of players here stay
        TArray<FPlayerKey> gone;
        for (const TPair<FPlayerKey, FPlayerLoot>& record : m_playerLoot)
        {
            const AQPlayerController* controller = record.Value.m_controller.Get();
            // A record also counts as left behind when its controller lives but now has another
            // key, for instance once a valid id has replaced the controller as key. Keys are
            // collected first because removing them during the loop would disturb the iteration.
            if (!controller || !(KeyOf(*controller) == record.Key)) gone.Add(record.Key);
        }
        for (int32 i = 0; i < gone.Num() && m_playerLoot.Num() >= MaxPlayerRecords; ++i) m_playerLoot.Remove(gone[i]);
    }
    FPlayerLoot& record = m_playerLoot.FindOrAdd(outKey);
    // True for a freshly added record as well, whose controller is still empty; this is where it
    // gets one. State and definitions are left alone, so loot drawn before a reconnect is kept.
    if (record.m_controller.Get() != &player)
    {
        // a rejoin: what the old controller's pawn was being given is his new pawn's to take
        record.m_targetInventory.Reset();
        record.m_controller = &player;
    }
    return record;
}

EQLootEvaluationState UQSimpleLootContainerComponent::GetPlayerEvaluationState(const AQPlayerController* player) const
{
    const FPlayerLoot* record = FindPlayerLoot(player);
    return record ? record->m_state : EQLootEvaluationState::None;
}

const TArray<FQLootDefinition>* UQSimpleLootContainerComponent::GetPlayerDefinitions(const AQPlayerController* player) const
{
    const FPlayerLoot* record = FindPlayerLoot(player);
    // Null means the player has no record here; an empty list means his loot is not drawn yet or
    // already handed out. The pointer leads into the map and holds only until the map changes.
    return record ? &record->m_definitions : nullptr;
}

void UQSimpleLootContainerComponent::BeginLootingForPlayer(AQPlayerController& player, AQInventory& inventory)
{
    FPlayerKey key;
    FPlayerLoot& record = FindOrAddPlayerLoot(player, key);
    // A valid target means his evaluation is still running or a hand-out is under way, so repeated
    // use cannot start a second one.
    if (record.m_targetInventory.IsValid())
    {
        UE_LOG(LogQLoot, Warning, "UQSimpleLootContainerComponent::BeginLootingProcess: already giving loot!");
        return;
    }
    record.m_targetInventory = &inventory;
    // A record in Evaluating can arrive here without a target after a reconnect. It falls to the
    // default branch, and the inventory just stored is the one OnPlayerEvaluationFinished will
    // fill.
    switch (record.m_state)
    {
    case EQLootEvaluationState::EvaluationSuceeded:
    {
        // The definitions leave the record before anything is given, so a call that comes back in
        // during the hand-out finds nothing to give twice.
        const TArray<FQLootDefinition> definitions = std::move(record.m_definitions);
        record.m_definitions.Empty();
        // the pickup goes to this player: the target stays set while it is made
        m_targetInventory = &inventory;
        GiveLootTo(inventory, definitions, &player);
        m_targetInventory.Reset();
        // Looked up again by key, as the reference from above may no longer hold if the hand-out
        // led to a reset or another change of the map.
        if (FPlayerLoot* still = m_playerLoot.Find(key)) still->m_targetInventory.Reset();
        break;
    }
    case EQLootEvaluationState::None:
        // Tested while the state is still None, so the player can try again once a table has been
        // set.
        if (m_lootDatatable.IsNull())
        {
            UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::BeginEvaluationProcess: no loot datatable!");
            record.m_targetInventory.Reset();
            return;
        }
        record.m_state = EQLootEvaluationState::Evaluating;
        TellOwnerItNeedsResetting();
        // The evaluation may finish and change the map before it returns, so record is not touched
        // after this call.
        EvaluateLootForPlayer(key);
        break;
    default:
        break;
    }
}

void UQSimpleLootContainerComponent::FailPlayerEvaluation(FPlayerLoot& record)
{
    // Releases the inventory, then leaves the record failed: looting evaluates only from None, so
    // this player has to wait for ResetContainer.
    record.m_targetInventory.Reset();
    record.m_state = EQLootEvaluationState::EvaluationFailed;
}

void UQSimpleLootContainerComponent::EvaluateLootForPlayer(const FPlayerKey& key)
{
    // Works from the key instead of a pointer because the record can move or vanish between the
    // asynchronous steps; each step looks it up anew and stops if it is gone or no longer
    // evaluating.
    FPlayerLoot* record = m_playerLoot.Find(key);
    if (!record || record->m_state != EQLootEvaluationState::Evaluating) return;
    // Uses the record's present controller, so after a reconnect during the load the draw is made
    // for the new pawn and its loot director.
    const AQPlayerController* player = record->m_controller.Get();
    const AQPawnPlayer* pawn = player ? player->GetQPawnPlayer() : nullptr;
    if (!pawn)
    {
        UE_LOG(LogQInventory, Warning, "UQSimpleLootContainerComponent::EvaluateLoot: no player pawn!");
        FailPlayerEvaluation(*record);
        return;
    }
    UQDataTable* table = m_lootDatatable.Get();
    if (!table || table->HasAnyFlags(RF_NeedLoad))
    {
        UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
        UQContentStreamer* streamer = singleton ? singleton->GetOwnContentStreamer() : nullptr;
        const bool requested = streamer && !m_lootDatatable.IsNull() &&
                               streamer->RequestAsyncLoad(m_lootDatatable.ToStringReference(), FSimpleDelegate::CreateWeakLambda(this, [this, key]() {
                                                              FPlayerLoot* waiting = m_playerLoot.Find(key);
                                                              if (!waiting) return;
                                                              if (!m_lootDatatable.Get())
                                                              {
                                                                  UE_LOG(LogQLoot, Error, "No data table %s", *GetName());
                                                                  FailPlayerEvaluation(*waiting);
                                                                  return;
                                                              }
                                                              EvaluateLootForPlayer(key);
                                                          }),
                                                          "UQSimpleLootContainerComponent::EvaluateLoot");
        // As no callback follows a refused request, the record has to fail now or it would wait in
        // Evaluating for good.
        if (!requested)
        {
            UE_LOG(LogQLoot, Error, "No data table %s", *GetName());
            FailPlayerEvaluation(*record);
        }
        return;
    }
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager)
    {
        UE_LOG(LogQLoot, Error, "UQSimpleLootContainerComponent::EvaluateLoot: No loot manager!: %s", *GetName());
        FailPlayerEvaluation(*record);
        return;
    }
    QLootEvaluationParams params;
    params.m_lootDirector = pawn->m_lootDirectorComponent;
    params.m_location = GetOwnerLocation();
    params.SetLootRarity(m_lootRarity);
    if (UQLootSpawner::IsSpawnerTable(table))
        manager->EvaluateLootTableAsync(TAssetPtr<UQDataTable>(table), std::move(params),
                                        FQLootSpawnerEvaluatedDelegate::CreateWeakLambda(this, [this, key](const TArray<FQLootDefinition>& definitions) {
                                            // The list is the complete result and replaces what
                                            // the record holds.
                                            OnPlayerEvaluationFinished(key, definitions, true);
                                        }));
    else
        manager->EvaluateLootDatatableAsync(TAssetPtr<UQDataTable>(table), std::move(params),
                                            FQLootDefinitionCreatedDelegate::CreateWeakLambda(this, [this, key](const FQLootDefinition& definition) {
                                                // A single definition is wrapped in a list, so both
                                                // kinds of table share one finish; it is appended,
                                                // not replaced.
                                                OnPlayerEvaluationFinished(key, {definition}, false);
                                            }));
}

void UQSimpleLootContainerComponent::OnPlayerEvaluationFinished(const FPlayerKey& key, const TArray<FQLootDefinition>& definitions, bool replace)
{
    FPlayerLoot* record = m_playerLoot.Find(key);
    // reset while it ran: the loot is nobody's
    if (!record || record->m_state != EQLootEvaluationState::Evaluating) return;
    if (replace) record->m_definitions = definitions;
    else record->m_definitions.Append(definitions);
    record->m_state = EQLootEvaluationState::EvaluationSuceeded;
    AQInventory* inventory = record->m_targetInventory.Get();
    AQPlayerController* controller = record->m_controller.Get();
    // the player left while it ran: the loot waits in his record for his rejoin
    if (!inventory || !controller || inventory->GetQPlayerController() != controller)
    {
        record->m_targetInventory.Reset();
        return;
    }
    // Emptied before the hand-out and looked up again after it, for the same reasons as in
    // BeginLootingForPlayer.
    const TArray<FQLootDefinition> loot = std::move(record->m_definitions);
    record->m_definitions.Empty();
    m_targetInventory = inventory;
    GiveLootTo(*inventory, loot, controller);
    m_targetInventory.Reset();
    if (FPlayerLoot* still = m_playerLoot.Find(key)) still->m_targetInventory.Reset();
}

// ---------------------------------------------------------------------------------------------
// owner
// ---------------------------------------------------------------------------------------------
void UQSimpleLootContainerComponent::SetOwnerInteractionEnabled(bool enabled) const
{
    AActor* owner = GetOwner();
    // An owner that does not implement the interface is passed over, so a container works on plain
    // actors too; they just cannot be switched off while loot is drawn.
    if (owner && UQInterface_Interact::Implements(owner)) UQInterface_Interact::Execute_SetIsInteractionEnabled(owner, enabled);
}

void UQSimpleLootContainerComponent::TellOwnerItNeedsResetting() const
{
    const AActor* owner = GetOwner();
    // Both roads call this when an evaluation starts, not when loot is taken, so a container whose
    // draw fails has also been reported. An owner without the reset component is ignored.
    if (UQResetGameplayComponent* reset = owner ? owner->FindComponentByClass<UQResetGameplayComponent>() : nullptr) reset->OnNeedsResetting();
}

FVector UQSimpleLootContainerComponent::GetOwnerLocation() const
{
    const AActor* owner = GetOwner();
    // An owner without a root has no place in the world and counts as the origin. The same point
    // serves the evaluation and the dropped pickups.
    return owner && owner->GetRootComponent() ? owner->GetActorLocation() : FVector::ZeroVector;
}
