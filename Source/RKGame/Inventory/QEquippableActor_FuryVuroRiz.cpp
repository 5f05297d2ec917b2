/*
 * Runs an aimed fury shot in stages. Tick picks a target for the local player; the fire input asks
 * for the magic weapon and starts the aim-assist trait, and once the trait reports the target
 * reached, the weapon fires one shot. With the multi-shot feat, that shot's report fans out extra
 * traces: the client sends its lines for show, while the server checks them, traces a fan of its
 * own for the damage and passes the lines on. m_deadEyeState tells whether the aim holds the
 * controls, and EndFury is the way out when a step of the aim fails.
 */
#include "Inventory/QEquippableActor_FuryVuroRiz.h"

#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerControlRestrictions.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Trait/QTrait_AimAssistRanged.h"
#include "Trait/QTrait_FuryAttackChain.h"
#include "Weapons/Components/QWeaponComponentShootingInstant.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(AQEquippableActor_FuryVuroRiz, "/Script/RKGame", CLASS_Config)

const FName AQEquippableActor_FuryVuroRiz::FuryRestrictionsName("vuroRizFuryRestrictions");

namespace
{
// What the dead-eye holds back while it aims.
constexpr EQPlayerControlRestriction DeadEyeRestrictions[] = {QCR_Jump, QCR_Sprint, QCR_Crouch, QCR_Aim, QCR_Reload, QCR_IngameMenu, QCR_CarryObject};
// Both limits are compared with squared lengths: 1e-8 stands for a length of 1e-4, and 1e-12 for
// one of 1e-6.
constexpr float DeadEyeDirectionEpsilonSquared = 1e-8f;
constexpr float DeadEyeAxisEpsilonSquared = 1e-12f;

// The name used in refusal messages: the player's, else the pawn's, else None.
FString DeadEyePlayerName(const AQPawn* pawn)
{
    const APlayerState* state = pawn ? pawn->PlayerState : nullptr;
    return state ? state->GetHumanReadableName() : (pawn ? pawn->GetName() : FString("None"));
}
}  // namespace

AQEquippableActor_FuryVuroRiz::AQEquippableActor_FuryVuroRiz(const FObjectInitializer& init) : Super(init)
{
    // Lets the actor tick at all; OnItemEquipStateChanged switches it on for a locally controlled
    // pawn only.
    PrimaryActorTick.bCanEverTick = true;
}

void AQEquippableActor_FuryVuroRiz::DeclareReflection(FClassBuilder& c)
{
    using T = AQEquippableActor_FuryVuroRiz;
    // Among the properties below, m_multiShotAimTolerance is the one marked as read from config.
    c.Config("Weapon");
    c.Property("m_multiShotFeatName", &T::m_multiShotFeatName, CPF_Edit);
    c.Property("m_numMultiShotProjectiles", &T::m_numMultiShotProjectiles, CPF_Edit);
    c.Property("m_maxMultiShotArc", &T::m_maxMultiShotArc, CPF_Edit);
    c.Property("m_currentTarget", &T::m_currentTarget, CPF_Transient);
    c.Property("m_magicWeapon", &T::m_magicWeapon, CPF_Transient);
    c.Property("m_reequipWeaponTimer", &T::m_reequipWeaponTimer, CPF_Edit);
    c.Property("m_magicWeaponBP", &T::m_magicWeaponBP, CPF_Edit);
    c.Property("m_aimAssistTrait", &T::m_aimAssistTrait, CPF_Transient);
    c.Property("m_featToAddDuringAttack", &T::m_featToAddDuringAttack, CPF_Edit);
    c.Property("m_multiShotAimTolerance", &T::m_multiShotAimTolerance, CPF_Config);
    c.Function("EndFury", &T::EndFury, FUNC_BlueprintCallable);
    c.Function("GetMagicWeapon", &T::GetMagicWeapon, FUNC_BlueprintCallable);
    c.ScriptEvent("DisplayTargetOnPawn");
    c.ScriptEvent("OnMultiShot");
}

// ---------------------------------------------------------------------------------------------
// fury answers

