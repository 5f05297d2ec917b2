/*
 * Holds a skeletal mesh's pose twice, relative to each bone's parent and in component space, and
 * passes it between animation, physics bodies and queries. A tick updates the animation instance,
 * composes the component-space array from the local one and moves the kinematic bodies to it. For
 * simulating bodies the data runs the other way: SyncComponentToRBPhysics writes their transforms
 * into the component-space array and derives local ones from it. m_composedFrom remembers which
 * mesh the last full compose was for, so code that changes a pose array outside that compose has
 * to clear it.
 */
#include "Components/SkeletalMeshComponent.h"

#include "Animation/AnimInstance.h"
#include "Engine/Actor.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Engine/WorldCollision.h"
#include "Materials/MaterialInterface.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

IMPLEMENT_CLASS(USkeletalMeshComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogSkeletalMesh, Log, All);

USkeletalMeshComponent::USkeletalMeshComponent(const FObjectInitializer& init) : Super(init)
{
    PrimaryComponentTick.bCanEverTick = true;
    // Ticking before physics lets the kinematic bodies reach this frame's pose before the
    // simulation steps.
    PrimaryComponentTick.TickGroup = TG_PrePhysics;
    BodyInstance.SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
}

USkeletalMeshComponent::~USkeletalMeshComponent() = default;

void USkeletalMeshComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("SkeletalMesh", &USkeletalMeshComponent::SkeletalMesh, CPF_Edit);
    c.Property("PhysicsAssetOverride", &USkeletalMeshComponent::PhysicsAssetOverride, CPF_Edit);
    c.Property("AnimClass", &USkeletalMeshComponent::AnimClass, CPF_Edit);
    // Transient because the instance is runtime state: OnRegister makes a new one from AnimClass,
    // which is the setting worth keeping.
    c.Property("AnimScriptInstance", &USkeletalMeshComponent::AnimScriptInstance, CPF_Transient);
    c.Property("bEnablePhysicsOnDedicatedServer", &USkeletalMeshComponent::bEnablePhysicsOnDedicatedServer, CPF_Edit);
    c.Property("bPauseAnims", &USkeletalMeshComponent::bPauseAnims, CPF_Edit);
    c.Property("bNoSkeletonUpdate", &USkeletalMeshComponent::bNoSkeletonUpdate, CPF_Edit);
    c.Property("bBlendPhysics", &USkeletalMeshComponent::bBlendPhysics, CPF_Edit);
    c.Property("m_useCustomBoneRefreshFrequency", &USkeletalMeshComponent::m_useCustomBoneRefreshFrequency, CPF_Edit);
    c.Property("m_customBoneRefreshFrequency", &USkeletalMeshComponent::m_customBoneRefreshFrequency, CPF_Edit);
    // Carries no edit flag because it is bookkeeping written by ShouldUpdateTransform, not a
    // setting.
    c.Property("m_timeSinceLastBoneRefresh", &USkeletalMeshComponent::m_timeSinceLastBoneRefresh);
    c.Property("m_useSetGlobalPoseForKinematicBones", &USkeletalMeshComponent::m_useSetGlobalPoseForKinematicBones, CPF_Edit);
    c.Property("m_physicsBlendoutRagdollTolerance", &USkeletalMeshComponent::m_physicsBlendoutRagdollTolerance, CPF_Edit);
    c.Property("MaxDrawDistance", &USkeletalMeshComponent::MaxDrawDistance, CPF_Edit);
}

void USkeletalMeshComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    collector.AddReferencedObject(SkeletalMesh, this);
    collector.AddReferencedObject(PhysicsAssetOverride, this);
    collector.AddReferencedObject(AnimScriptInstance, this);
}

// ---------------------------------------------------------------------------------------------
// mesh

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* newMesh, bool bReinitPose)
{
    if (newMesh == SkeletalMesh) return;
    SkeletalMesh = newMesh;
    // Without bReinitPose a local pose of the right length stays. m_composedFrom still names the
    // mesh last composed, so the next full compose sees the difference and rebuilds the
    // component-space array against the new hierarchy.
    if (bReinitPose || m_boneSpaceTransforms.Num() != GetNumBones()) ResetPoseToReference();
    // Hidden flags do not carry over, since an index may mean another bone in the new mesh. A null
    // mesh leaves the array empty, and HideBone and UnHideBone then stop at their index test.
    m_boneHidden.Init(0, GetNumBones());
    UpdateBounds();
    if (!IsRegistered()) return;
    // Comes after the pose is settled, because CreatePhysicsState places the new bodies from the
    // component-space array. An unregistered component has returned above; OnRegister makes its
    // animation instance later.
    RecreatePhysicsState();
    InitializeAnimScriptInstance(false);
    UpdateOverlaps();
}

UPhysicsAsset* USkeletalMeshComponent::GetPhysicsAsset() const
{
    // The override wins over the mesh's own asset, so clearing it with SetPhysicsAsset(nullptr)
    // falls back to the mesh's asset and does not by itself mean having no bodies.
    if (PhysicsAssetOverride) return PhysicsAssetOverride;
    return SkeletalMesh ? SkeletalMesh->GetPhysicsAsset() : nullptr;
}

