/*
 * Registers the enumerations and montage records of the header with the reflection system, so that
 * they can be used as property types and filled in the editor. The enumerator lists and the
 * property lists here have to be kept in step with the header by hand.
 */
#include "Animation/QAnimGraphTypes.h"

#include "Animation/AnimMontage.h"

// Repeats the header's enumerators in the header's order. A new enumerator has to be added in both
// places, or reflection does not know its name.
IMPLEMENT_ENUM(QE_StumbleAnimationAssociationTypes, "/Script/RKGame", Invalid, ForwardLight, Forward, ForwardHeavy, RightLight, Right, RightHeavy,
               LeftLight, Left, LeftHeavy, BackwardLight, Backward, BackwardHeavy, Special, SideHitRightLight, SideHitRight, SideHitRightHeavy,
               SideHitLeftLight, SideHitLeft, SideHitLeftHeavy)
IMPLEMENT_ENUM(QE_StumbleImpact, "/Script/RKGame", Light, Medium, Heavy, Invalid)
IMPLEMENT_ENUM(QE_StumbleImpactPlaces, "/Script/RKGame", Invalid, Head, Torso, Leg, MAX)
IMPLEMENT_ENUM(QE_StumbleMode, "/Script/RKGame", Invalid, Fullbody, PerImpact)
IMPLEMENT_ENUM(QE_StumbleRotateMode, "/Script/RKGame", Invalid, NoRotation, RotationOnNormalHit, RotationOnNormalHitAndSideHits)
IMPLEMENT_ENUM(QE_DeathAnimationType, "/Script/RKGame", Invalid, Forward, Backward, Headshot)
IMPLEMENT_ENUM(QE_JumpState, "/Script/RKGame", QJS_JumpInto, QJS_Falling, QJS_Landing, QJS_Trampoline_JumpInto, QJS_Trampoline_Landing)
IMPLEMENT_ENUM(QE_ReloadState, "/Script/RKGame", QRS_Into, QRS_SingleShellLoop, QRS_Out, QRS_OutAimed, QRS_None)
IMPLEMENT_ENUM(QE_StumbleSlot, "/Script/RKGame", QSS_Default, QSS_LowKick, QSS_WallBump, QSS_Exposed, QSS_CounterAttack)
IMPLEMENT_ENUM(FQ_SpecialActionAnimationEnterState, "/Script/RKGame", ASTT_Enter, ASTT_Idle, ASTT_Exit)
IMPLEMENT_STRUCT(FQS_AnimationMontageDeathAssociation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AnimationMontageStumbleAssociation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_BoneToImpactPlaceAssociation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AnimationMontageNameAssociation, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_AnimationMontageEnumAssociation, "/Script/RKGame")

void FQS_AnimationMontageDeathAssociation::DeclareReflection(FClassBuilder& c)
{
    // CPF_Edit alone makes the field editable in content but not readable from blueprint graphs,
    // unlike the lists of the pawn instance.
    c.Property("m_type", &FQS_AnimationMontageDeathAssociation::m_type, CPF_Edit);
    // Registered as well because Unreal's reflection only sees the object references it is told
    // about; a bare pointer left out here would be hidden from it.
    c.Property("m_animMontage", &FQS_AnimationMontageDeathAssociation::m_animMontage, CPF_Edit);
}

void FQS_AnimationMontageStumbleAssociation::DeclareReflection(FClassBuilder& c)
{
    // The string has to stay the same once content uses it: Unreal matches saved property values
    // by name, so a renamed field loads with its default.
    c.Property("m_type", &FQS_AnimationMontageStumbleAssociation::m_type, CPF_Edit);
    c.Property("m_animMontage", &FQS_AnimationMontageStumbleAssociation::m_animMontage, CPF_Edit);
}

void FQS_BoneToImpactPlaceAssociation::DeclareReflection(FClassBuilder& c)
{
    // The bone is kept as a name, not an index, so an entry does not depend on the bone order of
    // one skeleton.
    c.Property("m_boneName", &FQS_BoneToImpactPlaceAssociation::m_boneName, CPF_Edit);
    c.Property("m_impactPlace", &FQS_BoneToImpactPlaceAssociation::m_impactPlace, CPF_Edit);
}

void FQS_AnimationMontageNameAssociation::DeclareReflection(FClassBuilder& c)
{
    // A free name instead of an enumerator, so new entries need no change to the code.
    c.Property("m_nameID", &FQS_AnimationMontageNameAssociation::m_nameID, CPF_Edit);
    c.Property("m_animMontage", &FQS_AnimationMontageNameAssociation::m_animMontage, CPF_Edit);
}

void FQS_AnimationMontageEnumAssociation::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_animMontage", &FQS_AnimationMontageEnumAssociation::m_animMontage, CPF_Edit);
    // The fields from here on qualify the montage above; an entry that leaves them alone keeps the
    // header's defaults.
    c.Property("m_specialAction", &FQS_AnimationMontageEnumAssociation::m_specialAction, CPF_Edit);
    c.Property("m_corpseSpawn", &FQS_AnimationMontageEnumAssociation::m_corpseSpawn, CPF_Edit);
    c.Property("m_socketID", &FQS_AnimationMontageEnumAssociation::m_socketID, CPF_Edit);
    c.Property("m_animationState", &FQS_AnimationMontageEnumAssociation::m_animationState, CPF_Edit);
}
