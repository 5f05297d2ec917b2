/*
 * Plays montages for an animated component and delivers what they produce: notifies, blend-out and
 * end events, curve values and root motion. MontageInstances owns the running instances;
 * UpdateAnimation updates their weights, advances them, fires queued notifies, flushes montage
 * events, runs the native and script updates and finally rebuilds the curves. Event delivery and
 * the deletion of ended instances wait while an update or another flush is running, tracked by
 * m_updateDepth and m_flushingEvents. Montage_Play and the stop calls finish with FlushIfIdle,
 * which may delete instances, so an instance pointer must not be kept across them.
 */
#include "Animation/AnimInstance.h"

#include "Components/SkeletalMeshComponent.h"

#include "Animation/AnimMontage.h"
#include "Animation/AnimNotify.h"
#include "Animation/AnimNotifyState.h"
#include "Animation/AnimSequenceBase.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Core/Misc/App.h"
#include "Engine/Actor.h"
#include "Engine/ActorComponent.h"
#include "GameFramework/Pawn.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogAnimation);
DEFINE_LOG_CATEGORY(LogAnimMontage);
DEFINE_LOG_CATEGORY(LogAnimNotify);

IMPLEMENT_CLASS(UAnimInstance, "/Script/Engine", CLASS_Transient)

namespace
{

// Every active instance, or, given a montage, the first active one playing it.
template <typename TChange>
void ForActiveInstances(const TArray<FAnimMontageInstance*>& instances, const UAnimMontage* montage, TChange&& change)
{
    // The loop walks the live array, so change must not add or remove instances.
    for (FAnimMontageInstance* instance : instances)
    {
        if (!instance || !instance->IsActive() || (montage && instance->Montage != montage)) continue;
        change(*instance);
        if (montage) break;
    }
}

// Whether a dedicated server loads the notify (or notify state) of the event with its animation.
bool NotifyLoadsOnServer(const FAnimNotifyEvent& event)
{
    // An event with neither object, known only by its name, passes both tests.
    if (event.Notify && !event.Notify->NeedsLoadForServer()) return false;
    if (event.NotifyStateClass && !event.NotifyStateClass->NeedsLoadForServer()) return false;
    return true;
}

// The instance a montage query reads: that montage's active one, or with none given the current one.
FAnimMontageInstance* FindQueriedInstance(const UAnimInstance& anim, const UAnimMontage* montage)
{
    return montage ? anim.GetActiveInstanceForMontage(montage) : anim.GetActiveMontageInstance();
}
}

UAnimInstance::UAnimInstance(const FObjectInitializer& init) : Super(init) {}

UAnimInstance::~UAnimInstance()
{
    // BeginDestroy empties the list after deleting, so nothing is deleted twice when it ran first.
    for (FAnimMontageInstance* instance : MontageInstances) delete instance;
    MontageInstances.Reset();
}

void UAnimInstance::DeclareReflection(FClassBuilder& c)
{
    c.Property("RootMotionMode", &UAnimInstance::RootMotionMode, CPF_Edit);
    c.Property("m_updateWithBlueprint", &UAnimInstance::m_updateWithBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shouldNotUpdateKismetWhenDedicatedServer", &UAnimInstance::m_shouldNotUpdateKismetWhenDedicatedServer,
               CPF_Edit | CPF_BlueprintVisible);
    c.ScriptEvent("BlueprintInitializeAnimation");
    c.ScriptEvent("BlueprintUpdateAnimation");
}

void UAnimInstance::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // The instances are plain C++ objects, so the montages they point at are reported on their
    // behalf. Undelivered events and open notify states need the same, since their callbacks still
    // use these objects later.
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        if (instance && instance->Montage) collector.AddReferencedObject(instance->Montage, this);
    }
    for (FActiveNotifyState& state : m_activeNotifyStates)
    {
        collector.AddReferencedObject(state.Asset, this);
        collector.AddReferencedObject(state.Event.NotifyStateClass, this);
    }
    for (FQueuedMontageEvent& event : m_queuedMontageEvents) collector.AddReferencedObject(event.Montage, this);
}

