// FReferenceSkeleton: the bones of a skeletal mesh: names, parents (a parent always comes before
// its children) and the reference pose, each bone relative to its parent. The component's pose
// starts from it and is what bone and socket queries answer from.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Transform.h"
#include "Core/Strings/NameTypes.h"

struct FMeshBoneInfo
{
    FName Name;
    int32 ParentIndex = INDEX_NONE;
};

class FReferenceSkeleton
{
public:
    // False (nothing added) for a repeated name or a parent that is not an earlier bone.
    bool AddBone(FName name, int32 parentIndex, const FTransform& localRefPose);
    void Empty() { m_bones.Reset(); m_refPose.Reset(); }

    int32 GetNum() const { return m_bones.Num(); }
    int32 FindBoneIndex(FName name) const;
    FName GetBoneName(int32 boneIndex) const { return IsValidIndex(boneIndex) ? m_bones[boneIndex].Name : NAME_None; }
    int32 GetParentIndex(int32 boneIndex) const { return IsValidIndex(boneIndex) ? m_bones[boneIndex].ParentIndex : INDEX_NONE; }
    bool IsValidIndex(int32 boneIndex) const { return m_bones.IsValidIndex(boneIndex); }
    // Whether bone lies below ancestor (not itself).
    bool BoneIsChildOf(int32 boneIndex, int32 ancestorIndex) const;
    const TArray<FMeshBoneInfo>& GetRefBoneInfo() const { return m_bones; }
    const TArray<FTransform>& GetRefBonePose() const { return m_refPose; }
    // The reference pose with every bone in the mesh's space.
    TArray<FTransform> ComputeComponentSpaceRefPose() const;

private:
    TArray<FMeshBoneInfo> m_bones;
    TArray<FTransform> m_refPose;  // relative to the parent
};
