// AQPawnAI's appearance: the spawn rule chosen for its enemy type, its evaluation into the visual
// definition (on the server and again on every client from the replicated rule and seed), dressing
// the pawn from the definition (mix and match), the meshes attached to body parts, the limbs a pawn
// lacks from its spawn, the limbs given back to a pooled pawn, its gender and character attribute.
#include "AI/Pawns/QPawnAI.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "GameFramework/DamageType.h"
#include "Materials/MaterialInterface.h"
#include "RKGameModule.h"
#include "SpawnRule/QDetermineSpawnRuleDataTableUtility.h"
#include "SpawnRule/QSpawnRule.h"
#include "Core/Stats/Stats.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Pawn/Component/QMovementComp_CharacterAI.h"
#include "Weapons/QWeapon.h"
#include "Net/UnrealNetwork.h"

DECLARE_CYCLE_STAT(TEXT("   QPawn MixAndMatch Setup"), QSTAT_QPawn_SetupMixAndMatch, STATGROUP_QPawn);

namespace
{
const FName NAME_AppearanceRootSocket("Root");
}

void AQPawnAI::DeclareAppearanceReflection(FClassBuilder& c)
{
    c.Function("EvaluateMixAndMatchSpawnRules", &AQPawnAI::EvaluateMixAndMatchSpawnRules, FUNC_BlueprintCallable);
    c.Function("AddBodyPartAttachment", &AQPawnAI::AddBodyPartAttachment, FUNC_BlueprintCallable);
    c.Function("GetBodyPartAttachments", &AQPawnAI::GetBodyPartAttachments, FUNC_BlueprintCallable);
    c.Function("GetIsFemale", &AQPawnAI::GetIsFemale, FUNC_BlueprintCallable);
    c.Property("m_weaponPooled", &AQPawnAI::m_weaponPooled, CPF_Transient);
    c.Property("m_weaponLootId", &AQPawnAI::m_weaponLootId, CPF_Transient);
}

// ---- the rule and its evaluation ----------------------------------------------------------------

FQSpawnRuleOptions AQPawnAI::DetermineSpawnRuleOptions(EQThemeTag themeTag)
{
    if (!UQDetermineSpawnRuleDataTableUtility::GetWeightedVisualDefinition(m_visualDefinitionDatatable, themeTag, m_enemyType, m_characterAttribute,
                                                                           m_spawnRuleOptions))
    {
        const TAssetPtr<UQSpawnRule> defaultRule(m_defaultAssetVDSpawnRule);
        m_spawnRuleOptions = UQSpawnRule::CreateSpawnRuleOptions(defaultRule, defaultRule);
    }
    return m_spawnRuleOptions;
}

void AQPawnAI::EvaluateMixAndMatchSpawnRules(UQSpawnRule* spawnRuleAssetPtr, int32 spawnRuleSeed)
{
    if (!spawnRuleAssetPtr) UE_LOG(LogQAISpawn, Error, "AQPawnAI::EvaluateMixAndMatchSpawnRules, no spawnRule asset provided");
    m_spawnRuleParameters.m_visualDefinitionSpawnRule = spawnRuleAssetPtr;
    m_spawnRuleParameters.m_seed = spawnRuleSeed;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawnRuleParameters, this);
    ApplySpawnRuleParameters();
}

void AQPawnAI::ApplySpawnRuleParameters()
{
    if (!ensureMsgf(m_spawnRuleParameters.m_visualDefinitionSpawnRule != nullptr,
                    "replicated spawn rule parameters without a visual definition spawn rule specified."))
        return;
    m_spawnRuleParameters.m_visualDefinitionSpawnRule->EvaluateVisualDefinition(m_spawnRuleParameters.m_seed, m_visualDefinition);
}

void AQPawnAI::SetVisualDefinition(const FQS_AIVisualDefinition& visualDefinition, const FQS_AISpawnRuleParameters& spawnRuleParameters)
{
    m_visualDefinition = visualDefinition;
    m_spawnRuleParameters = spawnRuleParameters;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_spawnRuleParameters, this);
}

