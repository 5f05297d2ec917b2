/*
 * Extends the engine's character movement with named speed modifiers, curve-driven velocity
 * overrides, sprinting, normal and evade jumps, a friction blend after falls and animation root
 * motion. TickComponent first refreshes the shared results (ground friction, directional scale,
 * current speed modifier, velocity override) and then runs the engine's tick, whose steps read
 * them back through GetMaxSpeed, CalcVelocity and PerformMovement. The modifier and override lists
 * live separately on the server and the owning client: each side changes its own copy and tells
 * the other by remote call, while other machines receive the finished results by replication. What
 * a client asks for is checked in the Server..._Implementation methods, because the Internal
 * methods apply what they are given. A pawn must be bound by OnRegister or Activate first; without
 * one most steps return early.
 */
#include "Pawn/Component/QMovementComp_Character.h"
#include "Core/Stats/FrameParts.h"

#include "AI/PawnComponent/QAIDebugComponent.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/QActionQueueComponent.h"
#include "Components/QAutomationComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Net/RemoteFunction.h"
#include "Net/UnrealNetwork.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QInterface_Movement.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionQueryParams.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QFeatsComponent.h"
#include "Vehicle/QVehicle.h"

#include <cmath>

DEFINE_LOG_CATEGORY(LogQMovement);

IMPLEMENT_ENUM(QE_SpeedModifierDirection, "/Script/RKGame", QSMD_Forward, QSMD_Backward, QSMD_Strafe, QSMD_All, QSMD_MAX)
IMPLEMENT_STRUCT(FQS_SpeedModifierData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQVelocityOverrideData, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_ClientSpeedModifierRule, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_ClientVelocityOverrideRule, "/Script/RKGame")
IMPLEMENT_CLASS(UQMovementComp_Character, "/Script/RKGame", CLASS_None)

const FName UQMovementComp_Character::PlayerStumbleOverrideName("PlayerStumbleOverride");

namespace
{
// Compared with squared lengths, so it stands for a length of 0.0001.
constexpr float SmallSquared = 1e-8f;
constexpr float InputThreshold = 1e-4f;
constexpr float WalkSpeedModifierEpsilon = 1e-8f;
// Measured from the last value sent, not from the last value set, so slow changes add up until
// they are sent. From 1.0, the steps 0.996 and 0.992 stay local, and 0.988 goes to the server
// because it is 0.012 away.
constexpr float WalkSpeedModifierResendDelta = 0.01f;
constexpr uint8 SprintNoiseFallbackTeam = 12;
const FName NAME_FeatDodge("Dodge");
const FName NAME_FeatEndSprint("EndSprint");
const FName NAME_CrouchTrace("QCrouchTrace");

// A vector no longer than 0.0001 comes back unchanged, which avoids a division by zero but means
// the result is not always of unit length. (3, 4, 0) becomes (0.6, 0.8, 0); the zero vector stays
// zero.
FVector NormalIfLong(const FVector& v)
{
    return v.SizeSquared() > SmallSquared ? v / FMath::Sqrt(v.SizeSquared()) : v;
}
}

// Registers only what content can set. The name, the remaining time and the permanent and server
// marks are run-time state that AddSpeedModifierInternal fills in.
void FQS_SpeedModifierData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_value", &FQS_SpeedModifierData::m_value, CPF_Edit);
    c.Property("m_direction", &FQS_SpeedModifierData::m_direction, CPF_Edit);
    c.Property("m_influencedByGameplayAttributes", &FQS_SpeedModifierData::m_influencedByGameplayAttributes, CPF_Edit);
}

void FQVelocityOverrideData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_direction", &FQVelocityOverrideData::m_direction, CPF_Edit);
    c.Property("m_magnitude", &FQVelocityOverrideData::m_magnitude, CPF_Edit);
    c.Property("m_overrideZ", &FQVelocityOverrideData::m_overrideZ, CPF_Edit);
}

// These bounds are what ServerAddSpeedModifier_Implementation compares a client's request with; a
// name without a rule is refused whatever its values are.
void FQS_ClientSpeedModifierRule::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQS_ClientSpeedModifierRule::m_name, CPF_Edit);
    c.Property("m_minValue", &FQS_ClientSpeedModifierRule::m_minValue, CPF_Edit);
    c.Property("m_maxValue", &FQS_ClientSpeedModifierRule::m_maxValue, CPF_Edit);
    c.Property("m_maxDuration", &FQS_ClientSpeedModifierRule::m_maxDuration, CPF_Edit);
    c.Property("m_allowPermanent", &FQS_ClientSpeedModifierRule::m_allowPermanent, CPF_Edit);
}

void FQS_ClientVelocityOverrideRule::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQS_ClientVelocityOverrideRule::m_name, CPF_Edit);
    c.Property("m_maxSpeed", &FQS_ClientVelocityOverrideRule::m_maxSpeed, CPF_Edit);
    c.Property("m_maxDuration", &FQS_ClientVelocityOverrideRule::m_maxDuration, CPF_Edit);
    c.Property("m_allowOverrideZ", &FQS_ClientVelocityOverrideRule::m_allowOverrideZ, CPF_Edit);
}

// Adds this override's push for the tick to r_localVelocity, in the pawn's local axes, and returns
// true only when it added something. It adds rather than assigns, so several overrides running at
// once combine in the caller's sum.
bool FQVelocityOverrideData::TickOverride(float deltaSeconds, FVector& r_localVelocity)
{
    if (!m_magnitude)
    {
        UE_LOG(LogQMovement, Error, "FQVelocityOverrideData::TickOverride: override has no magnitude!");
        return false;
    }
    // Time advances before the curve is read, so the first tick samples the curve at deltaSeconds,
    // not at 0.
    m_elapsed += deltaSeconds;
    float minTime = 0.0f, maxTime = 0.0f;
    m_magnitude->GetTimeRange(minTime, maxTime);
    // Before the curve's first key the entry only waits. It is not finished, so its time keeps
    // running towards that key.
    if (m_elapsed < minTime) return false;
    // The entry is only marked here, because TickVelocityOverrides is still walking the list; it
    // removes finished entries afterwards.
    if (m_elapsed > maxTime)
    {
        m_finished = true;
        return false;
    }
    const float speed = m_magnitude->GetFloatValue(m_elapsed);
    // Zero, negative and NaN speeds add nothing. A push backwards therefore needs a negative
    // direction, not a negative curve.
    if (!(speed > 0.0f)) return false;
    r_localVelocity.X += speed * m_direction.X;
    r_localVelocity.Y += speed * m_direction.Y;
    // Without the flag the direction's Z is ignored, and the caller keeps the pawn's own vertical
    // speed unless another override drives it.
    if (m_overrideZ) r_localVelocity.Z += speed * m_direction.Z;
    return true;
}

// ---------------------------------------------------------------------------------------------
// construction and reflection

UQMovementComp_Character::UQMovementComp_Character(const FObjectInitializer& init) : Super(init)
{
    // The limit is the Z of the floor's unit normal, the cosine of the slope: 0.73 lets the
    // character walk on slopes up to about 43 degrees.
    SetWalkableFloorZ(0.73f);
    CrouchedHalfHeight = 54.5f;
    InitialPushForceFactor = 100.0f;
    PushForceFactor = 200.0f;
    m_savedGroundFriction = GroundFriction;
    SetIsReplicated(true);
    // the player stumble's push travels from the owning client
    FQS_ClientVelocityOverrideRule stumble;
    // Without a rule of this name ServerAddVelocityOverride_Implementation would refuse the
    // stumble. Its speed, duration and vertical limits stay at the rule struct's defaults.
    stumble.m_name = PlayerStumbleOverrideName;
    m_clientVelocityOverrideRules.Add(stumble);
}

