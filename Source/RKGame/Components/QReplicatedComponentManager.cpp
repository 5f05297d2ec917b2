/*
 * Keeps the server's list of property values that differ from their defaults, and passes changes
 * and events on to the players joined to the actor's level. Each stored element is tied to its
 * definition by m_dataIndex, its position in m_dataArray, so whatever adds, removes or moves
 * elements must keep that index right. SetProperty chooses between adding, updating and removing,
 * and each of these also updates the managers of the level's players. m_levelPlayers records who
 * is joined to which level and follows player arrival, player destruction and level visibility. On
 * a client the list is not consulted: reads and relinking go to the local player's manager.
 */
#include "Components/QReplicatedComponentManager.h"

#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedActorComponent.h"
#include "Engine/Actor.h"
#include "Engine/EngineDelegates.h"
#include "Engine/Level.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "PlayerController/QPlayerController.h"
#include "Net/NetConnection.h"
#include "Net/NetDelegates.h"
#include "Net/NetDriver.h"

IMPLEMENT_CLASS(UQReplicatedComponentManager, "/Script/RKGame", CLASS_None)

DEFINE_STAT(STAT_QRepManager_ServerElements);
DEFINE_STAT(STAT_QRepManager_ClientElements);
DEFINE_STAT(STAT_QRepManager_CompNum);

namespace
{
// Gives the log lines a printable name even for a null object.
FString NameOf(const UObject* object) { return object ? object->GetName() : FString("None"); }
}

UQReplicatedComponentManager::UQReplicatedComponentManager(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = false;
    // Without this flag the engine would not call InitializeComponent, and the delegates bound
    // there would stay unbound.
    bWantsInitializeComponent = true;
}

// The manager is reached through the game state, so the result is null, without a warning, while
// the world has no game state of this class.
UQReplicatedComponentManager* UQReplicatedComponentManager::GetInstance(const UWorld* world)
{
    if (!world)
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager::GetInstance: world is invalid");
        return nullptr;
    }
    const AQGameReplicationInfo* gameState = world->GetGameState<AQGameReplicationInfo>();
    return gameState ? gameState->m_replicatedComponentManager : nullptr;
}

// Null for a null player and for a controller of another class, because Cast gives null for both.
// Callers either test the result or check it.
UQPlayerReplicatedComponentManager* UQReplicatedComponentManager::GetPlayerManager(const APlayerController* player)
{
    const AQPlayerController* qPlayer = Cast<AQPlayerController>(player);
    return qPlayer ? qPlayer->m_playerRepManagerComp : nullptr;
}

// A manager without an owner counts as having no authority, so it refuses writes and reads like a
// client.
bool UQReplicatedComponentManager::HasAuthority() const
{
    const AActor* owner = GetOwner();
    return owner && owner->HasAuthority();
}

void UQReplicatedComponentManager::InitializeComponent()
{
    Super::InitializeComponent();
    // Only the server's live instance listens. Class defaults and archetypes are objects too, and
    // must not react to events of a running game.
    if (!HasAuthority() || HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) return;
    // These delegates outlive a single world. The weak binding to this keeps a lambda from running
    // once the component is gone, and each handler checks the world itself.
    FNetDelegates::OnServerLevelVisibilityChanged.AddWeakLambda(
        this, [this](APlayerController* player, FName packageName, bool visible) { OnServerLevelVisibilityUpdated(player, packageName, visible); });
    // the event is the whole process's: only this world's players are ours
    AQPlayerController::OnPlayerControllerDestroyed.AddWeakLambda(this, [this](AQPlayerController* player) {
        if (player && player->GetWorld() == GetWorld()) RemovePlayer(player);
    });
    FEngineDelegates::OnWorldDestroyed.AddWeakLambda(this, [this](UWorld* world) {
        // The null test comes first because GetWorld() can itself be null, and two nulls would
        // compare equal.
        if (world && world == GetWorld()) DropEverything();
    });
}

