// FQPlayerCharacterClassData: what one player character class brings beside its skills (those are
// rows of the classes table): the meshes
// and animation classes of both perspectives, the voice-over name, and its fury mode (the skills
// that allow rage and fury attacks, the camera post-process and the fury weapons). The player class
// component keeps one per class; the rage component reads the applied one.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/SkeletalMesh.h"

class UQInventoryItem_Equippable;

struct FQPlayerCharacterClassData
{
    DECLARE_STRUCT(FQPlayerCharacterClassData)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_className;
    TAssetPtr<USkeletalMesh> m_skeletalMesh3P;
    TAssetSubclassOf<UObject> m_animBlueprint3P;
    TAssetPtr<USkeletalMesh> m_skeletalMesh1P;
    TAssetSubclassOf<UObject> m_animBlueprint1P;
    FName m_voiceOverCharacterName;  // none keeps the class name
    FName m_furyModeSkillName;       // the skill that allows rage and fury mode; none: always allowed
    FName m_furyAttackSkillName;     // the skill that allows fury attacks; none: always allowed
    FName m_furyModePPFXName;        // the camera's post-process in fury mode; none: no post-process
    TAssetSubclassOf<UQInventoryItem_Equippable> m_furyModeWeaponMainHand;
    TAssetSubclassOf<UQInventoryItem_Equippable> m_furyModeWeaponOffHand;
};
