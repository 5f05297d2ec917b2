// UQBeaconMovementReplComponent: gives its actor a beacon link of its own for movement, beside the
// engine's replication. One machine promotes itself to movement host (script: PromoteToHost) and
// reports its address through its controller; the server keeps the address here, from where it
// replicates, and every other machine, the dedicated server included, opens a movement client to it.
//
// The host registers an AQBeaconMovementReplHostObject that takes the movement clients, and every
// tick sends each of them a record of its drone owner. A movement client hands its drone's physics over
// to the records only once a record has arrived, and takes it back when its link fails: a machine that
// never hears from the host keeps simulating the drone itself rather than freezing it in the air.
#pragma once

#include "Engine/ActorComponent.h"

class AQBeaconMovementReplClient;
class AQBeaconMovementReplHost;
class AQBeaconMovementReplHostObject;
class AQPlayerController;
class UNetConnection;
struct FQBeaconMovementReplDataDrone;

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
    // Whether address has the form CreateHostBeacon produces, "[steam.]<host>:<port>", with a host no
    // longer than a name can be. A well-formed address of another host is what an honest client
    // behind a router names (its own network's address); anything else no client produces.
    static bool IsWellFormedHostAddress(const FString& address);
    // Whether the player behind connection may name this component's movement host: its actor belongs
    // to no player's connection, or to this one.
    bool MayBeHostedBy(const UNetConnection* connection) const;

    // ---- set-up ----------------------------------------------------------------------------
    bool CreateHostBeacon();
    void CreateClientBeacon();
    void OnRep_BeaconAddress();

    // ---- movement records ------------------------------------------------------------------
    // Host: sends the owner's record to every connected movement client (drone owners only).
    void SendMovementRecords();
    // Movement client: applies a record of the host's drone to the owner, taking its physics over on
    // the first one. Ignored on the host, for owners that are no drone and for records with numbers
    // that are not finite or a place outside the world.
    void ApplyMovementRecord(const FQBeaconMovementReplDataDrone& data);
    // Movement client: the link to the host failed; the owner simulates itself again.
    void OnMovementClientFailed();

    void OnUnregister() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    AQBeaconMovementReplClient* m_beaconClient = nullptr;  // this machine's movement client
    AQBeaconMovementReplHost* m_beaconHost = nullptr;      // this machine's movement host
    AQBeaconMovementReplHostObject* m_beaconHostObject = nullptr;  // registered with m_beaconHost
    FString m_beaconHostAddress;                           // "steam.%s:%i" or "%s:%i"; replicated
    bool m_wasSimulatingPhysics = false;
    bool m_followsRecords = false;  // the owner's physics was handed over to received records

private:
    // The owner's skeletal mesh root, or null.
    class USkeletalMeshComponent* GetOwnerMesh() const;
    void TakeOverPhysics();
    // Gives the owner's physics back when it simulated before the records took over.
    void ReleasePhysics();
};