// The properties marked CPF_Net here are the same ones that GetLifetimeReplicatedProps lists. A
// new replicated property needs an entry in both places.
void UQMovementComp_Character::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_sprintSpeedAddition", &UQMovementComp_Character::m_sprintSpeedAddition, CPF_Edit);
    c.Property("m_sprintDirectionAngle", &UQMovementComp_Character::m_sprintDirectionAngle, CPF_Edit);
    c.Property("m_usedStaminaSprint", &UQMovementComp_Character::m_usedStaminaSprint, CPF_Edit);
    c.Property("m_retriggerDelayFootstepRunNoise", &UQMovementComp_Character::m_retriggerDelayFootstepRunNoise, CPF_Edit);
    c.Property("m_evadeJumpZ", &UQMovementComp_Character::m_evadeJumpZ, CPF_Edit);
    c.Property("m_evadeJumpXY", &UQMovementComp_Character::m_evadeJumpXY, CPF_Edit);
    c.Property("m_evadeJumpCooldown", &UQMovementComp_Character::m_evadeJumpCooldown, CPF_Edit);
    c.Property("m_sprintJumpZ", &UQMovementComp_Character::m_sprintJumpZ, CPF_Edit);
    c.Property("m_jumpXYModifier", &UQMovementComp_Character::m_jumpXYModifier, CPF_Edit);
    c.Property("m_sprintJumpXYModifier", &UQMovementComp_Character::m_sprintJumpXYModifier, CPF_Edit);
    c.Property("m_fallingFriction", &UQMovementComp_Character::m_fallingFriction, CPF_Edit);
    c.Property("m_savedGroundFriction", &UQMovementComp_Character::m_savedGroundFriction);
    c.Property("m_fallingFrictionBlendTime", &UQMovementComp_Character::m_fallingFrictionBlendTime, CPF_Edit);
    c.Property("m_currentSpeedModifier", &UQMovementComp_Character::m_currentSpeedModifier, CPF_Net);
    c.Property("m_isSprinting", &UQMovementComp_Character::m_isSprinting, CPF_Transient | CPF_Net);
    c.Property("m_isDoingEvadeJump", &UQMovementComp_Character::m_isDoingEvadeJump, CPF_Transient | CPF_Net);
    c.Property("m_inputDirection", &UQMovementComp_Character::m_inputDirection, CPF_Net);
    c.Property("m_isVelocityOverridden", &UQMovementComp_Character::m_isVelocityOverridden, CPF_Transient | CPF_Net);
    c.Property("m_useFallingToGroundFrictionBlend", &UQMovementComp_Character::m_useFallingToGroundFrictionBlend, CPF_Edit);
    c.Property("m_velocityOverride", &UQMovementComp_Character::m_velocityOverride, CPF_Transient | CPF_Net);
    c.Property("m_walkSpeedModifier", &UQMovementComp_Character::m_walkSpeedModifier, CPF_Transient | CPF_Net);
    c.Property("m_negativeInputVelScaleLocal", &UQMovementComp_Character::m_negativeInputVelScaleLocal, CPF_Edit);
    c.Property("m_positiveInputVelScaleLocal", &UQMovementComp_Character::m_positiveInputVelScaleLocal, CPF_Edit);
    c.Property("m_clientSpeedModifierRules", &UQMovementComp_Character::m_clientSpeedModifierRules, CPF_Edit);
    c.Property("m_clientVelocityOverrideRules", &UQMovementComp_Character::m_clientVelocityOverrideRules, CPF_Edit);
    c.Function("AddSpeedModifier", &UQMovementComp_Character::AddSpeedModifier, FUNC_BlueprintCallable);
    // The Internal variants change this machine's list only and check neither role nor name. The
    // plain variants check first and can pass the change on to the other side.
    c.Function("AddSpeedModifierInternal", &UQMovementComp_Character::AddSpeedModifierInternal, FUNC_BlueprintCallable);
    c.Function("StopSpeedModifier", &UQMovementComp_Character::StopSpeedModifier, FUNC_BlueprintCallable);
    c.Function("StopSpeedModifierInternal", &UQMovementComp_Character::StopSpeedModifierInternal, FUNC_BlueprintCallable);
    c.Function("StopAllSpeedModifiers", &UQMovementComp_Character::StopAllSpeedModifiers, FUNC_BlueprintCallable);
    c.Function("StopAllSpeedModifiersInternal", &UQMovementComp_Character::StopAllSpeedModifiersInternal, FUNC_BlueprintCallable);
    c.Function("AddVelocityOverride", &UQMovementComp_Character::AddVelocityOverride, FUNC_BlueprintCallable);
    c.Function("IsSprinting", &UQMovementComp_Character::IsSprinting, FUNC_BlueprintCallable);
    c.Function("IsQFalling", &UQMovementComp_Character::IsQFalling, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("TryMakeSprintingFootstepNoise", &UQMovementComp_Character::TryMakeSprintingFootstepNoise, FUNC_BlueprintCallable);
    c.Function("StartSprinting", &UQMovementComp_Character::StartSprinting, FUNC_BlueprintCallable);
    c.Function("StopSprinting", &UQMovementComp_Character::StopSprinting, FUNC_BlueprintCallable);
    c.Function("CanSprint", &UQMovementComp_Character::CanSprint, FUNC_BlueprintCallable);
    c.Function("DoEvadeJump", &UQMovementComp_Character::DoEvadeJump, FUNC_BlueprintCallable);
    c.Function("CanEvadeJump", &UQMovementComp_Character::CanEvadeJump, FUNC_BlueprintCallable);
}

// The lists of modifiers and overrides are not replicated, only what the ticks compute from them.
// A simulated proxy can thus use GetMaxSpeed and CalcVelocity without knowing a single entry.
void UQMovementComp_Character::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // the owning client computes these itself
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_currentSpeedModifier, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_isSprinting, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_isDoingEvadeJump, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_inputDirection, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_isVelocityOverridden, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_velocityOverride, COND_SkipOwner);
    DOREPLIFETIME_CONDITION(UQMovementComp_Character, m_walkSpeedModifier, COND_SkipOwner);
}

// ---------------------------------------------------------------------------------------------
// binding

void UQMovementComp_Character::BindOwningPawn()
{
    // Runs from both OnRegister and Activate; a second run sets the same two pointers again. An
    // owner that is no AQPawn leaves m_owningPawn as it was.
    if (AQPawn* pawn = Cast<AQPawn>(GetOwner()))
    {
        m_owningPawn = pawn;
        pawn->m_characterMovement = this;
    }
    // SetPostLandedPhysics puts this value back after each landing, so the AirControl in force at
    // binding is the one that lasts.
    m_savedAirControl = AirControl;
}

void UQMovementComp_Character::UnbindOwningPawn()
{
    // The pawn's pointer is cleared only while it still names this component, so that another
    // movement component which has taken its place is not unhooked.
    if (m_owningPawn && m_owningPawn->m_characterMovement == this) m_owningPawn->m_characterMovement = nullptr;
    m_owningPawn = nullptr;
    Velocity = FVector::ZeroVector;
    Acceleration = FVector::ZeroVector;
    // Going through SetMovementMode at the end of a fall would start the friction blend, which is
    // pointless for a component that stops moving.
    MovementMode = MOVE_None;  // without the mode-change handling
    // A blend that is still flagged finds no time left on its next tick, so it ends at once and
    // restores m_savedGroundFriction.
    m_fallingFrictionBlendTimeLeft = 0.0f;
}

// The pawn is bound before the engine's part runs, because overrides such as
// SetDefaultMovementMode do nothing while m_owningPawn is null.
void UQMovementComp_Character::Activate(bool bReset)
{
    BindOwningPawn();
    Super::Activate(bReset);
}

void UQMovementComp_Character::Deactivate()
{
    UnbindOwningPawn();
    Super::Deactivate();
}

void UQMovementComp_Character::OnRegister()
{
    BindOwningPawn();
    Super::OnRegister();
}

void UQMovementComp_Character::OnUnregister()
{
    UnbindOwningPawn();
    Super::OnUnregister();
}

FString UQMovementComp_Character::GetOwnerNameForLog() const
{
    return GetOwner() ? GetOwner()->GetName() : FString("None");
}

// False without an owner and on simulated proxies, which take finished results from the server. A
// true result also proves that GetOwner() is not null, and the public methods rely on that when
// they call HasAuthority afterwards.
bool UQMovementComp_Character::MayChangeLists() const
{
    const AActor* owner = GetOwner();
    return owner && owner->Role != ROLE_SimulatedProxy;
}

// ---------------------------------------------------------------------------------------------
// speed modifiers

void UQMovementComp_Character::AddSpeedModifier(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName,
                                                bool influencedByGameplayAtributes, bool replicate)
{
    if (!MayChangeLists())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::AddSpeedModifier: Not called on server or owning client for %s with name '%s'",
               *GetOwnerNameForLog(), *modifierName.ToString());
        return;
    }
    // The name is the key of the list. Unnamed modifiers would all share one entry and replace one
    // another.
    if (modifierName.IsNone())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::AddSpeedModifier: Called with an empty name for %s", *GetOwnerNameForLog());
        return;
    }
    // The change is made here before it is sent, so the caller's own machine feels it without
    // waiting for a round trip.
    AddSpeedModifierInternal(value, direction, duration, modifierName, influencedByGameplayAtributes);
    if (!replicate || !GetWorld() || GetWorld()->GetNetMode() == NM_Standalone) return;
    // The server tells the owning client, and the client asks the server. The receiving side
    // applies the change through the Internal method, which sends nothing, so the message cannot
    // bounce back and forth.
    if (GetOwner()->HasAuthority())
        ClientAddSpeedModifier(value, direction, duration, modifierName, influencedByGameplayAtributes);
    else
        ServerAddSpeedModifier(value, direction, duration, modifierName, influencedByGameplayAtributes);
}

