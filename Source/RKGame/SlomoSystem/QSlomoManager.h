// UQSlomoManager: the game state's slow-motion manager. Scripts try or force slow motion on one actor
// or a pair through its static functions; the server starts it for every machine with the targets'
// multicast. It keeps no state; it knows its game state.
//
// A client's own try slows the target at once and asks the server through its own player controller
// (AQPlayerController::ServerActivateSlomo / ServerActivatePairedSlomo): the game state belongs to no
// connection, so a server call on this manager made on a client never leaves it.
#pragma once

#include "Engine/ActorComponent.h"
#include "Net/RemoteCall.h"

class AActor;
class AQGameReplicationInfo;
class AQPawnPlayer;
class UQSlomoComponent;

class UQSlomoManager : public UActorComponent
{
    DECLARE_CLASS(UQSlomoManager, UActorComponent)

public:
    explicit UQSlomoManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void SetGameReplicationInfo(AQGameReplicationInfo* gameState) { m_gameReplicationInfo = gameState; }
    AQGameReplicationInfo* GetGameReplicationInfo() const { return m_gameReplicationInfo; }

    // ---- script functions ------------------------------------------------------------------
    // Runs the target's chance test for forPlayer and, when it passes, slows the target everywhere.
    static bool TryToActivateSlomo(AActor* targetActor, AQPawnPlayer* forPlayer, float slomoDuration);
    // The same for two targets; the first one's test decides, a negative duration gives the second the
    // first component's default.
    static bool TryToActivatePairedSlomo(AActor* firstTarget, AActor* secondTarget, AQPawnPlayer* forPlayer, float slomoDuration);
    // Slows the target on this machine only, without a chance test.
    static bool ForceActivateSlomo(AActor* targetActor, float slomoDuration);

    // ---- lookups ---------------------------------------------------------------------------
    // The manager of the context's world's game state; null without one.
    static UQSlomoManager* GetSlomoManager(const UObject* worldContext);
    static UQSlomoComponent* GetSlomoComponent(const AActor* actor);

    // ---- the server's calls ----------------------------------------------------------------
    // Both act on the server only (see above); a null target is logged and ignored.
    DECLARE_SERVER_RPC(ServerActivateSlomo, Reliable, WithValidation, AActor*, targetActor, float, slomoDuration)
    DECLARE_SERVER_RPC(ServerActivatePairedSlomo, Reliable, WithValidation, AActor*, firstTarget, AActor*, secondTarget, float, slomoDuration)

protected:
    void OnRegister() override;

private:
    AQGameReplicationInfo* m_gameReplicationInfo = nullptr;  // the owning game state
};
