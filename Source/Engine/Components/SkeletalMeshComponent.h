// USkeletalMeshComponent: places a skeletal mesh in the world. Nothing is skinned on the server: the
// pose is the mesh's reference pose, changed only by CopyPose or by ragdoll bodies that simulate,
// and bone and socket queries answer from it. The component owns the mesh's animation instance
// (made on register from AnimClass, updated from the component's tick) and, when the mesh has a
// physics asset, one body per bone through FPhysicsAssetInstance: kinematic bodies follow the pose,
// simulating ones drive it.
#pragma once

#include "Animation/AnimInstance.h"
#include "Components/MeshComponent.h"
#include "Physics/PhysicsAssetInstance.h"

class UPhysicsAsset;
class USkeletalMesh;

namespace EBoneSpaces
{
enum Type : uint8
{
    WorldSpace,
    ComponentSpace,
};
}

// What hiding a bone does to its physics bodies.
enum EPhysBodyOp : uint8
{
    PBO_None,  // bodies stay
    PBO_Term,  // bodies of the bone and below stop colliding and simulating
    PBO_MAX,
};

namespace EAnimationMode
{
enum Type : uint8
{
    AnimationBlueprint,
    AnimationSingleNode,
    AnimationCustomMode,
};
}

class USkeletalMeshComponent : public UMeshComponent
{
    DECLARE_CLASS(USkeletalMeshComponent, UMeshComponent)

public:
    explicit USkeletalMeshComponent(const FObjectInitializer& init);
    ~USkeletalMeshComponent() override;
    static void DeclareReflection(FClassBuilder& c);

    // ---- mesh --------------------------------------------------------------------------------
    // Shows the mesh: the pose resets to its reference pose, the hidden bones are shown again and
    // the bodies are made again.
    virtual void SetSkeletalMesh(USkeletalMesh* newMesh, bool bReinitPose = true);
    USkeletalMesh* GetSkeletalMesh() const { return SkeletalMesh; }
    // The asset used for bodies: the override when set, else the mesh's.
    UPhysicsAsset* GetPhysicsAsset() const;
    // Overrides the mesh's physics asset; the bodies are made again when it changes (or when forced).
    void SetPhysicsAsset(UPhysicsAsset* newPhysicsAsset, bool bForceReInit = false);

    // ---- bones -------------------------------------------------------------------------------
    int32 GetNumBones() const;
    int32 GetBoneIndex(FName boneName) const;
    FName GetBoneName(int32 boneIndex) const;
    FName GetParentBone(FName boneName) const;
    // Whether boneName lies below parentBoneName.
    bool BoneIsChildOf(FName boneName, FName parentBoneName) const;
    // The bone in world space (the component pose carried by the component's transform).
    FTransform GetBoneTransform(int32 boneIndex) const;
    FTransform GetBoneTransform(int32 boneIndex, const FTransform& localToWorld) const;
    FVector GetBoneLocation(FName boneName, EBoneSpaces::Type space = EBoneSpaces::WorldSpace) const;
    FQuat GetBoneQuaternion(FName boneName, EBoneSpaces::Type space = EBoneSpaces::WorldSpace) const;
    const TArray<FTransform>& GetComponentSpaceTransforms() const { return m_componentSpaceTransforms; }
    const TArray<FTransform>& GetBoneSpaceTransforms() const { return m_boneSpaceTransforms; }
    // Sets a bone relative to its parent; the bones below follow.
    void SetBoneTransformByName(FName boneName, const FTransform& boneSpaceTransform);

    // Hiding a bone hides everything below it too.
    void HideBone(int32 boneIndex, EPhysBodyOp physBodyOption);
    void UnHideBone(int32 boneIndex);
    void HideBoneByName(FName boneName, EPhysBodyOp physBodyOption);
    void UnHideBoneByName(FName boneName);
    bool IsBoneHidden(int32 boneIndex) const;
    bool IsBoneHiddenByName(FName boneName) const { return IsBoneHidden(GetBoneIndex(boneName)); }

    // ---- sockets (the mesh's sockets, and every bone) ----------------------------------------
    FTransform GetSocketTransform(FName socketName, ERelativeTransformSpace space = RTS_World) const override;
    bool DoesSocketExist(FName socketName) const override;
    bool HasAnySockets() const override;
    TArray<FName> GetAllSocketNames() const;
    // The bone a socket sits on (a bone name answers itself); NAME_None when neither.
    FName GetSocketBoneName(FName socketName) const;

    // ---- pose --------------------------------------------------------------------------------
    // Copies the source's current pose when both show meshes of the same skeleton and bone count,
    // then moves this mesh's kinematic bodies there; otherwise logs why and changes nothing.
    void CopyPose(const USkeletalMeshComponent* source);
    // Recomputes the pose (the bones without simulating bodies from their parents).
    void RefreshBoneTransforms();
    // Whether the bone transforms may be refreshed now (the game's fixed refresh rate, and no
    // refresh while following a master pose component).
    bool ShouldUpdateTransform(bool bLODHasChanged);
    void SetMasterPoseComponent(UMeshComponent* newMasterBoneComponent);
    UMeshComponent* GetMasterPoseComponent() const { return MasterPoseComponent.Get(); }