void UAnimInstance::BeginDestroy()
{
    for (FAnimMontageInstance* instance : MontageInstances) delete instance;
    MontageInstances.Reset();
    m_queuedMontageEvents.Reset();
    m_notifyQueue.Reset();
    m_activeNotifyStates.Reset();
    Super::BeginDestroy();
}

// owner

void UAnimInstance::SetOwningComponent(UObject* meshComponent, UObject* owningActor)
{
    m_owningComponent = meshComponent;
    m_owningActor = owningActor;
}

UObject* UAnimInstance::GetOwningComponentObject() const
{
    // A component set through SetOwningComponent wins; the outer counts only when it is a skeletal
    // mesh component.
    if (UObject* component = m_owningComponent.Get()) return component;
    return Cast<USkeletalMeshComponent>(GetOuter());
}

UObject* UAnimInstance::GetOwningActorObject() const
{
    // Three places are tried in turn: the actor set explicitly, the owner of the component, then
    // the chain of the component's outers.
    if (UObject* actor = m_owningActor.Get()) return actor;
    UObject* component = GetOwningComponentObject();
    if (!component) return nullptr;
    if (UActorComponent* actorComponent = Cast<UActorComponent>(component))
    {
        if (AActor* owner = actorComponent->GetOwner()) return owner;
    }
    return component->GetTypedOuter<AActor>();
}

USkeletalMeshComponent* UAnimInstance::GetOwningComponent() const
{
    // Null when the owning object is of another type, so notifies can be called with a null mesh.
    return Cast<USkeletalMeshComponent>(GetOwningComponentObject());
}

AActor* UAnimInstance::GetOwningActor() const
{
    return Cast<AActor>(GetOwningActorObject());
}

APawn* UAnimInstance::TryGetPawnOwner() const
{
    // Null also when there is an owning actor that is not a pawn.
    return Cast<APawn>(GetOwningActorObject());
}

// lifecycle and update

void UAnimInstance::InitializeAnimation()
{
    // Native code goes first, so the script event finds its set-up done.
    NativeInitializeAnimation();
    BlueprintInitializeAnimation();
}

void UAnimInstance::UninitializeAnimation()
{
    // Unless an update or flush is under way, this also delivers the queued montage events, so
    // their callbacks run before the notify states below are ended.
    StopAllMontages(0.0f);
    for (const FActiveNotifyState& state : m_activeNotifyStates)
    {
        // A state that has begun gets its end here, because no later update will notice that it is
        // no longer passed.
        if (state.Event.NotifyStateClass) state.Event.NotifyStateClass->NotifyEnd(GetOwningComponent(), state.Asset);
    }
    m_activeNotifyStates.Reset();
    m_notifyQueue.Reset();
}

float UAnimInstance::GetMontageDelta(const FAnimMontageInstance& instance, float deltaSeconds) const
{
    // Only montages that enable time dilation are scaled: with a dilation of 0.5, a step of 0.02
    // becomes 0.01 for them and stays 0.02 for the others.
    return (instance.Montage && instance.Montage->bEnableTimeDilation) ? deltaSeconds * m_timeDilation : deltaSeconds;
}

void UAnimInstance::UpdateAnimation(float deltaSeconds, bool bNeedsValidRootMotion)
{
    (void)bNeedsValidRootMotion;
    // NaN and infinity fail isfinite. The update still runs with a step of 0, so queued notifies
    // and events are not held up by one bad delta.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0f)
    {
        UE_LOG(LogAnimation, Warning, "UAnimInstance::UpdateAnimation: invalid delta time %f on %s", deltaSeconds, *GetName());
        deltaSeconds = 0.0f;
    }
    // While the depth is above zero FlushIfIdle returns at once. A callback that stops or plays a
    // montage in here therefore can't cause an instance to be deleted under the loops that are
    // using it.
    ++m_updateDepth;
    UpdateMontage(deltaSeconds);
    TriggerAnimNotifies(deltaSeconds);
    --m_updateDepth;
    // The depth must be lowered first, or this flush would be refused as well.
    FlushIfIdle();

    // From here on the guarded part is over, so montage calls made by the native or script update
    // can deliver their events directly. Curve values read there are still those of the previous
    // update.
    NativeUpdateAnimation(deltaSeconds);
    const bool bSkipOnServer = m_shouldNotUpdateKismetWhenDedicatedServer && IsRunningDedicatedServer();
    if (m_updateWithBlueprint && !bSkipOnServer) BlueprintUpdateAnimation(deltaSeconds);

    // This runs last because it clears the curve maps and samples weights and positions, which the
    // updates above may have changed. A value put into the maps earlier in the same update is
    // lost.
    UpdateCurves();
}

