// AQBeaconClient: one link of the players' peer mesh, on both machines. The player that opened it
// (through its beacon manager) answers the host's pings and, when asked, names its unique net id;
// the host's copy keeps that id and the ping timer. Its beacon type is the "QBeacon_<port>" text of
// the host it joins, so a host only takes the clients meant for its own port.
#pragma once

#include "Core/Math/Vector_NetQuantize10.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/TimerManager.h"
#include "GameFramework/OnlineReplStructs.h"
#include "Net/RemoteCall.h"
#include "Online/OnlineBeaconClient.h"
#include "Online/OnlineBeaconHostObject.h"

class UActorComponent;

class AQBeaconClient : public AOnlineBeaconClient
{
    DECLARE_CLASS(AQBeaconClient, AOnlineBeaconClient)

public:
    explicit AQBeaconClient(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FString GetBeaconType() const override { return m_beaconType; }
    void OnFailure() override;
    void PostInitializeComponents() override;
    void Destroyed() override;

    // keep-alive: the host pings, the connecting machine answers, the host pings again 30 s later
    DECLARE_CLIENT_RPC(ClientPing, Reliable)
    DECLARE_SERVER_RPC(ServerPong, Reliable, WithValidation)
    // net id exchange: the host asks, the connecting machine answers with its player's id
    DECLARE_CLIENT_RPC(RequestClientNetId, Reliable)
    DECLARE_SERVER_RPC(SetClientNetId, Reliable, WithValidation, FUniqueNetIdRepl, clientUniqueNetIdRepl)
    // vehicle state: accepted, without effect until vehicle movement is served over the mesh
    DECLARE_CLIENT_RPC(ClientUpdateState, Reliable, float, steeringInput, float, throttleInput, float, brakeInput, uint8, handbrakeInput,
                       uint16, gear, FVector_NetQuantize10, location, FRotator, rotation, FVector_NetQuantize10, velocity)
    DECLARE_CLIENT_RPC(ClientUnmannedUpdateState, Reliable, FVector_NetQuantize10, location, FRotator, rotation, FVector_NetQuantize10, velocity)

    // Seconds between a received pong and the next ping, unless configured otherwise.
    static constexpr float DefaultPingPeriodSeconds = 30.0f;
    static constexpr float NetIdCheckPeriodSeconds = 1.0f;
    static constexpr int32 MaxNetIdChecks = 10;
    // The period the host waits after a pong before it pings again: m_pingPeriod, or the default
    // when the configured value is not above 0.
    float GetPingPeriod() const;

    TSharedPtr<const FUniqueNetId> m_clientNetId;  // host: the peer's id, once it named a known one
    FString m_beaconType;
    // The vehicle movement served over this link (a vehicle movement component once vehicles exist).
    TWeakObjectPtr<UActorComponent> m_vehicleMovement;
    FTimerHandle m_pingTimer;  // host: the next ClientPing
    // "m_pingPeriod" of [/Script/RKGame.QBeaconClient] in the game configuration.
    float m_pingPeriod = DefaultPingPeriodSeconds;

private:
    void SendPing();
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);
    // A claimed id is taken when it belongs to a player of this game other than this machine's own
    // that no other peer link claimed; refused when it is ours, another link's or invalid; and looked
    // at again every NetIdCheckPeriodSeconds, up to MaxNetIdChecks times, while no player has it yet.
    enum class ENetIdClaim : uint8
    {
        Accepted,
        Refused,
        NotKnownYet,
    };
    ENetIdClaim ClassifyNetId(const FUniqueNetIdRepl& id) const;
    void CheckPendingNetId();
    void ClearPendingNetId();
    void RefuseNetId(const FUniqueNetIdRepl& id) const;
    FString DescribeConnection() const;

    FDelegateHandle m_worldCleanupHandle;
    FUniqueNetIdRepl m_pendingNetId;  // host: a claim waiting for its player to arrive
    int32 m_pendingNetIdChecks = 0;
    FTimerHandle m_netIdCheckTimer;
};

// The beacon type and net driver name of client for a host on port: "QBeacon_<port>".
void QSetBeaconNetDriverName(AQBeaconClient* client, uint16 port);
// "QBeacon_<port>".
FString QMakeBeaconTypeName(uint16 port);
