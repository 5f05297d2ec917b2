// FPhysicsAssetInstance: a physics asset made real in a scene for one skeletal mesh: a body per
// bone (all under the mesh's owner, each with its bone name and body index) joined by the asset's
// constraints. Bodies start kinematic, following the pose the animation layer gives them; any
// subtree can be switched to simulation (a limb, the whole ragdoll), and each body carries the blend
// weight the animation layer reads to mix the simulated pose in. Bone transforms read back from
// here are world transforms of the bodies, which sit at their bones.
#pragma once

#include "Core/Containers/InlineArray.h"
#include "Physics/PhysicsAsset.h"
#include "Physics/PhysScene.h"

// One bone of the skeleton the asset is made for.
struct FPhysicsAssetBone
{
    FName Name;
    int32 ParentIndex = INDEX_NONE;
    FTransform ComponentSpaceTransform;  // the bone in the mesh's space
};

class FPhysicsAssetInstance
{
public:
    FPhysicsAssetInstance() = default;
    ~FPhysicsAssetInstance() { TermBodies(); }
    FPhysicsAssetInstance(const FPhysicsAssetInstance&) = delete;
    FPhysicsAssetInstance& operator=(const FPhysicsAssetInstance&) = delete;

    // Creates the bodies and constraints at the pose given. bodyTemplate supplies owner ids, user
    // data, collision profile and events; bone names, body indices and simulation are set here.
    // Bodies whose bone is missing from the skeleton are skipped with a warning; a constraint whose
    // bones have no bodies likewise. False when no body could be made.
    bool InitBodies(FPhysScene& scene, const FPhysicsAsset& asset, const TArray<FPhysicsAssetBone>& bones,
                    const FTransform& componentToWorld, const FBodyInstance& bodyTemplate);
    // Destroys every body and constraint; safe to call twice.
    void TermBodies();
    bool IsInitialized() const { return m_scene != nullptr; }

    // bodies
    int32 GetNumBodies() const { return m_bodies.Num(); }
    // INDEX_NONE when the bone has no body.
    int32 FindBodyIndex(FName boneName) const;
    FPhysicsBodyHandle GetBodyHandle(int32 bodyIndex) const;
    FPhysicsBodyHandle GetBodyHandle(FName boneName) const { return GetBodyHandle(FindBodyIndex(boneName)); }
    FName GetBoneName(int32 bodyIndex) const;
    int32 GetNumConstraints() const { return m_constraints.Num(); }
    FPhysicsConstraintHandle GetConstraintHandle(int32 constraintIndex) const;

    // simulation
    // Every body simulates (or turns kinematic again); bodies set not to simulate by default stay kinematic.
    void SetAllBodiesSimulatePhysics(bool bSimulate);
    // The bodies of the bone and every bone below it (the bone itself unless !bIncludeSelf).
    void SetAllBodiesBelowSimulatePhysics(FName boneName, bool bSimulate, bool bIncludeSelf = true);
    void SetBodySimulatePhysics(FName boneName, bool bSimulate);
    bool IsSimulatingPhysics(FName boneName) const;
    // Answered from what the bodies were found to be at the scene's current filing epoch: whether a
    // body simulates is part of its filing, so the scene is asked again only once that has moved.
    bool IsAnyBodySimulating() const;

    // blend weights (stored for the animation layer; 0 = animation, 1 = physics)
    void SetAllBodiesPhysicsBlendWeight(float weight);
    void SetAllBodiesBelowPhysicsBlendWeight(FName boneName, float weight, bool bIncludeSelf = true);
    float GetPhysicsBlendWeight(FName boneName) const;

    // motion
    void SetAllPhysicsLinearVelocity(const FVector& velocity, bool bAddToCurrent = false);
    void AddImpulseToAllBodies(const FVector& impulse, bool bVelChange = false);
    void PutAllBodiesToSleep();
    void WakeAllBodies();
    bool IsAnyBodyAwake() const;
    // The fastest simulating body's speed, cm/s (0 when none simulates).
    float GetMaxLinearSpeed() const;

    // pose
    // World transform of the bone's body; false when the bone has no body.
    bool GetBoneTransform(FName boneName, FTransform& outWorldTransform) const;
    // Moves the kinematic bodies to the animation's pose (component-space bone transforms, indexed
    // like the skeleton given to InitBodies); simulating bodies are left to physics.
    void UpdateKinematicBonesToAnim(const TArray<FTransform>& componentSpaceTransforms, const FTransform& componentToWorld,
                                    ETeleportType teleport = ETeleportType::None);

private:
    struct FBoneBody
    {
        FPhysicsBodyHandle Body;
        int32 BoneIndex = INDEX_NONE;  // into the skeleton
        // as the last pose update left it (PlacesAsBefore)
        uint32 PlacementCount = 0;  // the scene's count of the body's placements after it
        FTransform PlacedPose;      // the bone's component-space transform it was given
        FName BoneName;
        bool bSimulateByDefault = true;
    };
    // The inputs of the last pose update, kept to tell a repeat of it (PlacesAsBefore).
    struct FLastPlacement
    {
        FTransform ComponentToWorld;
        uint64 FilingEpoch = 0;
        int32 NumPoseBones = 0;
        ETeleportType Teleport = ETeleportType::None;
        bool bValid = false;
    };
    // Whether the pose update would place every body where it is already, as the last one did, with
    // nothing moved or re-filed since: doing it again would write the same transforms and bounds.
    bool PlacesAsBefore(const TArray<FTransform>& componentSpaceTransforms, const FTransform& componentToWorld, ETeleportType teleport) const;

    bool IsBoneBelow(int32 boneIndex, int32 ancestorIndex) const;
    template <typename Visitor>
    void ForBodiesBelow(FName boneName, bool bIncludeSelf, Visitor&& visit);

    // What a pose update reads comes first and in one block, the bodies of a small asset with it
    // (a zombie's two): telling a repeat reads a few lines in a row and nothing elsewhere.
    FPhysScene* m_scene = nullptr;  // not owned; outlives the instance's bodies
    FLastPlacement m_lastPlacement;
    // IsAnyBodySimulating's answer, as of the filing epoch it was found at
    mutable uint64 m_simulatingEpoch = 0;
    mutable bool m_simulatingKnown = false;
    mutable bool m_anySimulating = false;
    TInlineArray<FBoneBody, 2> m_bodies;
    TArray<int32> m_boneParents;  // the skeleton's parent indices
    TArray<FName> m_boneNames;    // the skeleton's bone names
    TArray<FPhysicsConstraintHandle> m_constraints;
};
