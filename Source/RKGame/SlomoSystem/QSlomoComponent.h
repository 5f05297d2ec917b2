// UQSlomoComponent: slows its owner for a short time (a spectacular hit or kill) by driving the
// owner's own time dilation from a curve played over the duration; the owner's animations, movement
// and weapon swings slow with it while the world runs on. It also holds the random-chance test that
// decides whether a contextual slow motion may start for a player.
//
// It ticks only while slow motion runs. The effect runs where it is started: the manager's multicast
// starts it on the server and on every client; the audio parameter follows only where there is sound.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"
#include "Net/RemoteCall.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQSlomoManager, Display, All);

class AQPawnPlayer;
class UCurveFloat;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnComponentSlomoStarted);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnComponentSlomoEnded);

class UQSlomoComponent : public UActorComponent
{
    DECLARE_CLASS(UQSlomoComponent, UActorComponent)

public:
    explicit UQSlomoComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- the chance test -------------------------------------------------------------------
    // Whether a contextual slow motion may start on this component for player: a 15-bit roll below
    // the player's base plus additional chance, more than its timeout after its last one, and this
    // component not slowed already (the player's debug flag skips all but the last). Unless
    // isCheckOnly, a failure raises the additional chance (at most once per increase timeout, up to 1)
    // and a success resets it and stamps the player's last slow motion.
    virtual bool CheckActivateSlomo(AQPawnPlayer* player, bool isCheckOnly);

    // ---- the effect ------------------------------------------------------------------------
    // Starts (or restarts) slow motion for duration seconds; m_defaultSlomoTime when not above 0.
    virtual void StartSlomo(float duration);
    // Ends it: the owner's dilation back at 1.
    virtual void StopSlomo();
    // The player pawn's slow-motion audio parameter := (1 - dilation) x 100, where there is sound.
    void UpdateSlomoAudio(float dilation);
    bool IsSlomoActive() const { return m_isSlomoActive; }
    float GetSlomoElapsed() const { return m_slomoElapsed; }
    float GetCurrentSlomoDuration() const { return m_currentSlomoDuration; }
    // The curve's time at elapsed seconds: the whole curve is played over the duration.
    float GetCurveTimeAt(float elapsed) const;

    // Starts the effect on the server and every client (from the manager).
    DECLARE_MULTICAST_RPC(MulticastActivateSlomo, Unreliable, float, SlomoTime)

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    UCurveFloat* slomoCurve = nullptr;    // dilation over the slow-motion time (a curve without keys slows nothing)
    FOnComponentSlomoStarted OnSlomoStarted;
    FOnComponentSlomoEnded OnSlomoEnded;
    float m_defaultSlomoTime = 0.5f;      // s, when no duration is given

private:
    bool m_isSlomoActive = false;
    float m_slomoElapsed = 0.0f;
    float m_currentSlomoDuration = 0.0f;
    FTimerHandle m_slomoTimer;
};
