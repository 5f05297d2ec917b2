/*
 * Builds one scene body per usable asset setup, joins them, then moves or simulates them through
 * the handles it keeps. A null m_scene marks the instance as empty, and the methods then return
 * early or give a neutral answer. Bodies are found by bone name, subtrees through the parent
 * indices copied from the skeleton. IsAnyBodySimulating and UpdateKinematicBonesToAnim reuse
 * earlier results while the scene's filing epoch stands still, and TermBodies forgets both.
 */
#include "Physics/PhysicsAssetInstance.h"

#include "Physics/PhysicsLog.h"

#include <cstring>

bool FPhysicsAssetInstance::InitBodies(FPhysScene& scene, const FPhysicsAsset& asset, const TArray<FPhysicsAssetBone>& bones,
                                       const FTransform& componentToWorld, const FBodyInstance& bodyTemplate)
{
    // An earlier set of bodies must go while m_scene still names the scene that made them; after
    // the assignment below they would be destroyed through the wrong one.
    TermBodies();
    m_boneParents.Reset();
    m_boneNames.Reset();
    for (const FPhysicsAssetBone& bone : bones)
    {
        m_boneParents.Add(bone.ParentIndex);
        m_boneNames.Add(bone.Name);
    }
    auto findBone = [&](FName name) { return bones.IndexOfByPredicate([&](const FPhysicsAssetBone& bone) { return bone.Name == name; }); };
    // The body transform carries no scale; the component's scale goes into Scale3D below instead.
    auto boneWorld = [&](int32 boneIndex) {
        const FTransform world = bones[boneIndex].ComponentSpaceTransform * componentToWorld;
        return FTransform(world.GetRotation(), world.GetTranslation());
    };

    m_scene = &scene;
    for (const FPhysicsAssetBodySetup& setup : asset.BodySetups)
    {
        const int32 boneIndex = findBone(setup.BoneName);
        if (boneIndex == INDEX_NONE)
        {
            UE_LOG(LogPhysics, Warning, "Physics asset body for bone '%s': no such bone in the skeleton; skipped", *setup.BoneName.ToString());
            continue;
        }
        FBodyInstance body = bodyTemplate;
        body.BoneName = setup.BoneName;
        // Counts bodies made, not setups, so indices have no gaps: if the second of three setups
        // is skipped, the third gets index 1, its place in m_bodies.
        body.InstanceBodyIndex = m_bodies.Num();
        body.bSimulatePhysics = false;
        body.bKinematic = true;
        body.bOverrideMass = setup.MassInKgOverride > 0.f;
        if (body.bOverrideMass) body.MassInKgOverride = setup.MassInKgOverride;
        body.Scale3D = componentToWorld.GetScale3D();
        const FPhysicsBodyHandle handle = scene.CreateBody(body, setup.AggGeom, boneWorld(boneIndex));
        if (!handle.IsValid()) continue;
        m_bodies.Add(FBoneBody{.Body = handle, .BoneIndex = boneIndex, .BoneName = setup.BoneName, .bSimulateByDefault = setup.bSimulateByDefault});
    }

    for (const FConstraintInstance& setup : asset.ConstraintSetups)
    {
        // Looks among the bodies just made, so the body loop has to run first; a setup skipped
        // there also drops its joints here.
        const int32 child = FindBodyIndex(setup.ConstraintBone1);
        const int32 parent = FindBodyIndex(setup.ConstraintBone2);
        if (child == INDEX_NONE || parent == INDEX_NONE || child == parent)
        {
            UE_LOG(LogPhysics, Warning, "Physics asset joint '%s' between '%s' and '%s': bodies missing; skipped", *setup.JointName.ToString(),
                   *setup.ConstraintBone1.ToString(), *setup.ConstraintBone2.ToString());
            continue;
        }
        // The joint sits at the child bone, with the child bone's axes.
        const FPhysicsConstraintHandle handle =
            scene.CreateConstraintAtWorldFrame(setup, m_bodies[child].Body, m_bodies[parent].Body, boneWorld(m_bodies[child].BoneIndex));
        if (handle.IsValid()) m_constraints.Add(handle);
    }
    if (m_bodies.IsEmpty())
    {
        m_scene = nullptr;
        return false;
    }
    return true;
}