// Keeps one entry per name: adding a name again overwrites it, so a repeated modifier is refreshed
// and never stacks. A value of 0.5 for 2 s followed by 0.8 for 3 s under the same name leaves one
// entry, 0.8 with 3 s to run.
void UQMovementComp_Character::AddSpeedModifierInternal(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName,
                                                        bool influencedByGameplayAtributes)
{
    FQS_SpeedModifierData* entry = m_activeSpeedModifiers.FindByPredicate([&](const FQS_SpeedModifierData& m) { return m.m_name == modifierName; });
    if (!entry) entry = &m_activeSpeedModifiers.Emplace_GetRef();
    entry->m_value = value;
    entry->m_direction = direction;
    entry->m_influencedByGameplayAttributes = influencedByGameplayAtributes;
    entry->m_remainingTime = duration;
    // A duration of 0 or less, or NaN, means until stopped by name. 2.5 runs out after 2.5 seconds
    // of ticks.
    entry->m_permanent = !(duration > 0.0f);
    entry->m_name = modifierName;
    const AActor* owner = GetOwner();
    // True only for what the server adds on its own behalf. While a client's request is being
    // applied m_applyingClientRequest is set and the mark stays false, which later lets the client
    // replace or stop the entry.
    entry->m_appliedByServer = owner && owner->HasAuthority() && !m_applyingClientRequest;
}

void UQMovementComp_Character::StopSpeedModifier(FName modifierName, bool replicate)
{
    if (!MayChangeLists())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::StopSpeedModifier: Not called on server or owning client for %s with modifier '%s'",
               *GetOwnerNameForLog(), *modifierName.ToString());
        return;
    }
    if (modifierName.IsNone())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::StopSpeedModifier: Called with an empty name for %s", *GetOwnerNameForLog());
        return;
    }
    // A name that is not in the list changes nothing here, yet the call still goes to the other
    // side, whose separate copy may hold it.
    StopSpeedModifierInternal(modifierName);
    if (!replicate || !GetWorld() || GetWorld()->GetNetMode() == NM_Standalone) return;
    if (GetOwner()->HasAuthority())
        ClientStopSpeedModifier(modifierName);
    else
        ServerStopSpeedModifier(modifierName);
}

// Names are unique in the list, so removing the first match removes the modifier entirely.
void UQMovementComp_Character::StopSpeedModifierInternal(FName modifierName)
{
    const int32 index = m_activeSpeedModifiers.IndexOfByPredicate([&](const FQS_SpeedModifierData& m) { return m.m_name == modifierName; });
    if (index != INDEX_NONE) m_activeSpeedModifiers.RemoveAt(index);
}

// The two directions differ in reach. Called on the server it empties the lists on both sides;
// called on the client it empties the client's list, while the server drops only the entries that
// the client asked for.
void UQMovementComp_Character::StopAllSpeedModifiers(bool replicate)
{
    if (!MayChangeLists())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::StopAllSpeedModifiers: Not called on server or owning client for %s", *GetOwnerNameForLog());
        return;
    }
    StopAllSpeedModifiersInternal();
    if (!replicate || !GetWorld() || GetWorld()->GetNetMode() == NM_Standalone) return;
    if (GetOwner()->HasAuthority())
        ClientStopAllSpeedModifiers();
    else
        ServerStopAllSpeedModifiers();
}

void UQMovementComp_Character::StopAllSpeedModifiersInternal()
{
    m_activeSpeedModifiers.Empty();
}

// Multiplies the factors of the running modifiers into m_currentSpeedModifier, which GetMaxSpeed
// applies while walking, and drops those that have run out. With a modifier of 1.2 in all
// directions, a strafe modifier of 0.5 at a sideways share of 0.6 (factor 0.7) and a walk factor
// of 0.5, the result is 1.2 * 0.7 * 0.5 = 0.42.
void UQMovementComp_Character::TickSpeedModifiers(float deltaTime)
{
    // On a simulated proxy the value arrives by replication, and computing it here from an empty
    // list would overwrite it.
    if (!m_owningPawn || !MayChangeLists()) return;
    // the walk direction in the view only for a modifier that depends on it (most pawns have none)
    float x = 0.0f, y = 0.0f;
    bool hasDirection = false;
    const auto direction = [this, &x, &y, &hasDirection]() {
        if (hasDirection) return;
        hasDirection = true;
        // The velocity is turned into the view's axes, X forward and Y right, and flattened before
        // it is normalised. A pawn at rest stays at about (0, 0), so directional modifiers get
        // weight 0 and have no effect on it.
        const FVector local = m_owningPawn->GetViewRotation().UnrotateVector(Velocity);
        const FVector planar = NormalIfLong(FVector(local.X, local.Y, 0.0f));
        x = planar.X;
        y = planar.Y;
    };

    const UQGameplayAttributeComponent* attributes = m_owningPawn->GetGameplayAttributeComponent();
    // the pawn's context is gathered every tick only while an attribute modifier could use it:
    // without one on the movement attributes both queries below leave their values alone
    if (attributes && !attributes->GetModifiers().ContainsByPredicate(
                          [](const QGameplayAttributeModifier& m)
                          {
                              return m.m_stackCount > 0 && (m.m_attributeName == QGameplayNames::PawnMovementSpeedModifier ||
                                                            m.m_attributeName == QGameplayNames::PawnMovementSlowdownModifier);
                          }))
    {
        attributes = nullptr;
    }
    QGameplayContextInformation context;
    if (attributes) m_owningPawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
    // the slowdown attenuation is asked for only when a modifier takes it
    float attenuation = 1.0f;
    // Asked once for all modifiers of the tick. It stays 1, which means no attenuation, when none
    // is influenced by attributes.
    if (attributes && m_activeSpeedModifiers.ContainsByPredicate([](const FQS_SpeedModifierData& m) { return m.m_influencedByGameplayAttributes; }))
    {
        attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnMovementSlowdownModifier, &context, attenuation);
    }

    float product = 1.0f;
    // The index advances only when an entry is kept: RemoveAt moves the next entry into the freed
    // slot, and advancing there would skip it for this tick.
    for (int32 i = 0; i < m_activeSpeedModifiers.Num();)
    {
        FQS_SpeedModifierData& modifier = m_activeSpeedModifiers[i];
        if (!modifier.m_permanent)
        {
            // Time is taken off before the factor is used, so a modifier with 0.05 s left does not
            // count in a tick of 0.1 s.
            modifier.m_remainingTime -= deltaTime;
            if (!(modifier.m_remainingTime > 0.0f))
            {
                m_activeSpeedModifiers.RemoveAt(i);
                continue;
            }
        }
        float weight = 1.0f;
        // The weight is the share of the movement that goes the modifier's way. Forward and
        // backward cannot both be positive, and strafing counts left and right alike.
        switch (modifier.m_direction)
        {
        case QSMD_Forward: direction(); weight = FMath::Max(x, 0.0f); break;
        case QSMD_Backward: direction(); weight = FMath::Max(-x, 0.0f); break;
        case QSMD_Strafe: direction(); weight = FMath::Abs(y); break;
        default: weight = 1.0f; break;
        }
        // Blends between no effect at weight 0 and the full value at weight 1. A forward modifier
        // of 1.4 at 60 degrees from the view, where x is 0.5, gives 0.4 * 0.5 + 1 = 1.2.
        float factor = (modifier.m_value - 1.0f) * weight + 1.0f;
        // Scales the distance from 1 rather than the factor itself. With an attenuation of 0.5 a
        // slowdown of 0.6 becomes 0.8 and a boost of 1.2 becomes 1.1; an attenuation of 0 cancels
        // the modifier.
        if (modifier.m_influencedByGameplayAttributes && attenuation != 1.0f) factor = 1.0f - (1.0f - factor) * attenuation;
        product *= factor;
        ++i;
    }
    float speedFactor = 0.0f;
    // speedFactor starts at 0, so it may enter the product only when the query returns true.
    // Multiplying regardless would stop a pawn that no attribute affects.
    if (attributes && attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnMovementSpeedModifier, &context, speedFactor)) product *= speedFactor;
    m_currentSpeedModifier = product * m_walkSpeedModifier;
}

// ---------------------------------------------------------------------------------------------
// velocity overrides

void UQMovementComp_Character::AddVelocityOverride(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ, FName overrideName, bool replicate)
{
    if (!MayChangeLists())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::AddVelocityOverride: Not called on server or owning client for %s with name '%s'",
               *GetOwnerNameForLog(), *overrideName.ToString());
        return;
    }
    if (overrideName.IsNone())
    {
        UE_LOG(LogQMovement, Error, "UQMovementComp_Character::AddVelocityOverride: Called with an empty name for %s", *GetOwnerNameForLog());
        return;
    }
    // Of the override only its start is sent. From then on each side runs the curve by its own
    // ticks.
    AddVelocityOverrideInternal(localDirection, magnitudeCurve, overrideZ, overrideName);
    if (!replicate || !GetWorld() || GetWorld()->GetNetMode() == NM_Standalone) return;
    if (GetOwner()->HasAuthority())
        ClientAddVelocityOverride(localDirection, magnitudeCurve, overrideZ, overrideName);
    else
        ServerAddVelocityOverride(localDirection, magnitudeCurve, overrideZ, overrideName);
}