void UAnimInstance::UpdateMontage(float deltaSeconds)
{
    // instances started by callbacks during this loop wait for the next update
    const int32 count = MontageInstances.Num();
    // The size is tested again on each pass and the element fetched by index, because a callback
    // may change the array and so move its storage.
    for (int32 i = 0; i < count && i < MontageInstances.Num(); ++i)
    {
        if (FAnimMontageInstance* instance = MontageInstances[i]) instance->UpdateWeight(GetMontageDelta(*instance, deltaSeconds));
    }
    // A second loop, so that all weights are up to date before the first instance advances and
    // runs whatever depends on them.
    for (int32 i = 0; i < count && i < MontageInstances.Num(); ++i)
    {
        if (FAnimMontageInstance* instance = MontageInstances[i]) instance->Advance(GetMontageDelta(*instance, deltaSeconds));
    }
}

void UAnimInstance::QueueNotify(const FAnimNotifyEvent& event, UAnimSequenceBase* asset, float weight)
{
    m_notifyQueue.Add({event, asset, weight});
}

void UAnimInstance::TriggerAnimNotifies(float deltaSeconds)
{
    // The queue is taken over whole, so a notify queued by a callback below waits for the next
    // call instead of growing the list being walked.
    TArray<FQueuedNotify> queue = std::move(m_notifyQueue);
    m_notifyQueue.Reset();

    TArray<FActiveNotifyState> stillActive;
    TArray<FActiveNotifyState> begun;
    const AActor* owner = GetOwningActor();
    // True also in a process that is not a dedicated server itself, when the owning actor reports
    // that net mode.
    const bool bDedicatedServerWorld = IsRunningDedicatedServer() || (owner && owner->GetNetMode() == NM_DedicatedServer);
    for (const FQueuedNotify& queued : queue)
    {
        const FAnimNotifyEvent& event = queued.Event;
        if (!event.bTriggerOnDedicatedServer && IsRunningDedicatedServer()) continue;
        // what a dedicated server does not load with its animations never fires there
        if (bDedicatedServerWorld && !NotifyLoadsOnServer(event)) continue;
        // A weight equal to the threshold still fires. A state event rejected by one of these
        // filters counts as not passed in this update, so it ends if it was open.
        if (queued.Weight < event.TriggerWeightThreshold) continue;
        // The roll comes last and is skipped for a chance of 1 or more. A chance of 0 can't fire,
        // since no roll is below 0.
        if (event.NotifyTriggerChance < 1.0f && !(FMath::FRand() < event.NotifyTriggerChance)) continue;
        if (event.NotifyStateClass)
        {
            // States already open are taken out of m_activeNotifyStates as they are met, so what
            // remains there has ended. With A and B open and B and C queued, B is taken out, C
            // goes to begun, and stillActive holds B and C; then A ends, C begins, and B and C
            // tick.
            const int32 open = m_activeNotifyStates.IndexOfByPredicate(
                [&](const FActiveNotifyState& state) { return state.Asset == queued.Asset && state.Event == event; });
            if (open != INDEX_NONE)
            {
                m_activeNotifyStates.RemoveAt(open);
            }
            else
            {
                begun.Add({event, queued.Asset});
            }
            if (!stillActive.ContainsByPredicate([&](const FActiveNotifyState& state) { return state.Asset == queued.Asset && state.Event == event; }))
            {
                stillActive.Add({event, queued.Asset});
            }
            continue;
        }
        TriggerSingleAnimNotify(queued);
    }

    USkeletalMeshComponent* mesh = GetOwningComponent();
    // states no longer passed end before new ones begin
    TArray<FActiveNotifyState> ended = std::move(m_activeNotifyStates);
    // The new set is in place before the first callback, so code called from NotifyEnd or
    // NotifyBegin already meets the updated list.
    m_activeNotifyStates = std::move(stillActive);
    for (const FActiveNotifyState& state : ended)
    {
        if (state.Event.NotifyStateClass) state.Event.NotifyStateClass->NotifyEnd(mesh, state.Asset);
    }
    for (const FActiveNotifyState& state : begun)
    {
        if (state.Event.NotifyStateClass) state.Event.NotifyStateClass->NotifyBegin(mesh, state.Asset, state.Event.GetDuration());
    }
    // A copy is walked because a callback can change the member, for instance through
    // UninitializeAnimation. States that began just above get their first tick in this same
    // update.
    const TArray<FActiveNotifyState> ticking = m_activeNotifyStates;
    for (const FActiveNotifyState& state : ticking)
    {
        if (state.Event.NotifyStateClass) state.Event.NotifyStateClass->NotifyTick(mesh, state.Asset, deltaSeconds);
    }
}