void FPhysicsAssetInstance::TermBodies()
{
    if (!m_scene) return;
    // Joints go before the bodies they connect, so none is left referring to a destroyed body.
    for (const FPhysicsConstraintHandle& constraint : m_constraints) m_scene->DestroyConstraint(constraint);
    for (const FBoneBody& body : m_bodies) m_scene->DestroyBody(body.Body);
    m_constraints.Reset();
    m_bodies.Reset();
    // Both cached answers belong to the old bodies; a new scene could happen to stand at the same
    // epoch and make them look current.
    m_lastPlacement = FLastPlacement();
    m_simulatingKnown = false;
    m_scene = nullptr;
}

// The index counts into m_bodies, which no longer matches the asset's BodySetups once a setup was
// skipped.
int32 FPhysicsAssetInstance::FindBodyIndex(FName boneName) const
{
    return m_bodies.IndexOfByPredicate([&](const FBoneBody& body) { return body.BoneName == boneName; });
}

FPhysicsBodyHandle FPhysicsAssetInstance::GetBodyHandle(int32 bodyIndex) const
{
    // INDEX_NONE fails the range check too, so a bone without a body yields a handle with Serial
    // 0.
    return m_bodies.IsValidIndex(bodyIndex) ? m_bodies[bodyIndex].Body : FPhysicsBodyHandle();
}

FName FPhysicsAssetInstance::GetBoneName(int32 bodyIndex) const
{
    return m_bodies.IsValidIndex(bodyIndex) ? m_bodies[bodyIndex].BoneName : FName();
}

FPhysicsConstraintHandle FPhysicsAssetInstance::GetConstraintHandle(int32 constraintIndex) const
{
    return m_constraints.IsValidIndex(constraintIndex) ? m_constraints[constraintIndex] : FPhysicsConstraintHandle();
}

// A bone counts as below itself. With parents {INDEX_NONE, 0, 1}, bone 2 reaches ancestor 0 by the
// steps 2, 1, 0.
bool FPhysicsAssetInstance::IsBoneBelow(int32 boneIndex, int32 ancestorIndex) const
{
    // Parent chains are walked at most the skeleton's length, so a malformed skeleton cannot loop.
    for (int32 hops = 0; boneIndex != INDEX_NONE && hops <= m_boneParents.Num(); ++hops)
    {
        if (boneIndex == ancestorIndex) return true;
        boneIndex = m_boneParents.IsValidIndex(boneIndex) ? m_boneParents[boneIndex] : INDEX_NONE;
    }
    return false;
}

// Only parent links are stored, so each body's chain is climbed to see whether it meets the bone,
// rather than walking down from it.
template <typename Visitor>
void FPhysicsAssetInstance::ForBodiesBelow(FName boneName, bool bIncludeSelf, Visitor&& visit)
{
    // The bone need not have a body of its own: a spine bone without one still has limbs below it.
    const int32 ancestor = m_boneNames.Find(boneName);
    if (ancestor == INDEX_NONE) return;
    for (FBoneBody& body : m_bodies)
    {
        if (!IsBoneBelow(body.BoneIndex, ancestor)) continue;
        if (!bIncludeSelf && body.BoneIndex == ancestor) continue;
        visit(body);
    }
}

void FPhysicsAssetInstance::SetAllBodiesSimulatePhysics(bool bSimulate)
{
    if (!m_scene) return;
    // A body with bSimulateByDefault false is set kinematic even when bSimulate is true; the two
    // setters below that take a bone name ignore that flag.
    for (const FBoneBody& body : m_bodies) m_scene->SetSimulatePhysics(body.Body, bSimulate && body.bSimulateByDefault);
}

