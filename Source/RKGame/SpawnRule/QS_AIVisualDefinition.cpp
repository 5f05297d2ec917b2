/*
 * Registers the body-part enum and the nested records of an AI pawn's look, so that scripts can
 * read and fill them by name. The definition holds one base mesh record and an array of added
 * ones, and each mesh record holds an array of material records.
 */
#include "SpawnRule/QS_AIVisualDefinition.h"

IMPLEMENT_ENUM(EQCharacterBodyPart, "/Script/RKGame", QCBP_None, QCBP_Body, QCBP_Head, QCBP_Hair, QCBP_Hat, QCBP_Shoes, QCBP_Backpack,
               QCBP_ArmLeft, QCBP_ArmRight)
IMPLEMENT_STRUCT(FQSpawnRuleMaterialVariationRecord, "/Script/RKGame")
IMPLEMENT_STRUCT(FQSpawnRuleSkeletalMeshRecord, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AIVisualDefinition, "/Script/RKGame")

void FQSpawnRuleMaterialVariationRecord::DeclareReflection(FClassBuilder& c)
{
    c.Property("Asset", &FQSpawnRuleMaterialVariationRecord::Asset, CPF_BlueprintVisible);
    // Starts at 0, so a record that doesn't set it addresses slot 0.
    c.Property("MaterialChannel", &FQSpawnRuleMaterialVariationRecord::MaterialChannel, CPF_BlueprintVisible);
}

void FQSpawnRuleSkeletalMeshRecord::DeclareReflection(FClassBuilder& c)
{
    c.Property("Asset", &FQSpawnRuleSkeletalMeshRecord::Asset, CPF_BlueprintVisible);
    c.Property("Bone", &FQSpawnRuleSkeletalMeshRecord::Bone, CPF_BlueprintVisible);
    c.Property("Tag", &FQSpawnRuleSkeletalMeshRecord::Tag, CPF_BlueprintVisible);
    c.Property("Materials", &FQSpawnRuleSkeletalMeshRecord::Materials, CPF_BlueprintVisible);
    c.Property("AddToHitmask", &FQSpawnRuleSkeletalMeshRecord::AddToHitmask, CPF_BlueprintVisible);
    // Registered as a plain int32 rather than as the enum, so scripts deal in numbers: 4 for
    // QCBP_Hat.
    c.Property("BodyPartType", &FQSpawnRuleSkeletalMeshRecord::BodyPartType, CPF_BlueprintVisible);
}

// An untouched definition is clothed and may have a backpack, while the other flags are false; a
// rule only has to set what differs.
void FQS_AIVisualDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isFemale", &FQS_AIVisualDefinition::m_isFemale, CPF_BlueprintVisible);
    c.Property("m_isWearingArmor", &FQS_AIVisualDefinition::m_isWearingArmor, CPF_BlueprintVisible);
    c.Property("m_isWearingHelmet", &FQS_AIVisualDefinition::m_isWearingHelmet, CPF_BlueprintVisible);
    c.Property("m_isWearingClothes", &FQS_AIVisualDefinition::m_isWearingClothes, CPF_BlueprintVisible);
    c.Property("m_canHaveBackpack", &FQS_AIVisualDefinition::m_canHaveBackpack, CPF_BlueprintVisible);
    c.Property("m_additionalSkeletalMeshRecords", &FQS_AIVisualDefinition::m_additionalSkeletalMeshRecords, CPF_BlueprintVisible);
    c.Property("m_additionalVoiceOverString", &FQS_AIVisualDefinition::m_additionalVoiceOverString, CPF_BlueprintVisible);
    // IsDefined reads this record's Asset, so the definition counts as not evaluated until that is
    // filled, whatever else is set.
    c.Property("m_baseSkeletalMeshRecord", &FQS_AIVisualDefinition::m_baseSkeletalMeshRecord, CPF_BlueprintVisible);
}