// Empties the players' records, the links from the definitions and then the elements. The links
// have to be reset while the elements still exist, since owner and property index are read from
// them. No notification is raised.
void UQReplicatedComponentManager::DropEverything()
{
    // the players' records first: they are copies of the elements
    for (auto& pair : m_levelPlayers)
    {
        for (const TWeakObjectPtr<APlayerController>& player : pair.Value)
        {
            if (UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(player.Get())) playerManager->RemoveAllData();
        }
    }
    int32 dropped = 0;
    // an actor's elements lie together: its component is looked up once for them
    const AActor* lastOwner = nullptr;
    UQReplicatedActorComponent* component = nullptr;
    for (const FQRepManagerItemEntry& element : m_dataArray.Items)
    {
        // A gap was unlinked and taken off the statistic when it was vacated. Counting it again
        // would push the statistic too low.
        if (element.m_removed) continue;
        ++dropped;
        AActor* owner = element.m_owner.Get();
        if (owner != lastOwner)
        {
            // A dead owner reads as null, which also sets component to null, so the previous
            // actor's component is not used for it.
            lastOwner = owner;
            component = owner ? owner->FindComponentByClass<UQReplicatedActorComponent>() : nullptr;
        }
        if (component) component->SetDataIndex(element.m_propertyDefIndex, INDEX_NONE);
    }
    DEC_DWORD_STAT_BY(STAT_QRepManager_ServerElements, dropped);
    m_dataArray.RemoveAll();
    UE_LOG(LogQReplicationManager, Log, "Dropped %d elements with the world", dropped);
}

// ---------------------------------------------------------------------------------------------
// players

UQReplicatedComponentManager::FPlayerList* UQReplicatedComponentManager::FindLevelEntry(const ULevel* level)
{
    // The key is a weak pointer, which holds an object's index and serial number, so a new level
    // does not match the entry of a destroyed one. A null level is answered here and not looked up
    // as a key.
    return level ? m_levelPlayers.Find(FWeakObjectPtr(level)) : nullptr;
}

const UQReplicatedComponentManager::FPlayerList* UQReplicatedComponentManager::FindLevelEntry(const ULevel* level) const
{
    return level ? m_levelPlayers.Find(FWeakObjectPtr(level)) : nullptr;
}

// Counts only controllers that still exist; the list may hold stale ones until the next removal
// cleans them out.
int32 UQReplicatedComponentManager::CountPlayers(const ULevel* level) const
{
    const FPlayerList* entry = FindLevelEntry(level);
    if (!entry) return 0;
    int32 count = 0;
    for (const TWeakObjectPtr<APlayerController>& player : *entry) count += player.IsValid() ? 1 : 0;
    return count;
}

// Resolves the weak pointers into a list of its own, so the caller can add or remove players while
// walking it. A level without an entry gives an empty list.
TArray<APlayerController*> UQReplicatedComponentManager::GetLevelPlayers(const ULevel* level) const
{
    TArray<APlayerController*> players;
    if (const FPlayerList* entry = FindLevelEntry(level))
    {
        for (const TWeakObjectPtr<APlayerController>& player : *entry)
        {
            if (APlayerController* live = player.Get()) players.Add(live);
        }
    }
    return players;
}

// Joins a new player to the levels its client already shows; levels that become visible later
// arrive through OnServerLevelVisibilityUpdated. Needs a world and a player that has a player
// manager, as AddLevelEntriesForPlayer checks for one.
void UQReplicatedComponentManager::AddPlayer(APlayerController* player)
{
    UE_LOG(LogQReplicationManager, Log, "Adding player %s", *NameOf(player));
    check(player);
    UWorld* world = GetWorld();
    check(world);
    UNetConnection* connection = player->GetNetConnection();
    UNetDriver* driver = world->GetNetDriver();
    for (ULevel* level : world->GetLevels())
    {
        if (!level) continue;
        // Without a connection (a local player) or a net driver (a standalone game) there is no
        // remote visibility to ask about, so every loaded level counts as visible.
        if (!connection || !driver || driver->IsLevelVisibleToConnection(level, connection)) AddLevelEntriesForPlayer(player, level);
    }
}