bool AQEquippableActor_FuryVuroRiz::IsFuryAttackPossible() const
{
    if (m_deadEyeState == EQDeadEyeState::Aiming || !m_aimAssistTrait) return false;
    // Tick picks the target, and only where the pawn is locally controlled. On the server's copy
    // of a remote player's item it therefore stays null, the answer is no, and StartFireInternal
    // runs nothing but the base call.
    if (!m_currentTarget || m_currentTarget->IsDead()) return false;
    // The cast is needed because GetMagicWeapon stores what it finds; asking this question can
    // fill m_magicWeapon and m_aimAssistTrait.
    return const_cast<AQEquippableActor_FuryVuroRiz*>(this)->GetMagicWeapon() != nullptr;
}

bool AQEquippableActor_FuryVuroRiz::IsFuryAttackOccurring() const
{
    return m_deadEyeState != EQDeadEyeState::Idle;
}

// ---------------------------------------------------------------------------------------------
// look-ups

UQTrait_AimAssistRanged* AQEquippableActor_FuryVuroRiz::FindAimAssistTrait() const
{
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(GetQPawn());
    return player ? Cast<UQTrait_AimAssistRanged>(player->GetTraitByName(player->m_traitRangedAimAssistName)) : nullptr;
}

UQInventoryItem_Equippable* AQEquippableActor_FuryVuroRiz::GetMagicWeapon()
{
    if (m_magicWeapon) return m_magicWeapon;
    const AQPawn* pawn = GetQPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory)
    {
        UE_LOG(LogQWeapon, Error, "AQEquippableActor::GetMagicWeapon: no pawn or inventory");
        return nullptr;
    }
    // The trait is looked up along with the weapon. If it is missing, the weapon is still
    // returned, but IsFuryAttackPossible answers no.
    m_aimAssistTrait = FindAimAssistTrait();
    if (!m_aimAssistTrait) UE_LOG(LogQWeapon, Error, "AQEquippableActor_FuryVuroRiz::GetMagicWeapon: No aim assit trait!");
    // An unset class, an item not held and an item that is no weapon all give null. Null does not
    // count as cached, so the next call searches again.
    m_magicWeapon = Cast<UQInventoryItem_Weapon>(m_magicWeaponBP.Get() ? inventory->GetInventoryItemByClass(m_magicWeaponBP.Get()) : nullptr);
    return m_magicWeapon;
}

// Reads the stored item and never searches, so GetMagicWeapon must have succeeded first; until
// then this gives null.
AQWeapon* AQEquippableActor_FuryVuroRiz::GetMagicWeaponActor() const
{
    return m_magicWeapon ? Cast<AQWeapon>(m_magicWeapon->GetItemActor()) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void AQEquippableActor_FuryVuroRiz::OnItemEquipStateChanged(EQItemEquipState state)
{
    Super::OnItemEquipStateChanged(state);
    if (state == IES_Deactivated)
    {
        SetActorTickEnabled(false);
        m_aimAssistTrait = nullptr;
        return;
    }
    if (state != IES_Activated) return;
    AQPawn* pawn = GetQPawn();
    if (!pawn) return;
    if (pawn->IsLocallyControlled()) SetActorTickEnabled(true);
    // A pawn can be there before its inventory, and then the look-up would only log an error;
    // OnInventorySet repeats it once the inventory arrives. The unique binding keeps repeated
    // draws from adding a second call.
    if (pawn->GetInventory())
        GetMagicWeapon();
    else
        pawn->OnInventorySet.AddUniqueDynamic(this, &AQEquippableActor_FuryVuroRiz::OnInventorySet);
}

void AQEquippableActor_FuryVuroRiz::OnInventorySet()
{
    GetMagicWeapon();
}

void AQEquippableActor_FuryVuroRiz::Tick(float deltaSeconds)
{
    Super::Tick(deltaSeconds);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetQPawn());
    if (!m_aimAssistTrait || !pawn || !pawn->m_rageComponent) return;
    // While aiming, the target stays fixed: the trait was started with it, and choosing anew could
    // swap it in the middle of the turn.
    if (!pawn->IsLocallyControlled() || m_deadEyeState == EQDeadEyeState::Aiming) return;
    // Cleared on every tick, so a target does not outlive the moment in which an attack could
    // start; the display below is then told null as well.
    m_currentTarget = nullptr;
    if (pawn->m_rageComponent->CanActivateFuryAttack(false) && m_magicWeapon)
        m_currentTarget = m_aimAssistTrait->FindBestTarget(true, GetMagicWeaponActor());
    DisplayTargetOnPawn(m_currentTarget);
}