void USkeletalMeshComponent::SetPhysicsAsset(UPhysicsAsset* newPhysicsAsset, bool bForceReInit)
{
    // Compared before the assignment, which would make the two equal. bForceReInit is for an asset
    // that is the same object but whose bodies should be made again.
    const bool changed = newPhysicsAsset != PhysicsAssetOverride;
    PhysicsAssetOverride = newPhysicsAsset;
    if ((changed || bForceReInit) && IsRegistered()) RecreatePhysicsState();
}

void USkeletalMeshComponent::ResetPoseToReference()
{
    // The reset may bring a different local pose for the same mesh and bone count, which
    // ComposeComponentSpace cannot tell from an unchanged one. Clearing this makes it compose.
    m_composedFrom = nullptr;
    m_boneSpaceTransforms = SkeletalMesh ? SkeletalMesh->GetRefSkeleton().GetRefBonePose() : TArray<FTransform>();
    m_componentSpaceTransforms.Reset();
    ComposeComponentSpace();
}

// Turns local transforms into component-space ones. Entries marked in keep are left as they are,
// yet their children still hang from them; keep needs one entry for each local transform. The
// early return compares only the mesh and the counts, never the transforms themselves, so whoever
// edits m_boneSpaceTransforms must clear m_composedFrom or the edit will not show.
void USkeletalMeshComponent::ComposeComponentSpace(const TArray<uint8>* keep)
{
    const int32 num = m_boneSpaceTransforms.Num();
    // Parents come before their children, so a full compose depends on the bone-space pose and the
    // skeleton alone: unchanged since the last one, it would write what is there (most meshes, most
    // ticks), and the pose is left unread.
    if (!keep && SkeletalMesh && m_composedFrom == SkeletalMesh && m_composedBones == num && m_componentSpaceTransforms.Num() == num) return;
    if (m_componentSpaceTransforms.Num() != num) m_componentSpaceTransforms.SetNum(num);
    for (int32 i = 0; i < num; ++i)
    {
        if (keep && (*keep)[i]) continue;
        const int32 parent = SkeletalMesh ? SkeletalMesh->GetRefSkeleton().GetParentIndex(i) : INDEX_NONE;
        // The local transform applies first, then the parent's, which this loop has already
        // settled. Without rotation or scale, a bone 10 from a parent that sits at 30 lands at 40.
        m_componentSpaceTransforms[i] = parent == INDEX_NONE ? m_boneSpaceTransforms[i] : m_boneSpaceTransforms[i] * m_componentSpaceTransforms[parent];
    }
    // A masked compose mixes in transforms that do not come from the local pose, so it is not
    // recorded as complete and the next full compose runs in any case.
    m_composedFrom = keep ? nullptr : SkeletalMesh;
    m_composedBones = num;
}

void USkeletalMeshComponent::RefreshBoneTransforms()
{
    if (bNoSkeletonUpdate || !SkeletalMesh) return;
    // bones that simulating bodies drive keep what physics gave them
    // (made only when one is: most meshes have none simulating)
    TArray<uint8> keep;
    bool anyKept = false;
    if (m_ragdoll.IsAnyBodySimulating())
    {
        for (int32 body = 0; body < m_ragdoll.GetNumBodies(); ++body)
        {
            const FName bone = m_ragdoll.GetBoneName(body);
            const int32 index = GetBoneIndex(bone);
            // A body whose bone name is not in this mesh has no slot in the mask and is passed
            // over.
            if (index != INDEX_NONE && m_ragdoll.IsSimulatingPhysics(bone))
            {
                if (!anyKept) keep.Init(0, m_boneSpaceTransforms.Num());
                keep[index] = 1;
                anyKept = true;
            }
        }
    }
    // With nothing kept the mask must be null, not all zeros: only a null mask can take the early
    // return in ComposeComponentSpace, which is what keeps idle meshes cheap.
    ComposeComponentSpace(anyKept ? &keep : nullptr);
}

// Decides whether this tick composes the pose and moves the kinematic bodies.
// m_timeSinceLastBoneRefresh holds the world time of the last accepted refresh, and
// m_customBoneRefreshFrequency is the shortest gap in seconds between two. With a gap of 0.5 and a
// stored 2.0, a call at 2.25 is refused, while one at 2.5 passes and stores 2.5. A LOD change
// skips the gap test and leaves the stored time alone.
bool USkeletalMeshComponent::ShouldUpdateTransform(bool bLODHasChanged)
{
    if (!bLODHasChanged && m_useCustomBoneRefreshFrequency)
    {
        const UWorld* world = GetWorld();
        const float now = world ? world->GetTimeSeconds() : 0.f;
        if (now - m_timeSinceLastBoneRefresh < m_customBoneRefreshFrequency) return false;
        m_timeSinceLastBoneRefresh = now;
    }
    // While a master pose component is set, this component does not refresh its own pose.
    return !MasterPoseComponent.IsValid();
}

void USkeletalMeshComponent::SetMasterPoseComponent(UMeshComponent* newMasterBoneComponent)
{
    // Naming itself as master clears the link instead, because ShouldUpdateTransform would
    // otherwise refuse every refresh of this component.
    MasterPoseComponent = newMasterBoneComponent == this ? nullptr : newMasterBoneComponent;
}

// ---------------------------------------------------------------------------------------------
// bones

int32 USkeletalMeshComponent::GetNumBones() const
{
    return SkeletalMesh ? SkeletalMesh->GetRefSkeleton().GetNum() : 0;
}

int32 USkeletalMeshComponent::GetBoneIndex(FName boneName) const
{
    return SkeletalMesh ? SkeletalMesh->GetRefSkeleton().FindBoneIndex(boneName) : INDEX_NONE;
}

