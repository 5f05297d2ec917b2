// UQReplicatedComponentManager: the game-wide manager of the game's own replicated properties and
// events, one per world as a component of the game state. On the server it is the single store of
// every property value that differs from its default (the data elements), and it knows for every
// loaded level which players' clients have that level visible. It hands each element and each event
// to exactly those players' per-player managers (UQPlayerReplicatedComponentManager): a player gets an
// actor's values and events only while the actor's level is visible on that player's client.
// Relevancy here is by level visibility alone.
//
// On a client the manager holds no data: property reads go to the local player's per-player manager.
// It has no remote calls and no replicated properties, and never ticks.
#pragma once

#include "Components/QRepManagerDataArray.h"
#include "Core/Stats/Stats.h"
#include "Engine/ActorComponent.h"

class APlayerController;
class ULevel;
class UQPlayerReplicatedComponentManager;
class UQReplicatedActorComponent;
struct FQReplicatedPropertyDefinition;

DECLARE_STATS_GROUP("QRepManager", STATGROUP_QRepManager, STATCAT_Advanced);
DECLARE_DWORD_ACCUMULATOR_STAT_EXTERN("Server Data Elements", STAT_QRepManager_ServerElements, STATGROUP_QRepManager, );
DECLARE_DWORD_ACCUMULATOR_STAT_EXTERN("Client Data Elements", STAT_QRepManager_ClientElements, STATGROUP_QRepManager, );
DECLARE_DWORD_ACCUMULATOR_STAT_EXTERN("Registered Components", STAT_QRepManager_CompNum, STATGROUP_QRepManager, );

class UQReplicatedComponentManager : public UActorComponent
{
    DECLARE_CLASS(UQReplicatedComponentManager, UActorComponent)

public:
    explicit UQReplicatedComponentManager(const FObjectInitializer& init);

    // The world's manager (the game state's), or null. A Warning for no world.
    static UQReplicatedComponentManager* GetInstance(const UWorld* world);
    // The player's per-player manager (every AQPlayerController has one), or null.
    static UQPlayerReplicatedComponentManager* GetPlayerManager(const APlayerController* player);

    // Server: binds the level-visibility event, AQPlayerController::OnPlayerControllerDestroyed and
    // the destruction of its world (DropEverything).
    void InitializeComponent() override;

    // ---- players (server) ------------------------------------------------------------------
    // Joins the player to every level its client has initialised, with all their elements.
    void AddPlayer(APlayerController* player);
    // Forgets the player in every level.
    void RemovePlayer(APlayerController* player);
    // A client showed or hid the streaming level with that package name.
    void OnServerLevelVisibilityUpdated(APlayerController* player, FName levelPackageName, bool visible);
    void AddLevelEntriesForPlayer(APlayerController* player, ULevel* level);
    // The players whose clients have the level visible (live ones only).
    TArray<APlayerController*> GetLevelPlayers(const ULevel* level) const;

    // ---- properties ------------------------------------------------------------------------
    // Server: the one entry point for property writes; refused with a Warning elsewhere.
    void SetProperty(UQReplicatedActorComponent* component, FName propertyName, const FQReplicatedActorData& value);
    // Server: appends the element and links the definition to it, then hands it to the level's players.
    void AddData(const FQRepManagerItemEntry& element, FQReplicatedPropertyDefinition& definition);
    // Server: true when the stored value changed (and went to the level's players).
    bool SetData(int32 index, const FQReplicatedActorData& value);
    // Server: drops the element; false for an index out of range or already dropped. The element
    // leaves a gap: the later elements keep their indices until the gaps are closed in one pass, once
    // they outnumber the elements (or the store is read), so that removals one after another (values
    // set back to their defaults, a world's teardown) cost in proportion to the elements.
    bool RemoveData(int32 index);
    // Server: drops every element of the component (it unregisters), leaving gaps as RemoveData does.
    void ClearAllData(UQReplicatedActorComponent* component);
    // The current value of the property (server: the element; client: the local player's record), or null.
    const FQReplicatedActorData* GetData(const UQReplicatedActorComponent* component, const FQReplicatedPropertyDefinition* definition) const;
    // Links the component's properties to the records that already hold their values: the server's
    // elements, or on a client the local player's records (also those of an earlier copy of the owner).
    void RelinkComponent(UQReplicatedActorComponent* component);
    // The elements (gaps closed first).
    const FQRepManagerDataArray& GetDataArray();

    // ---- events (server) -------------------------------------------------------------------
    void SendReliableEvent(AActor* actor, FName eventName);
    void SendUnreliableEvent(AActor* actor, FName eventName);
    void SendReliableDataEvent(AActor* actor, FName eventName, FQReplicatedActorData data);
    void SendUnreliableDataEvent(AActor* actor, FName eventName, FQReplicatedActorData data);

private:
    using FPlayerList = TArray<TWeakObjectPtr<APlayerController>>;

    bool HasAuthority() const;
    void RelinkClientComponent(UQReplicatedActorComponent* component);
    // The players of the element owner's level, for a log line and a loop.
    FPlayerList* FindLevelEntry(const ULevel* level);
    const FPlayerList* FindLevelEntry(const ULevel* level) const;
    int32 CountPlayers(const ULevel* level) const;
    // Runs fn with the per-player manager of every live player of the level (each must have one).
    template <typename TFunc>
    void ForEachLevelPlayer(const ULevel* level, TFunc&& fn) const
    {
        const FPlayerList* entry = FindLevelEntry(level);
        if (!entry) return;
        for (const TWeakObjectPtr<APlayerController>& player : *entry)
        {
            // resolved once: this runs for every player at every write
            APlayerController* live = player.Get();
            if (!live) continue;
            UQPlayerReplicatedComponentManager* playerManager = GetPlayerManager(live);
            check(playerManager);
            fn(*playerManager);
        }
    }
    // Points the owner's property at dataIndex, if the owner still has its component.
    static void LinkProperty(AActor* owner, int32 propertyIndex, int32 dataIndex);
    // The element leaves a gap: its definition is unlinked and its players drop it; nothing moves.
    void VacateElement(int32 index);
    // Moves the elements down over the gaps, keeping their order, and relinks the moved ones.
    void CloseGaps();
    void CloseGapsWhenTheyOutnumberTheElements();
    // Its world is destroyed: every element and every player's record goes in one pass, before the
    // actors unregister one by one (each then finds its properties unlinked already).
    void DropEverything();
    enum class EQEventKind : uint8
    {
        Reliable,
        Unreliable,
        ReliableData,
        UnreliableData,
    };
    void SendEvent(EQEventKind kind, AActor* actor, FName eventName, const FQReplicatedActorData& data);

    // per level (weakly: a level may be unloaded), the players whose clients have it visible; an entry
    // is never removed, its list may become empty
    TMap<FWeakObjectPtr, FPlayerList> m_levelPlayers;
    FQRepManagerDataArray m_dataArray;  // the server's elements; empty on clients, never replicated
};
