/*
 * Runs one execution from start to finish, with the server making the choices. ActivatedTrait
 * suspends the sprint cost and restricts the controls on each machine, then goes on only with
 * authority: FindTarget searches the cones with FindAlignedAttack as its filter, which leaves its
 * pick in m_chosenExecution, and StartExecution readies the weapon and asks for the attack.
 * TickComponent ends the trait when the attacker trait stops. FinishTraitInternal undoes what the
 * start set up, so it must also cope with an execution that never got going.
 */
#include "Trait/QTrait_FuryExecution.h"

#include "Components/SkeletalMeshComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Trait/QTrait_AlignedMeleeAttack_Attacker.h"
#include "Trait/QTrait_AlignedMeleeAttack_Victim.h"
#include "Trait/QTrait_FuryAttackChain.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QAlignedMeleeAttack.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_STRUCT(FQS_FuryExecution, "/Script/RKGame")
IMPLEMENT_CLASS(UQTrait_FuryExecution, "/Script/RKGame", CLASS_None)

const FName UQTrait_FuryExecution::RestrictionID("FuryExecutionRestriction");

namespace
{
const FName AimAssistSocket("AimAssistSocket");

// World height of the aim socket, or of the actor location where mesh or socket is missing, so
// that the height check has a value for either pawn.
float AimSocketHeight(const AQPawn* pawn)
{
    const USkeletalMeshComponent* mesh = pawn->GetMesh();
    return mesh && mesh->DoesSocketExist(AimAssistSocket) ? mesh->GetSocketLocation(AimAssistSocket).Z : pawn->GetActorLocation().Z;
}

// Held back while the execution runs; sprint, execution, movement, look and climb stay free.
const EQPlayerControlRestriction ExecutionRestrictions[] = {QCR_Jump,   QCR_Crouch,          QCR_Fire,         QCR_Kick,
                                                            QCR_Aim,    QCR_Reload,          QCR_ToggleInventory, QCR_ConsumeItem,
                                                            QCR_Interactions, QCR_IngameMenu, QCR_CarryObject,  QCR_Communicate};
}  // namespace

void FQS_FuryExecution::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_FuryExecution;
    c.Property("m_alignedAttackName", &T::m_alignedAttackName, CPF_Edit | CPF_BlueprintVisible);
    // Filled by FindAlignedAttack with the weapon the entry was measured for, and read back by
    // StartExecution.
    c.Property("m_usingWeapon", &T::m_usingWeapon, CPF_BlueprintVisible | CPF_Transient);
}

UQTrait_FuryExecution::UQTrait_FuryExecution(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_FuryExecution");
    // Goes with TickComponent, where a machine without authority returns before FinishTrait.
    m_endDictatedByServer = true;
    m_runInBackground = true;
    m_canActivateFuryInForeground = true;
}

void UQTrait_FuryExecution::DeclareReflection(FClassBuilder& c)
{
    using T = UQTrait_FuryExecution;
    constexpr EPropertyFlags Edit = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_furyAttacks", &T::m_furyAttacks, Edit);
    c.Property("m_maxDistanceToTarget", &T::m_maxDistanceToTarget, Edit);
    c.Property("m_maxZDistanceToTargetHead", &T::m_maxZDistanceToTargetHead, Edit);
    c.Property("m_targetSearchConeAngleStepSize", &T::m_targetSearchConeAngleStepSize, Edit);
    c.Property("m_maxTargetConeAngle", &T::m_maxTargetConeAngle, Edit);
    c.Property("m_maxAllowedAlignmentRotation", &T::m_maxAllowedAlignmentRotation, Edit);
    c.Property("m_executionWeapon", &T::m_executionWeapon, Edit);
    c.Property("m_currentTarget", &T::m_currentTarget, CPF_BlueprintVisible | CPF_Transient);
    c.Function("FindTarget", &T::FindTarget, FUNC_BlueprintCallable);
}

void UQTrait_FuryExecution::OnRegister()
{
    Super::OnRegister();
    // an entry without a name never fits (the weapon has no attack named None)
    for (const FQS_FuryExecution& furyAttack : m_furyAttacks) ensureMsgf(furyAttack.m_alignedAttackName != NAME_None, "Fury attack has no BP!");
}

// ---- choices ----------------------------------------------------------------------------------------

AQPawn* UQTrait_FuryExecution::FindTarget()
{
    // When no cone yields a pawn the filter is never called, and the index of an earlier search
    // would otherwise remain.
    m_chosenExecution = -1;
    // The search stops at the first pawn that passes the filter, so afterwards m_chosenExecution
    // belongs to the pawn returned.
    return UQTrait_FuryAttackChain::FindTargetInCones(GetTraitPawn(), m_maxDistanceToTarget, m_targetSearchConeAngleStepSize, m_maxTargetConeAngle,
                                                      [this](AQPawn* target) { return FindAlignedAttack(target) != nullptr; });
}