FName USkeletalMeshComponent::GetBoneName(int32 boneIndex) const
{
    return SkeletalMesh ? SkeletalMesh->GetRefSkeleton().GetBoneName(boneIndex) : NAME_None;
}

FName USkeletalMeshComponent::GetParentBone(FName boneName) const
{
    const int32 index = GetBoneIndex(boneName);
    // A found index implies a mesh, so the dereference holds. For the root the parent index is
    // INDEX_NONE, which GetBoneName turns into NAME_None, the same answer as for an unknown bone.
    return index == INDEX_NONE ? NAME_None : GetBoneName(SkeletalMesh->GetRefSkeleton().GetParentIndex(index));
}

bool USkeletalMeshComponent::BoneIsChildOf(FName boneName, FName parentBoneName) const
{
    // Unknown names become INDEX_NONE, which the skeleton answers with false. A bone does not
    // count as its own child.
    return SkeletalMesh && SkeletalMesh->GetRefSkeleton().BoneIsChildOf(GetBoneIndex(boneName), GetBoneIndex(parentBoneName));
}

FTransform USkeletalMeshComponent::GetBoneTransform(int32 boneIndex) const
{
    return GetBoneTransform(boneIndex, GetComponentTransform());
}

FTransform USkeletalMeshComponent::GetBoneTransform(int32 boneIndex, const FTransform& localToWorld) const
{
    // An index outside the pose gives the transform passed in, so the caller gets the component's
    // place and not the world origin.
    if (!m_componentSpaceTransforms.IsValidIndex(boneIndex)) return localToWorld;
    return m_componentSpaceTransforms[boneIndex] * localToWorld;
}

FVector USkeletalMeshComponent::GetBoneLocation(FName boneName, EBoneSpaces::Type space) const
{
    const int32 index = GetBoneIndex(boneName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogSkeletalMesh, Warning, "GetBoneLocation: bone '%s' not found in %s", *boneName.ToString(), *GetPathName());
        // A missing bone falls back to the component itself: its world location, or zero, which is
        // the same point in component space.
        return space == EBoneSpaces::WorldSpace ? GetComponentLocation() : FVector::ZeroVector;
    }
    return space == EBoneSpaces::ComponentSpace ? m_componentSpaceTransforms[index].GetLocation() : GetBoneTransform(index).GetLocation();
}

FQuat USkeletalMeshComponent::GetBoneQuaternion(FName boneName, EBoneSpaces::Type space) const
{
    const int32 index = GetBoneIndex(boneName);
    if (index == INDEX_NONE)
    {
        UE_LOG(LogSkeletalMesh, Warning, "GetBoneQuaternion: bone '%s' not found in %s", *boneName.ToString(), *GetPathName());
        return space == EBoneSpaces::WorldSpace ? GetComponentQuat() : FQuat::Identity;
    }
    return space == EBoneSpaces::ComponentSpace ? m_componentSpaceTransforms[index].GetRotation() : GetBoneTransform(index).GetRotation();
}

void USkeletalMeshComponent::SetBoneTransformByName(FName boneName, const FTransform& boneSpaceTransform)
{
    const int32 index = GetBoneIndex(boneName);
    if (index == INDEX_NONE || !m_boneSpaceTransforms.IsValidIndex(index)) return;
    m_boneSpaceTransforms[index] = boneSpaceTransform;
    // Only a transform changed, not the mesh or the count, so without this the compose below would
    // return early. Composing at once means queries made right after the call see the new place,
    // for this bone and those below it.
    m_composedFrom = nullptr;
    ComposeComponentSpace();
}

// m_boneHidden holds 0 for shown, 1 for hidden by a call on that bone, and 2 for hidden because of
// a bone above. Keeping 1 and 2 apart lets UnHideBone tell which children were hidden in their own
// right.
void USkeletalMeshComponent::HideBone(int32 boneIndex, EPhysBodyOp physBodyOption)
{
    if (!m_boneHidden.IsValidIndex(boneIndex)) return;
    m_boneHidden[boneIndex] = 1;
    const FReferenceSkeleton& skeleton = SkeletalMesh->GetRefSkeleton();
    // Children have higher indices than their parents, so the search can start just after the
    // bone. Flags already at 1 are left alone, or the bone's own hiding would be lost.
    for (int32 i = boneIndex + 1; i < m_boneHidden.Num(); ++i)
    {
        if (m_boneHidden[i] == 0 && skeleton.BoneIsChildOf(i, boneIndex)) m_boneHidden[i] = 2;
    }
    if (physBodyOption != PBO_Term || !m_ragdoll.IsInitialized()) return;
    FPhysScene* scene = GetPhysicsScene();
    if (!scene) return;
    for (int32 body = 0; body < m_ragdoll.GetNumBodies(); ++body)
    {
        const int32 bone = GetBoneIndex(m_ragdoll.GetBoneName(body));
        // A body whose bone is not in the skeleton gives INDEX_NONE, fails both tests and is
        // skipped. For matching bodies PBO_Term turns off simulation and collision; the bodies
        // themselves stay in the ragdoll.
        if (bone != boneIndex && !skeleton.BoneIsChildOf(bone, boneIndex)) continue;
        const FPhysicsBodyHandle handle = m_ragdoll.GetBodyHandle(body);
        scene->SetSimulatePhysics(handle, false);
        scene->SetCollisionEnabled(handle, ECollisionEnabled::NoCollision);
    }
}