// Takes the player out of each level's list and drops stale pointers on the way. The level entries
// stay, possibly empty, and the player's own records are not touched.
void UQReplicatedComponentManager::RemovePlayer(APlayerController* player)
{
    UE_LOG(LogQReplicationManager, Log, "Removing player %s", *NameOf(player));
    check(player);
    check(GetWorld());
    for (auto& pair : m_levelPlayers)
    {
        pair.Value.RemoveAll([player](const TWeakObjectPtr<APlayerController>& entry) { return !entry.IsValid() || entry.Get() == player; });
    }
}

// Joins the player to the level and copies the level's stored elements to its manager. Calling it
// again is harmless: with three elements in the level, the first call adds three records and a
// second one finds them and adds none.
void UQReplicatedComponentManager::AddLevelEntriesForPlayer(APlayerController* player, ULevel* level)
{
    check(player);
    FPlayerList& entry = m_levelPlayers.FindOrAdd(FWeakObjectPtr(level));
    // Has to be determined before the Add below, after which the player would be found in either
    // case. It decides whether existing records must be searched for.
    const bool bKnown = entry.ContainsByPredicate([player](const TWeakObjectPtr<APlayerController>& p) { return p.Get() == player; });
    if (!bKnown) entry.Add(TWeakObjectPtr<APlayerController>(player));

    UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(player);
    check(playerManager);
    int32 count = 0;
    // an actor's elements lie together: its level is looked up once for them
    TWeakObjectPtr<AActor> lastOwner;
    const AActor* owner = nullptr;
    bool bInLevel = false;
    for (const FQRepManagerItemEntry& element : m_dataArray.Items)
    {
        if (element.m_removed) continue;
        // Compares the weak pointers, so the owner is resolved only when it changes. If elements
        // of one actor were not adjacent the result would be the same, with more lookups.
        if (!(element.m_owner == lastOwner))
        {
            lastOwner = element.m_owner;
            owner = element.m_owner.Get();
            bInLevel = owner && owner->GetLevel() == level;
        }
        if (!bInLevel) continue;
        // a player already joined to the level has the level's records
        if (bKnown && playerManager->FindItem(owner, element.m_propertyDefIndex)) continue;
        playerManager->AddItem(element);
        ++count;
    }
    UE_LOG(LogQReplicationManager, Log, "Added %d entries for player %s for level %s", count, *NameOf(player), *NameOf(level));
}

void UQReplicatedComponentManager::OnServerLevelVisibilityUpdated(APlayerController* player, FName levelPackageName, bool visible)
{
    // Turns the reported package name into a loaded level and joins the player to it or takes the
    // player out. Events for players of other worlds are ignored, since the delegate is shared by
    // the process.
    UWorld* world = GetWorld();
    check(world);
    if (!player || player->GetWorld() != world) return;
    ULevelStreaming* match = nullptr;
    for (ULevelStreaming* streaming : world->StreamingLevels)
    {
        if (streaming && streaming->GetWorldAssetPackageFName() == levelPackageName)
        {
            match = streaming;
            break;
        }
    }
    // A streaming level can be listed without being loaded, so a matching name alone is not
    // enough; both misses end in the warning below.
    ULevel* level = match ? match->GetLoadedLevel() : nullptr;
    if (!level)
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager::OnServerLevelVisibilityUpdated: level package %s not found",
               *levelPackageName.ToString());
        return;
    }
    // every player controller of the game is ours; another has no records to keep
    if (!Cast<AQPlayerController>(player)) return;
    UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(player);
    check(playerManager);
    if (visible)
    {
        AddLevelEntriesForPlayer(player, level);
        return;
    }
    // A list is created when the first player joins a level. Without one there is nothing to take
    // this player out of.
    FPlayerList* entry = FindLevelEntry(level);
    if (!entry) return;
    entry->RemoveAll([player](const TWeakObjectPtr<APlayerController>& p) { return !p.IsValid() || p.Get() == player; });
    playerManager->RemoveDataForLevel(level);
}

