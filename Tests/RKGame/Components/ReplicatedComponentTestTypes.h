// Fixture classes for the game's own replication scheme: an actor with a replicated actor component,
// a listener that records the component's two events, and the game's framework over the loopback
// network (its game state carries the game-wide manager, its player controllers the per-player ones)
// with a streamed level.
#pragma once

#include "Components/QPlayerReplicatedComponentManager.h"
#include "Components/QReplicatedActorComponent.h"
#include "Components/QReplicatedComponentManager.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

// Properties, in order: "Health" (notifies), "Label" (notifies), "Quiet" (no notify).
class ARepTestActor : public AActor
{
    DECLARE_CLASS(ARepTestActor, AActor)

public:
    explicit ARepTestActor(const FObjectInitializer& init);
    UQReplicatedActorComponent* m_repComponent = nullptr;
};

// Records what a component raised: "notify Health", "event Boom", with the event's bags.
class URepTestListener : public UObject
{
    DECLARE_CLASS(URepTestListener, UObject)

public:
    using Super::Super;
    void Listen(UQReplicatedActorComponent* component);
    void OnPropertyRepNotify(FName propertyName);
    void OnReplicatedEvent(FName eventName, const FQReplicatedActorData& repData);
    int32 Count(const FString& entry) const;

    TArray<FString> m_entries;
    TArray<FQReplicatedActorData> m_eventData;
    TWeakObjectPtr<UQReplicatedActorComponent> m_component;
    // what GetProperty("Health") read at each notification
    TArray<int32> m_healthAtNotify;
};

// The game's framework; a streamed level L that the server shows and each client shows when the test
// asks.
class FRepNetTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void PopulateWorld(UWorld* world, bool bServer) override;

    ULevel* ServerLevel() const { return m_subLevels.FindRef(ServerWorld()); }
    void SetClientLevelVisible(int32 client, bool bVisible);
    UQReplicatedComponentManager* ServerManager() const;
    UQPlayerReplicatedComponentManager* ServerPlayerManager(int32 client) const;
    UQPlayerReplicatedComponentManager* ClientPlayerManager(int32 client) const;
    // An actor in L (or the persistent level) on the server.
    ARepTestActor* SpawnRepActor(bool bInSubLevel = true, const FVector& location = FVector::ZeroVector);
    // The client's copy of the actor's component, or null.
    UQReplicatedActorComponent* ClientComponent(int32 client, const ARepTestActor* actor) const;
    // A listener on the client's copy (made once per client and actor).
    URepTestListener* ClientListener(int32 client, const ARepTestActor* actor);
    static FQReplicatedActorData IntBag(int32 value);
    static int32 ReadInt(const FQReplicatedActorData& bag, const char* name = "Value");
    static int64 Stat(const char* name);

    TMap<UWorld*, ULevel*> m_subLevels;
    TArray<URepTestListener*> m_listeners;
};