// ---------------------------------------------------------------------------------------------
// the attack

void AQEquippableActor_FuryVuroRiz::StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed)
{
    if (GetQPawn())
    {
        // Has to come before IsFuryAttackPossible, which gives up on a null m_aimAssistTrait
        // before it would reach its own GetMagicWeapon call.
        if (!m_magicWeapon) GetMagicWeapon();
        if (IsFuryAttackPossible()) BeginAttack();
    }
    // the script event (the fury base's trait start is for fury items without code of their own)
    AQEquippableActor::StartFireInternal(fireType, numShots, randomSeed);
}

void AQEquippableActor_FuryVuroRiz::BeginAttack()
{
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetQPawn());
    if (!pawn || !pawn->GetInventory() || !pawn->m_rageComponent) return;
    if (!m_featToAddDuringAttack.IsNone() && pawn->m_featsComponent) pawn->m_featsComponent->AddFeat(m_featToAddDuringAttack);
    DisplayTargetOnPawn(nullptr);
    // Asked for before the aim starts, so that the weapon is being drawn while the view turns. The
    // flag keeps a request already made from being sent again.
    if (!m_magicWeaponRequested) RequestMagicWeapon();
    BeginAiming();
    // BeginAiming may have ended the attack already. The handler is bound even then, and ignores
    // the change as long as the state is Idle.
    pawn->m_rageComponent->OnFuryModeActiveChanged.AddUniqueDynamic(this, &AQEquippableActor_FuryVuroRiz::OnFuryStateChanged);
}

void AQEquippableActor_FuryVuroRiz::RequestMagicWeapon()
{
    const AQPawn* pawn = GetQPawn();
    AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    if (!inventory || !m_magicWeapon) return;
    inventory->SetActiveItem(m_magicWeapon, -1, false, !inventory->HasAuthority());
    m_magicWeaponRequested = true;
    const UWorld* world = GetWorld();
    // The start of the wait that OnAimAssistFinished limits with MagicWeaponWaitSeconds.
    m_magicWeaponRequestTime = world ? world->GetTimeSeconds() : 0.0f;
}

void AQEquippableActor_FuryVuroRiz::BeginAiming()
{
    if (!GetQPawn()) return;
    if (!m_aimAssistTrait || !m_magicWeapon)
    {
        EndFury();
        return;
    }
    // A refusal goes through EndFury rather than a plain return, because the magic weapon may
    // already have been requested and the former equipment has to come back.
    if (!m_aimAssistTrait->BeginAimAssist(GetMagicWeaponActor(), true, m_currentTarget))
    {
        EndFury();
        return;
    }
    SetDeadEyeState(EQDeadEyeState::Aiming);
    m_aimAssistTrait->OnAimAssistTargetReached.AddUniqueDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistFinished);
    // a trait that ends before the view reached the head (target dead, view turned away) ends the
    // attack: otherwise it would hold the controls, and fury mode, for ever
    m_aimAssistTrait->TraitFinished.AddUniqueDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistTraitFinished);
}