    // ---- animation ---------------------------------------------------------------------------
    // Makes a new animation instance of the class (none when null) when registered.
    void SetAnimInstanceClass(UClass* newClass);
    UClass* GetAnimClass() const { return AnimClass.Get(); }
    UAnimInstance* GetAnimInstance() const { return AnimScriptInstance; }
    // Makes the instance from AnimClass if there is none of that class (or when forced).
    void InitializeAnimScriptInstance(bool bForceReinit = true);
    void TickAnimation(float deltaTime, bool bNeedsValidRootMotion);
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void SetAnimationMode(EAnimationMode::Type mode) { AnimationMode = mode; }
    EAnimationMode::Type GetAnimationMode() const { return AnimationMode; }

    // ---- physics (a body per bone of the physics asset) ---------------------------------------
    FPhysicsBodyHandle GetBodyHandleForBone(FName boneName) const override;
    FBodyInstance* GetBodyInstance(FName boneName = NAME_None, bool bGetWelded = true) const override;
    // The whole ragdoll; starting detaches the component as for any simulating primitive.
    void SetSimulatePhysics(bool bSimulate) override;
    bool IsAnySimulatingPhysics() const override;
    void SetAllBodiesSimulatePhysics(bool bNewSimulate) override;
    void SetAllBodiesBelowSimulatePhysics(FName boneName, bool bNewSimulate, bool bIncludeSelf = true) override;
    // Bodies whose setup says to simulate do, the others turn kinematic (only with physics enabled here).
    void ResetAllBodiesSimulatePhysics();
    void SetPhysicsBlendWeight(float weight) override { SetAllBodiesPhysicsBlendWeight(weight); }
    void SetAllBodiesPhysicsBlendWeight(float weight, bool bSkipCustomPhysicsType = false) override;
    void SetAllBodiesBelowPhysicsBlendWeight(FName boneName, float weight, bool bSkipCustomPhysicsType = false, bool bIncludeSelf = true);
    float GetPhysicsBlendWeight(FName boneName) const;
    // One bone's body alone (the bodies below it are left as they are).
    void SetBodySimulatePhysics(FName boneName, bool bSimulate);
    void SetBodyPhysicsBlendWeight(FName boneName, float weight);
    void SetAllPhysicsLinearVelocity(FVector newVel, bool bAddToCurrent = false) override;
    void WakeAllRigidBodies() override;
    void PutAllRigidBodiesToSleep() override;
    bool IsAnyRigidBodyAwake() const override;
    // Moves kinematic bodies to the current pose (teleporting with m_useSetGlobalPoseForKinematicBones).
    void UpdateKinematicBonesToAnim(ETeleportType teleport = ETeleportType::None);
    const FPhysicsAssetInstance& GetPhysicsAssetInstance() const { return m_ragdoll; }
    void SyncComponentToRBPhysics() override;

    FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const override;

    // ---- members (the engine's names, and the game's) -----------------------------------------
    // What the tick and a transform update read come first, with the pose and the bodies after them
    // (the private block below), so that placing a mesh reads a few lines in a row.
    USkeletalMesh* SkeletalMesh = nullptr;
    UAnimInstance* AnimScriptInstance = nullptr;
    TWeakObjectPtr<UMeshComponent> MasterPoseComponent;
    bool bPauseAnims = false;
    bool bNoSkeletonUpdate = false;
    bool m_useCustomBoneRefreshFrequency = false;
    bool m_useSetGlobalPoseForKinematicBones = false;

private:
    // The mesh and bone count m_componentSpaceTransforms was last composed from, in full, out of
    // m_boneSpaceTransforms; null when anything else wrote either array since. Composing again
    // would write the same bits.
    int32 m_composedBones = 0;
    TArray<FTransform> m_componentSpaceTransforms;  // in the component's space
    const USkeletalMesh* m_composedFrom = nullptr;
    FPhysicsAssetInstance m_ragdoll;
    TArray<FTransform> m_boneSpaceTransforms;  // relative to the parent

public:
    UPhysicsAsset* PhysicsAssetOverride = nullptr;
    TSubclassOf<UAnimInstance> AnimClass;
    EAnimationMode::Type AnimationMode = EAnimationMode::AnimationBlueprint;
    bool bEnablePhysicsOnDedicatedServer = true;
    bool bBlendPhysics = false;
    bool bUpdateJointsFromAnimation = false;
    float m_customBoneRefreshFrequency = 0.033f;  // seconds between two refreshes
    float m_timeSinceLastBoneRefresh = 0.f;       // world time of the last refresh
    float m_physicsBlendoutRagdollTolerance = 0.01f;
    float MaxDrawDistance = 10001.f;

    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport) override;
    bool ShouldCreatePhysicsState() const override;
    void CreatePhysicsState() override;
    void DestroyPhysicsState() override;
    void ForEachBody(const std::function<void(FPhysicsBodyHandle)>& fn) const override;
    int32 GetNumMeshMaterials() const override;
    UMaterialInterface* GetMeshMaterial(int32 elementIndex) const override;
    FName GetMeshMaterialSlotName(int32 elementIndex) const override;

private:
    void ResetPoseToReference();
    // Component-space transforms from the bone-space ones, leaving bones in `keep` as they are.
    void ComposeComponentSpace(const TArray<uint8>* keep = nullptr);
    void UpdateSimulatingRegistration();
    TArray<FPhysicsAssetBone> MakeSkeletonForBodies() const;
    int32 GetRootBodyBoneIndex() const;

    TArray<uint8> m_boneHidden;  // 0 visible, 1 hidden, 2 hidden by a parent
    mutable FBodyInstance m_boneBodyInstance;  // what GetBodyInstance shows for a bone's body
};