void UAnimInstance::TriggerSingleAnimNotify(const FQueuedNotify& queued)
{
    const FAnimNotifyEvent& event = queued.Event;
    // A notify object takes precedence; the search for a function by name is only for events
    // without one.
    if (event.Notify)
    {
        event.Notify->Notify(GetOwningComponent(), queued.Asset);
        return;
    }
    if (event.NotifyName.IsNone()) return;
    const FName functionName = event.GetNotifyEventName();
    UFunction* function = FindFunction(functionName);
    // An event whose function this instance does not have is dropped silently; only a function
    // with unsuitable parameters is logged.
    if (!function) return;
    if (function->NumParms() == 0)
    {
        // The frame holds the call's parameters and belongs to this code, so each CreateFrame
        // needs its DestroyFrame after the call.
        void* frame = function->CreateFrame();
        ProcessEvent(function, frame);
        function->DestroyFrame(frame);
    }
    else if (function->NumParms() == 1 && function->GetParam(0)->GetKind() == EPropertyKind::Object)
    {
        void* frame = function->CreateFrame();
        *function->GetParam(0)->ContainerPtrToValuePtr<UObject*>(frame) = event.Notify;
        ProcessEvent(function, frame);
        function->DestroyFrame(frame);
    }
    else
    {
        UE_LOG(LogAnimNotify, Warning, "Anim notifier named %s, but the parameter number does not match or not of the correct type",
               *functionName.ToString());
    }
}

void UAnimInstance::QueueMontageBlendingOutEvent(UAnimMontage* montage, bool bInterrupted, const FOnMontageBlendingOutStarted& delegate)
{
    // The first field is bEnded: false marks a blend-out, true an end. It decides which broadcast
    // follows the montage's own delegate.
    m_queuedMontageEvents.Add({false, montage, bInterrupted, delegate});
}

void UAnimInstance::QueueMontageEndedEvent(UAnimMontage* montage, bool bInterrupted, const FOnMontageEnded& delegate)
{
    m_queuedMontageEvents.Add({true, montage, bInterrupted, delegate});
}

void UAnimInstance::FlushIfIdle()
{
    // The second flag stops a callback's own montage calls from starting a nested flush; what they
    // queue is picked up by the loop already running.
    if (m_updateDepth > 0 || m_flushingEvents) return;
    TriggerQueuedMontageEvents();
}

void UAnimInstance::TriggerQueuedMontageEvents()
{
    m_flushingEvents = true;
    // Instances that have ended are dropped before the first callback, so it does not find them in
    // MontageInstances.
    RemoveEndedInstances();
    // callbacks may stop or play montages; what they queue fires in this same loop
    for (int32 guard = 0; !m_queuedMontageEvents.IsEmpty() && guard < 10000; ++guard)
    {
        // The event is copied and removed before its callbacks run, because they may append to the
        // queue and move its storage. Taking the front keeps delivery in queue order. Events
        // beyond the guard's limit stay queued for the next flush.
        FQueuedMontageEvent event = m_queuedMontageEvents[0];
        m_queuedMontageEvents.RemoveAt(0);
        // The delegate bound for this montage runs before the listeners of the whole anim
        // instance.
        event.Delegate.ExecuteIfBound(event.Montage, event.bInterrupted);
        if (event.bEnded)
        {
            OnMontageEnded.Broadcast(event.Montage, event.bInterrupted);
            RemoveEndedInstances();
            // Ended instances are removed first so that the test sees only live ones. If an end
            // callback has started another montage, the list is not empty and this broadcast is
            // skipped.
            if (MontageInstances.IsEmpty()) OnAllMontageInstancesEnded.Broadcast();
        }
        else
        {
            OnMontageBlendingOut.Broadcast(event.Montage, event.bInterrupted);
        }
        RemoveEndedInstances();
    }
    m_flushingEvents = false;
}