void AQEquippableActor_FuryVuroRiz::OnAimAssistFinished()
{
    // A report that arrives after the attack ended must not fire. When the weapon is not ready,
    // this method leaves the state and the bindings as they are, so a further report from the
    // trait tries again.
    if (m_deadEyeState == EQDeadEyeState::Idle) return;
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(GetQPawn());
    UQRageComponent* rage = pawn ? pawn->m_rageComponent : nullptr;
    if (!rage)
    {
        EndFury();
        return;
    }
    // Fury mode is switched on only now, with the view on the target; an aim broken off earlier
    // has not started it here.
    if (!rage->IsFuryModeActive() && !rage->TryActivateFuryMode())
    {
        EndFury();
        return;
    }
    if (!m_magicWeapon)
    {
        EndFury();
        return;
    }
    AQWeapon* weapon = GetMagicWeaponActor();
    const AQInventory* inventory = pawn->GetInventory();
    // Being the active item is not enough: the weapon actor must also have finished its draw, or
    // the shot would be asked of a weapon still on its way up.
    if (weapon && inventory && inventory->GetActiveItem(QIST_MainHand) == m_magicWeapon && weapon->GetCurrentItemEquipState() == IES_Activated)
    {
        FireMagicWeapon(weapon);
        return;
    }
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    // Still waiting is the case that falls through both branches: asked for at 20.0, nothing
    // happens until the time passes 20.0 plus MagicWeaponWaitSeconds, and then the attack is given
    // up.
    if (m_magicWeaponRequested && now - m_magicWeaponRequestTime > MagicWeaponWaitSeconds)
        EndFury();
    else if (!m_magicWeaponRequested)
        RequestMagicWeapon();
}

void AQEquippableActor_FuryVuroRiz::OnAimAssistTraitFinished()
{
    // Outside the aim, the end of the trait says nothing about this attack.
    if (m_deadEyeState != EQDeadEyeState::Aiming) return;
    EndFury();
}

void AQEquippableActor_FuryVuroRiz::FireMagicWeapon(AQWeapon* weapon)
{
    UQWeaponComponentShooting* shooting = weapon->GetActiveShootingComponent();
    UQWeaponComponentShootingInstant* instant = Cast<UQWeaponComponentShootingInstant>(shooting);
    // Bound before BeginShooting, since a shot fired inside that call would otherwise go
    // unreported. A valid handle means that an earlier binding is still waiting, and a second one
    // would fan the shot out twice.
    if (instant && !m_shotsFiredHandle.IsValid())
    {
        m_shotsFiredHandle = instant->OnShotsFired.AddUObject(this, &AQEquippableActor_FuryVuroRiz::OnShotsFired);
        m_emptyShotsFiredHandle = instant->OnEmptyShotsFired.AddUObject(this, &AQEquippableActor_FuryVuroRiz::OnEmptyShotsFired);
        m_shotsFiredSource = instant;
    }
    if (shooting) shooting->BeginShooting(FMath::Rand(), 1, QFT_Primary);
    // a start the weapon did not take (refire not ready) brings no shot: the weapon's next own shot
    // must not fan out
    if (instant && !instant->IsShooting()) ForgetShotsFired();
    // The target is spent with the shot; Tick chooses the next one.
    m_currentTarget = nullptr;
    if (m_aimAssistTrait)
    {
        // Both handlers go before the trait is finished. The state is still Aiming here, so a
        // TraitFinished event would run EndFury and take the magic weapon out of the hand right
        // after it was told to shoot.
        m_aimAssistTrait->OnAimAssistTargetReached.RemoveDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistFinished);
        m_aimAssistTrait->TraitFinished.RemoveDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistTraitFinished);
        m_aimAssistTrait->FinishTraitIfRunning();
    }
    SetDeadEyeState(EQDeadEyeState::Idle);
}

void AQEquippableActor_FuryVuroRiz::ForgetShotsFired()
{
    // The component is held weakly. If it is gone, its delegates went with it, and only the
    // handles here need resetting.
    if (UQWeaponComponentShootingInstant* shooting = m_shotsFiredSource.Get())
    {
        if (m_shotsFiredHandle.IsValid()) shooting->OnShotsFired.Remove(m_shotsFiredHandle);
        if (m_emptyShotsFiredHandle.IsValid()) shooting->OnEmptyShotsFired.Remove(m_emptyShotsFiredHandle);
    }
    m_shotsFiredHandle.Reset();
    m_emptyShotsFiredHandle.Reset();
    m_shotsFiredSource = nullptr;
}

