// UQResetGameplayComponent: puts a used piece of the world (a loot container, a loot position) back
// once the players have left it. The owner reports use (OnNeedsResetting) and binds its own reset to
// OnResetRequested. Components form a tree along actor attachment: a used child registers with its
// parent and only the root measures player distance and time; the root's reset resets its children of
// the same strategy first. Decisions are made on the server only.
#pragma once

#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQResetGameplay, Display, All);

enum EQResetStrategy : uint8
{
    QRST_PlayerDistanceAndTimeout = 0,  // the root waits for no living player near, or the hard timeout
    QRST_Scripted = 1,                  // a script calls PerformReset; the component never ticks
    QRST_MAX = 2,
};
DECLARE_ENUM(EQResetStrategy)

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnResetRequested);

class UQResetGameplayComponent : public UActorComponent
{
    DECLARE_CLASS(UQResetGameplayComponent, UActorComponent)

public:
    explicit UQResetGameplayComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- use and reset (server; nothing on a network client) ---------------------------------
    // The owner's gameplay was used: a child registers with its parent, a root starts waiting.
    virtual void OnNeedsResetting();
    // Resets same-strategy children (depth first), stops waiting and broadcasts OnResetRequested.
    virtual void PerformReset();
    // Changes the strategy; a pending reset re-arms under the new one.
    void SetResetStrategy(EQResetStrategy newStrategy);
    // Copies this component's settings and strategy into the root of its tree (not itself).
    void PushResetStrategyOntoRoot();

    // ---- tree --------------------------------------------------------------------------------
    // The component of the nearest attach-parent actor that has one (the owner's own are not looked
    // at), or null.
    UQResetGameplayComponent* GetParentResetComponent() const;
    // The component highest up the attachment chain of forActor [opt], forActor included; or null.
    static UQResetGameplayComponent* GetRootResetComponent(AActor* forActor);

    // ---- state -------------------------------------------------------------------------------
    bool NeedsReset() const { return m_needsReset; }
    bool IsEmptyTimerActive() const { return m_emptyTimerActive; }
    EQResetStrategy GetResetStrategy() const { return m_resetStrategy; }
    const TArray<UQResetGameplayComponent*>& GetChildComponents() const { return m_childComponents; }
    const FTimerHandle& GetEmptyTimerHandle() const { return m_emptyTimerHandle; }
    const FTimerHandle& GetForceResetTimerHandle() const { return m_forceResetTimerHandle; }

    // The process-wide debug text switch (the player controller's ToggleDebugResetGameplay).
    static bool s_debugResetGameplay;

    FQOnResetRequested OnResetRequested;  // the owner's reset binds here
    float m_emptyRadiusForReset = 2048.0f;  // a living player this close keeps the actor used
    float m_emptyDurationForReset = 60.0f;  // seconds free of players before the reset
    float m_forceResetTimeout = 300.0f;     // seconds after first use; 0 or less: no forced reset
    float m_processDelay = 1.0f;            // seconds between two distance checks

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void BeginDestroy() override;

protected:
    void OnUnregister() override;

private:
    // The distance check of a used root.
    void TickReset();
    // Forgets a pending use so the next report arms the component again.
    void Release();
    // Leaves the parent's list of used children.
    void LeaveParent();
    bool IsNetworkClient() const;
    void DrawDebugText(const FString& text, float duration) const;

    EQResetStrategy m_resetStrategy = QRST_PlayerDistanceAndTimeout;
    TArray<UQResetGameplayComponent*> m_childComponents;  // used children, each once; not owned
    bool m_emptyTimerActive = false;
    TWeakObjectPtr<UQResetGameplayComponent> m_parentComponent;  // found at the last report of use
    bool m_needsReset = false;
    float m_emptyRadiusSquared = 0.0f;  // taken when the root is reported as used
    float m_tickAccumulator = 0.0f;     // seconds since the last distance check
    FTimerHandle m_emptyTimerHandle;
    FTimerHandle m_forceResetTimerHandle;
};