// Builds a fresh entry and stores it whole, so adding a name that is already running also resets
// its elapsed time and plays the curve again from the start.
void UQMovementComp_Character::AddVelocityOverrideInternal(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ, FName overrideName)
{
    FQVelocityOverrideData entry;
    entry.m_direction = localDirection;
    entry.m_magnitude = magnitudeCurve;
    entry.m_overrideZ = overrideZ;
    entry.m_name = overrideName;
    const AActor* owner = GetOwner();
    entry.m_appliedByServer = owner && owner->HasAuthority() && !m_applyingClientRequest;
    FQVelocityOverrideData* existing =
        m_activeVelocityOverrides.FindByPredicate([&](const FQVelocityOverrideData& o) { return o.m_name == overrideName; });
    if (existing)
        *existing = entry;
    else
        m_activeVelocityOverrides.Add(entry);
}

// Sums the running overrides into one world velocity, which CalcVelocity then uses in place of its
// own. Overrides of 300 forward and 400 to the right give (300, 400), a speed of 500.
void UQMovementComp_Character::TickVelocityOverrides(float deltaTime)
{
    if (!m_owningPawn || !MayChangeLists()) return;
    // Kept for the comparison at the end, which acts only when the overridden state begins or
    // ends.
    const bool wasOverridden = m_isVelocityOverridden;
    m_isVelocityOverridden = false;
    FVector accumulated = FVector::ZeroVector;
    bool anyOverrideZ = false;
    for (FQVelocityOverrideData& entry : m_activeVelocityOverrides)
    {
        if (!entry.TickOverride(deltaTime, accumulated)) continue;
        m_isVelocityOverridden = true;
        anyOverrideZ |= entry.m_overrideZ;
    }
    if (m_isVelocityOverridden)
    {
        const USceneComponent* root = m_owningPawn->GetRootComponent();
        // Only the yaw is used, so a pitched or rolled root does not tilt the push into the ground
        // or the air. At a yaw of 90 degrees a local push of (300, 0, 0) becomes (0, 300, 0) in
        // the world.
        const float yaw = root ? root->GetComponentRotation().Yaw : m_owningPawn->GetActorRotation().Yaw;
        m_velocityOverride = FRotator(0.0f, yaw, 0.0f).RotateVector(accumulated);
        // Walking movement keeps to the floor and would lose a vertical push, hence the falling
        // mode. Otherwise the current vertical speed is copied in, because CalcVelocity replaces
        // the whole vector and gravity's share would be lost.
        if (anyOverrideZ)
            SetMovementMode(MOVE_Falling);
        else
            m_velocityOverride.Z = Velocity.Z;
    }
    // Removal waits until the range-based loop is done, since changing the array inside it would
    // invalidate its iterators. Going backwards keeps the indices still to be visited valid.
    for (int32 i = m_activeVelocityOverrides.Num() - 1; i >= 0; --i)
    {
        if (m_activeVelocityOverrides[i].m_finished) m_activeVelocityOverrides.RemoveAt(i);
    }
    // The engine's controller counts the requests to ignore move input, so exactly one call may go
    // out when the overrides begin and one when they end. Calling it each tick would leave the
    // input blocked long after the push.
    if (wasOverridden != m_isVelocityOverridden)
    {
        if (AController* controller = Cast<APlayerController>(m_owningPawn->GetController())) controller->SetIgnoreMoveInput(m_isVelocityOverridden);
    }
}

// ---------------------------------------------------------------------------------------------
// what a client may ask

bool UQMovementComp_Character::RefuseClientCall(const char* call, const FString& reason) const
{
    const APawn* pawn = Cast<APawn>(GetOwner());
    const APlayerState* state = pawn ? pawn->PlayerState : nullptr;
    const AController* controller = pawn ? pawn->GetController() : nullptr;
    // Takes the most telling name available: the player state's, then the controller's, then the
    // owner's.
    const FString player = state ? state->GetHumanReadableName() : controller ? controller->GetName() : GetOwnerNameForLog();
    UE::Net::RefuseRemoteCall(this, call,
                              FString::Printf("UQMovementComp_Character::%s: refused for %s (pawn %s): %s; ignored", call, *player,
                                              *GetOwnerNameForLog(), *reason),
                              &LogQMovement);
    // The result is false in all cases, so a check can refuse and return in one statement, as
    // CheckClientCaller does.
    return false;
}

bool UQMovementComp_Character::CheckClientCaller(const char* call) const
{
    // the engine takes server calls only from the connection that owns the pawn; this one must be
    // a player's pawn bound to this component
    const APawn* pawn = m_owningPawn;
    if (!pawn || !pawn->IsPlayerControlled()) return RefuseClientCall(call, "the pawn is no player's own");
    return true;
}

// The rules form a list of permitted names. Null means that clients may neither add nor stop a
// modifier of this name.
const FQS_ClientSpeedModifierRule* UQMovementComp_Character::FindSpeedModifierRule(FName name) const
{
    return m_clientSpeedModifierRules.FindByPredicate([&](const FQS_ClientSpeedModifierRule& r) { return r.m_name == name; });
}

const FQS_ClientVelocityOverrideRule* UQMovementComp_Character::FindVelocityOverrideRule(FName name) const
{
    return m_clientVelocityOverrideRules.FindByPredicate([&](const FQS_ClientVelocityOverrideRule& r) { return r.m_name == name; });
}

// A name that is not active gives false, so a permitted modifier can be added for the first time.
bool UQMovementComp_Character::IsServerAppliedSpeedModifier(FName name) const
{
    const FQS_SpeedModifierData* entry = m_activeSpeedModifiers.FindByPredicate([&](const FQS_SpeedModifierData& m) { return m.m_name == name; });
    return entry && entry->m_appliedByServer;
}

bool UQMovementComp_Character::IsServerAppliedVelocityOverride(FName name) const
{
    const FQVelocityOverrideData* entry = m_activeVelocityOverrides.FindByPredicate([&](const FQVelocityOverrideData& o) { return o.m_name == name; });
    return entry && entry->m_appliedByServer;
}

// Each validation accepts: a refused call is logged in its body and changes nothing, the
// connection stays open.
bool UQMovementComp_Character::ServerAddSpeedModifier_Validate(float, QE_SpeedModifierDirection, float, FName, bool) { return true; }
bool UQMovementComp_Character::ServerStopSpeedModifier_Validate(FName) { return true; }
bool UQMovementComp_Character::ServerStopAllSpeedModifiers_Validate() { return true; }
bool UQMovementComp_Character::ServerAddVelocityOverride_Validate(FVector, UCurveFloat*, bool, FName) { return true; }
bool UQMovementComp_Character::ServerSetWalkSpeedModifier_Validate(float) { return true; }

// The checks run from the caller to the name, the values and the present state of the list, and
// the list is touched only after all have passed. The rule lookup must stay ahead of the range
// checks, which read the rule.
void UQMovementComp_Character::ServerAddSpeedModifier_Implementation(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName,
                                                                     bool influencedByGameplayAttributes)
{
    static const char* call = "ServerAddSpeedModifier";
    if (!CheckClientCaller(call)) return;
    const FQS_ClientSpeedModifierRule* rule = FindSpeedModifierRule(modifierName);
    if (!rule) { RefuseClientCall(call, FString::Printf("modifier '%s' is not one a client may ask for", *modifierName.ToString())); return; }
    // The direction arrives as a number from the network, so it may lie outside the enumeration;
    // QSMD_MAX itself is no direction either.
    if (direction >= QSMD_MAX) { RefuseClientCall(call, FString::Printf("direction %d is out of range", static_cast<int32>(direction))); return; }
    // The finiteness test is needed because NaN makes both range comparisons false and would
    // otherwise count as in range.
    if (!std::isfinite(value) || value < rule->m_minValue || value > rule->m_maxValue)
    {
        RefuseClientCall(call, FString::Printf("value %f of '%s' is outside [%f, %f]", value, *modifierName.ToString(), rule->m_minValue, rule->m_maxValue));
        return;
    }
    // Zero or less would make the modifier permanent in AddSpeedModifierInternal, so the rule must
    // allow that expressly. With a maximum of 5 s and no permanence, 3 is accepted while 0 and 6
    // are refused.
    if (!std::isfinite(duration) || (duration <= 0.0f && !rule->m_allowPermanent) || duration > rule->m_maxDuration)
    {
        RefuseClientCall(call, FString::Printf("duration %f of '%s' is not allowed (at most %f)", duration, *modifierName.ToString(), rule->m_maxDuration));
        return;
    }
    // Names are unique, so a client reusing one would replace the server's entry and also clear
    // its server mark, after which the client could stop it.
    if (IsServerAppliedSpeedModifier(modifierName))
    {
        RefuseClientCall(call, FString::Printf("modifier '%s' is the server's own", *modifierName.ToString()));
        return;
    }
    // AddSpeedModifierInternal reads this flag to leave the entry without the server mark. It must
    // be reset straight after the call, or modifiers that the server adds later would pass for the
    // client's.
    m_applyingClientRequest = true;
    AddSpeedModifierInternal(value, direction, duration, modifierName, influencedByGameplayAttributes);
    m_applyingClientRequest = false;
}