void USkeletalMeshComponent::UnHideBone(int32 boneIndex)
{
    // Only a bone hidden by its own call can be shown this way. One hidden through a parent has
    // flag 2 and comes back when that parent does.
    if (!m_boneHidden.IsValidIndex(boneIndex) || m_boneHidden[boneIndex] != 1) return;
    m_boneHidden[boneIndex] = 0;
    // children show again unless a bone between is still hidden
    const FReferenceSkeleton& skeleton = SkeletalMesh->GetRefSkeleton();
    for (int32 i = boneIndex + 1; i < m_boneHidden.Num(); ++i)
    {
        if (m_boneHidden[i] != 2 || !skeleton.BoneIsChildOf(i, boneIndex)) continue;
        bool hiddenAbove = false;
        // Looks only at bones strictly between i and boneIndex. In a chain 0-1-2-3 with 1 and then
        // 2 hidden, the flags are 0, 1, 1, 2. Showing 1 clears its flag, bone 2 keeps its own 1,
        // and bone 3 keeps its 2 because bone 2 lies between.
        for (int32 p = skeleton.GetParentIndex(i); p != boneIndex && p != INDEX_NONE; p = skeleton.GetParentIndex(p))
        {
            hiddenAbove |= m_boneHidden[p] == 1;
        }
        if (!hiddenAbove) m_boneHidden[i] = 0;
    }
}

void USkeletalMeshComponent::HideBoneByName(FName boneName, EPhysBodyOp physBodyOption)
{
    const int32 index = GetBoneIndex(boneName);
    if (index != INDEX_NONE) HideBone(index, physBodyOption);
}

void USkeletalMeshComponent::UnHideBoneByName(FName boneName)
{
    const int32 index = GetBoneIndex(boneName);
    if (index != INDEX_NONE) UnHideBone(index);
}

bool USkeletalMeshComponent::IsBoneHidden(int32 boneIndex) const
{
    return m_boneHidden.IsValidIndex(boneIndex) && m_boneHidden[boneIndex] != 0;
}

// ---------------------------------------------------------------------------------------------
// sockets

FName USkeletalMeshComponent::GetSocketBoneName(FName socketName) const
{
    if (!SkeletalMesh) return NAME_None;
    // Sockets are looked up before bones, so a socket that shares a bone's name hides that bone
    // here. A bone name works as a socket placed exactly on the bone; NAME_None means neither was
    // found, which is what DoesSocketExist tests.
    if (const FMeshSocket* socket = SkeletalMesh->FindSocket(socketName)) return socket->BoneName;
    return GetBoneIndex(socketName) != INDEX_NONE ? socketName : NAME_None;
}

FTransform USkeletalMeshComponent::GetSocketTransform(FName socketName, ERelativeTransformSpace space) const
{
    const FMeshSocket* socket = SkeletalMesh ? SkeletalMesh->FindSocket(socketName) : nullptr;
    const int32 boneIndex = socket ? GetBoneIndex(socket->BoneName) : GetBoneIndex(socketName);
    // A name that is neither a socket on a known bone nor a bone is left to the base class.
    if (boneIndex == INDEX_NONE || !m_componentSpaceTransforms.IsValidIndex(boneIndex)) return Super::GetSocketTransform(socketName, space);
    const FTransform local = socket ? socket->GetLocalTransform() : FTransform::Identity;
    const FTransform componentSpace = local * m_componentSpaceTransforms[boneIndex];
    switch (space)
    {
    case RTS_Component: return componentSpace;
    case RTS_ParentBoneSpace:
    {
        const int32 parent = SkeletalMesh->GetRefSkeleton().GetParentIndex(boneIndex);
        // Relative to the parent of the bone that carries the socket, not to the carrying bone.
        // With a socket 5 out from a bone at 30 whose parent is at 20, and no rotation or scale,
        // the component-space value is 35 and this returns 15.
        return parent == INDEX_NONE ? componentSpace : componentSpace.GetRelativeTransform(m_componentSpaceTransforms[parent]);
    }
    case RTS_Actor:
    {
        // Goes through world space because the component may be offset from its actor. Without an
        // owner there is nothing to be relative to, and the world transform is returned.
        const FTransform world = componentSpace * GetComponentTransform();
        const AActor* owner = GetOwner();
        return owner ? world.GetRelativeTransform(owner->GetActorTransform()) : world;
    }
    case RTS_World:
    default: return componentSpace * GetComponentTransform();
    }
}

bool USkeletalMeshComponent::DoesSocketExist(FName socketName) const
{
    return GetSocketBoneName(socketName) != NAME_None;
}

bool USkeletalMeshComponent::HasAnySockets() const
{
    return SkeletalMesh && (GetNumBones() > 0 || !SkeletalMesh->GetSockets().IsEmpty());
}

TArray<FName> USkeletalMeshComponent::GetAllSocketNames() const
{
    TArray<FName> names;
    if (!SkeletalMesh) return names;
    for (const FMeshSocket& socket : SkeletalMesh->GetSockets()) names.Add(socket.SocketName);
    // Bones are listed after the sockets because each can be used as one. Names are not merged, so
    // a socket named like a bone appears twice.
    for (const FMeshBoneInfo& bone : SkeletalMesh->GetRefSkeleton().GetRefBoneInfo()) names.Add(bone.Name);
    return names;
}