// ---------------------------------------------------------------------------------------------
// properties

void UQReplicatedComponentManager::SetProperty(UQReplicatedActorComponent* component, FName propertyName, const FQReplicatedActorData& value)
{
    if (!component)
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager: SetProperty called for invalid component");
        return;
    }
    AActor* owner = component->GetOwner();
    // A client's write is dropped with a warning and not forwarded to the server.
    if (!HasAuthority())
    {
        if (owner)
        {
            UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager: Client without authority attempted to set data, ignoring. Actor: %s",
                   *owner->GetName());
        }
        else
        {
            UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager: Client without authority attempted to set data, ignoring.");
        }
        return;
    }
    UE_LOG(LogQReplicationManager, Log, "Setting property %s:%s", *NameOf(owner), *propertyName.ToString());
    const int32 definitionIndex = component->FindPropertyIndex(propertyName);
    // An unknown name yields an index out of range, for which GetPropertyDefinition returns null,
    // so this one test covers both.
    FQReplicatedPropertyDefinition* definition = component->GetPropertyDefinition(definitionIndex);
    if (!definition)
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager: Failed to set property, unknown property name");
        return;
    }
    // an element's owner must be alive while it is stored: a component without owner has nothing to store
    if (!owner) return;

    bool bChanged = false;
    // The default is not stored. With a default of {Count=100}, setting 80 adds an element,
    // setting 80 again changes nothing, setting 60 updates the element, and setting 100 removes it
    // and puts m_dataIndex back to INDEX_NONE.
    const bool bIsDefault = value.Matches(definition->m_defaultValue);
    if (definition->m_dataIndex == INDEX_NONE)
    {
        if (!bIsDefault)
        {
            AddData(FQRepManagerItemEntry(owner, definitionIndex, value), *definition);
            bChanged = true;
        }
    }
    else if (bIsDefault)
    {
        bChanged = RemoveData(definition->m_dataIndex);
    }
    else
    {
        bChanged = SetData(definition->m_dataIndex, value);
    }
    // Raised after the store is up to date, so a handler that reads the property sees the new
    // value. Repeating the current value raises nothing.
    if (bChanged && definition->m_hasRepNotify) component->OnPropertyRepNotify.Broadcast(propertyName);
}

// Stores a new element, links the definition to its position and hands it to the level's players.
// The definition must not have an element yet, otherwise the old one would lose its link;
// SetProperty ensures this by testing for INDEX_NONE.
void UQReplicatedComponentManager::AddData(const FQRepManagerItemEntry& element, FQReplicatedPropertyDefinition& definition)
{
    check(HasAuthority());
    INC_DWORD_STAT(STAT_QRepManager_ServerElements);
    // The reference to the stored element taken below holds only while the array does not grow, so
    // nothing may be added to m_dataArray before the players have been served.
    const int32 index = m_dataArray.AddCopy(element);
    definition.m_dataIndex = index;
    // the element's value is its own, shared with the players' records only: its writes reach them
    // and no record of the caller's
    FQRepManagerItemEntry& stored = m_dataArray.Items[index];
    stored.SetData(element.GetData());
    const AActor* owner = stored.m_owner.Get();
    check(owner);
    UE_LOG(LogQReplicationManager, Log, "Added data for actor %s to %d players", *owner->GetName(), CountPlayers(owner->GetLevel()));
    ForEachLevelPlayer(owner->GetLevel(), [&](UQPlayerReplicatedComponentManager& playerManager) { playerManager.AddItem(stored); });
}

