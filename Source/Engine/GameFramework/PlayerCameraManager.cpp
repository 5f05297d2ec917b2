/*
 * Works out one player's point of view and caches it for the rest of the game to read.
 * UpdateCamera decides whether this machine computes the view, then DoUpdateCamera advances the
 * animations, refreshes the current target and, during a transition, the pending one, mixes the
 * two and stores the result through FillCameraCache. SetViewTarget starts, keeps or cancels a
 * transition by writing ViewTarget, PendingViewTarget, BlendParams and BlendTimeToGo, which the
 * next update reads; a non-null PendingViewTarget.Target is what marks a blend as running.
 * ModifierList is kept in ascending priority, and both the view and the rotation input pass
 * through it until a modifier asks to stop. InitializeFor has to run first, because a missing
 * target falls back through PCOwner.
 */
#include "GameFramework/PlayerCameraManager.h"

#include "Engine/World.h"
#include "GameFramework/CameraAnim.h"
#include "GameFramework/CameraComponent.h"
#include "GameFramework/CameraModifier_CameraShake.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(APlayerCameraManager, "/Script/Engine", CLASS_Config | CLASS_Transient)

DEFINE_LOG_CATEGORY_STATIC(LogPlayerCameraManager, Log, All);

// With the default BlendExp of 2, a quarter of the way through (0.25) gives 0.25 for linear,
// 0.15625 for cubic (0.0625 * 2.5), 0.0625 for ease-in and 0.5 for ease-out. BlendExp has to be
// above zero for the eased curves to run from 0 to 1, and ease-out divides by it.
float FViewTargetTransitionParams::GetBlendAlpha(float timePct) const
{
    // Clamping keeps a late or early time from carrying the blend past either view.
    const float t = FMath::Clamp(timePct, 0.0f, 1.0f);
    switch (BlendFunction)
    {
    case VTBlend_Linear: return t;
    case VTBlend_Cubic: return t * t * (3.0f - 2.0f * t);
    case VTBlend_EaseIn: return FMath::Pow(t, BlendExp);
    case VTBlend_EaseOut: return FMath::Pow(t, 1.0f / BlendExp);
    case VTBlend_EaseInOut: return FMath::InterpEaseInOut(0.0f, 1.0f, t, BlendExp);
    default: return t;
    }
}

void FTViewTarget::CheckViewTarget(APlayerController* owningController)
{
    // Without a controller there is nothing to fall back to, so the target stays as it is, even
    // when null.
    if (!owningController) return;
    if (!Target || Target->IsPendingKillPending())
    {
        // The pawn is tested for dying as well; otherwise a target lost together with its pawn
        // would be swapped for another dying actor.
        APawn* pawn = owningController->GetPawn();
        Target = (pawn && !pawn->IsPendingKillPending()) ? static_cast<AActor*>(pawn) : static_cast<AActor*>(owningController);
    }
}

APlayerCameraManager::APlayerCameraManager(const FObjectInitializer& init) : Super(init)
{
    TransformComponent = CreateDefaultSubobject<USceneComponent>("TransformComponent0");
    RootComponent = TransformComponent;
    bHidden = true;
    bReplicates = false;
    bCanBeDamaged = false;
    bActorEnableCollision = false;
    // The camera has no tick of its own: the controller calls UpdateCamera from its TickActor
    // after input, so the view uses this frame's rotation.
    PrimaryActorTick.bCanEverTick = false;
    CameraStyle = FName("Default");
}

void APlayerCameraManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("PCOwner", &APlayerCameraManager::PCOwner);
    c.Property("TransformComponent", &APlayerCameraManager::TransformComponent);
    c.Property("CameraStyle", &APlayerCameraManager::CameraStyle);
    c.Property("DefaultFOV", &APlayerCameraManager::DefaultFOV, CPF_Edit);
    c.Property("LockedFOV", &APlayerCameraManager::LockedFOV);
    c.Property("DefaultOrthoWidth", &APlayerCameraManager::DefaultOrthoWidth, CPF_Edit);
    c.Property("DefaultAspectRatio", &APlayerCameraManager::DefaultAspectRatio, CPF_Edit);
    c.Property("bIsOrthographic", &APlayerCameraManager::bIsOrthographic, CPF_Edit);
    c.Property("bUseClientSideCameraUpdates", &APlayerCameraManager::bUseClientSideCameraUpdates, CPF_Edit);
    c.Property("bAlwaysApplyModifiers", &APlayerCameraManager::bAlwaysApplyModifiers, CPF_Edit);
    c.Property("ViewPitchMin", &APlayerCameraManager::ViewPitchMin, CPF_Edit);
    c.Property("ViewPitchMax", &APlayerCameraManager::ViewPitchMax, CPF_Edit);
    c.Property("ViewYawMin", &APlayerCameraManager::ViewYawMin, CPF_Edit);
    c.Property("ViewYawMax", &APlayerCameraManager::ViewYawMax, CPF_Edit);
    c.Property("ViewRollMin", &APlayerCameraManager::ViewRollMin, CPF_Edit);
    c.Property("ViewRollMax", &APlayerCameraManager::ViewRollMax, CPF_Edit);
    c.Property("DefaultModifiers", &APlayerCameraManager::DefaultModifiers, CPF_Edit);
    c.Property("ModifierList", &APlayerCameraManager::ModifierList, CPF_Transient);
    c.Property("CachedCameraShakeMod", &APlayerCameraManager::CachedCameraShakeMod, CPF_Transient);
    c.Property("ActiveAnims", &APlayerCameraManager::ActiveAnims, CPF_Transient);
    c.Config("Game");
}

void APlayerCameraManager::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    for (const TSubclassOf<UCameraModifier>& modifierClass : DefaultModifiers)
    {
        // An empty entry in DefaultModifiers is skipped silently; only a class that could not be
        // added is logged.
        if (modifierClass.Get() && !AddNewCameraModifier(modifierClass))
        {
            UE_LOG(LogPlayerCameraManager, Warning, "%s: default camera modifier %s was refused", *GetName(), *modifierClass.Get()->GetName());
        }
    }
    // A shake modifier among the defaults, or one of a derived class since this is a Cast, is
    // remembered so that PlayCameraShake uses it instead of adding a second one. With several, the
    // first in priority order wins.
    for (UCameraModifier* modifier : ModifierList)
    {
        if (UCameraModifier_CameraShake* shakeModifier = Cast<UCameraModifier_CameraShake>(modifier))
        {
            CachedCameraShakeMod = shakeModifier;
            break;
        }
    }
}

// Both view targets sit inside plain structs that DeclareReflection does not list, so their actors
// are reported to the collector by hand.
void APlayerCameraManager::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(ViewTarget.Target, this);
    collector.AddReferencedObject(PendingViewTarget.Target, this);
}

// ---------------------------------------------------------------------------------------------
// set-up

void APlayerCameraManager::InitializeFor(APlayerController* pc)
{
    CameraCache.POV.FOV = DefaultFOV;
    // PCOwner is set before SetViewTarget, which passes it to CheckViewTarget as the fallback for
    // the still empty ViewTarget.
    PCOwner = pc;
    SetViewTarget(pc);
    // A first view now, so that nothing reads the origin before the first frame.
    UpdateCamera(0.0f);
}

APawn* APlayerCameraManager::GetViewTargetPawn() const
{
    return Cast<APawn>(ViewTarget.Target);
}

// ---------------------------------------------------------------------------------------------
// per frame

void APlayerCameraManager::UpdateCamera(float deltaTime)
{
    // A remote player's view is computed on its own machine.
    if (bUseClientSideCameraUpdates && PCOwner && !PCOwner->IsLocalController()) return;
    DoUpdateCamera(deltaTime);
}

