/*
 * Exposes the struggle asset, its target areas and its difficulty settings to the editor and
 * scripts, and answers whether a counter-attack exists at all. The default values stay with the
 * member declarations in the header; only names and access flags are set here. Tuning is editable,
 * while the state of a running struggle is read-only to scripts.
 */
#include "Trait/QQTEStruggle.h"

#include "Engine/Actor.h"
#include "Pawn/QPawn.h"

IMPLEMENT_STRUCT(FQQTETargetArea, "/Script/RKGame")
IMPLEMENT_STRUCT(FQQTEDifficultySetting, "/Script/RKGame")
IMPLEMENT_CLASS(UQQTEStruggle, "/Script/RKGame", CLASS_None)

void FQQTETargetArea::DeclareReflection(FClassBuilder& c)
{
    using T = FQQTETargetArea;
    // Properties are registered by string, which the compiler does not compare with the member
    // beside it: a renamed member needs both changed.
    c.Property("m_targetSocketName", &T::m_targetSocketName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_targetActorDefaultRadius", &T::m_targetActorDefaultRadius, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_targetAttackName", &T::m_targetAttackName, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_targetActorType", &T::m_targetActorType, CPF_Edit | CPF_BlueprintVisible);
}

void FQQTEDifficultySetting::DeclareReflection(FClassBuilder& c)
{
    using T = FQQTEDifficultySetting;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_targetRadius", &T::m_targetRadius, Edit);
    // The Min and Max values are registered as independent properties; nothing here orders or
    // clamps a pair, so an asset's values arrive as entered.
    c.Property("m_targetForgivenessTime", &T::m_targetForgivenessTime, Edit);
    c.Property("m_minRadius", &T::m_minRadius, Edit);
    c.Property("m_maxRadius", &T::m_maxRadius, Edit);
    c.Property("m_shakeAdditionDelayMin", &T::m_shakeAdditionDelayMin, Edit);
    c.Property("m_shakeAdditionDelayMax", &T::m_shakeAdditionDelayMax, Edit);
    c.Property("m_shakeRadiusAdditionMin", &T::m_shakeRadiusAdditionMin, Edit);
    c.Property("m_shakeRadiusAdditionMax", &T::m_shakeRadiusAdditionMax, Edit);
    c.Property("m_shakeAngleAdditionMin", &T::m_shakeAngleAdditionMin, Edit);
    c.Property("m_shakeAngleAdditionMax", &T::m_shakeAngleAdditionMax, Edit);
    c.Property("m_cameraResetSpeed", &T::m_cameraResetSpeed, Edit);
    c.Property("m_pushForceChangeDelayMin", &T::m_pushForceChangeDelayMin, Edit);
    c.Property("m_pushForceChangeDelayMax", &T::m_pushForceChangeDelayMax, Edit);
    c.Property("m_pushForceMin", &T::m_pushForceMin, Edit);
    c.Property("m_pushForceMax", &T::m_pushForceMax, Edit);
    c.Property("m_shakeRadiusLerpSpeed", &T::m_shakeRadiusLerpSpeed, Edit);
    c.Property("m_shakeAngleEaseInOutSpeed", &T::m_shakeAngleEaseInOutSpeed, Edit);
    c.Property("m_inputModifierX", &T::m_inputModifierX, Edit);
    c.Property("m_inputModifierY", &T::m_inputModifierY, Edit);
    c.Property("m_failureShakeMagnitude", &T::m_failureShakeMagnitude, Edit);
    c.Property("m_pushAwayFromCenterRadius", &T::m_pushAwayFromCenterRadius, Edit);
    c.Property("m_minOutsideTargetTime", &T::m_minOutsideTargetTime, Edit);
}

void UQQTEStruggle::DeclareReflection(FClassBuilder& c)
{
    using T = UQQTEStruggle;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    // For state that belongs to one running struggle: scripts may read it but not write it, and
    // Transient keeps it from being saved with the asset.
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly | CPF_Transient;
    c.Property("m_struggleName", &T::m_struggleName, Edit);
    c.Property("m_targetDistanceToPlayer", &T::m_targetDistanceToPlayer, Edit);
    c.Property("m_targetAreas", &T::m_targetAreas, Edit);
    c.Property("m_difficultySettings", &T::m_difficultySettings, Edit);
    c.Property("m_disableAIMovement", &T::m_disableAIMovement, Edit);
    c.Property("m_loopingIdle", &T::m_loopingIdle, Edit);
    c.Property("m_maxCameraMoveLR", &T::m_maxCameraMoveLR, Edit);
    c.Property("m_maxCameraMoveUp", &T::m_maxCameraMoveUp, Edit);
    c.Property("m_maxCameraMoveDown", &T::m_maxCameraMoveDown, Edit);
    c.Property("m_zombieDamageDelayMin", &T::m_zombieDamageDelayMin, Edit);
    c.Property("m_zombieDamageDelayMax", &T::m_zombieDamageDelayMax, Edit);
    c.Property("m_attachmentBoneName", &T::m_attachmentBoneName, Edit);
    c.Property("m_attackCanBeFailed", &T::m_attackCanBeFailed, Edit);
    c.Property("m_isDeathStruggle", &T::m_isDeathStruggle, ReadOnly);
    c.Property("m_attackingPawn", &T::m_attackingPawn, ReadOnly);
    c.Property("m_victimPawn", &T::m_victimPawn, ReadOnly);
    // The strings repeat the names and the order of the virtual methods in the header. A method
    // renamed there must be renamed here as well, since no compiler check ties the two together.
    for (const char* event : {"OnSetQTEState", "NotifyTrait", "HandlePlayerFailure", "HandleStruggleStart", "HandleStruggleEnd", "TickStruggle"})
        c.ScriptEvent(event);
}

bool UQQTEStruggle::HasTargetAttack() const
{
    // One named attack is enough: areas with the names None, None and Punch give true at the
    // third. An empty list, or one where every name is None, gives false. Areas without an attack
    // still count as valid indices in IsValidTargetAreaIndex, so the two answers are independent.
    for (const FQQTETargetArea& area : m_targetAreas)
        if (!area.m_targetAttackName.IsNone()) return true;
    return false;
}