void AQEquippableActor_FuryVuroRiz::OnEmptyShotsFired(int16 numberOfShots)
{
    // the magazine was empty: this shot is over without a fan
    ForgetShotsFired();
}

void AQEquippableActor_FuryVuroRiz::OnShotsFired(int16 numberOfShots)
{
    // Read first, because ForgetShotsFired clears the pointer. Forgetting at the first report ties
    // the fan to this one shot, so later shots of the same weapon stay single.
    UQWeaponComponentShootingInstant* shooting = m_shotsFiredSource.Get();
    ForgetShotsFired();
    const AQPawn* pawn = GetQPawn();
    if (!shooting || !pawn || !pawn->m_featsComponent || m_multiShotFeatName.IsNone() || !pawn->m_featsComponent->HasFeat(m_multiShotFeatName)) return;
    FVector start, end;
    if (shooting->FireShot(start, end)) RunMultiShot(shooting, start, end);
}

void AQEquippableActor_FuryVuroRiz::OnFuryStateChanged(bool isActive)
{
    // Fury mode can run out while the view is still turning; the controls must not stay held for a
    // shot that may no longer come.
    if (!isActive && m_deadEyeState != EQDeadEyeState::Idle) EndFury();
}

// Can be called from script in any state. Each part checks for itself what there is to undo, so a
// second call finds the trait unbound and the state already Idle.
void AQEquippableActor_FuryVuroRiz::EndFury()
{
    AQPawn* pawn = GetQPawn();
    if (AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr)
    {
        inventory->RestoreCurrentActivatedEquipSlot();
        // Lets the next attack ask for the magic weapon again, now that it has been put away.
        m_magicWeaponRequested = false;
        if (!m_featToAddDuringAttack.IsNone() && pawn->m_featsComponent) pawn->m_featsComponent->RemoveFeat(m_featToAddDuringAttack);
    }
    if (m_aimAssistTrait)
    {
        // Unbound before CancelTrait, or the trait's end would call back into this method while
        // the state is still Aiming.
        m_aimAssistTrait->OnAimAssistTargetReached.RemoveDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistFinished);
        m_aimAssistTrait->TraitFinished.RemoveDynamic(this, &AQEquippableActor_FuryVuroRiz::OnAimAssistTraitFinished);
        if (m_aimAssistTrait->IsTraitRunning()) m_aimAssistTrait->CancelTrait();
    }
    SetDeadEyeState(EQDeadEyeState::Idle);
}

void AQEquippableActor_FuryVuroRiz::SetDeadEyeState(EQDeadEyeState state)
{
    // Staying in the same state does nothing, so the restrictions are set once per aim. The state
    // itself changes even without a player controller; only the restrictions need one.
    if (state == m_deadEyeState) return;
    m_deadEyeState = state;
    const AQPawn* pawn = GetQPawn();
    AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr;
    if (!controller) return;
    if (state == EQDeadEyeState::Aiming)
    {
        for (EQPlayerControlRestriction restriction : DeadEyeRestrictions) controller->SetSingleControlRestriction(restriction, FuryRestrictionsName);
    }
    else
    {
        // Lifts everything set under this name at once, so DeadEyeRestrictions can change without
        // a matching list here.
        controller->ClearControlRestrictions(FuryRestrictionsName);
    }
}

// ---------------------------------------------------------------------------------------------
// the multi-shot