void UAnimInstance::RemoveEndedInstances()
{
    // Walking backward keeps the indices still to be visited valid when an element is removed.
    for (int32 i = MontageInstances.Num() - 1; i >= 0; --i)
    {
        FAnimMontageInstance* instance = MontageInstances[i];
        if (!instance || !instance->IsValid())
        {
            // This frees the instance, so pointers to it, and to the delegates inside it, dangle
            // from here on. Deleting null does nothing.
            delete instance;
            MontageInstances.RemoveAt(i);
        }
    }
}

void UAnimInstance::UpdateCurves()
{
    // The maps are rebuilt from nothing, so a curve that no montage supplies any more drops out.
    for (TMap<FName, float>& curves : AnimCurves) curves.Reset();
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        // An instance need not be active to contribute; being valid with a weight above zero is
        // enough.
        if (!instance || !instance->IsValid()) continue;
        const float weight = instance->GetWeight();
        if (weight <= 0.0f) continue;
        const UAnimMontage* montage = instance->Montage;
        const float position = instance->GetPosition();
        for (const FFloatCurve& curve : montage->RawCurveData.FloatCurves)
        {
            if (!curve.IsDisabled()) ReceiveCurveValue(curve.CurveName, curve.Evaluate(position), weight, curve.CurveTypeFlags);
        }
        if (montage->SlotAnimTracks.IsEmpty()) continue;
        // the sequence under the position on the montage's first slot brings its curves too
        const FAnimSegment* segment = montage->SlotAnimTracks[0].AnimTrack.GetSegmentAtTime(position);
        // A position in a gap between segments has no sequence, and then only the montage's own
        // curves count.
        if (!segment || !segment->AnimReference) continue;
        // Sequence curves are keyed in the sequence's own time, so the track position is converted
        // before they are evaluated.
        const float animPosition = segment->ConvertTrackPosToAnimPos(position);
        for (const FFloatCurve& curve : segment->AnimReference->RawCurveData.FloatCurves)
        {
            if (!curve.IsDisabled()) ReceiveCurveValue(curve.CurveName, curve.Evaluate(animPosition), weight, curve.CurveTypeFlags);
        }
    }
}

void UAnimInstance::ReceiveCurveValue(FName curveName, float value, float weight, int32 curveFlags)
{
    // The weighted values are summed and not normalised: a value of 1 at weight 0.5 and one of 0.4
    // at weight 0.5 give 0.7, while two values of 1 at full weight give 2.
    AddCurveValue(curveName, value * weight, curveFlags);
}

void UAnimInstance::AddCurveValue(FName curveName, float value, int32 curveFlags)
{
    auto add = [&](TMap<FName, float>& curves)
    {
        if (float* existing = curves.Find(curveName)) *existing += value;
        else curves.Add(curveName, value);
    };
    // The attribute map receives every curve whatever its flags, which is why GetCurveValue needs
    // to look only there. Morph target and material curves are added to their own map as well.
    add(AnimCurves[EAnimCurveType::AttributeCurve]);
    if (curveFlags & ACF_DriveMorphTarget) add(AnimCurves[EAnimCurveType::MorphTargetCurve]);
    if (curveFlags & ACF_DriveMaterial) add(AnimCurves[EAnimCurveType::MaterialCurve]);
}

float UAnimInstance::GetCurveValue(FName curveName) const
{
    const float* value = AnimCurves[EAnimCurveType::AttributeCurve].Find(curveName);
    // A missing curve and a curve at 0 give the same answer.
    return value ? *value : 0.0f;
}

// montages