void FPhysicsAssetInstance::SetAllBodiesBelowSimulatePhysics(FName boneName, bool bSimulate, bool bIncludeSelf)
{
    if (!m_scene) return;
    ForBodiesBelow(boneName, bIncludeSelf, [&](FBoneBody& body) { m_scene->SetSimulatePhysics(body.Body, bSimulate); });
}

void FPhysicsAssetInstance::SetBodySimulatePhysics(FName boneName, bool bSimulate)
{
    if (m_scene) m_scene->SetSimulatePhysics(GetBodyHandle(boneName), bSimulate);
}

bool FPhysicsAssetInstance::IsSimulatingPhysics(FName boneName) const
{
    return m_scene && m_scene->IsSimulatingPhysics(GetBodyHandle(boneName));
}

bool FPhysicsAssetInstance::IsAnyBodySimulating() const
{
    if (!m_scene) return false;
    const uint64 epoch = m_scene->GetFilingEpoch();
    // The answer holds only for the epoch it was found at: asked twice at epoch 7 the bodies are
    // polled once, and at epoch 8 again. m_simulatingKnown covers the first call, when no epoch
    // has been recorded.
    if (m_simulatingKnown && m_simulatingEpoch == epoch) return m_anySimulating;
    m_anySimulating = false;
    for (const FBoneBody& body : m_bodies) m_anySimulating |= m_scene->IsSimulatingPhysics(body.Body);
    m_simulatingEpoch = epoch;
    m_simulatingKnown = true;
    return m_anySimulating;
}

void FPhysicsAssetInstance::SetAllBodiesPhysicsBlendWeight(float weight)
{
    if (!m_scene) return;
    for (const FBoneBody& body : m_bodies) m_scene->SetPhysicsBlendWeight(body.Body, weight);
}

void FPhysicsAssetInstance::SetAllBodiesBelowPhysicsBlendWeight(FName boneName, float weight, bool bIncludeSelf)
{
    if (!m_scene) return;
    ForBodiesBelow(boneName, bIncludeSelf, [&](FBoneBody& body) { m_scene->SetPhysicsBlendWeight(body.Body, weight); });
}

float FPhysicsAssetInstance::GetPhysicsBlendWeight(FName boneName) const
{
    const FBodyInstance* body = m_scene ? m_scene->GetBodyInstance(GetBodyHandle(boneName)) : nullptr;
    return body ? body->PhysicsBlendWeight : 0.f;
}

void FPhysicsAssetInstance::SetAllPhysicsLinearVelocity(const FVector& velocity, bool bAddToCurrent)
{
    if (!m_scene) return;
    for (const FBoneBody& body : m_bodies) m_scene->SetLinearVelocity(body.Body, velocity, bAddToCurrent);
}

void FPhysicsAssetInstance::AddImpulseToAllBodies(const FVector& impulse, bool bVelChange)
{
    if (!m_scene) return;
    // Each body gets the full impulse, not a share, so the total grows with the number of bodies.
    for (const FBoneBody& body : m_bodies) m_scene->AddImpulse(body.Body, impulse, bVelChange);
}

void FPhysicsAssetInstance::PutAllBodiesToSleep()
{
    if (!m_scene) return;
    for (const FBoneBody& body : m_bodies) m_scene->PutToSleep(body.Body);
}

void FPhysicsAssetInstance::WakeAllBodies()
{
    if (!m_scene) return;
    for (const FBoneBody& body : m_bodies) m_scene->WakeUp(body.Body);
}

bool FPhysicsAssetInstance::IsAnyBodyAwake() const
{
    return m_scene && m_bodies.ContainsByPredicate([&](const FBoneBody& body) { return m_scene->IsAwake(body.Body); });
}

float FPhysicsAssetInstance::GetMaxLinearSpeed() const
{
    float speed = 0.f;
    if (!m_scene) return speed;
    for (const FBoneBody& body : m_bodies) speed = FMath::Max(speed, m_scene->GetLinearVelocity(body.Body).Size());
    return speed;
}