// Replaces the value of an existing element and tells the level's players. Returns false for a bad
// index, a gap or a value that already matches, and then neither sends nor causes a notification.
bool UQReplicatedComponentManager::SetData(int32 index, const FQReplicatedActorData& value)
{
    check(HasAuthority());
    if (!m_dataArray.Items.IsValidIndex(index) || m_dataArray.Items[index].m_removed)
    {
        UE_LOG(LogQReplicationManager, Warning, "UQReplicatedComponentManager: Failed to set data, invalid index");
        return false;
    }
    FQRepManagerItemEntry& element = m_dataArray.Items[index];
    // Must run before the value is written: afterwards the two would match and no update would go
    // out.
    if (element.GetData().Matches(value)) return false;
    // the players' records of the element share its value: they have the new one with it
    element.SetSharedData(value);
    AActor* owner = element.m_owner.Get();
    check(owner);
    UE_LOG(LogQReplicationManager, Log, "Setting data for actor %s to %d players", *owner->GetName(), CountPlayers(owner->GetLevel()));
    ForEachLevelPlayer(owner->GetLevel(), [&](UQPlayerReplicatedComponentManager& playerManager) {
        // Although the value is shared, each player manager still has to be told that this record
        // changed.
        playerManager.SetData(owner, element.m_propertyDefIndex, element.GetData());
    });
    return true;
}

// Writes the position into the owner's definition, or INDEX_NONE to unlink it. Does nothing when
// the owner is gone or has no such component.
void UQReplicatedComponentManager::LinkProperty(AActor* owner, int32 propertyIndex, int32 dataIndex)
{
    UQReplicatedActorComponent* component = owner ? owner->FindComponentByClass<UQReplicatedActorComponent>() : nullptr;
    if (component) component->SetDataIndex(propertyIndex, dataIndex);
}

// Leaves a gap in place of the element, so the other indices stay valid until the gaps are closed.
// Closing them can move elements, so an index obtained before this call must not be used after it.
bool UQReplicatedComponentManager::RemoveData(int32 index)
{
    check(HasAuthority());
    if (!m_dataArray.Items.IsValidIndex(index) || m_dataArray.Items[index].m_removed) return false;
    VacateElement(index);
    CloseGapsWhenTheyOutnumberTheElements();
    return true;
}

// Returns the component's stored properties to their defaults on the server and removes the
// players' records of them. Does nothing on a client, and raises no property notification.
void UQReplicatedComponentManager::ClearAllData(UQReplicatedActorComponent* component)
{
    if (!HasAuthority()) return;
    check(component);
    UE_LOG(LogQReplicationManager, Log, "Clearing all data for %s", *NameOf(component->GetOwner()));
    const int32 num = component->GetNumPropertyDefinitions();
    for (int32 i = 0; i < num; ++i)
    {
        const FQReplicatedPropertyDefinition* definition = component->GetPropertyDefinition(i);
        // The index is passed by value, so VacateElement may reset the definition's m_dataIndex
        // while it works. Definitions at their default hold INDEX_NONE and are skipped.
        if (definition && m_dataArray.Items.IsValidIndex(definition->m_dataIndex)) VacateElement(definition->m_dataIndex);
    }
    // Done once after the loop, so the elements are moved at most once for the whole component.
    CloseGapsWhenTheyOutnumberTheElements();
}

void UQReplicatedComponentManager::CloseGapsWhenTheyOutnumberTheElements()
{
    // a gap costs nothing until the gaps outnumber the elements; closing them then is paid for by them
    if (m_dataArray.GetNumMarkedRemoved() > m_dataArray.GetNumLive()) CloseGaps();
}

// Unlinks the element, turns it into a gap and removes it from the level's players. The index must
// be in range, and the owner must still be alive, because its level decides which players are
// told.
void UQReplicatedComponentManager::VacateElement(int32 index)
{
    FQRepManagerItemEntry& element = m_dataArray.Items[index];
    if (element.m_removed) return;
    // Owner and property index are read before the element is marked, so the steps below do not
    // depend on what a gap still contains.
    AActor* owner = element.m_owner.Get();
    const int32 propertyIndex = element.m_propertyDefIndex;
    LinkProperty(owner, propertyIndex, INDEX_NONE);
    m_dataArray.MarkRemoved(index);
    DEC_DWORD_STAT(STAT_QRepManager_ServerElements);

    check(owner);
    UE_LOG(LogQReplicationManager, Log, "Removing data for actor %s to %d players", *owner->GetName(), CountPlayers(owner->GetLevel()));
    ForEachLevelPlayer(owner->GetLevel(), [&](UQPlayerReplicatedComponentManager& playerManager) { playerManager.RemoveData(owner, propertyIndex); });
}

