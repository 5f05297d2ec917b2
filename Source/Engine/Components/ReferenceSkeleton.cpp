/*
 * Builds a bone hierarchy in two parallel arrays, with one entry per bone in each, and answers
 * name and ancestry questions from it. AddBone accepts a parent only if it is already stored, so a
 * parent's index is lower than its child's. The upward walk and the forward compose both rely on
 * that order.
 */
#include "Components/ReferenceSkeleton.h"

bool FReferenceSkeleton::AddBone(FName name, int32 parentIndex, const FTransform& localRefPose)
{
    if (name == NAME_None || FindBoneIndex(name) != INDEX_NONE) return false;
    if (parentIndex != INDEX_NONE && !IsValidIndex(parentIndex)) return false;
    if (parentIndex == INDEX_NONE && !m_bones.IsEmpty()) return false;  // one root
    m_bones.Add(FMeshBoneInfo{name, parentIndex});
    m_refPose.Add(localRefPose);
    return true;
}

int32 FReferenceSkeleton::FindBoneIndex(FName name) const
{
    if (name == NAME_None) return INDEX_NONE;
    return m_bones.IndexOfByPredicate([&](const FMeshBoneInfo& bone) { return bone.Name == name; });
}

bool FReferenceSkeleton::BoneIsChildOf(int32 boneIndex, int32 ancestorIndex) const
{
    if (!IsValidIndex(boneIndex) || !IsValidIndex(ancestorIndex)) return false;
    for (int32 parent = m_bones[boneIndex].ParentIndex; parent != INDEX_NONE; parent = m_bones[parent].ParentIndex)
    {
        if (parent == ancestorIndex) return true;
    }
    return false;
}

TArray<FTransform> FReferenceSkeleton::ComputeComponentSpaceRefPose() const
{
    TArray<FTransform> result;
    for (int32 i = 0; i < m_bones.Num(); ++i)
    {
        const int32 parent = m_bones[i].ParentIndex;
        // parent < i, so result[parent] is already final and one pass is enough.
        result.Add(parent == INDEX_NONE ? m_refPose[i] : m_refPose[i] * result[parent]);
    }
    return result;
}