// ---------------------------------------------------------------------------------------------
// pose copy

void USkeletalMeshComponent::CopyPose(const USkeletalMeshComponent* source)
{
    if (!source)
    {
        UE_LOG(LogSkeletalMesh, Warning, "USkeletalMeshComponent::CopyPose: No valid source Mesh specified!");
        return;
    }
    if (!SkeletalMesh)
    {
        UE_LOG(LogSkeletalMesh, Warning, "USkeletalMeshComponent::CopyPose: No SkeletalMesh set for target mesh!");
        return;
    }
    if (!source->SkeletalMesh)
    {
        UE_LOG(LogSkeletalMesh, Warning, "USkeletalMeshComponent::CopyPose: No SkeletalMesh set for source mesh!");
        return;
    }
    if (SkeletalMesh->GetSkeleton() != source->SkeletalMesh->GetSkeleton())
    {
        UE_LOG(LogSkeletalMesh, Warning, "USkeletalMeshComponent::CopyPose: Skeletons do not match, aborting!");
        return;
    }
    // The arrays are copied index for index, so equal bone counts are required on top of a shared
    // skeleton. The second test turns away a source whose component-space pose has not been built
    // for its mesh.
    if (GetNumBones() != source->GetNumBones() || source->m_componentSpaceTransforms.Num() != GetNumBones())
    {
        UE_LOG(LogSkeletalMesh, Warning, "USkeletalMeshComponent::CopyPose: Number of bones doesn't match, aborting.");
        return;
    }
    m_boneSpaceTransforms = source->m_boneSpaceTransforms;
    m_componentSpaceTransforms = source->m_componentSpaceTransforms;
    // the source's bones may be placed by its bodies: composing again need not give these
    m_composedFrom = nullptr;
    // Moves the kinematic bodies to the copied pose as a teleport, so the jump is not treated as
    // motion between the two poses.
    UpdateKinematicBonesToAnim(ETeleportType::TeleportPhysics);
}

// ---------------------------------------------------------------------------------------------
// animation

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* newClass)
{
    if (newClass && !newClass->IsChildOf(UAnimInstance::StaticClass()))
    {
        UE_LOG(LogSkeletalMesh, Warning, "SetAnimInstanceClass: %s is not an animation instance class", *newClass->GetName());
        return;
    }
    AnimationMode = EAnimationMode::AnimationBlueprint;
    // The same class needs no work if its instance exists, or if the component is unregistered and
    // will make one in OnRegister. A registered component without an instance goes on and gets
    // one. The mode above is set even when this returns.
    if (newClass == AnimClass.Get() && (AnimScriptInstance || !IsRegistered())) return;
    AnimClass = newClass;
    if (IsRegistered()) InitializeAnimScriptInstance(true);
}

// Brings the instance in line with AnimClass. An instance of the right class is kept unless
// bForceReinit asks for a fresh one; otherwise the old one is uninitialized before it is dropped.
// A null class therefore ends with no instance.
void USkeletalMeshComponent::InitializeAnimScriptInstance(bool bForceReinit)
{
    UClass* cls = AnimClass.Get();
    if (AnimScriptInstance && !bForceReinit && AnimScriptInstance->GetClass() == cls) return;
    if (AnimScriptInstance)
    {
        AnimScriptInstance->UninitializeAnimation();
        AnimScriptInstance = nullptr;
    }
    if (!cls || AnimationMode != EAnimationMode::AnimationBlueprint) return;
    AnimScriptInstance = NewObject<UAnimInstance>(this, cls);
    if (!AnimScriptInstance) return;
    // Set before InitializeAnimation, so the instance already has its component and owner when its
    // start-up code runs.
    AnimScriptInstance->SetOwningComponent(this, GetOwner());
    AnimScriptInstance->InitializeAnimation();
}

void USkeletalMeshComponent::TickAnimation(float deltaTime, bool bNeedsValidRootMotion)
{
    if (AnimScriptInstance && !bPauseAnims) AnimScriptInstance->UpdateAnimation(deltaTime, bNeedsValidRootMotion);
}

void USkeletalMeshComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // Animation goes first, so its update is done before the pose is composed. The bodies follow
    // last, because they read the component-space array that the refresh writes. A refused refresh
    // skips the bodies too, but the animation still advances.
    TickAnimation(deltaTime, false);
    if (ShouldUpdateTransform(false))
    {
        RefreshBoneTransforms();
        UpdateKinematicBonesToAnim(ETeleportType::None);
    }
}

// ---------------------------------------------------------------------------------------------
// registration and bodies

void USkeletalMeshComponent::OnRegister()
{
    // The arrays are sized before Super::OnRegister, so whatever registration sets off finds them
    // matching the mesh. A pose of the right length is kept, which preserves one set before
    // registering.
    if (m_boneSpaceTransforms.Num() != GetNumBones()) ResetPoseToReference();
    if (m_boneHidden.Num() != GetNumBones()) m_boneHidden.Init(0, GetNumBones());
    Super::OnRegister();
    InitializeAnimScriptInstance(false);
}

void USkeletalMeshComponent::OnUnregister()
{
    if (AnimScriptInstance)
    {
        AnimScriptInstance->UninitializeAnimation();
        // AnimClass stays, so registering again builds a new instance from it.
        AnimScriptInstance = nullptr;
    }
    Super::OnUnregister();
}

