// AQGameSession: the server's game session. On a listen or dedicated server RegisterServer opens the
// allocation beacon host through which a matchmade group reserves the server. In compute-host mode
// (-QXBLCompute) it starts the compute host's lifetime module, waits for the session assignment,
// registers the server with the hosting agent, and quits when the compute host asks for shutdown or
// quarantine. The advertised online session, the snapshots, the termination, log-flush and metrics
// timers and the capture uploads come with the rest of the game session.
#pragma once

#include "Core/Delegates/Delegate.h"
#include "GameFramework/GameSession.h"

#include <memory>

class AQServerAllocationBeaconHost;
class AQServerAllocationBeaconHostObject;
class QNimbrelAgentClient;
class UWorld;

class AQGameSession : public AGameSession
{
    DECLARE_CLASS(AQGameSession, AGameSession)

public:
    explicit AQGameSession(const FObjectInitializer& init);
    ~AQGameSession() override;
    static void DeclareReflection(FClassBuilder& c);

    void PostInitializeComponents() override;
    void Destroyed() override;
    void RegisterServer() override;

    // The compute host's events, on the game thread.
    void OnXBLComputeShutdown();
    void OnXBLComputeQuarantine();

    AQServerAllocationBeaconHost* m_allocationBeaconHost = nullptr;
    AQServerAllocationBeaconHostObject* m_allocationBeaconHostObject = nullptr;
    // The hosting agent client; none outside compute-host mode or after a failed start.
    std::unique_ptr<QNimbrelAgentClient> m_agentClient;
    // TCP port of the hosting agent on this machine.
    int32 m_agentPort = 9898;

private:
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);

    FDelegateHandle m_worldCleanupHandle;
    FDelegateHandle m_computeShutdownHandle;
    FDelegateHandle m_computeQuarantineHandle;
};