// Removes the gaps and relinks elements to their new positions: when one moves from 2 to 1, its
// definition's m_dataIndex becomes 1. Without this the definition would point at another element
// or past the end.
void UQReplicatedComponentManager::CloseGaps()
{
    m_dataArray.RemoveMarked([](const FQRepManagerItemEntry& element, int32 position) {
        LinkProperty(element.m_owner.Get(), element.m_propertyDefIndex, position);
    });
}

// Callers get an array without gaps and need not test m_removed. Because closing gaps moves
// elements, the call is not const and makes indices taken earlier unreliable.
const FQRepManagerDataArray& UQReplicatedComponentManager::GetDataArray()
{
    if (m_dataArray.GetNumMarkedRemoved() > 0) CloseGaps();
    return m_dataArray;
}

// Returns the stored value, or null when none is stored, which leaves the default to the caller.
// The pointer leads into the array and should not be kept across a change to it.
const FQReplicatedActorData* UQReplicatedComponentManager::GetData(const UQReplicatedActorComponent* component,
                                                                   const FQReplicatedPropertyDefinition* definition) const
{
    if (!component || !definition) return nullptr;
    if (HasAuthority())
    {
        const TArray<FQRepManagerItemEntry>& items = m_dataArray.Items;
        const int32 index = definition->m_dataIndex;
        // An unset m_dataIndex fails the range test, so a property at its default ends up as null
        // here.
        return items.IsValidIndex(index) && !items[index].m_removed ? &items[index].GetData() : nullptr;
    }
    UWorld* world = GetWorld();
    for (APlayerController* player : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        // The first local controller answers; further local players are not asked.
        if (!player || !player->IsLocalController()) continue;
        const UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(player);
        return playerManager ? playerManager->GetData(component, definition) : nullptr;
    }
    return nullptr;
}

// Reconnects a component that starts without links to the values already stored for its actor.
// Each restored property is also notified, so handlers can catch up with a value that was set
// before the component was there.
void UQReplicatedComponentManager::RelinkComponent(UQReplicatedActorComponent* component)
{
    if (!component) return;
    AActor* owner = component->GetOwner();
    if (!HasAuthority())
    {
        RelinkClientComponent(component);
        return;
    }
    const TArray<FQRepManagerItemEntry>& items = m_dataArray.Items;
    for (int32 i = 0; i < items.Num(); ++i)
    {
        // The whole array is walked because the component does not know its indices yet, and gaps
        // are passed over, as a link to one would yield no value.
        if (items[i].m_removed || items[i].m_owner.Get() != owner) continue;
        component->SetDataIndex(items[i].m_propertyDefIndex, i);
        component->NotifyPropertyChanged(items[i].m_propertyDefIndex);
    }
}