// With a BlendTime of 2 and 1.5 seconds left after this frame's subtraction, durationPct is 0.25;
// the cubic curve turns that into about 0.16, so the view is 16% of the way to the pending target.
void APlayerCameraManager::DoUpdateCamera(float deltaTime)
{
    UpdateCameraAnims(deltaTime);
    // A locked outgoing target is not refreshed while a blend runs, so its POV stays what
    // SetViewTarget stored at the start.
    if (!PendingViewTarget.Target || !BlendParams.bLockOutgoing)
    {
        ViewTarget.CheckViewTarget(PCOwner);
        UpdateViewTarget(ViewTarget, deltaTime);
    }
    FMinimalViewInfo newPOV = ViewTarget.POV;
    if (PendingViewTarget.Target)
    {
        BlendTimeToGo -= deltaTime;
        // A pending target that dies during the blend is replaced by the pawn or controller, and
        // the blend goes on toward that.
        PendingViewTarget.CheckViewTarget(PCOwner);
        UpdateViewTarget(PendingViewTarget, deltaTime);
        if (BlendTimeToGo > 0.0f && BlendParams.BlendTime > 0.0f)
        {
            const float durationPct = (BlendParams.BlendTime - BlendTimeToGo) / BlendParams.BlendTime;
            newPOV = ViewTarget.POV;
            newPOV.BlendViewInfo(PendingViewTarget.POV, BlendParams.GetBlendAlpha(durationPct));
        }
        else
        {
            // Time is up: the pending target becomes the current one together with the POV
            // computed just above, so it is not evaluated twice in this frame.
            ViewTarget = PendingViewTarget;
            PendingViewTarget.Target = nullptr;
            BlendTimeToGo = 0.0f;
            newPOV = ViewTarget.POV;
        }
    }
    FillCameraCache(newPOV);
}

void APlayerCameraManager::UpdateViewTarget(FTViewTarget& outVT, float deltaTime)
{
    // The same freeze as in DoUpdateCamera, repeated for calls that reach this virtual method
    // directly.
    if (PendingViewTarget.Target && BlendParams.bLockOutgoing && &outVT == &ViewTarget) return;
    // The defaults are written again on every update. The eyes path fills in only location and
    // rotation, and without the reset a modifier's change to the field of view would pile up frame
    // after frame.
    outVT.POV.FOV = DefaultFOV;
    outVT.POV.OrthoWidth = DefaultOrthoWidth;
    outVT.POV.AspectRatio = DefaultAspectRatio;
    outVT.POV.bConstrainAspectRatio = bDefaultConstrainAspectRatio;
    outVT.POV.ProjectionMode = bIsOrthographic ? ECameraProjectionMode::Orthographic : ECameraProjectionMode::Perspective;
    outVT.POV.PostProcessBlendWeight = 1.0f;
    UpdateViewTargetInternal(outVT, deltaTime);
    ApplyCameraModifiers(deltaTime, outVT.POV);
    // The camera actor stands where the player looks from.
    SetActorLocationAndRotation(outVT.POV.Location, outVT.POV.Rotation);
}

void APlayerCameraManager::UpdateViewTargetInternal(FTViewTarget& outVT, float deltaTime)
{
    AActor* target = outVT.Target;
    if (!target) return;
    if (target->bFindCameraComponentWhenViewTarget)
    {
        TArray<UCameraComponent*> cameras;
        target->GetComponents(cameras);
        for (UCameraComponent* camera : cameras)
        {
            // The first active camera component wins. A target with none, or with only inactive
            // ones, falls through to its eyes.
            if (camera->IsActive())
            {
                camera->GetCameraView(deltaTime, outVT.POV);
                return;
            }
        }
    }
    target->GetActorEyesViewPoint(outVT.POV.Location, outVT.POV.Rotation);
}