bool USkeletalMeshComponent::ShouldCreatePhysicsState() const
{
    if (!SkeletalMesh || !GetPhysicsAsset()) return false;
    const UWorld* world = GetWorld();
    // Without a world there is no net mode to ask, and the component is treated as not being on a
    // dedicated server.
    return bEnablePhysicsOnDedicatedServer || !world || world->GetNetMode() != NM_DedicatedServer;
}

// Pairs each bone with its current component-space transform, so bodies start where the mesh is
// posed now and not in the reference pose. Callers check SkeletalMesh first.
TArray<FPhysicsAssetBone> USkeletalMeshComponent::MakeSkeletonForBodies() const
{
    TArray<FPhysicsAssetBone> bones;
    const FReferenceSkeleton& skeleton = SkeletalMesh->GetRefSkeleton();
    for (int32 i = 0; i < skeleton.GetNum(); ++i)
    {
        bones.Add(FPhysicsAssetBone{skeleton.GetBoneName(i), skeleton.GetParentIndex(i),
                                    m_componentSpaceTransforms.IsValidIndex(i) ? m_componentSpaceTransforms[i] : FTransform::Identity});
    }
    return bones;
}

void USkeletalMeshComponent::CreatePhysicsState()
{
    if (m_ragdoll.IsInitialized()) return;
    FPhysScene* scene = GetPhysicsScene();
    UPhysicsAsset* asset = GetPhysicsAsset();
    if (!scene || !asset || !SkeletalMesh) return;
    FBodyInstance bodyTemplate = MakeBodySetup();
    // The bodies start out kinematic whatever the component asks for. SetAllBodiesSimulatePhysics
    // switches them on at the end, once they exist, and it also does the detaching and the
    // registration that simulating requires.
    bodyTemplate.bSimulatePhysics = false;
    // On failure nothing has been registered yet, which matches DestroyPhysicsState: it
    // unregisters the owner only when the ragdoll was initialized.
    if (!m_ragdoll.InitBodies(*scene, asset->Data, MakeSkeletonForBodies(), GetComponentTransform(), bodyTemplate)) return;
    m_bodyHandle = m_ragdoll.GetBodyHandle(0);
    WorldCollision::RegisterBodyOwner(this);
    if (BodyInstance.bSimulatePhysics) SetAllBodiesSimulatePhysics(true);
}

void USkeletalMeshComponent::DestroyPhysicsState()
{
    // Taken off the simulating list before its bodies go, so the list does not keep a component
    // whose bodies are gone.
    WorldCollision::RemoveSimulatingComponent(this);
    if (m_ragdoll.IsInitialized())
    {
        m_ragdoll.TermBodies();
        WorldCollision::UnregisterBodyOwner(this);
    }
    m_bodyHandle.Reset();
}

void USkeletalMeshComponent::ForEachBody(const std::function<void(FPhysicsBodyHandle)>& fn) const
{
    for (int32 i = 0; i < m_ragdoll.GetNumBodies(); ++i) fn(m_ragdoll.GetBodyHandle(i));
}

// Parents have lower indices than their children, so no other body's bone lies above the lowest
// one. Bodies on bones 4, 1 and 7 give 1. INDEX_NONE means that no body matches a bone.
int32 USkeletalMeshComponent::GetRootBodyBoneIndex() const
{
    int32 best = INDEX_NONE;
    for (int32 i = 0; i < m_ragdoll.GetNumBodies(); ++i)
    {
        const int32 bone = GetBoneIndex(m_ragdoll.GetBoneName(i));
        if (bone != INDEX_NONE && (best == INDEX_NONE || bone < best)) best = bone;
    }
    return best;
}

FPhysicsBodyHandle USkeletalMeshComponent::GetBodyHandleForBone(FName boneName) const
{
    if (!m_ragdoll.IsInitialized()) return FPhysicsBodyHandle();
    // NAME_None stands for the root body, which SetBodyPhysicsBlendWeight also gets through this
    // call.
    if (boneName == NAME_None) return m_ragdoll.GetBodyHandle(GetBoneName(GetRootBodyBoneIndex()));
    return m_ragdoll.GetBodyHandle(boneName);
}

FBodyInstance* USkeletalMeshComponent::GetBodyInstance(FName boneName, bool bGetWelded) const
{
    if (boneName == NAME_None) return Super::GetBodyInstance(boneName, bGetWelded);
    FPhysScene* scene = GetPhysicsScene();
    const FBodyInstance* record = scene ? scene->GetBodyInstance(GetBodyHandleForBone(boneName)) : nullptr;
    if (!record) return nullptr;
    // The scene's record is copied into one member that all bones share, so the result describes
    // the body at the time of the call and the next lookup of a named bone overwrites it.
    m_boneBodyInstance = *record;
    return &m_boneBodyInstance;
}

void USkeletalMeshComponent::UpdateSimulatingRegistration()
{
    // One simulating body is enough to be listed, so a mesh with a single limp arm is included. It
    // leaves the list when this runs after the last body has stopped.
    if (m_ragdoll.IsAnyBodySimulating()) WorldCollision::AddSimulatingComponent(this);
    else WorldCollision::RemoveSimulatingComponent(this);
}

void USkeletalMeshComponent::SetSimulatePhysics(bool bSimulate)
{
    // Stored even when there are no bodies yet; CreatePhysicsState reads it and applies it once
    // they are made.
    BodyInstance.bSimulatePhysics = bSimulate;
    SetAllBodiesSimulatePhysics(bSimulate);
}