void AQPawnAI::OnRep_SpawnRuleParameters()
{
    if (!m_spawnRuleParameters.m_visualDefinitionSpawnRule) return;
    // a client builds the definition afresh: a pooled copy may still hold its last life's records
    m_visualDefinition = FQS_AIVisualDefinition();
    ApplySpawnRuleParameters();
    SetupMixAndMatch();
    OnSkeletalMeshSet();
}

// ---- dressing -----------------------------------------------------------------------------------

void AQPawnAI::SetupMixAndMatch()
{
    SCOPE_CYCLE_COUNTER(QSTAT_QPawn_SetupMixAndMatch);
    if (!m_visualDefinition.IsDefined()) return;
    ApplySkeletalMeshRecord(m_visualDefinition.m_baseSkeletalMeshRecord, GetMesh());
    for (const FQSpawnRuleSkeletalMeshRecord& record : m_visualDefinition.m_additionalSkeletalMeshRecords) ApplySkeletalMeshRecord(record, nullptr);
}

void AQPawnAI::ApplySkeletalMeshRecord(const FQSpawnRuleSkeletalMeshRecord& record, USkeletalMeshComponent* meshComponent)
{
    USkeletalMeshComponent* ownMesh = GetMesh();
    if (!ownMesh)
    {
        UE_LOG(LogQAISpawn, Error, "Can not evaluate Skel Mesh Record. SkelMeshComp Mesh is Null.");
        return;
    }
    const bool isNewComponent = meshComponent == nullptr;
    if (isNewComponent)
    {
        meshComponent = NewObject<USkeletalMeshComponent>(this);
        meshComponent->m_bShouldUpdateOverlaps = false;
        m_mixAndMatchComponents.Add(meshComponent);
        UE_LOG(LogQAISpawn, Verbose, "Created new Skel Mesh Component for %s", *GetName());
    }

    USkeletalMesh* mesh = nullptr;
    TArray<FQSpawnRuleMaterialVariationRecord> materials;
    FString bone;
    UQKismetFunctionLibrary::FindSkeletalMeshRecord(record, mesh, materials, bone);
    if (!mesh)
    {
        UE_LOG(LogQAISpawn, Error, " Can not find skeletal mesh asset: %s", *record.Asset);
        return;
    }

    meshComponent->SetSkeletalMesh(mesh);
    // the own mesh of a reused pawn still wears its last appearance's materials
    if (!isNewComponent) meshComponent->EmptyOverrideMaterials();
    for (const FQSpawnRuleMaterialVariationRecord& variation : materials)
    {
        UMaterialInterface* material = nullptr;
        int32 channel = 0;
        UQKismetFunctionLibrary::BreakFQSpawnRuleMaterialVariationRecord(variation, material, channel);
        if (!material)
        {
            UE_LOG(LogQAISpawn, Error, " Can not load material asset: %s", *variation.Asset);
            continue;
        }
        meshComponent->SetMaterial(channel, material);
    }
    if (!isNewComponent) return;

    meshComponent->bReceivesDecals = false;
    const FName socket = bone.Equals(FString(), ESearchCase::IgnoreCase) ? NAME_AppearanceRootSocket : FName(*bone);
    if (record.BodyPartType != QCBP_None) AddBodyPartAttachment(static_cast<EQCharacterBodyPart>(record.BodyPartType), socket, meshComponent);
    meshComponent->RegisterComponent();
    // a mesh on the root follows the body's animation
    if (socket == NAME_AppearanceRootSocket) meshComponent->SetMasterPoseComponent(ownMesh);
    // AddToHitmask: the pawn has no hit-mask component; the flag has no further effect
}

// ---- body-part attachments ----------------------------------------------------------------------

void AQPawnAI::AddBodyPartAttachment(EQCharacterBodyPart type, FName socketName, USceneComponent* meshComponent)
{
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh)
    {
        UE_LOG(LogQAIMovement, Warning, "AQPawnAI::AddBodyPartAttachment Invalid mesh when trying to attach glass shard on pawn %s", *GetName());
        return;
    }
    if (!meshComponent) return;
    meshComponent->AttachToComponent(mesh, FAttachmentTransformRules(EAttachmentRule::KeepRelative, true), socketName);
    m_bodyPartAttachments.Add(TWeakObjectPtr<USceneComponent>(meshComponent), static_cast<int32>(type));
}