void AQEquippableActor_FuryVuroRiz::ComputeMultiShotEnds(const FVector& start, const FVector& end, int32 numSideTraces, float maxArcDegrees,
                                                         TArray<FVector>& r_ends)
{
    r_ends.Reset();
    // Leaves r_ends empty, and RunMultiShot then sends nothing.
    if (numSideTraces < 1 || !FMath::IsFinite(maxArcDegrees)) return;
    FVector direction = end - start;
    // Measured before the direction is normalised, since each side trace is made as long as the
    // shot itself.
    const float length = direction.Size();
    if (direction.SizeSquared() > DeadEyeDirectionEpsilonSquared) direction = direction.GetSafeNormal();
    const FVector up(0.0f, 0.0f, 1.0f);
    // Gives the axis that is square to the shot within its vertical plane, so the fan opens
    // sideways. A level shot along (1,0,0) gives (0,0,1). A shot straight up, (0,0,1), gives zero
    // here and (0,1,0) from the fallback below, so that fan opens in the X-Z plane.
    FVector axis = FVector::CrossProduct(FVector::CrossProduct(direction, up), direction);
    // straight up or down there is no vertical plane through the shot: fan about the world's X axis
    if (axis.SizeSquared() < DeadEyeAxisEpsilonSquared) axis = FVector::CrossProduct(direction, FVector(1.0f, 0.0f, 0.0f));
    axis = axis.GetSafeNormal();
    // An arc of 30 degrees with 3 side traces gives a step of 10: ends at 10, 20 and 30 degrees to
    // either side, 6 in all. The middle line is left out, as the shot itself covers it. The arc is
    // thus the reach to one side, not the full width.
    const float step = maxArcDegrees / static_cast<float>(numSideTraces);
    for (int32 i = 1; i <= numSideTraces; ++i)
    {
        const float angle = step * static_cast<float>(i);
        r_ends.Add(start + direction.RotateAngleAxis(angle, axis) * length);
        r_ends.Add(start + direction.RotateAngleAxis(-angle, axis) * length);
    }
}

void AQEquippableActor_FuryVuroRiz::RunMultiShot(UQWeaponComponentShootingInstant* shooting, const FVector& start, const FVector& end)
{
    TArray<FVector> ends;
    ComputeMultiShotEnds(start, end, m_numMultiShotProjectiles, m_maxMultiShotArc, ends);
    const AActor* weapon = shooting->GetOwner();
    const bool authority = weapon && weapon->HasAuthority();
    // Taken by reference: each end is pulled back to where its trace hit, so the lines shown and
    // sent stop at the obstacle.
    for (FVector& traceEnd : ends)
    {
        if (authority)
        {
            // the server's own shot (a listen server's player): its hits are handled here
            FVector hitLocation;
            if (shooting->PerformWeaponTraceInner(start, traceEnd, hitLocation)) traceEnd = hitLocation;
            continue;
        }
        // a client only looks where its fan ends; the server traces it again and deals the damage
        TArray<FHitResult> hits;
        shooting->WeaponTraceSingle(hits, start, traceEnd);
        // A trace that hit nothing keeps its full length.
        if (hits.Num() > 0) traceEnd = hits.Last().Location;
    }
    if (ends.Num() == 0) return;
    ServerOnMultiShot(start, ends);
    // A client shows its fan at once instead of waiting for the server. With authority,
    // ServerOnMultiShot plays it, and playing it here too would double the lines.
    if (!HasAuthority()) PlayMultiShot(start, ends);
}

void AQEquippableActor_FuryVuroRiz::PlayMultiShot(const FVector& traceStart, const TArray<FVector>& traceEnds)
{
    for (const FVector& traceEnd : traceEnds) OnMultiShot(traceStart, traceEnd);
}

bool AQEquippableActor_FuryVuroRiz::ServerOnMultiShot_Validate(FVector traceStart, TArray<FVector> traceEnds)
{
    return true;
}

void AQEquippableActor_FuryVuroRiz::ServerOnMultiShot_Implementation(FVector traceStart, TArray<FVector> traceEnds)
{
    static const char* const Call = "ServerOnMultiShot";
    const AQPawn* pawn = GetQPawn();
    // a remote player's fan is checked and traced here; the server's own player traced it already
    if (!pawn || !pawn->IsLocallyControlled())
    {
        if (!CheckClientCallOwner(Call)) return;
        FString reason;
        if (!CheckClientMultiShot(traceStart, traceEnds, reason))
        {
            // A refused call deals no damage and is not passed on to the other players.
            RefuseClientCall(Call, FString::Printf("%s: %s", *DeadEyePlayerName(pawn), *reason));
            return;
        }
        // CheckClientMultiShot has just found the weapon and its instant shooting component, so
        // the chain needs no null test.
        TraceMultiShotOnServer(Cast<UQWeaponComponentShootingInstant>(GetMagicWeaponActor()->GetActiveShootingComponent()));
    }
    const UWorld* world = GetWorld();
    // A dedicated server has no one to show the lines to; a listen server plays them for its own
    // player.
    if (world && world->GetNetMode() != NM_DedicatedServer) PlayMultiShot(traceStart, traceEnds);
    MulticastOnMultiShot(traceStart, traceEnds);
}