bool USkeletalMeshComponent::IsAnySimulatingPhysics() const
{
    return m_ragdoll.IsAnyBodySimulating();
}

void USkeletalMeshComponent::SetAllBodiesSimulatePhysics(bool bNewSimulate)
{
    if (!m_ragdoll.IsInitialized()) return;
    m_ragdoll.SetAllBodiesSimulatePhysics(bNewSimulate);
    // the whole ragdoll answers to physics alone, as any simulating primitive
    if (bNewSimulate && IsSimulatingPhysics() && GetAttachParent()) DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    UpdateSimulatingRegistration();
}

void USkeletalMeshComponent::SetAllBodiesBelowSimulatePhysics(FName boneName, bool bNewSimulate, bool bIncludeSelf)
{
    if (!m_ragdoll.IsInitialized()) return;
    if (GetBoneIndex(boneName) == INDEX_NONE)
    {
        UE_LOG(LogSkeletalMesh, Warning, "SetAllBodiesBelowSimulatePhysics: bone '%s' not found in %s", *boneName.ToString(), *GetPathName());
        return;
    }
    // Switches only part of the body set: unlike SetAllBodiesSimulatePhysics it does not detach
    // the component, so a character can stay attached while one limb swings.
    // BodyInstance.bSimulatePhysics is not changed either.
    m_ragdoll.SetAllBodiesBelowSimulatePhysics(boneName, bNewSimulate, bIncludeSelf);
    UpdateSimulatingRegistration();
}

void USkeletalMeshComponent::ResetAllBodiesSimulatePhysics()
{
    UPhysicsAsset* asset = GetPhysicsAsset();
    if (!bEnablePhysicsOnDedicatedServer || !asset || !m_ragdoll.IsInitialized()) return;
    for (const FPhysicsAssetBodySetup& setup : asset->Data.BodySetups)
    {
        // Each body goes back to the choice its asset setup makes for that bone, replacing what
        // earlier calls set.
        m_ragdoll.SetBodySimulatePhysics(setup.BoneName, setup.bSimulateByDefault);
    }
    UpdateSimulatingRegistration();
}

void USkeletalMeshComponent::SetAllBodiesPhysicsBlendWeight(float weight, bool bSkipCustomPhysicsType)
{
    BodyInstance.PhysicsBlendWeight = weight;
    m_ragdoll.SetAllBodiesPhysicsBlendWeight(weight);
}

void USkeletalMeshComponent::SetAllBodiesBelowPhysicsBlendWeight(FName boneName, float weight, bool bSkipCustomPhysicsType, bool bIncludeSelf)
{
    m_ragdoll.SetAllBodiesBelowPhysicsBlendWeight(boneName, weight, bIncludeSelf);
}

float USkeletalMeshComponent::GetPhysicsBlendWeight(FName boneName) const
{
    return m_ragdoll.GetPhysicsBlendWeight(boneName);
}

void USkeletalMeshComponent::SetBodySimulatePhysics(FName boneName, bool bSimulate)
{
    if (!m_ragdoll.IsInitialized()) return;
    m_ragdoll.SetBodySimulatePhysics(boneName, bSimulate);
    UpdateSimulatingRegistration();
}

void USkeletalMeshComponent::SetBodyPhysicsBlendWeight(FName boneName, float weight)
{
    FPhysScene* scene = GetPhysicsScene();
    const FPhysicsBodyHandle handle = GetBodyHandleForBone(boneName);
    if (scene && handle.IsValid()) scene->SetPhysicsBlendWeight(handle, weight);
}

void USkeletalMeshComponent::SetAllPhysicsLinearVelocity(FVector newVel, bool bAddToCurrent)
{
    m_ragdoll.SetAllPhysicsLinearVelocity(newVel, bAddToCurrent);
}

void USkeletalMeshComponent::WakeAllRigidBodies()
{
    m_ragdoll.WakeAllBodies();
}

void USkeletalMeshComponent::PutAllRigidBodiesToSleep()
{
    m_ragdoll.PutAllBodiesToSleep();
}

bool USkeletalMeshComponent::IsAnyRigidBodyAwake() const
{
    return m_ragdoll.IsAnyBodyAwake();
}

void USkeletalMeshComponent::UpdateKinematicBonesToAnim(ETeleportType teleport)
{
    if (!m_ragdoll.IsInitialized()) return;
    // The option makes every kinematic update a teleport, whatever the caller asked for.
    const ETeleportType effective = m_useSetGlobalPoseForKinematicBones ? ETeleportType::TeleportPhysics : teleport;
    m_ragdoll.UpdateKinematicBonesToAnim(m_componentSpaceTransforms, GetComponentTransform(), effective);
}

void USkeletalMeshComponent::OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport)
{
    UpdateBounds();
    // A move that came from physics must not be pushed back onto the bodies it was read from. The
    // bounds above are updated in either case, since they depend on the component's transform.
    if (bSkipPhysicsMove || m_inPhysicsSync) return;
    UpdateKinematicBonesToAnim(teleport);
}