float UAnimInstance::Montage_Play(UAnimMontage* montageToPlay, float inPlayRate, EMontagePlayReturnType returnValueType,
                                  float inTimeToStartMontageAt, bool bStopAllMontages)
{
    if (!montageToPlay)
    {
        UE_LOG(LogAnimMontage, Warning, "Montage_Play: no montage given to %s", *GetName());
        return 0.0f;
    }
    const float length = montageToPlay->SequenceLength;
    const float combinedRate = inPlayRate * montageToPlay->RateScale;
    // Written as a negated comparison so that a NaN length is refused too. A combined rate of 0
    // would make the play time below a division by zero; negative rates are accepted. Refusal
    // returns 0 and leaves running montages alone, since nothing has been stopped yet.
    if (!(length > 0.0f) || !std::isfinite(length) || combinedRate == 0.0f || !std::isfinite(combinedRate) ||
        !montageToPlay->HasValidSlotSetup())
    {
        UE_LOG(LogAnimMontage, Warning, "Montage_Play: montage %s can not play on %s (length %f, play rate %f, rate scale %f)",
               *montageToPlay->GetName(), *GetName(), length, inPlayRate, montageToPlay->RateScale);
        return 0.0f;
    }

    // Only montages of the same group are stopped, and before the new instance exists, so it can't
    // stop itself. They fade out over the new montage's blend-in, which makes the two fades match.
    if (bStopAllMontages) StopAllMontagesByGroupName(montageToPlay->GetGroupName(), montageToPlay->BlendIn);
    // one root-motion montage at a time
    if (montageToPlay->HasRootMotion())
    {
        // This applies across groups, and also when bStopAllMontages is false.
        if (FAnimMontageInstance* rootMotion = GetRootMotionMontageInstance())
        {
            if (rootMotion->IsActive()) rootMotion->Stop(montageToPlay->BlendIn);
        }
    }

    FAnimMontageInstance* instance = new FAnimMontageInstance(this);
    instance->Initialize(montageToPlay);
    instance->Play(inPlayRate);
    instance->SetPosition(FMath::Clamp(inTimeToStartMontageAt, 0.0f, length));
    // From here the array owns the instance; RemoveEndedInstances, BeginDestroy or the destructor
    // deletes it.
    MontageInstances.Add(instance);
    // Listeners hear of the start before the flush delivers events queued by the stops above,
    // unless a listener's own call flushes first. They may also stop the new montage, so neither
    // the instance nor the montage is touched after this.
    OnMontageStarted.Broadcast(montageToPlay);
    FlushIfIdle();

    // For a length of 3, a play rate of 1.5 and a rate scale of 2, the duration is 3 / 3 = 1. The
    // absolute value keeps it positive for reverse play, and the start position is not taken off.
    return returnValueType == EMontagePlayReturnType::MontageLength ? length : length / FMath::Abs(combinedRate);
}

void UAnimInstance::StopAllMontagesByGroupName(FName groupName, const FAlphaBlend& blendOut)
{
    // There is no flush here: Montage_Play must first add its new instance, so the callers flush
    // when they are done.
    const int32 count = MontageInstances.Num();
    for (int32 i = 0; i < count && i < MontageInstances.Num(); ++i)
    {
        FAnimMontageInstance* instance = MontageInstances[i];
        if (instance && instance->IsActive() && instance->Montage->GetGroupName() == groupName) instance->Stop(blendOut);
    }
}

void UAnimInstance::Montage_Stop(float inBlendOutTime, const UAnimMontage* montage)
{
    if (montage)
    {
        // The montage's own blend-out curve is kept and only its time is replaced by the caller's.
        if (FAnimMontageInstance* instance = GetActiveInstanceForMontage(montage))
            instance->Stop(FAlphaBlend(montage->BlendOut, inBlendOutTime));
    }
    else
    {
        StopAllMontages(inBlendOutTime);
    }
    FlushIfIdle();
}

void UAnimInstance::StopAllMontages(float blendOut)
{
    // The count is fixed beforehand, so instances added by a callback during the loop are not
    // stopped.
    const int32 count = MontageInstances.Num();
    for (int32 i = 0; i < count && i < MontageInstances.Num(); ++i)
    {
        FAnimMontageInstance* instance = MontageInstances[i];
        if (instance && instance->IsActive()) instance->Stop(FAlphaBlend(instance->Montage->BlendOut, blendOut));
    }
    FlushIfIdle();
}

