// UAnimInstance: the animation state of one skeletal mesh. On the dedicated server nothing is skinned;
// the instance is a clock for montages: it plays them, advances them each update, chains their
// sections, blends their weights, fires their notifies, delivers their curves and raises the
// blending-out and ended events gameplay waits for. Its outer is the mesh component that owns it.
//
// One update (UpdateAnimation) runs, in order: montage weights and positions (events and notifies are
// collected on the way), the notifies (instant ones, then notify-state ends, begins and ticks), the
// queued montage events (blending-out, ended), NativeUpdateAnimation, the script event
// BlueprintUpdateAnimation, and last the curves of the active montages through ReceiveCurveValue.
// Calls made outside an update (Montage_Stop, Montage_Play interrupting another montage) fire their
// events before they return.
#pragma once

#include "Animation/AnimCurveTypes.h"
#include "Animation/AnimMontageInstance.h"
#include "Animation/AnimNotifyEvent.h"
#include "Animation/RootMotionMovementParams.h"
#include "CoreUObject/CoreUObject.h"

class AActor;
class APawn;
class USkeletalMeshComponent;
class UAnimMontage;
class UAnimSequenceBase;

DECLARE_LOG_CATEGORY_EXTERN(LogAnimation, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogAnimMontage, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogAnimNotify, Log, All);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMontageBlendingOutStartedMCDelegate, UAnimMontage*, Montage, bool, bInterrupted);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMontageEndedMCDelegate, UAnimMontage*, Montage, bool, bInterrupted);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnMontageStartedMCDelegate, UAnimMontage*, Montage);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnAllMontageInstancesEndedMCDelegate);

namespace ERootMotionMode
{
enum Type : uint8
{
    NoRootMotionExtraction,
    IgnoreRootMotion,
    RootMotionFromEverything,
    RootMotionFromMontagesOnly,
};
}

namespace EAnimCurveType
{
enum Type : uint8
{
    AttributeCurve,
    MaterialCurve,
    MorphTargetCurve,
    MaxAnimCurveType,
};
}

// One entry of a native-condition list: the condition and whether its answer is negated.
struct FAnimNativeCondition
{
    uint8 ConditionId = 0;
    uint8 bNegate = 0;
};

class UAnimInstance : public UObject
{
    DECLARE_CLASS(UAnimInstance, UObject)
public:
    explicit UAnimInstance(const FObjectInitializer& init);
    ~UAnimInstance() override;
    static void DeclareReflection(FClassBuilder& c);

    void AddReferencedObjects(FReferenceCollector& collector) override;
    void BeginDestroy() override;

    // owner
    // Set by the mesh component that creates the instance; the outer is used while none is set.
    void SetOwningComponent(UObject* meshComponent, UObject* owningActor);
    UObject* GetOwningComponentObject() const;
    UObject* GetOwningActorObject() const;
    USkeletalMeshComponent* GetOwningComponent() const;
    AActor* GetOwningActor() const;
    // The owning actor when it is a pawn.
    APawn* TryGetPawnOwner() const;

    // lifecycle and update
    void InitializeAnimation();
    void UninitializeAnimation();
    void UpdateAnimation(float deltaSeconds, bool bNeedsValidRootMotion = false);
    virtual void NativeInitializeAnimation() {}
    virtual void NativeUpdateAnimation(float deltaSeconds) {}
    // script events
    void BlueprintInitializeAnimation() { BlueprintInitializeAnimation_Implementation(); }
    void BlueprintUpdateAnimation(float deltaTimeX) { BlueprintUpdateAnimation_Implementation(deltaTimeX); }
    virtual void BlueprintInitializeAnimation_Implementation() {}
    virtual void BlueprintUpdateAnimation_Implementation(float) {}

    // Multiplies the update's delta for montages that have bEnableTimeDilation.
    void SetTimeDilation(float timeDilation) { m_timeDilation = timeDilation; }
    float GetTimeDilation() const { return m_timeDilation; }