// The change comes from the server, so no rule is consulted, and the Internal method sends nothing
// on.
void UQMovementComp_Character::ClientAddSpeedModifier_Implementation(float value, QE_SpeedModifierDirection direction, float duration, FName modifierName,
                                                                     bool influencedByGameplayAttributes)
{
    AddSpeedModifierInternal(value, direction, duration, modifierName, influencedByGameplayAttributes);
}

void UQMovementComp_Character::ServerStopSpeedModifier_Implementation(FName modifierName)
{
    static const char* call = "ServerStopSpeedModifier";
    if (!CheckClientCaller(call)) return;
    // Stopping needs a rule as adding does, so the names outside the rules are closed to clients
    // in both directions.
    if (!FindSpeedModifierRule(modifierName))
    {
        RefuseClientCall(call, FString::Printf("modifier '%s' is not one a client may stop", *modifierName.ToString()));
        return;
    }
    if (IsServerAppliedSpeedModifier(modifierName))
    {
        RefuseClientCall(call, FString::Printf("modifier '%s' is the server's own", *modifierName.ToString()));
        return;
    }
    StopSpeedModifierInternal(modifierName);
}

void UQMovementComp_Character::ClientStopSpeedModifier_Implementation(FName modifierName)
{
    StopSpeedModifierInternal(modifierName);
}

void UQMovementComp_Character::ServerStopAllSpeedModifiers_Implementation()
{
    if (!CheckClientCaller("ServerStopAllSpeedModifiers")) return;
    // a client ends only what it asked for; the server's own modifiers stay
    m_activeSpeedModifiers.RemoveAll([](const FQS_SpeedModifierData& m) { return !m.m_appliedByServer; });
}

void UQMovementComp_Character::ClientStopAllSpeedModifiers_Implementation()
{
    StopAllSpeedModifiersInternal();
}

// A client chooses the curve and the direction, so the limits are tested on what the two produce
// together: how long the push lasts and how fast it gets. Nothing is stored until all checks have
// passed.
void UQMovementComp_Character::ServerAddVelocityOverride_Implementation(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ,
                                                                        FName overrideName)
{
    static const char* call = "ServerAddVelocityOverride";
    if (!CheckClientCaller(call)) return;
    const FQS_ClientVelocityOverrideRule* rule = FindVelocityOverrideRule(overrideName);
    if (!rule) { RefuseClientCall(call, FString::Printf("override '%s' is not one a client may ask for", *overrideName.ToString())); return; }
    if (localDirection.ContainsNaN()) { RefuseClientCall(call, "the direction is not finite"); return; }
    if (!magnitudeCurve) { RefuseClientCall(call, FString::Printf("override '%s' has no curve", *overrideName.ToString())); return; }
    if (overrideZ && !rule->m_allowOverrideZ)
    {
        RefuseClientCall(call, FString::Printf("override '%s' may not drive the vertical speed", *overrideName.ToString()));
        return;
    }
    float minTime = 0.0f, maxTime = 0.0f, minValue = 0.0f, maxValue = 0.0f;
    magnitudeCurve->GetTimeRange(minTime, maxTime);
    magnitudeCurve->GetValueRange(minValue, maxValue);
    // TickOverride multiplies the curve by the direction as it comes, without normalising it, so
    // its length is part of the speed: a curve peaking at 600 with direction (2, 0, 0) pushes at
    // 1200. Z counts only when it is driven; (3, 0, 4) has length 5 with it and 3 without.
    const float length = overrideZ ? localDirection.Size() : localDirection.Size2D();
    // The time of the last key is compared, not the span between the keys, because an override's
    // clock starts at 0. Keys from 1 s to 3 s keep the entry alive for 3 s.
    if (!std::isfinite(maxTime) || maxTime > rule->m_maxDuration || !std::isfinite(maxValue) || maxValue * length > rule->m_maxSpeed)
    {
        RefuseClientCall(call, FString::Printf("override '%s' goes beyond its bounds (%f s, %f units/s; at most %f s, %f units/s)",
                                               *overrideName.ToString(), maxTime, maxValue * length, rule->m_maxDuration, rule->m_maxSpeed));
        return;
    }
    if (IsServerAppliedVelocityOverride(overrideName))
    {
        RefuseClientCall(call, FString::Printf("override '%s' is the server's own", *overrideName.ToString()));
        return;
    }
    m_applyingClientRequest = true;
    AddVelocityOverrideInternal(localDirection, magnitudeCurve, overrideZ, overrideName);
    m_applyingClientRequest = false;
}

void UQMovementComp_Character::ClientAddVelocityOverride_Implementation(FVector localDirection, UCurveFloat* magnitudeCurve, bool overrideZ,
                                                                        FName overrideName)
{
    AddVelocityOverrideInternal(localDirection, magnitudeCurve, overrideZ, overrideName);
}

void UQMovementComp_Character::ServerSetWalkSpeedModifier_Implementation(float modifier)
{
    static const char* call = "ServerSetWalkSpeedModifier";
    if (!CheckClientCaller(call)) return;
    // an analog stick gives at most full speed
    if (!std::isfinite(modifier) || modifier < 0.0f || modifier > 1.0f)
    {
        RefuseClientCall(call, FString::Printf("factor %f is outside [0, 1]", modifier));
        return;
    }
    // Stored without SetWalkSpeedModifier, which is the sending path. It takes effect when
    // TickSpeedModifiers next multiplies it in.
    m_walkSpeedModifier = modifier;
}

// ---------------------------------------------------------------------------------------------
// walk speed, sprint, noise

void UQMovementComp_Character::SetWalkSpeedModifier(float modifier)
{
    // The new value applies locally at once, and on a client it is also sent when it has moved far
    // enough from the last one sent. Comparing with the last sent value keeps an analog stick from
    // causing a call for each tiny change.
    if (FMath::Abs(modifier - m_walkSpeedModifier) < WalkSpeedModifierEpsilon) return;
    m_walkSpeedModifier = modifier;
    const AActor* owner = GetOwner();
    if (owner && !owner->HasAuthority() && FMath::Abs(modifier - m_lastSentWalkSpeedModifier) > WalkSpeedModifierResendDelta)
    {
        ServerSetWalkSpeedModifier(modifier);
        m_lastSentWalkSpeedModifier = modifier;
    }
}

// The scales are read by UpdateDirectionalSpeedScale, so a change shows on the next tick on the
// ground during which the character is moving.
void UQMovementComp_Character::SetInputVelScales(FVector positiveScale, FVector negativeScale)
{
    m_positiveInputVelScaleLocal = positiveScale;
    m_negativeInputVelScaleLocal = negativeScale;
}

// Sprinting needs ground contact and no wish to crouch. A player must also move along the view by
// at least m_sprintDirectionAngle, the same bound at which TickSprint ends the sprint; a pawn
// without such a controller has no direction test.
bool UQMovementComp_Character::CanSprint() const
{
    if (!m_owningPawn) return true;
    const UCharacterMovementComponent* movement = m_owningPawn->GetCharacterMovement();
    if (!movement || !movement->IsMovingOnGround() || movement->bWantsToCrouch) return false;
    if (const AQPlayerController* controller = Cast<AQPlayerController>(m_owningPawn->GetController()))
    {
        return controller->GetPlayerMovementAlongView() >= m_sprintDirectionAngle;
    }
    return true;
}

// Start and stop work as a pair: what is added here to stamina consumption and MaxWalkSpeed is
// taken off again by StopSprinting. Both read the same settings, so these must not change during a
// sprint. With an addition of 250, a walk speed of 600 rises to 850 and returns to 600.
bool UQMovementComp_Character::StartSprinting()
{
    if (!CanSprint()) return false;
    m_isSprinting = true;
    AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwner());
    if (UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr; stamina && m_usedStaminaSprint != 0.0f)
    {
        stamina->IncreaseStaminaConsumption(m_usedStaminaSprint);
    }
    if (IQInterface_Movement* listener = Cast<IQInterface_Movement>(GetOwner())) listener->ReceiveSprintStarted();
    // CanSprint also says yes without a bound pawn, and then this component's own speed is raised.
    if (UCharacterMovementComponent* movement = m_owningPawn ? m_owningPawn->GetCharacterMovement() : this)
    {
        movement->MaxWalkSpeed += static_cast<float>(m_sprintSpeedAddition);
    }
    return true;
}

bool UQMovementComp_Character::StopSprinting()
{
    // Stopping twice has no second effect. Without this test another call would lower MaxWalkSpeed
    // below its starting value.
    if (!m_isSprinting || !m_owningPawn) return false;
    m_isSprinting = false;
    // The end-of-sprint feats fire on the server only, although the client runs this method for
    // its own pawn too.
    if (m_owningPawn->HasAuthority()) m_owningPawn->TriggerFeats(NAME_FeatEndSprint, nullptr, nullptr);
    AQPawnPlayer* player = Cast<AQPawnPlayer>(GetOwner());
    if (UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr; stamina && m_usedStaminaSprint != 0.0f)
    {
        stamina->DecreaseStaminaConsumption(m_usedStaminaSprint);
    }
    if (IQInterface_Movement* listener = Cast<IQInterface_Movement>(GetOwner())) listener->ReceiveSprintEnded();
    if (UCharacterMovementComponent* movement = m_owningPawn->GetCharacterMovement())
    {
        movement->MaxWalkSpeed -= static_cast<float>(m_sprintSpeedAddition);
    }
    return true;
}

