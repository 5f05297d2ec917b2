// FQS_AIVisualDefinition: how one AI pawn looks: its own skeletal mesh and the meshes added to it (hair,
// hats, shoes, backpacks, arms), each with material variations, and what the pawn is (female, wearing
// armour, a helmet, clothes, allowed a backpack). A spawn rule evaluated with a seed fills one; clients
// evaluate the same rule with the same seed, so only the rule and the seed travel.
#pragma once

#include "Core/Strings/UnrealString.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"

// The body part a mesh added to an AI pawn stands for.
enum EQCharacterBodyPart : uint8
{
    QCBP_None = 0,
    QCBP_Body = 1,
    QCBP_Head = 2,
    QCBP_Hair = 3,
    QCBP_Hat = 4,
    QCBP_Shoes = 5,
    QCBP_Backpack = 6,
    QCBP_ArmLeft = 7,
    QCBP_ArmRight = 8,
};
DECLARE_ENUM(EQCharacterBodyPart)

// One material of a mesh record: the material's object path and the mesh's slot it goes to.
struct FQSpawnRuleMaterialVariationRecord
{
    DECLARE_STRUCT(FQSpawnRuleMaterialVariationRecord)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString Asset;
    int32 MaterialChannel = 0;
};

// One skeletal mesh of a visual definition: the mesh's object path (already loaded with the spawn rules),
// the socket or bone it hangs on (empty: the root), its materials, whether it joins the hit mask, and the
// body part it stands for (an EQCharacterBodyPart value, 0 for none).
struct FQSpawnRuleSkeletalMeshRecord
{
    DECLARE_STRUCT(FQSpawnRuleSkeletalMeshRecord)
public:
    static void DeclareReflection(FClassBuilder& c);

    FString Asset;
    FString Bone;
    FString Tag;  // kept with the record; the pawn does not read it
    TArray<FQSpawnRuleMaterialVariationRecord> Materials;
    bool AddToHitmask = false;
    int32 BodyPartType = 0;
};

struct FQS_AIVisualDefinition
{
    DECLARE_STRUCT(FQS_AIVisualDefinition)
public:
    static void DeclareReflection(FClassBuilder& c);

    // A definition names its own mesh; one without is still to be evaluated.
    bool IsDefined() const { return !m_baseSkeletalMeshRecord.Asset.IsEmpty(); }

    bool m_isFemale = false;
    bool m_isWearingArmor = false;
    bool m_isWearingHelmet = false;
    bool m_isWearingClothes = true;
    bool m_canHaveBackpack = true;
    TArray<FQSpawnRuleSkeletalMeshRecord> m_additionalSkeletalMeshRecords;
    FString m_additionalVoiceOverString;  // the voice variant, used with the character's voice
    FQSpawnRuleSkeletalMeshRecord m_baseSkeletalMeshRecord;
};
