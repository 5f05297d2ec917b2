// AQGameSession: the server's game session. RegisterServer opens the allocation beacon host through
// which a matchmade group reserves the server and, after m_serverRegistrationDelay, registers the
// advertised dedicated session "Game" (MAPNAME, SERVER_ID, BEACONPORT, DEMO_FLAG) with the default
// online subsystem; each login and logout re-pushes its settings. Every 30 s it sends the server
// snapshot while a player controls a pawn. In compute-host mode (-QXBLCompute) it also starts the
// compute host's lifetime module, waits for the session assignment, registers with the hosting agent,
// quits on the host's shutdown or quarantine or when nobody is connected at a termination check,
// flushes the log, forwards finished captures to the agent and sends "server.metrics" over UDP. With
// -QRestartEmptyServer a dedicated server restarts its map ("?Restart") once it is empty again after
// the first login.
//
// A failed session creation retries only the creation (not the rest of RegisterServer), after
// m_serverRegistrationDelay doubling at each attempt up to m_maxRegistrationRetryDelay.
#pragma once

#include "Core/Delegates/Delegate.h"
#include "Engine/TimerManager.h"
#include "GameFramework/GameSession.h"

#include <memory>

class AQServerAllocationBeaconHost;
class AQServerAllocationBeaconHostObject;
class FOnlineSessionSettings;
class QJSonUDP;
class QNimbrelAgentClient;
class UWorld;

class AQGameSession : public AGameSession
{
    DECLARE_CLASS(AQGameSession, AGameSession)

public:
    // Not configurable: the restart check's period and the snapshot's.
    static constexpr float RestartCheckSeconds = 5.0f;
    static constexpr float SnapshotSeconds = 30.0f;

    explicit AQGameSession(const FObjectInitializer& init);
    ~AQGameSession() override;
    static void DeclareReflection(FClassBuilder& c);

    void PostInitializeComponents() override;
    void Destroyed() override;
    void RegisterPlayer(APlayerController* newPlayer, const TSharedPtr<const FUniqueNetId>& uniqueId, bool bWasFromInvite) override;
    void UnregisterPlayer(APlayerController* exitingPlayer) override;
    void RegisterServer() override;

    // -QServerId= when given, else this computer's name.
    static FString GetServerId();
    // Pushes the registered session's settings again, so the service sees the current player count.
    void RefreshRegisteredSession();

    // timer callbacks
    void CreateSessionSettings();
    void AnalyticsServerSnapshot();
    void OnAutoTerminationTimeout();
    void FlushLogs();
    void OnAutoRestartTimeout();
    void SendMetrics();

    // events
    void OnCreateSessionComplete(FName sessionName, bool bWasSuccessful);
    void OnDestroySessionComplete(FName sessionName, bool bWasSuccessful);
    void OnWorldCleanup(UWorld* world, bool bSessionEnded, bool bCleanupResources);
    // The compute host's events, on the game thread.
    void OnXBLComputeShutdown();
    void OnXBLComputeQuarantine();
    void OnEZProfileFinished(const FString& statsFilename);
    void OnEZNetProfileFinished();

    // The seconds before the next creation attempt after `failures` failed ones (1, 2, ...).
    float GetRegistrationRetryDelay(int32 failures) const;

    // ---- reflected, in declaration order (config: the "Game" configuration) --------------------
    float m_serverRegistrationDelay = 5.0f;
    AQServerAllocationBeaconHost* m_allocationBeaconHost = nullptr;
    AQServerAllocationBeaconHostObject* m_allocationBeaconHostObject = nullptr;
    float m_initialTerminationTimeout = 180.0f;
    float m_terminationTimeout = 60.0f;
    float m_logFlushTimeout = 60.0f;
    FString m_metricsServerAddress;
    int32 m_metricsServerPort = 4444;
    int32 m_metricsSendInterval = 60;
    // The longest wait between two creation attempts.
    float m_maxRegistrationRetryDelay = 60.0f;

    // ---- not reflected ---------------------------------------------------------------------------
    TSharedPtr<FOnlineSessionSettings> m_sessionSettings;
    std::unique_ptr<QJSonUDP> m_metricsClient;
    // The hosting agent client; none outside compute-host mode or after a failed start.
    std::unique_ptr<QNimbrelAgentClient> m_agentClient;
    // TCP port of the hosting agent on this machine.
    int32 m_agentPort = 9898;
    // Failed creations since the last success.
    int32 m_registrationFailures = 0;

    FTimerHandle m_metricsTimerHandle;
    FTimerHandle m_terminationTimerHandle;
    FTimerHandle m_registrationTimerHandle;
    FTimerHandle m_snapshotTimerHandle;
    FTimerHandle m_logFlushTimerHandle;
    FTimerHandle m_restartTimerHandle;

private:
    // The port BEACONPORT advertises: the beacon host's, or 0 (a warning) when it is not listening.
    int32 GetAdvertisedBeaconPort() const;

    FDelegateHandle m_worldCleanupHandle;
    FDelegateHandle m_computeShutdownHandle;
    FDelegateHandle m_computeQuarantineHandle;
    FDelegateHandle m_createSessionCompleteHandle;
    FDelegateHandle m_destroySessionCompleteHandle;
    FDelegateHandle m_ezProfileFinishedHandle;
    FDelegateHandle m_ezNetProfileFinishedHandle;
};