    // montages
    // Plays the montage and returns its length (or play time), 0 when it cannot play (no montage, no
    // length, a zero or non-finite rate). The other montages of its slot group blend out over its blend-in time.
    float Montage_Play(UAnimMontage* montageToPlay, float inPlayRate = 1.0f,
                       EMontagePlayReturnType returnValueType = EMontagePlayReturnType::MontageLength,
                       float inTimeToStartMontageAt = 0.0f, bool bStopAllMontages = true);
    // Null montage: every active montage.
    void Montage_Stop(float inBlendOutTime, const UAnimMontage* montage = nullptr);
    void Montage_StopGroupByName(float inBlendOutTime, FName groupName);
    void Montage_Pause(const UAnimMontage* montage = nullptr);
    void Montage_Resume(const UAnimMontage* montage = nullptr);
    void Montage_JumpToSection(FName sectionName, const UAnimMontage* montage = nullptr);
    void Montage_JumpToSectionsEnd(FName sectionName, const UAnimMontage* montage = nullptr);
    void Montage_SetNextSection(FName sectionNameToChange, FName nextSection, const UAnimMontage* montage = nullptr);
    void Montage_SetPlayRate(const UAnimMontage* montage, float newPlayRate = 1.0f);
    bool Montage_IsActive(const UAnimMontage* montage) const;
    bool Montage_IsPlaying(const UAnimMontage* montage) const;
    FName Montage_GetCurrentSection(const UAnimMontage* montage = nullptr) const;
    float Montage_GetPosition(const UAnimMontage* montage) const;
    void Montage_SetPosition(const UAnimMontage* montage, float newPosition);
    float Montage_GetPlayRate(const UAnimMontage* montage) const;
    bool Montage_GetIsStopped(const UAnimMontage* montage) const;
    float Montage_GetBlendTime(const UAnimMontage* montage) const;
    // Null montage: every active montage gets the delegate.
    void Montage_SetEndDelegate(FOnMontageEnded& inOnMontageEnded, UAnimMontage* montage = nullptr);
    void Montage_SetBlendingOutDelegate(FOnMontageBlendingOutStarted& inOnMontageBlendingOut, UAnimMontage* montage = nullptr);
    FOnMontageEnded* Montage_GetEndedDelegate(UAnimMontage* montage = nullptr);
    FOnMontageBlendingOutStarted* Montage_GetBlendingOutDelegate(UAnimMontage* montage = nullptr);

    void StopAllMontages(float blendOut);
    void StopAllMontagesByGroupName(FName groupName, const FAlphaBlend& blendOut);
    // The montage of the most recent active instance.
    UAnimMontage* GetCurrentActiveMontage() const;
    FAnimMontageInstance* GetActiveMontageInstance() const;
    // The instance of that montage that is not stopping, or null.
    FAnimMontageInstance* GetActiveInstanceForMontage(const UAnimMontage* montage) const;
    FAnimMontageInstance* GetMontageInstanceForID(int32 montageInstanceId) const;
    // Any instance, blending out ones included.
    bool IsAnyMontagePlaying() const { return !MontageInstances.IsEmpty(); }

    // root motion
    // The first instance (blending out ones included) whose montage has root-motion translation or rotation.
    FAnimMontageInstance* GetRootMotionMontageInstance() const;
    // That instance's flags; false without one.
    bool GetRootMotionMontageInfo(ERootMotionMode::Type& outMode, bool& outTranslation, bool& outRotation) const;

    // Root motion the montage updates gathered since it was last consumed (character movement takes it).
    FRootMotionMovementParams ConsumeExtractedRootMotion(float alpha = 1.0f) { return ExtractedRootMotion.ConsumeRootMotion(alpha); }
    bool HasExtractedRootMotion() const { return ExtractedRootMotion.bHasRootMotion; }
    // used by FAnimMontageInstance: one step of a root-motion montage
    void AddExtractedRootMotion(const FTransform& delta, float weight);