AQWeapon* UQTrait_FuryExecution::GetExecutionWeapon() const
{
    const AQPawn* pawn = GetTraitPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory || m_executionWeapon.IsNull()) return nullptr;
    // The class reference is soft, so the first use may load it and block until that is done.
    UClass* itemClass = m_executionWeapon.LoadSynchronous();
    const UQInventoryItem_Weapon* item = itemClass ? Cast<UQInventoryItem_Weapon>(inventory->GetInventoryItemByClass(itemClass, QIR_None)) : nullptr;
    // The weapon has to be in the inventory but not in hand; StartExecution does the switching. An
    // item without a weapon actor gives null, and then no execution is found.
    return item ? Cast<AQWeapon>(item->GetItemActor()) : nullptr;
}

FQS_FuryExecution* UQTrait_FuryExecution::FindAlignedAttack(AQPawn* target)
{
    m_chosenExecution = -1;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn || !target || target->m_traitAlignedAttackVictimName.IsNone() || !pawn->GetInventory()) return nullptr;
    // The name alone is not enough: the target must really have a victim trait of this type under
    // it.
    if (!Cast<UQTrait_AlignedMeleeAttack_Victim>(target->GetTraitByName(target->m_traitAlignedAttackVictimName))) return nullptr;
    AQWeapon* weapon = GetExecutionWeapon();
    const UQWeaponComponentMelee* melee = weapon ? weapon->GetActiveMeleeComponent() : nullptr;
    if (!melee) return nullptr;
    const float attackerYaw = pawn->GetActorRotation().Yaw;
    const float heightAbove = AimSocketHeight(target) - AimSocketHeight(pawn);
    // Starting at the limit makes one comparison do two jobs. With a limit of 60, turns of 45, 50
    // and 20 pick the first entry, pass over the second and end with the third; a turn of 60 or
    // more is never picked.
    float best = m_maxAllowedAlignmentRotation;
    for (int32 index = 0; index < m_furyAttacks.Num(); ++index)
    {
        FQS_FuryExecution& furyAttack = m_furyAttacks[index];
        UQAlignedMeleeAttack* attack = Cast<UQAlignedMeleeAttack>(melee->GetMeleeAttackByName(furyAttack.m_alignedAttackName));
        if (!attack || !pawn->IsValidAlignedAttackTarget(target, weapon, furyAttack.m_alignedAttackName, true)) continue;
        // the victim stays as it stands for this measure
        const bool rotateVictim = attack->m_rotateVictimToAttacker;
        // The attack object comes from the weapon's melee component and is changed in place, so
        // the flag has to be put back after the measure. Leaving the loop body between the two
        // writes would alter the attack itself.
        attack->m_rotateVictimToAttacker = false;
        FVector location;
        FRotator rotation;
        UQTrait_AlignedMeleeAttack_Attacker::GetMovementTargetForAttack(attack, pawn, target, location, rotation);
        attack->m_rotateVictimToAttacker = rotateVictim;
        const float yawDiff = FMath::Abs(UQTrait_FuryAttackChain::YawDifference(attackerYaw, rotation.Yaw));
        // The height is signed and limits only targets above the pawn: with a limit of 100, a
        // target 120 higher fails and one 120 lower passes. On equal turns the earlier entry
        // stays.
        if (yawDiff < best && heightAbove < m_maxZDistanceToTargetHead)
        {
            m_chosenExecution = index;
            furyAttack.m_usingWeapon = weapon;
            best = yawDiff;
        }
    }
    if (m_chosenExecution < 0)
    {
        UE_LOG(LogQWeapon, Log, "UQTrait_FuryExecution::FindAlignedAttack: No good attack found!");
        return nullptr;
    }
    UE_LOG(LogQWeapon, Log, "UQTrait_FuryExecution::FindAlignedAttack: best attack found: %s (yawDiff %.02f)!",
           *m_furyAttacks[m_chosenExecution].m_alignedAttackName.ToString(), best);
    // Points into m_furyAttacks, so it holds only as long as that array is not changed.
    return &m_furyAttacks[m_chosenExecution];
}

// ---- lifecycle --------------------------------------------------------------------------------------

void UQTrait_FuryExecution::ActivatedTrait()
{
    Super::ActivatedTrait();
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
    // StartExecution alone sets this to 1, so until an attack has been accepted TickComponent does
    // nothing.
    m_executionState = 0;
    m_equippedExecutionWeapon = false;
    m_currentTarget = nullptr;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    if (!m_hasSavedStaminaSprint)
    {
        // Saved once per run, as a second call would read the cost already zeroed.
        m_savedUsedStaminaSprint = UQTrait_FuryAttackChain::SuspendSprintStamina(pawn);
        m_hasSavedStaminaSprint = true;
    }
    if (pawn->m_canCrouch) pawn->ApplyCanCrouch();
    // Comes before the authority check so that the owning client restricts its controls as well.
    // Machines that hold no player controller for the pawn skip it.
    if (AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController()))
        for (EQPlayerControlRestriction restriction : ExecutionRestrictions) controller->SetSingleControlRestriction(restriction, RestrictionID);
    // A client's part of the start ends here; target and attack are chosen on the server alone.
    if (!pawn->HasAuthority()) return;
    UQTrait_FuryAttackChain::PayFuryStartOnServer(pawn);
    // the server finds the target itself, whatever a record said
    m_currentTarget = FindTarget();
    FQS_FuryExecution* execution = m_currentTarget && m_chosenExecution >= 0 ? &m_furyAttacks[m_chosenExecution] : nullptr;
    // Without a target or an accepted attack the trait ends within its own start.
    // FinishTraitInternal then lifts the restrictions and returns the sprint cost, which is why
    // both are set up before this point.
    if (!execution || !StartExecution(*execution)) FinishTrait();
}