// Brings the component and its pose in line with the simulated bodies. The order matters: the
// component moves first, then simulating bones are placed relative to it, then the remaining bones
// are composed around them, and last come the local transforms, bounds and overlaps.
void USkeletalMeshComponent::SyncComponentToRBPhysics()
{
    if (!m_ragdoll.IsInitialized() || !m_ragdoll.IsAnyBodySimulating()) return;
    // a simulating root body carries the component with it
    const int32 rootBone = GetRootBodyBoneIndex();
    FTransform rootBody;
    if (rootBone != INDEX_NONE && m_ragdoll.IsSimulatingPhysics(GetBoneName(rootBone)) && m_ragdoll.GetBoneTransform(GetBoneName(rootBone), rootBody))
    {
        const FTransform& rootCS = m_componentSpaceTransforms[rootBone];
        // The body sits at bone * component, so the component is inverse(bone) * body. At scale 1
        // without rotation, a root bone at height 90 and its body at 250 put the component at 160.
        FTransform componentWorld = FTransform(rootCS.GetRotation(), rootCS.GetTranslation()).Inverse() * rootBody;
        // The product above is built from unscaled parts, so the component's own scale is put back
        // before the move.
        componentWorld.SetScale3D(GetComponentScale());
        ComponentVelocity = GetPhysicsLinearVelocity(GetBoneName(rootBone));
        SetWorldTransformFromPhysics(componentWorld);
    }
    // simulating bones take their bodies' places; the others hang from their parents
    m_composedFrom = nullptr;
    TArray<uint8> keep;
    keep.Init(0, m_componentSpaceTransforms.Num());
    // Read after the move above, so that bones are measured from the component's new place.
    const FTransform& componentToWorld = GetComponentTransform();
    for (int32 body = 0; body < m_ragdoll.GetNumBodies(); ++body)
    {
        const FName bone = m_ragdoll.GetBoneName(body);
        const int32 index = GetBoneIndex(bone);
        FTransform world;
        if (index == INDEX_NONE || !m_ragdoll.IsSimulatingPhysics(bone) || !m_ragdoll.GetBoneTransform(bone, world)) continue;
        // Measured against the component without its scale, which is then divided out of the
        // translation. With a component scale of 2, a body 50 away is stored as 25, and
        // GetBoneTransform gives 50 again. A scale near zero skips the division.
        const FTransform relative = world.GetRelativeTransform(FTransform(componentToWorld.GetRotation(), componentToWorld.GetTranslation()));
        // The body supplies only place and rotation here, so the bone keeps the scale it had.
        const FVector scale = m_componentSpaceTransforms[index].GetScale3D();
        m_componentSpaceTransforms[index] = FTransform(relative.GetRotation(),
                                                       componentToWorld.GetScale3D().IsNearlyZero() ? relative.GetTranslation()
                                                                                                    : relative.GetTranslation() / componentToWorld.GetScale3D(),
                                                       scale);
        keep[index] = 1;
    }
    // Bones marked in keep stay where physics put them, and the others are composed from their
    // local transforms on top of them.
    ComposeComponentSpace(&keep);
    // bones that physics placed keep their new local transforms for later refreshes
    const FReferenceSkeleton& skeleton = SkeletalMesh->GetRefSkeleton();
    // Runs after the compose because a simulating bone may have a parent that is not simulating,
    // whose place is final only then. With that parent at 10 and the bone at 25, unrotated and
    // unscaled, the local offset becomes 15.
    for (int32 i = 0; i < m_componentSpaceTransforms.Num(); ++i)
    {
        if (!keep[i]) continue;
        const int32 parent = skeleton.GetParentIndex(i);
        m_boneSpaceTransforms[i] = parent == INDEX_NONE ? m_componentSpaceTransforms[i]
                                                        : m_componentSpaceTransforms[i].GetRelativeTransform(m_componentSpaceTransforms[parent]);
    }
    UpdateBounds();
    UpdateOverlaps();
}

// ---------------------------------------------------------------------------------------------
// bounds and materials

FBoxSphereBounds USkeletalMeshComponent::CalcBounds(const FTransform& localToWorld) const
{
    if (!SkeletalMesh) return FBoxSphereBounds(localToWorld.GetLocation(), FVector::ZeroVector, 0.f);
    if (SkeletalMesh->ExplicitBounds.IsValid || m_componentSpaceTransforms.IsEmpty()) return SkeletalMesh->GetBounds().TransformBy(localToWorld);
    FBox box(ForceInit);
    // Follows the current pose by boxing the bone origins. Bones at heights 0, 90 and 180 give a
    // box centred at 90 that reaches 90 each way, before the component's transform is applied.
    for (const FTransform& bone : m_componentSpaceTransforms) box += bone.GetLocation();
    return FBoxSphereBounds(box).TransformBy(localToWorld);
}

int32 USkeletalMeshComponent::GetNumMeshMaterials() const
{
    return SkeletalMesh ? SkeletalMesh->GetNumMaterials() : 0;
}

UMaterialInterface* USkeletalMeshComponent::GetMeshMaterial(int32 elementIndex) const
{
    // A missing mesh and an index out of range both give null, so a caller cannot tell them from a
    // slot without a material. GetMeshMaterialSlotName answers NAME_None in the same two cases.
    return SkeletalMesh && SkeletalMesh->Materials.IsValidIndex(elementIndex) ? SkeletalMesh->Materials[elementIndex].Material : nullptr;
}

FName USkeletalMeshComponent::GetMeshMaterialSlotName(int32 elementIndex) const
{
    return SkeletalMesh && SkeletalMesh->Materials.IsValidIndex(elementIndex) ? SkeletalMesh->Materials[elementIndex].SlotName : NAME_None;
}