// Called only while sprinting. It ends the sprint through the controller, not by calling
// StopSprinting here, and returns straight away so that no footstep noise is made in that tick.
void UQMovementComp_Character::TickSprint()
{
    if (!m_owningPawn) return;
    AQPlayerController* controller = Cast<AQPlayerController>(m_owningPawn->GetController());
    if (controller && controller->GetPlayerMovementAlongView() < m_sprintDirectionAngle)
    {
        controller->ForceEndSprint();
        return;
    }
    // the server ends a remote player's sprint by its own stamina: the client's word that it still
    // has some counts for nothing
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(m_owningPawn);
    const UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr;
    // A sprint that costs no stamina, or a pawn whose stamina component is missing or inactive, is
    // never ended for lack of stamina.
    if (controller && m_owningPawn->HasAuthority() && !controller->IsLocalController() && stamina && stamina->IsActive() && m_usedStaminaSprint > 0.0f &&
        !(stamina->GetStamina() > 0.0f))
    {
        controller->ForceEndSprint();
        return;
    }
    const UWorld* world = GetWorld();
    if (world && world->GetTimeSeconds() - m_lastSprintNoiseTime > m_retriggerDelayFootstepRunNoise) TryMakeSprintingFootstepNoise();
}

// Needs a bound pawn, which the check enforces. The time is recorded even when there is no AI
// world to hear the noise, and a direct call also postpones the next periodic one from TickSprint.
void UQMovementComp_Character::TryMakeSprintingFootstepNoise()
{
    check(m_owningPawn);
    if (!m_isSprinting) return;
    UWorld* world = GetWorld();
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(m_owningPawn))
    {
        const float range = aiWorld->GetNoiseRange(m_owningPawn->m_noiseRangeFootstepSprint);
        aiWorld->MakeNoiseForAI(m_owningPawn, range, SprintNoiseFallbackTeam);
    }
    m_lastSprintNoiseTime = world ? world->GetTimeSeconds() : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// jumps

bool UQMovementComp_Character::CanEvadeJump() const
{
    // Tests both the crouch in effect and the crouch asked for, so no evade starts between the
    // two. m_canEvadeJump is false while the cooldown runs.
    return MovementState.bCanJump && m_owningPawn && !m_owningPawn->bIsCrouched && !bWantsToCrouch && IsMovingOnGround() && m_canEvadeJump;
}

// A base that moves upwards adds its speed to the jump, or the character would barely leave a
// rising lift: with the lift at 200, a jump of 420 starts at 620. A sinking base gives 0 rather
// than a negative bonus, and a base that cannot move gives 0 as well.
float UQMovementComp_Character::GetMovingBaseJumpBonus() const
{
    const UPrimitiveComponent* base = CharacterOwner ? CharacterOwner->GetMovementBase() : nullptr;
    const AActor* baseActor = base ? base->GetOwner() : nullptr;
    const USceneComponent* baseRoot = baseActor ? baseActor->GetRootComponent() : nullptr;
    if (!baseRoot || baseRoot->GetMobility() != EComponentMobility::Movable) return 0.0f;
    const float z = baseActor->GetVelocity().Z;
    return z > 0.0f ? z : 0.0f;
}

// PlayJump receives m_isDoingEvadeJump and m_inputDirection as they are now, so both jump methods
// set them before calling this. A mesh without this kind of animation graph is passed over.
void UQMovementComp_Character::SendJumpAnimationEvent(uint8 jumpState, uint8 flag)
{
    const USkeletalMeshComponent* mesh = CharacterOwner ? CharacterOwner->GetMesh() : nullptr;
    UQAnimGraphInstance* animGraph = mesh ? Cast<UQAnimGraphInstance>(mesh->GetAnimInstance()) : nullptr;
    if (!animGraph) return;
    if (flag == UQAnimGraphInstance::JumpFlagJumpStart) animGraph->m_isJumping = true;
    if (flag == UQAnimGraphInstance::JumpFlagFallStart) animGraph->m_isInAir = true;
    if (flag == UQAnimGraphInstance::JumpFlagLanding) animGraph->m_isLanded = true;
    animGraph->PlayJump(static_cast<QE_JumpState>(jumpState), m_isDoingEvadeJump, m_inputDirection);
}

// Chooses between a normal and an evade jump from the direction of the input, read from
// Acceleration. With m_evadeJumpAngle at 0.5, straight forward (d.X = 1) jumps normally and
// sideways (d.X = 0) evades; without input the jump is normal.
void UQMovementComp_Character::DecideJump()
{
    if (!m_owningPawn || !m_owningPawn->bPressedJump) return;
    const USceneComponent* root = m_owningPawn->GetRootComponent();
    // The input is turned into the pawn's axes only while walking or falling. DoEvadeJump uses the
    // same test to turn it back, and the two must agree or the jump would go the wrong way.
    const bool rotated = root && (IsFalling() || IsMovingOnGround());
    FVector d = rotated ? root->GetComponentQuat().UnrotateVector(Acceleration) : Acceleration;
    d = NormalIfLong(d);
    const bool hasInput = FMath::Abs(d.X) >= InputThreshold || FMath::Abs(d.Y) >= InputThreshold || FMath::Abs(d.Z) >= InputThreshold;
    // without a player controller there is no evade threshold: any input stays a normal jump
    const AQPlayerController* controller = Cast<AQPlayerController>(m_owningPawn->GetController());
    const bool evadeByInput = hasInput && controller && d.X <= controller->m_evadeJumpAngle;
    // Evade input, and a pawn that cannot jump normally at the moment, go on to the evade check
    // below.
    if (!evadeByInput && m_owningPawn->CanJump())
    {
        DoNormalJump(d);
        return;
    }
    if (!CanEvadeJump()) return;
    AQPawnPlayer* player = Cast<AQPawnPlayer>(m_owningPawn);
    AQPlayerController* playerController = player ? Cast<AQPlayerController>(player->GetController()) : nullptr;
    if (playerController && playerController->m_actionQueueComponent)
    {
        FQQueuedAction action;
        action.m_type = QQA_EvadeJump;
        // Here m_location carries the local input direction, not a place in the world. The jump is
        // handed to the action queue and is not made in this call.
        action.m_location = d;
        action.m_target = this;
        playerController->m_actionQueueComponent->QueueAction(action);
        return;
    }
    DoEvadeJump(d);
}

// Horizontal speed is kept and scaled, while vertical speed is replaced. Running at 600 with a
// factor of 0.8 leaves the ground at 480.
void UQMovementComp_Character::DoNormalJump(const FVector& localInputDirection)
{
    const float jumpZ = m_isSprinting ? m_sprintJumpZ : JumpZVelocity;
    const float xyFactor = m_isSprinting ? m_sprintJumpXYModifier : m_jumpXYModifier;
    Velocity.X *= xyFactor;
    Velocity.Y *= xyFactor;
    Velocity.Z = jumpZ + GetMovingBaseJumpBonus();
    m_inputDirection = localInputDirection;
    // Cleared ahead of the animation event and the mode change, because both read it, the latter
    // through GetMaxSpeed when a fall ends.
    m_isDoingEvadeJump = false;
    SendJumpAnimationEvent(QJS_JumpInto, UQAnimGraphInstance::JumpFlagJumpStart);
    SetMovementMode(MOVE_Falling);
}

