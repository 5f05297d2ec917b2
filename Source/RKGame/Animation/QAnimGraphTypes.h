// The enumerations and montage records of the game's animation instance: stumble types, impact places
// and modes, death types, the jump, reload and stumble-slot states the play requests carry, and the
// records that tie montages to a type, a name, an AI special action or a socket.
#pragma once

#include "CoreTypes/QAISpecialAction.h"
#include "CoreTypes/QCorpseSpawnVariation.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

// A forward declaration is enough because the records hold montages by pointer only; code that
// looks inside one needs the full type.
class UAnimMontage;

// Each direction is a run of three values in the order light, normal, heavy: Forward is 1 to 3,
// Right 4 to 6, Left 7 to 9, Backward 10 to 12. Special stands alone at 13, then the side hits
// follow the same pattern from 14 to 19. Inserting a value shifts all later ones.
enum class QE_StumbleAnimationAssociationTypes : uint8
{
    Invalid,
    ForwardLight,
    Forward,
    ForwardHeavy,
    RightLight,
    Right,
    RightHeavy,
    LeftLight,
    Left,
    LeftHeavy,
    BackwardLight,
    Backward,
    BackwardHeavy,
    Special,
    SideHitRightLight,
    SideHitRight,
    SideHitRightHeavy,
    SideHitLeftLight,
    SideHitLeft,
    SideHitLeftHeavy,
};
DECLARE_ENUM(QE_StumbleAnimationAssociationTypes)

enum class QE_StumbleImpact : uint8
{
    Light,
    Medium,
    Heavy,
    // Last here, not first: a zeroed value therefore reads as Light, so Invalid has to be set
    // explicitly.
    Invalid,
};
DECLARE_ENUM(QE_StumbleImpact)

enum class QE_StumbleImpactPlaces : uint8
{
    Invalid,
    Head,
    Torso,
    Leg,
    // Equals 4, the number of values before it with Invalid included; a bound for arrays and
    // loops, not a place.
    MAX,
};
DECLARE_ENUM(QE_StumbleImpactPlaces)

enum class QE_StumbleMode : uint8
{
    Invalid,
    Fullbody,
    PerImpact,
};
DECLARE_ENUM(QE_StumbleMode)

enum class QE_StumbleRotateMode : uint8
{
    Invalid,
    NoRotation,
    RotationOnNormalHit,
    RotationOnNormalHitAndSideHits,
};
DECLARE_ENUM(QE_StumbleRotateMode)

enum class QE_DeathAnimationType : uint8
{
    Invalid,
    Forward,
    Backward,
    Headshot,
};
DECLARE_ENUM(QE_DeathAnimationType)

enum QE_JumpState : uint8
{
    // An unscoped enumeration puts its names into the surrounding scope, hence the prefix on each
    // of them.
    QJS_JumpInto,
    QJS_Falling,
    QJS_Landing,
    QJS_Trampoline_JumpInto,
    QJS_Trampoline_Landing,
};
DECLARE_ENUM(QE_JumpState)

enum QE_ReloadState : uint8
{
    QRS_Into,
    QRS_SingleShellLoop,
    QRS_Out,
    QRS_OutAimed,
    // Has the value 4, so zeroed memory means QRS_Into and not "no reload".
    QRS_None,
};
DECLARE_ENUM(QE_ReloadState)

enum QE_StumbleSlot : uint8
{
    QSS_Default,
    QSS_LowKick,
    QSS_WallBump,
    QSS_Exposed,
    QSS_CounterAttack,
};
DECLARE_ENUM(QE_StumbleSlot)

enum FQ_SpecialActionAnimationEnterState : uint8
{
    ASTT_Enter,
    ASTT_Idle,
    ASTT_Exit,
};
DECLARE_ENUM(FQ_SpecialActionAnimationEnterState)

struct FQS_AnimationMontageDeathAssociation
{
    DECLARE_STRUCT(FQS_AnimationMontageDeathAssociation)
public:
    static void DeclareReflection(FClassBuilder& c);

    // Invalid until set, so an entry left unfilled does not pass for a real death type.
    QE_DeathAnimationType m_type = QE_DeathAnimationType::Invalid;
    UAnimMontage* m_animMontage = nullptr;
};

struct FQS_AnimationMontageStumbleAssociation
{
    DECLARE_STRUCT(FQS_AnimationMontageStumbleAssociation)
public:
    static void DeclareReflection(FClassBuilder& c);

    QE_StumbleAnimationAssociationTypes m_type = QE_StumbleAnimationAssociationTypes::Invalid;
    UAnimMontage* m_animMontage = nullptr;
};

struct FQS_BoneToImpactPlaceAssociation
{
    DECLARE_STRUCT(FQS_BoneToImpactPlaceAssociation)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_boneName;
    // Starts as Invalid, so a bone entry without a chosen place does not count as Head.
    QE_StumbleImpactPlaces m_impactPlace = QE_StumbleImpactPlaces::Invalid;
};

struct FQS_AnimationMontageNameAssociation
{
    DECLARE_STRUCT(FQS_AnimationMontageNameAssociation)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_nameID;
    // Null until content assigns a montage; check it before use.
    UAnimMontage* m_animMontage = nullptr;
};

struct FQS_AnimationMontageEnumAssociation
{
    DECLARE_STRUCT(FQS_AnimationMontageEnumAssociation)
public:
    static void DeclareReflection(FClassBuilder& c);

    UAnimMontage* m_animMontage = nullptr;
    QE_AISpecialAction m_specialAction = QAISA_NoAction;
    EQCorpseSpawnVariation m_corpseSpawn = QCSV_None;
    int32 m_socketID = 0;
    // The default is the first state, so an entry that does not set it describes the enter
    // animation.
    FQ_SpecialActionAnimationEnterState m_animationState = ASTT_Enter;
};