// Stops at the first test that fails and puts the cause in r_reason. Passing has a side effect: it
// marks the shot as used, so call this once per fan. A refusal leaves the shot open for another
// call.
bool AQEquippableActor_FuryVuroRiz::CheckClientMultiShot(const FVector& traceStart, const TArray<FVector>& traceEnds, FString& r_reason)
{
    const AQPawn* pawn = GetQPawn();
    if (m_currentEquipState == IES_Deactivated)
    {
        r_reason = FString::Printf("item %s is not drawn", *GetName());
        return false;
    }
    if (const FString fury = UQTrait_FuryAttackChain::WhyFuryStartRefused(pawn); !fury.IsEmpty())
    {
        r_reason = fury;
        return false;
    }
    if (m_multiShotFeatName.IsNone() || !pawn->m_featsComponent || !pawn->m_featsComponent->HasFeat(m_multiShotFeatName))
    {
        r_reason = FString::Printf("the pawn lacks the multi-shot feat %s", *m_multiShotFeatName.ToString());
        return false;
    }
    // ComputeMultiShotEnds adds two ends per step, so a setting of 3 allows 1 to 6. Fewer is
    // accepted; a setting of 0 or below refuses every fan.
    const int32 maxEnds = 2 * FMath::Max(0, m_numMultiShotProjectiles);
    if (traceEnds.Num() < 1 || traceEnds.Num() > maxEnds)
    {
        r_reason = FString::Printf("%d trace ends (1 to %d)", traceEnds.Num(), maxEnds);
        return false;
    }
    // Has to come before the distance and angle tests: a comparison with NaN is false, so such a
    // value would slip past each "greater than" below.
    if (traceStart.ContainsNaN() || traceEnds.ContainsByPredicate([](const FVector& end) { return end.ContainsNaN(); }))
    {
        r_reason = "numbers that are not finite";
        return false;
    }
    // Called before GetMagicWeaponActor, which only reads the item that this call stores.
    UQInventoryItem_Equippable* magicWeapon = GetMagicWeapon();
    AQWeapon* weapon = GetMagicWeaponActor();
    const AQInventory* inventory = pawn->GetInventory();
    UQWeaponComponentShootingInstant* shooting = weapon ? Cast<UQWeaponComponentShootingInstant>(weapon->GetActiveShootingComponent()) : nullptr;
    if (!magicWeapon || !shooting || !inventory || inventory->GetActiveItem(QIST_MainHand) != magicWeapon)
    {
        r_reason = "the magic weapon is not in hand";
        return false;
    }
    // one fan per shot of the magic weapon the server took, while that shot is fresh
    const UWorld* world = GetWorld();
    const float now = world ? world->GetTimeSeconds() : 0.0f;
    const float shotTime = shooting->GetServerLastShotTime();
    // A tolerance that is negative or not finite counts as 0, rather than making the age test
    // below meaningless.
    const float latency = FMath::IsFinite(shooting->m_shotLatencyTolerance) ? FMath::Max(0.0f, shooting->m_shotLatencyTolerance) : 0.0f;
    // With a shot at 50.0 and a tolerance of 0.25, a call at 50.2 passes and one at 50.3 is too
    // late. A second call for the shot at 50.0 fails as well, since its time equals the one
    // recorded at the end of this method.
    if (shotTime < 0.0f || now - shotTime > latency || shotTime == m_serverLastMultiShotShotTime)
    {
        r_reason = "no shot of the magic weapon for it";
        return false;
    }
    FVector origin = pawn->GetActorLocation();
    FRotator aim;
    weapon->GetShotOriginAndRotation(origin, aim, 0);
    const float tolerance = shooting->GetHitTolerance();
    if (FVector::Dist(origin, traceStart) > tolerance)
    {
        r_reason = FString::Printf("a trace start %.0f units from the shooter's shot origin", FVector::Dist(origin, traceStart));
        return false;
    }
    // The tolerance is added because the line is measured from the client's start, which may
    // itself lie that far from the origin found here.
    const float reach = shooting->GetAdjustedRange() + tolerance;
    // The fan is the same on both sides, so the sign of the arc does not matter. An arc of 30 with
    // a tolerance of 5 accepts lines up to 35 degrees off the aim.
    const float arc = FMath::Abs(m_maxMultiShotArc) + FMath::Max(0.0f, m_multiShotAimTolerance);
    const FVector aimDirection = aim.Vector();
    for (const FVector& end : traceEnds)
    {
        const float distance = FVector::Dist(traceStart, end);
        if (distance > reach)
        {
            r_reason = FString::Printf("a trace %.0f units long, beyond the weapon's reach of %.0f", distance, reach);
            return false;
        }
        const FVector direction = (end - traceStart).GetSafeNormal();
        // The clamp matters because rounding can push the product of two unit vectors just past 1,
        // where Acos has no value.
        const float angle = FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(FVector::DotProduct(direction, aimDirection), -1.0f, 1.0f)));
        // An end that lies on the start has no direction; its product of 0 would read as 90
        // degrees, so the angle test leaves it out.
        if (!direction.IsZero() && angle > arc)
        {
            r_reason = FString::Printf("a trace %.0f degrees off the shooter's aim (at most %.0f)", angle, arc);
            return false;
        }
    }
    // Recorded only after all the tests, so a refused fan does not use up the shot.
    m_serverLastMultiShotShotTime = shotTime;
    return true;
}

