// UQBeaconMovementReplComponent: gives its actor a beacon link of its own for movement, beside the
// engine's replication. One machine promotes itself to movement host (script: PromoteToHost) and
// reports its address through its controller; the server keeps the address here, from where it
// replicates, and every other machine, the dedicated server included, opens a movement client to it.
//
// Inert for now: no one sends movement records yet (the host builds none and registers no host
// object), so a movement client leaves its actor's physics as it was instead of handing it to records
// that never come.
#pragma once

#include "Engine/ActorComponent.h"

class AQBeaconMovementReplClient;
class AQBeaconMovementReplHost;
class AQPlayerController;
class UNetConnection;

class UQBeaconMovementReplComponent : public UActorComponent
{
    DECLARE_CLASS(UQBeaconMovementReplComponent, UActorComponent)

public:
    explicit UQBeaconMovementReplComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // ---- script ----------------------------------------------------------------------------
    // Makes this machine the movement host; false for another player's controller or when the host
    // could not start. True again, with the same host, when it already is.
    bool PromoteToHost(AQPlayerController* forPlayer);
    // Deactivates the component (the beacons stay until the world goes); always true.
    bool DemoteToClient(AQPlayerController* forPlayer);
    bool IsHostBeacon() const;

    // ---- server ----------------------------------------------------------------------------
    // From the player controller's ServerSetBeaconHostAddress, with an address already checked.
    void OnServerReceivedHostBeaconAddress(const FString& address);
    // Whether address is one CreateHostBeacon produces for the machine behind connection:
    // "<its host>:<port>" or "steam.<its host>:<port>".
    static bool IsOwnHostAddress(const FString& address, const UNetConnection* connection);

    // ---- set-up ----------------------------------------------------------------------------
    bool CreateHostBeacon();
    void CreateClientBeacon();
    void OnRep_BeaconAddress();

    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    AQBeaconMovementReplClient* m_beaconClient = nullptr;  // this machine's movement client
    AQBeaconMovementReplHost* m_beaconHost = nullptr;      // this machine's movement host
    FString m_beaconHostAddress;                           // "steam.%s:%i" or "%s:%i"; replicated
    bool m_wasSimulatingPhysics = false;
};