bool FPhysicsAssetInstance::GetBoneTransform(FName boneName, FTransform& outWorldTransform) const
{
    const FPhysicsBodyHandle handle = GetBodyHandle(boneName);
    // On failure outWorldTransform is left as the caller had it.
    if (!m_scene || !m_scene->IsValidBody(handle)) return false;
    outWorldTransform = m_scene->GetBodyTransform(handle);
    return true;
}

void FPhysicsAssetInstance::UpdateKinematicBonesToAnim(const TArray<FTransform>& componentSpaceTransforms, const FTransform& componentToWorld,
                                                       ETeleportType teleport)
{
    if (!m_scene) return;
    // The animation's update of a pawn that moved already this frame is mostly such a repeat.
    if (PlacesAsBefore(componentSpaceTransforms, componentToWorld, teleport)) return;
    // a pose refused (not a number) is refused and logged again next time, so it is not kept
    bool bKeep = true;
    for (const FBoneBody& body : m_bodies)
    {
        // A pose shorter than the skeleton leaves the bodies of the bones it lacks where they are.
        if (m_scene->IsSimulatingPhysics(body.Body) || !componentSpaceTransforms.IsValidIndex(body.BoneIndex)) continue;
        const FTransform world = componentSpaceTransforms[body.BoneIndex] * componentToWorld;
        const FTransform placed(world.GetRotation(), world.GetTranslation());
        // One bad bone keeps the whole update from being recorded, though the loop still goes on
        // to the remaining bodies.
        bKeep &= !placed.ContainsNaN();
        m_scene->SetBodyTransform(body.Body, placed, teleport);
    }
    // Written before the early return so that a refused pose also invalidates the record of the
    // last good one.
    m_lastPlacement.bValid = bKeep;
    if (!bKeep) return;
    m_lastPlacement.ComponentToWorld = componentToWorld;
    m_lastPlacement.Teleport = teleport;
    m_lastPlacement.NumPoseBones = componentSpaceTransforms.Num();
    // Read after the placements, so whatever they did to the epoch is already included and does
    // not make the next repeat look new.
    m_lastPlacement.FilingEpoch = m_scene->GetFilingEpoch();
    for (FBoneBody& body : m_bodies)
    {
        // Simulating bodies are recorded as well, because PlacesAsBefore compares every body.
        if (componentSpaceTransforms.IsValidIndex(body.BoneIndex)) body.PlacedPose = componentSpaceTransforms[body.BoneIndex];
        body.PlacementCount = m_scene->GetBodyPlacementCount(body.Body);
    }
}

// A bitwise mismatch between equal values, such as 0 and -0, merely costs a redundant update,
// never a missed one.
bool FPhysicsAssetInstance::PlacesAsBefore(const TArray<FTransform>& componentSpaceTransforms, const FTransform& componentToWorld,
                                           ETeleportType teleport) const
{
    // Compared to the bit: the same inputs give the same transforms. Whether a body simulates is part of
    // its filing, so it is as it was too.
    const auto sameBits = [](const FTransform& a, const FTransform& b) { return std::memcmp(&a, &b, sizeof(FTransform)) == 0; };
    const FLastPlacement& last = m_lastPlacement;
    if (!last.bValid || last.Teleport != teleport || last.NumPoseBones != componentSpaceTransforms.Num() ||
        last.FilingEpoch != m_scene->GetFilingEpoch() || !sameBits(last.ComponentToWorld, componentToWorld))
    {
        return false;
    }
    for (const FBoneBody& body : m_bodies)
    {
        // A count that moved means the body was placed again since, so it may no longer be at the
        // pose.
        if (m_scene->GetBodyPlacementCount(body.Body) != body.PlacementCount) return false;
        // Only bones with bodies are compared, so a moving finger bone without one does not force
        // an update. Out-of-range bones were skipped last time too, as the pose length is the
        // same.
        if (componentSpaceTransforms.IsValidIndex(body.BoneIndex) && !sameBits(componentSpaceTransforms[body.BoneIndex], body.PlacedPose)) return false;
    }
    return true;
}