void AQPawnAI::GetBodyPartAttachments(EQCharacterBodyPart type, TArray<USceneComponent*>& attachments) const
{
    attachments.Empty();
    if (type == QCBP_None) return;
    for (const auto& entry : m_bodyPartAttachments)
    {
        if (entry.Value != static_cast<int32>(type)) continue;
        if (USceneComponent* component = entry.Key.Get()) attachments.Add(component);
    }
}

void AQPawnAI::DestroyAppearanceComponents()
{
    const USkeletalMeshComponent* mesh = GetMesh();
    for (const auto& entry : m_bodyPartAttachments)
    {
        USceneComponent* component = entry.Key.Get();
        if (!component || !mesh || component->GetAttachParent() != mesh) continue;
        component->DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
        static_cast<UActorComponent*>(component)->DestroyComponent();
    }
    m_bodyPartAttachments.Empty();
    // a component the appearance made and no body part holds would otherwise outlive the life
    for (const TWeakObjectPtr<USkeletalMeshComponent>& created : m_mixAndMatchComponents)
    {
        USkeletalMeshComponent* component = created.Get();
        if (!component || component->IsPendingKill()) continue;
        static_cast<UActorComponent*>(component)->DestroyComponent();
    }
    m_mixAndMatchComponents.Empty();
}

// ---- limbs --------------------------------------------------------------------------------------

void AQPawnAI::ApplyDestroyedLimbsOnSpawn(const TArray<FName>& limbNames, TSubclassOf<UDamageType> damageType)
{
    // a spawn that loses no limb needs no damage type (a director without one spawns whole pawns)
    if (limbNames.IsEmpty()) return;
    UClass* damageClass = damageType.Get();
    if (!damageClass || !damageClass->IsChildOf(UDamageType::StaticClass()))
    {
        UE_LOG(LogQBodyParts, Warning, "AQPawnAI::ApplyDestroyedLimbsOnSpawn  No valid Damage Type set.");
        return;
    }
    for (const FName& limbName : limbNames)
    {
        for (int32 index = 0; index < m_bodyPartsLocalData.Num(); ++index)
        {
            if (m_bodyPartsLocalData[index].m_hitZone != limbName || !m_bodyPartsReplicatedData.IsValidIndex(index)) continue;
            FQS_BodyPartReplicatedData record = m_bodyPartsReplicatedData[index];
            record.m_health = 0.0f;
            record.m_lastHitDamageTypeClass = damageClass;
            MulticastUpdateBodyPartsData(index, record);
        }
    }
}

void AQPawnAI::ResetBodyParts()
{
    InitializeBodyPartsData();
    USkeletalMeshComponent* mesh = GetMesh();
    if (!mesh)
    {
        UE_LOG(LogQAI, Error, "ResetBodyParts: Can not reset bone visibility on pawn %s. No Skel Mesh Comp retrievable.", *GetName());
        return;
    }
    for (FQS_BodyPartLocalData& part : m_bodyPartsLocalData)
    {
        if (part.m_isBodyPartDismembered)
        {
            mesh->UnHideBoneByName(part.m_startBone);
            part.m_isBodyPartDismembered = false;
        }
        part.m_isBodyPartBroken = false;
    }
    m_canAttackWithLeftArm = true;
    m_canAttackWithRightArm = true;
    SetIsDown(false);
}

// ---- what the pawn is ---------------------------------------------------------------------------

bool AQPawnAI::GetIsFemale() const
{
    if (!m_visualDefinition.IsDefined())
        UE_LOG(LogQAI, Error, "Cannot determine gender. No Valid Visual Definition set on Pawn %s.", *GetName());
    return m_visualDefinition.m_isFemale;
}

void AQPawnAI::SetCharacterAttribute(QE_CharacterAttribute characterAttribute)
{
    m_characterAttribute = characterAttribute;
    MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_characterAttribute, this);
    OnSetupCharacterAttribute();
    OnSetupCharacterAttribute_Cosmetic();
}
