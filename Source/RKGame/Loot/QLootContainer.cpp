/*
 * Rolls loot for each player separately and spreads it over the container's slots. A request for
 * one slot goes to RequestPlayerDefinitions, which answers from the player's record or queues the
 * callback behind an asynchronous table run. OnLootSpawnerEvaluated fills the slots, stores them
 * in the record and answers the queue; OnLootDefinitionCleared later empties single slots there.
 * One index links transform, managed position and definition, so the slot count has to be known
 * before a run's answer arrives.
 */
#include "Loot/QLootContainer.h"

#include "Components/QResetGameplayComponent.h"
#include "Components/StaticMeshComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "DataTable/QDataTable.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "Loot/QLootRandom.h"
#include "Net/NetTypes.h"
#include "Pawn/Component/QLootDirectorComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQLootContainer, "/Script/RKGame", CLASS_None)

namespace QLootContainerPrivate
{
// Decides what counts as loot in a slot: a definition that carries an item setup but no actor
// class is treated as empty.
bool HasLootActor(const FQLootDefinition& definition)
{
    UClass* cls = definition.m_lootActor.Get();
    return cls && cls->IsChildOf(AActor::StaticClass());
}
}  // namespace QLootContainerPrivate

AQLootContainer::AQLootContainer(const FObjectInitializer& init) : Super(init)
{
    // Dormant from the start: the actor is left out of replication until something wakes it, so a
    // property changed on the server does not go out by itself.
    SetNetDormancy(DORM_DormantAll);
}