// Turns the local direction into a world velocity that replaces the old one, so running speed does
// not carry over. The attribute factor k scales the horizontal part only: 800 with k at 1.25 gives
// 1000. The method does not ask CanEvadeJump; DecideJump does so before it calls or queues the
// jump.
bool UQMovementComp_Character::DoEvadeJump(FVector localInputDirection)
{
    if (!m_owningPawn) return true;
    QGameplayContextInformation context;
    m_owningPawn->AddGameplayConextInfo(context, NAME_None, nullptr, nullptr);
    const UQGameplayAttributeComponent* attributes = m_owningPawn->GetGameplayAttributeComponent();
    float k = 1.0f;
    if (attributes) attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnEvadeJumpVelocityModifier, &context, k);
    const USceneComponent* root = m_owningPawn->GetRootComponent();
    const bool rotated = root && (IsFalling() || IsMovingOnGround());
    const FVector world = NormalIfLong(rotated ? root->GetComponentQuat().RotateVector(localInputDirection) : localInputDirection);
    Velocity = FVector(world.X * k * m_evadeJumpXY, world.Y * k * m_evadeJumpXY, m_evadeJumpZ + GetMovingBaseJumpBonus());
    // Must precede the animation event, which passes the flag on. While it is set, GetMaxSpeed
    // takes m_evadeJumpXY as its base, so the air speed limit fits the jump.
    m_isDoingEvadeJump = true;
    m_inputDirection = localInputDirection;
    if (m_owningPawn->HasAuthority() && m_owningPawn->m_featsComponent)
    {
        m_owningPawn->m_featsComponent->HandleFeatTrigger(NAME_FeatDodge, &context, nullptr);
    }
    SendJumpAnimationEvent(QJS_JumpInto, UQAnimGraphInstance::JumpFlagJumpStart);
    // Follows the jump's own event, so the animation graph gets the start of the jump before the
    // falling event that SetMovementMode sends.
    SetMovementMode(MOVE_Falling);
    if (IQInterface_Movement* listener = Cast<IQInterface_Movement>(GetOwner())) listener->ReceiveEvadeJumpTriggerd();

    float cooldown = m_evadeJumpCooldown;
    // A cooldown configured as 0 is left alone by the attributes. If they bring a positive one
    // down to 0, the next evade is available at once.
    if (cooldown > 0.0f && attributes) attributes->AdjustValueByAttributeQuery(QGameplayNames::PawnEvadeJumpCoolDownModifier, nullptr, cooldown);
    if (cooldown > 0.0f)
    {
        m_canEvadeJump = false;
        if (UWorld* worldPtr = GetWorld())
        {
            // The weak lambda ties the timer to this component, so it does not run on a destroyed
            // object.
            worldPtr->GetTimerManager().SetTimer(m_evadeJumpCooldownTimer, FTimerDelegate::CreateWeakLambda(this, [this]() { m_canEvadeJump = true; }),
                                                 cooldown, false);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// engine steps

float UQMovementComp_Character::GetDirectionalSpeedScale() const
{
    // GetMaxSpeed multiplies this result into its base speed, so for an AI pawn GetCurrentMaxSpeed
    // acts as a factor there, not as a speed of its own.
    if (const AQPawnAI* ai = Cast<AQPawnAI>(GetOwner())) return m_directionalSpeedScale * ai->GetCurrentMaxSpeed();
    return m_directionalSpeedScale;
}

// The current speed modifier counts only while walking; falling and evade jumps ignore it. For a
// non-AI pawn, 600 with a directional scale of 0.8 and a modifier of 0.42 gives 201.6. An override
// may raise the limit but never lowers it, so a push of 900 is not held to the walking speed.
float UQMovementComp_Character::GetMaxSpeed() const
{
    const float base = m_isDoingEvadeJump ? m_evadeJumpXY : Super::GetMaxSpeed();
    float result = base * GetDirectionalSpeedScale();
    if (MovementMode == MOVE_Walking) result *= m_currentSpeedModifier;
    if (m_isVelocityOverridden) result = FMath::Max(result, m_velocityOverride.Size());
    return result;
}

void UQMovementComp_Character::SetMovementMode(EMovementMode newMovementMode, uint8 newCustomMode)
{
    // Setting the current mode again does nothing, so the animation events and the friction
    // bookkeeping below run once per change.
    if (newMovementMode == MovementMode || !PawnOwner) return;
    const EMovementMode previous = MovementMode;
    if (newMovementMode == MOVE_Falling)
        SendJumpAnimationEvent(QJS_Falling, UQAnimGraphInstance::JumpFlagFallStart);
    else if (previous == MOVE_Falling && newMovementMode == MOVE_Walking)
        SendJumpAnimationEvent(QJS_Landing, UQAnimGraphInstance::JumpFlagLanding);

    if (m_useFallingToGroundFrictionBlend)
    {
        if (newMovementMode == MOVE_Falling)
        {
            // If a new fall starts during the blend, GroundFriction holds an in-between value.
            // Saving that would lose the real ground friction for good.
            if (!m_isBlendingFallingFriction) m_savedGroundFriction = GroundFriction;
            m_isBlendingFallingFriction = false;
            GroundFriction = m_fallingFriction;
        }
        else if (previous == MOVE_Falling)
        {
            // The engine's part runs last, so the mode is still falling here and the limit leaves
            // out the walking modifiers. The evade flag is also still set, so an evade landing is
            // measured against m_evadeJumpXY.
            const float maxSpeed = GetMaxSpeed();
            const FVector horizontal = FVector(Velocity.X, Velocity.Y, 0.0f).GetClampedToMaxSize(maxSpeed);
            // The faster the landing, the longer the slide, by the square of the speed ratio. With
            // a blend time of 0.4 s, landing at full speed leaves 0.4 s and at half speed 0.1 s.
            // The clamp above keeps the ratio at 1 or below.
            m_fallingFrictionBlendTimeLeft =
                maxSpeed > 0.0f ? horizontal.SizeSquared() / (maxSpeed * maxSpeed) * m_fallingFrictionBlendTime : 0.0f;
            m_isBlendingFallingFriction = true;
            m_isDoingEvadeJump = false;
        }
    }
    Super::SetMovementMode(newMovementMode, newCustomMode);
}

// Moves the ground friction from its falling value back to the saved one. A slow landing enters
// the blend near its end: with 0.1 s left of 0.4 s, a falling friction of 0 and a saved one of 8,
// it starts at 0.75, a friction of 6.
void UQMovementComp_Character::TickFallingFrictionBlend(float deltaTime)
{
    m_fallingFrictionBlendTimeLeft -= deltaTime;
    // A blend time of 0 would divide by zero, so it counts as already finished.
    const float alpha = m_fallingFrictionBlendTime > 0.0f ? (m_fallingFrictionBlendTime - m_fallingFrictionBlendTimeLeft) / m_fallingFrictionBlendTime : 1.0f;
    if (alpha >= 1.0f)
    {
        m_isBlendingFallingFriction = false;
        GroundFriction = m_savedGroundFriction;
        return;
    }
    GroundFriction = m_fallingFriction + alpha * (m_savedGroundFriction - m_fallingFriction);
}

// Averages the scales of the two axes, each weighted by its share of the movement, with separate
// scales for the positive and negative side. Moving along (0.6, 0.8) with scales of 1 for X and
// 0.5 for Y gives (0.8 * 0.5 + 0.6) / 1.4, about 0.71. The clamp means the scales can slow the
// character but not speed it up.
void UQMovementComp_Character::UpdateDirectionalSpeedScale()
{
    // Standing still keeps the last scale. Computing one from no movement would give 0, and
    // GetMaxSpeed would then never let the character start again.
    if (Velocity.X == 0.0f && Velocity.Y == 0.0f) return;
    const USceneComponent* root = CharacterOwner ? CharacterOwner->GetRootComponent() : UpdatedComponent;
    const FVector local = (root ? root->GetComponentQuat().UnrotateVector(Velocity) : Velocity).GetSafeNormal();
    const float x = local.X, y = local.Y;
    const float sx = x > 0.0f ? m_positiveInputVelScaleLocal.X : m_negativeInputVelScaleLocal.X;
    const float sy = y > 0.0f ? m_positiveInputVelScaleLocal.Y : m_negativeInputVelScaleLocal.Y;
    const float sum = FMath::Abs(x) + FMath::Abs(y);
    m_directionalSpeedScale = sum > 0.0f ? FMath::Clamp((FMath::Abs(y) * sy + FMath::Abs(x) * sx) / sum, 0.0f, 1.0f) : 0.0f;
}

// The engine's tick comes last because it moves the character with the values updated here; run
// earlier, it would use those of the previous frame. With movement switched off for automation,
// the engine's part is skipped as well.
void UQMovementComp_Character::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Movement);
    if (!UQAutomationComponent::IsMovementEnabled()) return;
    if (m_isBlendingFallingFriction && m_useFallingToGroundFrictionBlend) TickFallingFrictionBlend(deltaTime);
    if (m_isSprinting) TickSprint();
    // In the air the scale from the moment of leaving the ground stays in force.
    if (IsMovingOnGround()) UpdateDirectionalSpeedScale();
    TickSpeedModifiers(deltaTime);
    TickVelocityOverrides(deltaTime);
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

void UQMovementComp_Character::CalcVelocity(float deltaTime, float friction, bool bFluid, float brakingDeceleration)
{
    // An override wins over root motion, and root motion over the engine's own calculation. That
    // last branch returns early because it needs Acceleration to stay as it is.
    if (m_isVelocityOverridden)
    {
        Velocity = m_velocityOverride;
    }
    else if (m_owningPawn && m_owningPawn->Role > ROLE_SimulatedProxy && m_owningPawn->m_hasRootMotionTranslation && HasAnimRootMotion())
    {
        Velocity = GetRootMotionVelocity(deltaTime);
    }
    else
    {
        Super::CalcVelocity(deltaTime, friction, bFluid, brakingDeceleration);
        return;
    }
    // The velocity is already final, so input acceleration must not add to it later in the step.
    Acceleration = FVector::ZeroVector;
}

FVector UQMovementComp_Character::GetRootMotionVelocity(float deltaTime)
{
    if (!(deltaTime > 0.0f)) return Velocity;
    const FTransform worldRootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
    // Root motion is a distance for this step, so dividing by the time makes it a speed: 5 units
    // in 0.02 s are 250 units/s.
    const FVector velocity = worldRootMotion.GetTranslation() / deltaTime;
    // The distance is taken out once it is used, so it cannot be counted twice. The rotation stays
    // in place for PhysicsRotation.
    RootMotionParams.RootMotionTransform.SetTranslation(FVector::ZeroVector);
    // an AI's log tells when its animation outruns the speed it moves at
    if (velocity.SizeSquared() > Velocity.SizeSquared())
    {
        const AQPawnAI* ai = Cast<AQPawnAI>(CharacterOwner);
        if (ai && ai->m_aiDebugComponent && !ai->IsPendingKillPending())
            ai->m_aiDebugComponent->AddAILogEntry(QEADLET_Other, "Running a root animation that is faster then the current speed.", ai->GetName());
    }
    return velocity;
}

// Stands up only where the full-height capsule fits. A client simulation skips the test and goes
// straight to the engine's part.
void UQMovementComp_Character::UnCrouch(bool bClientSimulation)
{
    if (!bClientSimulation && CharacterOwner && UpdatedComponent)
    {
        // The standing size comes from the class defaults, because the character's own capsule is
        // shrunk while it crouches.
        const ACharacter* defaults = Cast<ACharacter>(CharacterOwner->GetClass()->GetDefaultObject(true));
        const UCapsuleComponent* defaultCapsule = defaults ? defaults->GetCapsuleComponent() : nullptr;
        const UCapsuleComponent* capsule = CharacterOwner->GetCapsuleComponent();
        if (defaultCapsule && capsule)
        {
            const float standingHalfHeight = defaultCapsule->GetScaledCapsuleHalfHeight();
            // The capsule is measured from its centre, so the centre must rise by the difference
            // for the feet to stay in place. A standing half height of 88 against a crouched 54.5
            // lifts it by 33.5.
            const float raise = standingHalfHeight - capsule->GetScaledCapsuleHalfHeight();
            // The character itself is passed as the actor to ignore; otherwise the test would hit
            // its own capsule.
            FCollisionQueryParams params(NAME_CrouchTrace, false, CharacterOwner);
            FCollisionResponseParams response;
            InitCollisionParams(params, response);
            const FCollisionShape standing = FCollisionShape::MakeCapsule(capsule->GetScaledCapsuleRadius(), standingHalfHeight);
            const FVector location = UpdatedComponent->GetComponentLocation() + FVector(0.0f, 0.0f, raise);
            if (GetWorld() && GetWorld()->OverlapBlockingTestByChannel(location, FQuat::Identity, GetCollisionChannel(), standing, params, response))
            {
                return;  // no room to stand
            }
        }
    }
    Super::UnCrouch(bClientSimulation);
}

// While root motion moves or turns the pawn an impulse is dropped, not kept for later, since it
// would work against the animation.
void UQMovementComp_Character::AddImpulse(FVector impulse, bool bVelocityChange)
{
    if (!m_owningPawn || m_owningPawn->m_hasRootMotionTranslation || m_owningPawn->m_hasRootMotionRotation || MovementMode == MOVE_None) return;
    Super::AddImpulse(impulse, bVelocityChange);
}

// Acts only while no mode is set, so a movement in progress is not reset. UnbindOwningPawn leaves
// MOVE_None, which lets the next activation pick a mode again.
void UQMovementComp_Character::SetDefaultMovementMode()
{
    if (!m_owningPawn || m_owningPawn->m_hasRootMotionTranslation || m_owningPawn->m_hasRootMotionRotation || MovementMode != MOVE_None) return;
    Super::SetDefaultMovementMode();
}

void UQMovementComp_Character::PerformMovement(float deltaSeconds)
{
    // Decided ahead of the engine's part, so the jump's velocity and falling mode already apply in
    // this step.
    DecideJump();
    // a montage's root motion reaches the movement here
    if (m_owningPawn && (m_owningPawn->m_hasRootMotionTranslation || m_owningPawn->m_hasRootMotionRotation))
    {
        const USkeletalMeshComponent* mesh = CharacterOwner ? CharacterOwner->GetMesh() : nullptr;
        if (UAnimInstance* anim = mesh ? mesh->GetAnimInstance() : nullptr; anim && anim->HasExtractedRootMotion())
        {
            // Consuming takes the motion out of the animation instance, so each piece is applied
            // once. When nothing was extracted, RootMotionParams keeps what it holds.
            RootMotionParams = anim->ConsumeExtractedRootMotion();
        }
    }
    Super::PerformMovement(deltaSeconds);
}

void UQMovementComp_Character::PhysCustom(float deltaTime, int32 iterations)
{
    if (!CharacterOwner || !CharacterOwner->GetMesh() || !(deltaTime > 0.0f) || !UpdatedComponent) return;
    // the movement takes the montage's root motion in the mesh's space on every machine
    const FTransform rootMotion = ConvertLocalRootMotionToWorld(RootMotionParams.RootMotionTransform);
    const FVector translation = rootMotion.GetTranslation();
    Velocity = translation;
    const USceneComponent* root = CharacterOwner->GetRootComponent();
    const FQuat rootRotation = root ? root->GetComponentQuat() : UpdatedComponent->GetComponentQuat();
    // Moves without a sweep, so the animation's path is followed even through obstacles.
    MoveUpdatedComponent(translation, rootRotation, false);
    const FRotator turn = rootMotion.GetRotation().Rotator().GetNormalized();
    // Turns below 0.0001 degrees on all three axes are left out, which saves a second move of the
    // component.
    const bool noTurn = FMath::Abs(turn.Pitch) < 1e-4f && FMath::Abs(turn.Yaw) < 1e-4f && FMath::Abs(turn.Roll) < 1e-4f;
    if (!noTurn)
    {
        const FRotator current = rootRotation.Rotator();
        const FRotator turned = FRotator(current.Pitch + turn.Pitch, current.Yaw + turn.Yaw, current.Roll + turn.Roll).GetNormalized();
        MoveUpdatedComponent(FVector::ZeroVector, turned, false);
    }
    // Both parts have been used up by now; left in place they would be applied again in a later
    // step.
    RootMotionParams.Clear();
}

// With root motion that rotates, the turn goes into the controller's rotation and the pawn then
// follows it, so the view and the body turn together. Otherwise the engine's rotation applies.
void UQMovementComp_Character::PhysicsRotation(float deltaTime)
{
    if (!m_owningPawn || !m_owningPawn->m_hasRootMotionRotation)
    {
        Super::PhysicsRotation(deltaTime);
        return;
    }
    AController* controller = CharacterOwner ? CharacterOwner->GetController() : nullptr;
    const FRotator accumulated = RootMotionParams.RootMotionTransform.GetRotation().Rotator();
    if (controller && !accumulated.IsNearlyZero(1e-4f))
    {
        const FRotator rootRotation = m_owningPawn->GetActorRotation();
        FRotator target = rootRotation + accumulated;
        // The pitch stays with the controller, so an animation turns the player around but does
        // not change how far up or down the player looks.
        target.Pitch = controller->GetControlRotation().Pitch;
        controller->SetControlRotation(target);
        // Read back because the controller has the last word on its rotation, and the pawn should
        // match what it actually holds.
        const FRotator controlRotation = controller->GetControlRotation();
        if (!rootRotation.Equals(controlRotation, 0.01f)) MoveUpdatedComponent(FVector::ZeroVector, controlRotation, false);
    }
    // Dropped even when there was no controller to turn, so that the rotation does not pile up
    // over the steps.
    RootMotionParams.RootMotionTransform.SetRotation(FQuat::Identity);
}

void UQMovementComp_Character::SetPostLandedPhysics(const FHitResult& hit)
{
    Super::SetPostLandedPhysics(hit);
    // Whatever changed AirControl during the fall lasts only until the landing, when the value
    // saved at binding returns.
    AirControl = m_savedAirControl;
}

void UQMovementComp_Character::ApplyImpactPhysicsForces(const FHitResult& impact, const FVector& impactAcceleration, const FVector& impactVelocity)
{
    // characters never push vehicles
    const bool hitVehicle = Cast<AQVehicle>(impact.GetActor()) != nullptr;
    // The setting is switched off for this one call and then put back to what it was, so a
    // character with physics interaction disabled stays that way.
    const bool saved = bEnablePhysicsInteraction;
    if (hitVehicle) bEnablePhysicsInteraction = false;
    Super::ApplyImpactPhysicsForces(impact, impactAcceleration, impactVelocity);
    bEnablePhysicsInteraction = saved;
}

void UQMovementComp_Character::SimulatedTick(float deltaSeconds)
{
    // While suspended, the engine's simulation for proxies is left out altogether, so the
    // component does not move this pawn by prediction.
    if (m_suspendSimulatedMovement) return;
    Super::SimulatedTick(deltaSeconds);
}