void UQReplicatedComponentManager::RelinkClientComponent(UQReplicatedActorComponent* component)
{
    // the records live in the local player's array; a record whose owner's copy was destroyed (the
    // actor left this client for a while) names it by id only
    AActor* owner = component->GetOwner();
    // The network id is the same for the destroyed copy and the new one, which makes it the only
    // thing that can connect them.
    const FNetworkGUID guid = FQRepManagerItemEntry::GetOwnerGUID(owner);
    UWorld* world = GetWorld();
    for (APlayerController* player : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        if (!player || !player->IsLocalController()) continue;
        UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(player);
        if (!playerManager) return;
        TArray<FQRepManagerItemEntry>& items = playerManager->GetMutableManagedData().Items;
        for (int32 i = 0; i < items.Num(); ++i)
        {
            FQRepManagerItemEntry& item = items[i];
            const bool bSameCopy = item.m_owner.Get() == owner;
            // A record whose own copy still lives is left to that copy. The id must be valid,
            // because two unset ids would compare equal and tie an unrelated record to this actor.
            const bool bNewCopy = !item.m_owner.IsValid() && guid.IsValid() && item.m_ownerGUID == guid;
            if (!bSameCopy && !bNewCopy) continue;
            // Points the record at the new copy, so from here on it is found by owner and not by
            // id.
            item.m_owner = owner;
            component->SetDataIndex(item.m_propertyDefIndex, i);
            component->NotifyPropertyChanged(item.m_propertyDefIndex);
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// events

void UQReplicatedComponentManager::SendReliableEvent(AActor* actor, FName eventName)
{
    // An event without data still carries an empty bag, so listeners on the server receive the
    // same two arguments for every kind.
    SendEvent(EQEventKind::Reliable, actor, eventName, FQReplicatedActorData());
}

void UQReplicatedComponentManager::SendUnreliableEvent(AActor* actor, FName eventName)
{
    SendEvent(EQEventKind::Unreliable, actor, eventName, FQReplicatedActorData());
}

void UQReplicatedComponentManager::SendReliableDataEvent(AActor* actor, FName eventName, FQReplicatedActorData data)
{
    SendEvent(EQEventKind::ReliableData, actor, eventName, data);
}

void UQReplicatedComponentManager::SendUnreliableDataEvent(AActor* actor, FName eventName, FQReplicatedActorData data)
{
    SendEvent(EQEventKind::UnreliableData, actor, eventName, data);
}

// Sends a one-shot event to the players joined to the actor's level and then raises it on the
// server. Nothing is stored, so a player who joins the level later does not get it. The actor must
// not be null, and the caller needs authority.
void UQReplicatedComponentManager::SendEvent(EQEventKind kind, AActor* actor, FName eventName, const FQReplicatedActorData& data)
{
    check(actor);
    check(HasAuthority());
    const ULevel* level = actor->GetLevel();
    if (FindLevelEntry(level))
    {
        // Building the names and counting the players costs time for each event, so it is done
        // only when the log category would print them.
        if (UE_LOG_ACTIVE(LogQReplicationManager, Log))
        {
            const FString actorName = actor->GetName();
            const FString name = eventName.ToString();
            const int32 count = CountPlayers(level);
            switch (kind)
            {
            case EQEventKind::Reliable:
                UE_LOG(LogQReplicationManager, Log, "Sending reliable event %s:%s to %d clients", *actorName, *name, count);
                break;
            case EQEventKind::Unreliable:
                UE_LOG(LogQReplicationManager, Log, "Sending unreliable event %s:%s to %d clients", *actorName, *name, count);
                break;
            case EQEventKind::ReliableData:
                UE_LOG(LogQReplicationManager, Log, "Sending reliable data event %s:%s to %d players", *actorName, *name, count);
                break;
            case EQEventKind::UnreliableData:
                UE_LOG(LogQReplicationManager, Log, "Sending unreliable event %s:%s to %d players", *actorName, *name, count);
                break;
            }
        }
        ForEachLevelPlayer(level, [&](UQPlayerReplicatedComponentManager& playerManager) {
            // The kind selects one of four client calls. The two without data leave the bag out,
            // so no empty bag is passed along.
            switch (kind)
            {
            case EQEventKind::Reliable: playerManager.ClientReliableEvent(actor, eventName); break;
            case EQEventKind::Unreliable: playerManager.ClientUnReliableEvent(actor, eventName); break;
            case EQEventKind::ReliableData: playerManager.ClientReliableWithDataEvent(actor, eventName, data); break;
            case EQEventKind::UnreliableData: playerManager.ClientUnReliableWithDataEvent(actor, eventName, data); break;
            }
        });
    }
    // Stands outside the level test, so the server's listeners hear the event even when no player
    // has joined the level.
    if (UQReplicatedActorComponent* component = actor->FindComponentByClass<UQReplicatedActorComponent>())
    {
        component->OnReplicatedEvent.Broadcast(eventName, data);
    }
}