void AQLootContainer::DeclareReflection(FClassBuilder& c)
{
    using T = AQLootContainer;
    c.Property("m_lootRarity", &T::m_lootRarity, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_lootTransforms", &T::m_lootTransforms, CPF_BlueprintVisible);
    c.Property("m_isLootAvailable", &T::m_isLootAvailable, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_lootSpawnerDataTable", &T::m_lootSpawnerDataTable, CPF_Transient);
    c.Function("CreateLootTransforms", &T::CreateLootTransforms, FUNC_BlueprintCallable);
    c.Function("SetLootAvailability", &T::SetLootAvailability, FUNC_BlueprintCallable);
    c.Function("PerformReset", &T::PerformReset);
    c.Function("ShouldCreateLoot", &T::ShouldCreateLoot, FUNC_BlueprintEvent);
    c.Function("GetLootSpawner", &T::GetLootSpawner, FUNC_BlueprintEvent | FUNC_BlueprintCallable);
    c.Function("GetLootAttachComponent", &T::GetLootAttachComponentEvent, FUNC_BlueprintEvent);
    c.Function("OnLootEvaluatedForPlayer", &T::OnLootEvaluatedForPlayer, FUNC_BlueprintEvent);
}

void AQLootContainer::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The unique add keeps a second initialization from binding the reset twice.
    if (UQResetGameplayComponent* reset = FindComponentByClass<UQResetGameplayComponent>()) reset->OnResetRequested.AddUniqueDynamic(this, &AQLootContainer::PerformReset);
    // Any value but -1 means the count was already set from the transforms. Otherwise the level's
    // stored positions are counted by owner: three entries owned by this container give 3 slots.
    if (m_maxLootDefinitions != -1) return;
    const ULevel* level = GetLevel();
    if (!level) return;
    int32 slots = 0;
    for (const FQManagedLootPosition& position : level->m_staticLootPositions)
        if (position.m_owningActor == this) ++slots;
    m_maxLootDefinitions = slots;
}

void AQLootContainer::CreateLootTransforms(UStaticMeshComponent* forComponent, const TArray<FString>& socketNames)
{
    if (!forComponent) return;
    m_lootTransforms.Empty();
    for (const FString& socketName : socketNames)
    {
        const FName name(*socketName);
        // A missing socket leaves no gap: for names A, B, C without a socket B, A becomes slot 0
        // and C slot 1.
        if (forComponent->DoesSocketExist(name)) m_lootTransforms.Add(forComponent->GetSocketTransform(name, RTS_World));
    }
    m_maxLootDefinitions = m_lootTransforms.Num();
}

void AQLootContainer::SetLootAvailability(bool isAvailable)
{
    if (isAvailable == m_isLootAvailable) return;
    // Stored before the manager is looked up: without a manager the value still applies to later
    // evaluations, but OnLootAvailable is not raised.
    m_isLootAvailable = isAvailable;
    UQLootManager* manager = UQLootManager::GetInstance(this);
    if (!manager) return;
    ULevel* level = GetLevel();
    // a copy: switching availability may change the manager's records
    const TArray<int32> positions = manager->GetAllStaticLootPositions(this);
    for (const int32 position : positions) manager->SetLootAvailability(level, position, isAvailable, nullptr);
    OnLootAvailable.Broadcast(this);
}

void AQLootContainer::PerformReset()
{
    // waiting callbacks go unanswered: their requests were made before the reset and are dropped
    m_playerLoot.Empty();
    // The records are emptied first, so a request made during the manager's reset does not meet
    // the old loot.
    if (UQLootManager* manager = UQLootManager::GetInstance(this)) manager->ResetStaticLootPosition(this);
}

void AQLootContainer::CollectLootPositions(TArray<FQManagedLootPosition>& r_positions)
{
    for (int32 i = 0; i < m_lootTransforms.Num(); ++i)
    {
        // The reference holds only until the array grows again, so it is not kept past this pass.
        // Entries already in the array stay untouched.
        FQManagedLootPosition& position = r_positions.Emplace_GetRef();
        position.m_lootTransform = m_lootTransforms[i];
        position.m_owningActor = this;
        // The manager's later requests carry this index back, and it then selects the definition
        // in the player's record.
        position.m_localIndex = i;
    }
    m_maxLootDefinitions = m_lootTransforms.Num();
}

void AQLootContainer::GenerateLootDefinition(AQPlayerController* player, int32 localIndex, const FQLootDefinitionCreatedDelegate& callback)
{
    // Asked on every request and ahead of the records, so a no also hides loot already rolled. The
    // caller still gets an answer, an empty definition.
    if (!ShouldCreateLoot())
    {
        callback.ExecuteIfBound(FQLootDefinition());
        return;
    }
    // The answer may come after the container is gone. The weak pointer then yields null, which
    // the static handler accepts because it needs the container only for its log line.
    const TWeakObjectPtr<AQLootContainer> self(this);
    RequestPlayerDefinitions(player, [self, localIndex, callback](const TArray<FQLootDefinition>* definitions) {
        OnPlayerDefinitionsGenerated(self.Get(), definitions, localIndex, callback);
    });
}

void AQLootContainer::OnPlayerDefinitionsGenerated(const AQLootContainer* container, const TArray<FQLootDefinition>* definitions, int32 localIndex,
                                                   const FQLootDefinitionCreatedDelegate& callback)
{
    // No definitions at all and an index beyond the slots end alike, in a warning and an empty
    // definition. With 3 slots, index 3 is already outside.
    if (definitions && definitions->IsValidIndex(localIndex))
    {
        callback.ExecuteIfBound((*definitions)[localIndex]);
        return;
    }
    UE_LOG(LogQLoot, Warning, "AQLootContainer::OnPlayerDefinitionsGenerated: %s: requested local index %d but only contains %d loots",
           container ? *container->GetName() : "None", localIndex, definitions ? definitions->Num() : 0);
    callback.ExecuteIfBound(FQLootDefinition());
}

void AQLootContainer::RequestPlayerDefinitions(AQPlayerController* player, FDefinitionsCallback callback)
{
    if (!player)
    {
        callback(nullptr);
        return;
    }
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    const FQLootPlayerKey key = FQLootPlayerKey::Of(*player);
    if (FPlayerLoot* record = m_playerLoot.Find(key))
    {
        // a rejoin under his id: his loot is the one he left
        record->m_controller = player;
        // No timer runs; the age is checked when the next request arrives. With a start at 100 s
        // and a limit of 30 s, a request at 130 s still queues and one at 131 s starts over.
        if (!record->m_generated && now - record->m_startTime > m_spawnerRunTimeout)
        {
            // the manager drops a run whose table does not load: its waiting requests would grow forever
            UE_LOG(LogQLoot, Warning, "AQLootContainer::RequestPlayerDefinitions: %s: the loot spawner %s never answered for %s; asking again", *GetName(),
                   *GetLootSpawner().ToString(), *player->GetName());
            // The callbacks are moved out before the record is removed, because removal ends the
            // record's life and a callback may itself ask for loot again.
            const TArray<FDefinitionsCallback> abandoned = std::move(record->m_pendingCallbacks);
            m_playerLoot.Remove(key);
            for (const FDefinitionsCallback& waiting : abandoned) waiting(nullptr);
            // With the old record gone this call starts a new run, or joins one that an abandoned
            // callback has just started.
            RequestPlayerDefinitions(player, std::move(callback));
            return;
        }
        if (record->m_generated)
        {
            // The callback gets a copy because it may change the records, which could invalidate
            // both the record pointer and its array.
            const TArray<FQLootDefinition> definitions = record->m_definitions;
            callback(&definitions);
        }
        else
        {
            record->m_pendingCallbacks.Add(std::move(callback));
        }
        return;
    }
    const FStringAssetReference spawner = GetLootSpawner();
    // No record is made for an answer without a spawner or a manager, so the next request tries
    // again instead of finding an empty result.
    if (spawner.IsNull())
    {
        callback(nullptr);
        return;
    }
    UQLootManager* manager = UQLootManager::GetInstance(this);
    // content without a game state's loot manager: answered empty rather than stopping the server
    if (!manager)
    {
        UE_LOG(LogQLoot, Error, "AQLootContainer::RequestPlayerDefinitions: no loot manager for %s", *GetName());
        callback(nullptr);
        return;
    }
    m_lootSpawnerDataTable = TAssetPtr<UQDataTable>(spawner);
    FQLootPlayerKey recordKey;
    FPlayerLoot& record = m_playerLoot.FindOrAdd(*player, recordKey);
    // The record and its first callback are in place before the run starts, so further requests
    // queue up and the answer finds someone to serve, however soon it comes.
    record.m_pendingCallbacks.Add(std::move(callback));
    record.m_startTime = now;
    if (UQResetGameplayComponent* reset = FindComponentByClass<UQResetGameplayComponent>()) reset->OnNeedsResetting();

    const AQPawnPlayer* pawn = player->GetQPawnPlayer();
    UQLootDirectorComponent* director = pawn ? pawn->m_lootDirectorComponent : nullptr;
    QLootEvaluationParams params;
    params.m_lootDirector = director;
    // Without a pawn or a director the table is evaluated for level 0.
    params.m_playerLevel = director ? director->GetPlayerLevel() : 0;
    params.m_location = GetRootComponent() ? GetActorLocation() : FVector::ZeroVector;
    params.SetLootRarity(m_lootRarity);
    // the answer goes to the player's record even when he rejoined while it ran
    const TWeakObjectPtr<AQPlayerController> weakPlayer(player);
    // The weak lambda is not called once the container is destroyed. The key is captured by value,
    // and the controller weakly because the player may leave during the run.
    manager->EvaluateLootTableAsync(m_lootSpawnerDataTable, std::move(params),
                                    FQLootSpawnerEvaluatedDelegate::CreateWeakLambda(this, [this, recordKey, weakPlayer](const TArray<FQLootDefinition>& definitions) {
                                        OnLootSpawnerEvaluated(definitions, recordKey, weakPlayer.Get());
                                    }));
}

void AQLootContainer::OnLootSpawnerEvaluated(const TArray<FQLootDefinition>& definitions, const FQLootPlayerKey& key, AQPlayerController* asked)
{
    // A count still at -1 gives no slots, so every definition would be turned away below.
    const int32 numSlots = FMath::Max(0, m_maxLootDefinitions);
    TArray<FQLootDefinition> slots;
    TArray<int32> freeSlots;
    for (int32 i = 0; i < numSlots; ++i)
    {
        slots.Add(FQLootDefinition());
        freeSlots.Add(i);
    }
    for (const FQLootDefinition& definition : definitions)
    {
        // Definitions are placed in the order they arrive: of five for three slots, the first
        // three get a place and the rest are dropped.
        if (freeSlots.Num() == 0)
        {
            UE_LOG(LogQLoot, Warning, "Too many loot definitions created for container %s (%d created, max supported %d", *GetName(), definitions.Num(),
                   m_maxLootDefinitions);
            break;
        }
        const int32 r = FMath::Rand();
        // Scales the random number to an index into the free slots. Example: 16384 with free slots
        // 0, 1, 2 gives 0.5 * 3 = 1.5, so k is 1 and slots 0 and 2 remain. The clamp keeps k valid
        // for any larger random value.
        const int32 k = FMath::Clamp(static_cast<int32>(static_cast<float>(r) / 32768.0f * static_cast<float>(freeSlots.Num())), 0, freeSlots.Num() - 1);
        slots[freeSlots[k]] = definition;
        // Taking the slot off the list keeps a later definition from overwriting this one.
        freeSlots.RemoveAt(k);
    }
    // Availability is taken as it stands when the run answers, and it replaces whatever the
    // table's definitions carried.
    for (FQLootDefinition& slot : slots) slot.m_isLootAvailable = m_isLootAvailable;

    int32 count = 0;
    FPlayerLoot* record = m_playerLoot.Find(key);
    // Prefers the controller the player has now over the one that asked. Both can be gone, so the
    // result may be null.
    AQPlayerController* controller = record && record->m_controller.IsValid() ? record->m_controller.Get() : asked;
    if (record)
    {
        // Set before the callbacks run, so a request made from inside one is answered from the
        // record instead of being queued.
        record->m_generated = true;
        record->m_definitions = slots;
        for (const FQLootDefinition& slot : slots)
            if (QLootContainerPrivate::HasLootActor(slot)) ++count;
        // the callbacks may ask again: they run from a copy, the record keeps its answer
        const TArray<FDefinitionsCallback> pending = std::move(record->m_pendingCallbacks);
        record->m_pendingCallbacks.Empty();
        // The callbacks read the local slots, and the record is not touched after this loop, since
        // a callback may remove it. That is why count was taken beforehand.
        for (const FDefinitionsCallback& callback : pending) callback(&slots);
        if (count > 0)
        {
            OnLootEvaluatedForPlayer(controller, count);
            return;
        }
    }
    UE_LOG(LogQLoot, Error, "AQLootContainer::OnLootSpawnerEvaluated: no definitions generated for player %s for container %s with loot asset %s",
           controller ? *controller->GetName() : "None", *GetName(), *GetLootSpawner().ToString());
    // Scripts hear of an empty result too, with a count of 0; this is also the way out when the
    // record no longer exists.
    OnLootEvaluatedForPlayer(controller, count);
}

void AQLootContainer::OnLootDefinitionCleared(int32 localIndex, AQPlayerController* player)
{
    FPlayerLoot* record = m_playerLoot.Find(player);
    if (!record || !record->m_definitions.IsValidIndex(localIndex)) return;
    FQLootDefinition& taken = record->m_definitions[localIndex];
    // a slot already empty changes nothing: the container was emptied once
    if (!QLootContainerPrivate::HasLootActor(taken)) return;
    // Clears just the actor class. The item setup stays in the slot, which still counts as empty.
    taken.SetLootActorAsset(nullptr);
    for (const FQLootDefinition& definition : record->m_definitions)
        if (QLootContainerPrivate::HasLootActor(definition)) return;
    // Reached when the last filled slot is cleared: with loot in slots 0 and 2, clearing 0 returns
    // above and clearing 2 raises the event.
    OnLootContainerEmptied.Broadcast(this, player);
}

void AQLootContainer::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // The definitions sit in plain records that are not reflected, so garbage collection learns of
    // their classes only here.
    for (TPair<FQLootPlayerKey, FPlayerLoot>& record : m_playerLoot.GetRecords())
        for (FQLootDefinition& definition : record.Value.m_definitions) definition.AddReferencedObjects(collector, this);
}