void UAnimInstance::Montage_StopGroupByName(float inBlendOutTime, FName groupName)
{
    // A group may hold montages with different blend-outs, so a plain blend is used for all of
    // them: linear, over the given time.
    StopAllMontagesByGroupName(groupName, FAlphaBlend(inBlendOutTime));
    FlushIfIdle();
}

void UAnimInstance::Montage_Pause(const UAnimMontage* montage)
{
    if (montage)
    {
        // A montage that is not active is ignored; it does not fall through to pausing the others.
        if (FAnimMontageInstance* instance = GetActiveInstanceForMontage(montage)) instance->Pause();
        return;
    }
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        if (instance && instance->IsActive()) instance->Pause();
    }
}

void UAnimInstance::Montage_Resume(const UAnimMontage* montage)
{
    if (montage)
    {
        if (FAnimMontageInstance* instance = GetActiveInstanceForMontage(montage)) instance->SetPlaying(true);
        return;
    }
    // With no montage given, each active instance is set playing, whether or not Montage_Pause was
    // what paused it.
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        if (instance && instance->IsActive()) instance->SetPlaying(true);
    }
}

void UAnimInstance::Montage_JumpToSection(FName sectionName, const UAnimMontage* montage)
{
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) {
        // The flag is true for a negative rate, because a section played in reverse is entered at
        // its end. Montage_JumpToSectionsEnd passes the opposite flag for the same rate.
        instance.JumpToSectionName(sectionName, instance.GetPlayRate() < 0.0f);
    });
}

void UAnimInstance::Montage_JumpToSectionsEnd(FName sectionName, const UAnimMontage* montage)
{
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) {
        instance.JumpToSectionName(sectionName, instance.GetPlayRate() >= 0.0f);
    });
}

void UAnimInstance::Montage_SetNextSection(FName sectionNameToChange, FName nextSection, const UAnimMontage* montage)
{
    // With no montage given, the link is changed on each active instance.
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) {
        instance.SetNextSectionName(sectionNameToChange, nextSection);
    });
}

void UAnimInstance::Montage_SetPlayRate(const UAnimMontage* montage, float newPlayRate)
{
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) { instance.SetPlayRate(newPlayRate); });
}

bool UAnimInstance::Montage_IsActive(const UAnimMontage* montage) const
{
    // Whether the instance is currently playing is not considered; Montage_IsPlaying asks for that
    // in addition.
    if (montage) return GetActiveInstanceForMontage(montage) != nullptr;
    return GetActiveMontageInstance() != nullptr;
}

bool UAnimInstance::Montage_IsPlaying(const UAnimMontage* montage) const
{
    const FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    return instance && instance->IsPlaying();
}

FName UAnimInstance::Montage_GetCurrentSection(const UAnimMontage* montage) const
{
    const FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    // NAME_None when nothing suitable is active.
    return instance ? instance->GetCurrentSection() : NAME_None;
}

float UAnimInstance::Montage_GetPosition(const UAnimMontage* montage) const
{
    const FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    // 0 is also a real position, so callers who must tell the two apart need Montage_IsActive.
    return instance ? instance->GetPosition() : 0.0f;
}

void UAnimInstance::Montage_SetPosition(const UAnimMontage* montage, float newPosition)
{
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) { instance.SetPosition(newPosition); });
}

float UAnimInstance::Montage_GetPlayRate(const UAnimMontage* montage) const
{
    const FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    return instance ? instance->GetPlayRate() : 0.0f;
}

bool UAnimInstance::Montage_GetIsStopped(const UAnimMontage* montage) const
{
    // not active counts as stopped
    return !montage || GetActiveInstanceForMontage(montage) == nullptr;
}

float UAnimInstance::Montage_GetBlendTime(const UAnimMontage* montage) const
{
    // With no montage given, the search below runs forward and takes the oldest active instance,
    // whereas FindQueriedInstance takes the newest.
    const FAnimMontageInstance* instance = montage ? GetActiveInstanceForMontage(montage) : nullptr;
    if (!montage)
    {
        for (const FAnimMontageInstance* candidate : MontageInstances)
        {
            if (candidate && candidate->IsActive())
            {
                instance = candidate;
                break;
            }
        }
    }
    return instance ? instance->GetBlendTime() : 0.0f;
}