    // curves of this update
    float GetCurveValue(FName curveName) const;
    const TMap<FName, float>& GetAnimCurves(EAnimCurveType::Type type) const { return AnimCurves[type]; }
    // Sums the value into the curve maps the flags name (the attribute map always).
    void AddCurveValue(FName curveName, float value, int32 curveFlags = ACF_DefaultCurve);

    // hooks of the animation graph the game overrides
    virtual bool EvaluateNativeConditions(const TArray<FAnimNativeCondition>& conditions) { return false; }
    virtual int32 GetNativeValue(uint8 valueId) { return 0; }
    // Receives each evaluated curve; the default stores value × weight with AddCurveValue.
    virtual void ReceiveCurveValue(FName curveName, float value, float weight, int32 curveFlags);

    // notify states currently open (for tests and diagnostics)
    int32 NumActiveNotifyStates() const { return m_activeNotifyStates.Num(); }

    // used by FAnimMontageInstance
    void QueueMontageBlendingOutEvent(UAnimMontage* montage, bool bInterrupted, const FOnMontageBlendingOutStarted& delegate);
    void QueueMontageEndedEvent(UAnimMontage* montage, bool bInterrupted, const FOnMontageEnded& delegate);
    void QueueNotify(const FAnimNotifyEvent& event, UAnimSequenceBase* asset, float weight);
    int32 AllocateMontageInstanceID() { return ++m_nextMontageInstanceId; }

    TArray<FAnimMontageInstance*> MontageInstances;
    FOnMontageBlendingOutStartedMCDelegate OnMontageBlendingOut;
    FOnMontageEndedMCDelegate OnMontageEnded;
    FOnMontageStartedMCDelegate OnMontageStarted;
    FOnAllMontageInstancesEndedMCDelegate OnAllMontageInstancesEnded;
    uint8 RootMotionMode = ERootMotionMode::RootMotionFromMontagesOnly;
    FRootMotionMovementParams ExtractedRootMotion;
    // game additions: whether the script update runs (always / not on a dedicated server)
    bool m_updateWithBlueprint = true;
    bool m_shouldNotUpdateKismetWhenDedicatedServer = false;

protected:
    TMap<FName, float> AnimCurves[EAnimCurveType::MaxAnimCurveType];

private:
    struct FQueuedMontageEvent
    {
        bool bEnded = false;
        UAnimMontage* Montage = nullptr;
        bool bInterrupted = false;
        FOnMontageEnded Delegate;
    };
    struct FQueuedNotify
    {
        FAnimNotifyEvent Event;
        UAnimSequenceBase* Asset = nullptr;
        float Weight = 0.0f;
    };
    struct FActiveNotifyState
    {
        FAnimNotifyEvent Event;
        UAnimSequenceBase* Asset = nullptr;
    };

    void UpdateMontage(float deltaSeconds);
    void TriggerAnimNotifies(float deltaSeconds);
    void TriggerSingleAnimNotify(const FQueuedNotify& notify);
    void TriggerQueuedMontageEvents();
    void UpdateCurves();
    void RemoveEndedInstances();
    // Fires queued events now unless an update or another flush is running (they fire there).
    void FlushIfIdle();
    float GetMontageDelta(const FAnimMontageInstance& instance, float deltaSeconds) const;

    TWeakObjectPtr<UObject> m_owningComponent;
    TWeakObjectPtr<UObject> m_owningActor;
    TArray<FQueuedMontageEvent> m_queuedMontageEvents;
    TArray<FQueuedNotify> m_notifyQueue;
    TArray<FActiveNotifyState> m_activeNotifyStates;
    float m_timeDilation = 1.0f;
    int32 m_nextMontageInstanceId = 0;
    int32 m_updateDepth = 0;
    bool m_flushingEvents = false;
};