void APlayerCameraManager::ApplyCameraModifiers(float deltaTime, FMinimalViewInfo& inOutPOV)
{
    // A modifier may remove itself or others while it runs: walk a copy.
    const TArray<UCameraModifier*> modifiers = ModifierList;
    for (UCameraModifier* modifier : modifiers)
    {
        // The Contains test against the live list skips a modifier that an earlier one removed
        // during this walk. One added during the walk is not in the copy and first runs at the
        // next update.
        if (!modifier || modifier->IsDisabled() || !ModifierList.Contains(modifier)) continue;
        if (modifier->ModifyCamera(deltaTime, inOutPOV)) break;
    }
}

void APlayerCameraManager::FillCameraCache(const FMinimalViewInfo& newInfo)
{
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // The previous view moves to LastFrameCameraCache only when world time has advanced. After
    // updates at 1.00 and 1.02 it holds the view of 1.00, and a second update at 1.02 replaces the
    // current view without disturbing it.
    if (CameraCache.TimeStamp != now) LastFrameCameraCache = CameraCache;
    CameraCache.TimeStamp = now;
    CameraCache.POV = newInfo;
    m_hasCachedView = true;
}

void APlayerCameraManager::ProcessViewRotation(float deltaTime, FRotator& outViewRotation, FRotator& outDeltaRot)
{
    // Walks a copy, so a modifier that changes ModifierList does not upset the loop.
    const TArray<UCameraModifier*> modifiers = ModifierList;
    for (UCameraModifier* modifier : modifiers)
    {
        if (modifier && !modifier->IsDisabled() && modifier->ProcessViewRotation(ViewTarget.Target, deltaTime, outViewRotation, outDeltaRot)) break;
    }
    outViewRotation += outDeltaRot;
    // The delta is now part of the view rotation; zeroing it keeps the caller from applying it a
    // second time.
    outDeltaRot = FRotator::ZeroRotator;
    // The limits come last, so neither the input nor a modifier can leave the view outside them.
    LimitViewPitch(outViewRotation, ViewPitchMin, ViewPitchMax);
    LimitViewYaw(outViewRotation, ViewYawMin, ViewYawMax);
    LimitViewRoll(outViewRotation, ViewRollMin, ViewRollMax);
}

// ClampAngle works on signed angles and ClampAxis brings the result back into 0 to 360. With the
// default limits a pitch of -100 becomes -89.9 and is stored as 270.1.
void APlayerCameraManager::LimitViewPitch(FRotator& viewRotation, float inViewPitchMin, float inViewPitchMax)
{
    viewRotation.Pitch = FRotator::ClampAxis(FMath::ClampAngle(viewRotation.Pitch, inViewPitchMin, inViewPitchMax));
}

void APlayerCameraManager::LimitViewRoll(FRotator& viewRotation, float inViewRollMin, float inViewRollMax)
{
    viewRotation.Roll = FRotator::ClampAxis(FMath::ClampAngle(viewRotation.Roll, inViewRollMin, inViewRollMax));
}

// The default range of 0 to 359.999 leaves yaw practically free: -90 passes the clamp and comes
// out as 270.
void APlayerCameraManager::LimitViewYaw(FRotator& viewRotation, float inViewYawMin, float inViewYawMax)
{
    viewRotation.Yaw = FRotator::ClampAxis(FMath::ClampAngle(viewRotation.Yaw, inViewYawMin, inViewYawMax));
}

// ---------------------------------------------------------------------------------------------
// camera shakes

void APlayerCameraManager::PlayCameraShake(TSubclassOf<UCameraShake> shake, float scale, ECameraAnimPlaySpace::Type playSpace,
                                           FRotator userPlaySpaceRot)
{
    // Written as a negated comparison so that a scale that is not a number is turned away along
    // with zero and negative ones.
    if (!shake || !(scale > 0.0f)) return;
    // When the new modifier is refused the pointer stays null, this shake is dropped and the next
    // call tries again.
    if (!CachedCameraShakeMod)
        CachedCameraShakeMod = Cast<UCameraModifier_CameraShake>(AddNewCameraModifier(UCameraModifier_CameraShake::StaticClass()));
    if (CachedCameraShakeMod) CachedCameraShakeMod->AddCameraShake(shake, scale, playSpace, userPlaySpaceRot);
}

