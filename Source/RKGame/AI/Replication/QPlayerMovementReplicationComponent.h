// UQPlayerMovementReplicationComponent: a player's end of pawn movement replication, a component of
// the player controller ("Client Movement Component"). Its movement array replicates only to the
// owning client, as the controller does, so each client receives exactly the records the movement
// replication handler put into its player's array. On the server it registers with the handler of
// the game state; on a client the array's items feed the client tables, and it can draw what
// arrived (ToggleDebugMovementReplication).
#pragma once

#include "AI/Replication/QRepMovementArray.h"
#include "Engine/ActorComponent.h"

class UQAIMovementReplicationHandler;

class UQPlayerMovementReplicationComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerMovementReplicationComponent, UActorComponent)

public:
    explicit UQPlayerMovementReplicationComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // Server: registers with the handler of the world's game state. Every machine: remembers the world.
    void OnRegister() override;
    void OnUnregister() override;
    // Server: leaves the handler. Every machine: forgets the world.
    virtual void UnregisterFromHandler();
    // Called by the handler while registering: the array becomes a copy of every id's record with
    // every part to send, so that the first reception brings every id whole.
    void CopyFromMaster(const FQRepMovementArray& master);
    // Client or standalone, with the debug switch on: draws the received records.
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // The process-wide switch of the debug drawing (the cheat ToggleDebugMovementReplication).
    static bool s_isDebugDrawEnabled;

    FQRepMovementArray m_movementData;  // replicated: item n for slot id n

private:
    // The handler of the world's game state, or null.
    UQAIMovementReplicationHandler* FindHandler() const;
    void DrawDebug() const;

    TWeakObjectPtr<UWorld> m_registeredWorld;
    bool m_isRegisteredWithHandler = false;
};