bool UQTrait_FuryExecution::StartExecution(FQS_FuryExecution& execution)
{
    AQPawn* pawn = GetTraitPawn();
    // FindAlignedAttack has normally noted the weapon in the entry; the main hand is the fallback.
    AQWeapon* weapon = execution.m_usingWeapon ? execution.m_usingWeapon : pawn->GetActiveWeapon(QIST_MainHand);
    if (!weapon) return false;
    if (weapon->GetCurrentItemEquipState() != IES_Activated)
    {
        AQInventory* inventory = pawn->GetInventory();
        // The flag records only a switch that succeeded, so the finish knows whether there is one
        // to undo. A failed switch does not end the start: the attack request below decides.
        if (inventory && inventory->SetActiveItem(weapon->GetInventoryItem(), -1, false, true)) m_equippedExecutionWeapon = true;
    }
    // On a refusal the state stays 0 but the weapon may already be switched; the caller's
    // FinishTrait puts it back.
    if (!pawn->DoAlignedAttackForWeapon(execution.m_alignedAttackName, m_currentTarget, weapon)) return false;
    UQTrait_FuryAttackChain::KeepSprinting(pawn);
    m_executionState = 1;
    return true;
}

void UQTrait_FuryExecution::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    if (!IsTraitRunning() || m_executionState != 1) return;
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    const UQTrait* attacker = pawn->m_traitAlignedAttackAttackerName.IsNone() ? nullptr : pawn->GetTraitByName(pawn->m_traitAlignedAttackAttackerName);
    // There is no waiting time as in the chain: the attack was asked for on the server itself, so
    // the first tick that finds the attacker trait not running ends the execution.
    if (attacker && attacker->IsTraitRunning())
    {
        UQTrait_FuryAttackChain::KeepSprinting(pawn);
        return;
    }
    if (!pawn->HasAuthority()) return;
    UQTrait_FuryAttackChain::StopSprintingUnlessToggled(pawn);
    FinishTrait();
}

void UQTrait_FuryExecution::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    AQPawn* pawn = GetTraitPawn();
    // Tests the state before it is reset below, and stops the sprint before its cost is restored.
    // An execution that never started an attack leaves sprinting alone.
    if (m_executionState == 1) UQTrait_FuryAttackChain::StopSprintingUnlessToggled(pawn);
    if (m_hasSavedStaminaSprint)
    {
        UQTrait_FuryAttackChain::RestoreSprintStamina(pawn, m_savedUsedStaminaSprint);
        m_hasSavedStaminaSprint = false;
    }
    // Only a switch made by this trait is undone; a weapon that was already active stays.
    if (AQInventory* inventory = m_equippedExecutionWeapon && pawn ? pawn->GetInventory() : nullptr) inventory->RestoreCurrentActivatedEquipSlot();
    // Cleared by the id they were set under, so restrictions held under other ids are not touched.
    // A pawn that has no player controller by now skips this.
    if (AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr) controller->ClearControlRestrictions(RestrictionID);
    m_equippedExecutionWeapon = false;
    m_executionState = 0;
}

void UQTrait_FuryExecution::OnReachedTarget()
{
    Super::OnReachedTarget();
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
}

void UQTrait_FuryExecution::OnTimeout(float distanceOnTimeout)
{
    Super::OnTimeout(distanceOnTimeout);
    m_reachTargetLocation = false;
    m_reachTargetRotation = false;
}

bool UQTrait_FuryExecution::HandleFireInput(bool& r_stopInput)
{
    r_stopInput = false;
    if (!IsTraitRunning()) return false;
    // The press is swallowed without being remembered, as one run plays a single execution and has
    // no next attack to buffer for.
    r_stopInput = true;
    return true;
}

// ---- the server's checks of client records ----------------------------------------------------------

bool UQTrait_FuryExecution::AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data)
{
    static const char* const Call = "ServerOnActivatedTrait";
    if (!data.m_createdOnClient) return RefuseClientRecord(caller, Call, "fury execution asked by a player who does not control the pawn");
    // A client's record may name neither an actor nor an object; either one is refused before fury
    // mode and rage are looked at.
    if (data.m_actorParam1 || data.m_objectParam1)
        return RefuseClientRecord(caller, Call, FString::Printf("fury execution naming %s; the server finds the target itself",
                                                        data.m_actorParam1 ? *data.m_actorParam1->GetName() : *data.m_objectParam1->GetName()));
    // The same condition as for the attack chain, including the allowance for an attack already
    // paid ahead.
    const FString reason = UQTrait_FuryAttackChain::WhyFuryStartRefused(GetTraitPawn());
    return reason.IsEmpty() || RefuseClientRecord(caller, Call, FString::Printf("fury execution refused: %s", *reason));
}