void APlayerCameraManager::StopAllInstancesOfCameraShake(TSubclassOf<UCameraShake> shake)
{
    if (CachedCameraShakeMod) CachedCameraShakeMod->RemoveAllCameraShakesOfClass(shake);
}

const TArray<FActiveCameraShake>& APlayerCameraManager::GetActiveCameraShakes() const
{
    // The method returns a reference, so the empty answer needs an array that outlives the call.
    static const TArray<FActiveCameraShake> None;
    return CachedCameraShakeMod ? CachedCameraShakeMod->ActiveShakes : None;
}

// ---------------------------------------------------------------------------------------------
// camera animations

UCameraAnimInst* APlayerCameraManager::PlayCameraAnim(UCameraAnim* anim, float rate, float scale, float blendInTime, float blendOutTime,
                                                      bool bLoop)
{
    if (!anim) return nullptr;
    UCameraAnimInst* instance = NewObject<UCameraAnimInst>(this);
    instance->Play(anim, rate, scale, blendInTime, blendOutTime, bLoop);
    // From here on the instance is advanced by UpdateCameraAnims, which drops it once bFinished is
    // set.
    ActiveAnims.Add(instance);
    return instance;
}

void APlayerCameraManager::StopAllInstancesOfCameraAnim(UCameraAnim* anim, bool bImmediate)
{
    for (UCameraAnimInst* instance : ActiveAnims)
    {
        if (instance && instance->CamAnim == anim) instance->Stop(bImmediate);
    }
    // Removal waits until the loop is over, since erasing inside it would upset the iteration.
    // Instances that are still blending out stay listed until UpdateCameraAnims finds them
    // finished.
    if (bImmediate) ActiveAnims.RemoveAll([](const UCameraAnimInst* instance) { return !instance || instance->bFinished; });
}

void APlayerCameraManager::UpdateCameraAnims(float deltaTime)
{
    for (UCameraAnimInst* instance : ActiveAnims)
    {
        if (instance) instance->Update(deltaTime);
    }
    ActiveAnims.RemoveAll([](const UCameraAnimInst* instance) { return !instance || instance->bFinished; });
}

// ---------------------------------------------------------------------------------------------
// view target

void APlayerCameraManager::SetViewTarget(AActor* newTarget, FViewTargetTransitionParams transitionParams)
{
    if (!newTarget) newTarget = PCOwner;
    // Dead targets are replaced before any comparison, so the tests below see the actors the
    // camera would really use.
    ViewTarget.CheckViewTarget(PCOwner);
    if (PendingViewTarget.Target) PendingViewTarget.CheckViewTarget(PCOwner);
    // Already on the way there: let the blend finish.
    if (PendingViewTarget.Target && newTarget == PendingViewTarget.Target) return;
    // While blending from a pawn to a door, asking for the door changes nothing, asking for the
    // pawn cancels the blend, and asking for a third actor with a blend time starts a new blend
    // from last frame's view.
    if (newTarget != ViewTarget.Target)
    {
        if (transitionParams.BlendTime > 0.0f)
        {
            // Blend from what was seen last frame.
            ViewTarget.POV = LastFrameCameraCache.POV;
            // The clock is set here, while AssignViewTarget stores the curve and the lock in
            // BlendParams. With bLockOutgoing the POV saved above remains the start of the blend;
            // without it DoUpdateCamera recomputes it from the outgoing target.
            BlendTimeToGo = transitionParams.BlendTime;
            AssignViewTarget(newTarget, PendingViewTarget, transitionParams);
            PendingViewTarget.CheckViewTarget(PCOwner);
        }
        else
        {
            // An immediate cut passes default parameters, which also resets BlendParams, and then
            // drops any blend in progress.
            AssignViewTarget(newTarget, ViewTarget);
            ViewTarget.CheckViewTarget(PCOwner);
            PendingViewTarget.Target = nullptr;
        }
    }
    else
    {
        // Back to the target being left: the transition is cancelled.
        PendingViewTarget.Target = nullptr;
        BlendTimeToGo = 0.0f;
    }
}