void AQEquippableActor_FuryVuroRiz::TraceMultiShotOnServer(UQWeaponComponentShootingInstant* shooting)
{
    const AQPawn* pawn = GetQPawn();
    AQWeapon* weapon = GetMagicWeaponActor();
    if (!shooting || !pawn || !weapon) return;
    FVector origin = pawn->GetActorLocation();
    FRotator aim;
    weapon->GetShotOriginAndRotation(origin, aim, 0);
    // the server fans the shot out along its own aim: the client's ends only say where its lines
    // stopped, for the show, so no client can stack or turn the fan's traces
    TArray<FVector> ends;
    // Built at the weapon's full adjusted range, without the tolerance that the client's lines
    // were granted.
    ComputeMultiShotEnds(origin, origin + aim.Vector() * shooting->GetAdjustedRange(), m_numMultiShotProjectiles, m_maxMultiShotArc, ends);
    AController* shooter = pawn->GetController();
    for (const FVector& end : ends)
    {
        TArray<FHitResult> hits;
        shooting->WeaponTraceSingle(hits, origin, end);
        for (const FHitResult& hit : hits)
        {
            const AQPawn* hitPawn = Cast<AQPawn>(hit.GetActor());
            // Skips only pawns that this shooter may not damage. A hit on anything else gives a
            // null hitPawn and is processed like the rest.
            if (hitPawn && !hitPawn->CanBeDamagedBy(shooter)) continue;
            shooting->ProcessStabilityHit(hit, origin);
            shooting->ProcessHit(hit, origin, shooting->GetDamageType());
        }
    }
}

void AQEquippableActor_FuryVuroRiz::MulticastOnMultiShot_Implementation(FVector traceStart, TArray<FVector> traceEnds)
{
    // the server played it in its server call already
    if (HasAuthority()) return;
    const AQPawn* pawn = GetQPawn();
    // The client that ran RunMultiShot has shown its fan already, and gameplay authority over the
    // pawn is what tells it apart here. Without a pawn, the actor's own authority decides.
    const bool tracedHere = pawn ? pawn->HasGameplayAuthority() : HasAuthority();
    if (!tracedHere) PlayMultiShot(traceStart, traceEnds);
}