void UAnimInstance::Montage_SetEndDelegate(FOnMontageEnded& inOnMontageEnded, UAnimMontage* montage)
{
    // The delegate is stored on the instance, so it goes away with it and has to be set again
    // after each Montage_Play. With no montage given, each active instance receives it.
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) { instance.OnMontageEnded = inOnMontageEnded; });
}

void UAnimInstance::Montage_SetBlendingOutDelegate(FOnMontageBlendingOutStarted& inOnMontageBlendingOut, UAnimMontage* montage)
{
    ForActiveInstances(MontageInstances, montage, [&](FAnimMontageInstance& instance) {
        instance.OnMontageBlendingOutStarted = inOnMontageBlendingOut;
    });
}

FOnMontageEnded* UAnimInstance::Montage_GetEndedDelegate(UAnimMontage* montage)
{
    FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    // The pointer leads into the instance and is valid only until a flush removes that instance.
    return instance ? &instance->OnMontageEnded : nullptr;
}

FOnMontageBlendingOutStarted* UAnimInstance::Montage_GetBlendingOutDelegate(UAnimMontage* montage)
{
    FAnimMontageInstance* instance = FindQueriedInstance(*this, montage);
    return instance ? &instance->OnMontageBlendingOutStarted : nullptr;
}

UAnimMontage* UAnimInstance::GetCurrentActiveMontage() const
{
    const FAnimMontageInstance* instance = GetActiveMontageInstance();
    return instance ? instance->Montage : nullptr;
}

FAnimMontageInstance* UAnimInstance::GetActiveMontageInstance() const
{
    // Instances are appended as they start, so searching from the back finds the one started last.
    for (int32 i = MontageInstances.Num() - 1; i >= 0; --i)
    {
        if (MontageInstances[i] && MontageInstances[i]->IsActive()) return MontageInstances[i];
    }
    return nullptr;
}

FAnimMontageInstance* UAnimInstance::GetActiveInstanceForMontage(const UAnimMontage* montage) const
{
    if (!montage) return nullptr;
    // Newest first here too, so a montage restarted while an earlier instance of it is still
    // active resolves to the later one.
    for (int32 i = MontageInstances.Num() - 1; i >= 0; --i)
    {
        FAnimMontageInstance* instance = MontageInstances[i];
        if (instance && instance->Montage == montage && instance->IsActive()) return instance;
    }
    return nullptr;
}

FAnimMontageInstance* UAnimInstance::GetMontageInstanceForID(int32 montageInstanceId) const
{
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        // Activity is not required, so an instance that is blending out can still be found by its
        // id until it is removed.
        if (instance && instance->GetInstanceID() == montageInstanceId) return instance;
    }
    return nullptr;
}

FAnimMontageInstance* UAnimInstance::GetRootMotionMontageInstance() const
{
    for (FAnimMontageInstance* instance : MontageInstances)
    {
        // The first match in start order is returned, active or not; Montage_Play therefore checks
        // IsActive before stopping it.
        if (instance && instance->IsValid() && instance->Montage->HasRootMotion()) return instance;
    }
    return nullptr;
}

void UAnimInstance::AddExtractedRootMotion(const FTransform& delta, float weight)
{
    // In these two modes the motion is discarded and not saved up, so switching the mode later
    // does not release old movement.
    if (RootMotionMode == ERootMotionMode::NoRootMotionExtraction || RootMotionMode == ERootMotionMode::IgnoreRootMotion) return;
    ExtractedRootMotion.Accumulate(delta);
    // Deltas add up but the weight is the largest one seen: contributions at 0.3 and 0.8 leave
    // 0.8.
    ExtractedRootMotion.BlendWeight = FMath::Max(ExtractedRootMotion.BlendWeight, weight);
}

bool UAnimInstance::GetRootMotionMontageInfo(ERootMotionMode::Type& outMode, bool& outTranslation, bool& outRotation) const
{
    const FAnimMontageInstance* instance = GetRootMotionMontageInstance();
    // On false the three outputs are left untouched, so callers must check the result before
    // reading them.
    if (!instance) return false;
    outMode = static_cast<ERootMotionMode::Type>(RootMotionMode);
    outTranslation = instance->Montage->bEnableRootMotionTranslation;
    outRotation = instance->Montage->bEnableRootMotionRotation;
    return true;
}