void APlayerCameraManager::AssignViewTarget(AActor* newTarget, FTViewTarget& vt, FViewTargetTransitionParams transitionParams)
{
    // Nothing is touched for a null or unchanged target, BlendParams included.
    if (!newTarget || newTarget == vt.Target) return;
    vt.Target = newTarget;
    vt.POV.AspectRatio = DefaultAspectRatio;
    vt.POV.bConstrainAspectRatio = bDefaultConstrainAspectRatio;
    vt.POV.FOV = DefaultFOV;
    BlendParams = transitionParams;
}

// ---------------------------------------------------------------------------------------------
// results

void APlayerCameraManager::GetCameraViewPoint(FVector& outCamLoc, FRotator& outCamRot) const
{
    outCamLoc = CameraCache.POV.Location;
    outCamRot = CameraCache.POV.Rotation;
}

float APlayerCameraManager::GetFOVAngle() const
{
    // Zero stands for unlocked. The lock is applied only to this answer, so the cached POV keeps
    // the field of view that was computed.
    return LockedFOV > 0.0f ? LockedFOV : CameraCache.POV.FOV;
}

// ---------------------------------------------------------------------------------------------
// modifiers

UCameraModifier* APlayerCameraManager::AddNewCameraModifier(TSubclassOf<UCameraModifier> modifierClass)
{
    UClass* cls = modifierClass.Get();
    if (!cls) return nullptr;
    UCameraModifier* modifier = NewObject<UCameraModifier>(this, cls);
    if (!modifier) return nullptr;
    // A refused modifier is reported as null and never enters ModifierList.
    return AddCameraModifierToList(modifier) ? modifier : nullptr;
}

// Inserts before the first entry of higher priority, which keeps the list sorted and equal
// priorities in order of arrival: a new 20 in a list of 10, 20, 20, 30 lands at index 3.
bool APlayerCameraManager::AddCameraModifierToList(UCameraModifier* newModifier)
{
    if (!newModifier || ModifierList.Contains(newModifier)) return false;
    int32 bestIndex = ModifierList.Num();
    for (int32 i = 0; i < ModifierList.Num(); ++i)
    {
        const UCameraModifier* existing = ModifierList[i];
        if (!existing) continue;
        // The exclusive test can share this loop, because in a sorted list every entry of equal
        // priority comes before the one that ends the search.
        if (newModifier->bExclusive && existing->bExclusive && existing->Priority == newModifier->Priority) return false;
        if (existing->Priority > newModifier->Priority)
        {
            bestIndex = i;
            break;
        }
    }
    ModifierList.Insert(newModifier, bestIndex);
    // Called after the insertion, so the modifier is already in ModifierList when it is told.
    newModifier->AddedToCamera(this);
    return true;
}

bool APlayerCameraManager::RemoveCameraModifier(UCameraModifier* modifierToRemove)
{
    if (!modifierToRemove || ModifierList.Remove(modifierToRemove) == 0) return false;
    // Forgetting the cached pointer makes the next PlayCameraShake add a fresh shake modifier
    // instead of feeding one that no longer runs.
    if (modifierToRemove == CachedCameraShakeMod) CachedCameraShakeMod = nullptr;
    return true;
}

UCameraModifier* APlayerCameraManager::FindCameraModifierByClass(TSubclassOf<UCameraModifier> modifierClass) const
{
    for (UCameraModifier* modifier : ModifierList)
    {
        // Compares the exact class, so a modifier of a derived class is not found.
        if (modifier && modifier->GetClass() == modifierClass.Get()) return modifier;
    }
    return nullptr;
}
