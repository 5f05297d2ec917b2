/*
 * Runs a timed effect on a pawn, dealing damage in steps and ending by duration or by the pawn's
 * death. ResolveStartResult turns the requested row name into an index and may refuse the start;
 * OnActivateTrait reads that index, lets the kind take its row, then sets the duration and damage
 * timers and binds to the pawn's death. The damage loop sets its own timer again after each step,
 * and FinishTraitInternal undoes the bindings. The kinds made by the macro add a data row whose
 * priority goes back to UnsetPriority at each finish.
 */
#include "Trait/QTrait_WeaponEffect.h"

#include "Actor/QWeaponEffectFullBodyFXActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "CoreTypes/QDamageType.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GameplayContext/QGameplayNames.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "RPG/QFeatsComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQTrait_WeaponEffect, "/Script/RKGame", CLASS_None)

namespace
{
const FName WeaponEffectDamageBonusAttribute("PawnDamageBonus");

// The pawn an actor stands for: itself, else the first pawn up its owners.
AQPawn* WeaponEffectPawnOf(AActor* actor)
{
    // The search starts with the actor itself: for a projectile owned by a weapon owned by a pawn,
    // the third step finds the pawn. A null actor, or a chain of owners without a pawn, gives
    // null.
    for (AActor* current = actor; current; current = current->GetOwner())
        if (AQPawn* pawn = Cast<AQPawn>(current)) return pawn;
    return nullptr;
}
}  // namespace

UQTrait_WeaponEffect::UQTrait_WeaponEffect(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_WeaponEffect");
    // the server decides effects: the client records it refuses outright
    m_serverOnlyRecords = QSOR_All;
    m_shouldReplicate = true;
    m_initialReplication = true;
    m_endDictatedByServer = true;
    m_runInBackground = true;
    // An effect can be activated again while it runs. That is why ResolveStartResult keeps the
    // random index on a restart and OnActivateTrait checks for an existing death binding before it
    // adds one.
    m_supportsEarlyRestart = true;
}

void UQTrait_WeaponEffect::DeclareReflection(FClassBuilder& c)
{
    // Defaults marks what a designer may set on the class, ReadOnly what the code works out and
    // scripts may only read. The pointers to live objects below are transient, so they are not
    // saved with the trait.
    constexpr EPropertyFlags Defaults = CPF_Edit | CPF_BlueprintVisible;
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_usedQDataTable", &UQTrait_WeaponEffect::m_usedQDataTable, Defaults);
    c.Property("m_dataRowNameList", &UQTrait_WeaponEffect::m_dataRowNameList, ReadOnly);
    c.Property("m_effectInstigator", &UQTrait_WeaponEffect::m_effectInstigator, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_instigatorPawn", &UQTrait_WeaponEffect::m_instigatorPawn, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_damageInterval", &UQTrait_WeaponEffect::m_damageInterval, ReadOnly);
    c.Property("m_effectDataRowName", &UQTrait_WeaponEffect::m_effectDataRowName, ReadOnly);
    c.Property("m_fxActor", &UQTrait_WeaponEffect::m_fxActor, Defaults);
    c.Property("m_spawnedFXActor", &UQTrait_WeaponEffect::m_spawnedFXActor, CPF_BlueprintVisible | CPF_Transient);
    c.Property("m_generateRandomAnimationIndex", &UQTrait_WeaponEffect::m_generateRandomAnimationIndex, Defaults);
    c.Property("m_randomAnimationIndex", &UQTrait_WeaponEffect::m_randomAnimationIndex, ReadOnly);
    c.Property("m_autoFinishAfterWeaponEffectDuration", &UQTrait_WeaponEffect::m_autoFinishAfterWeaponEffectDuration, Defaults);
    c.Property("m_damageLocationOffset", &UQTrait_WeaponEffect::m_damageLocationOffset, Defaults);
    c.Property("m_weaponEffectDamageType", &UQTrait_WeaponEffect::m_weaponEffectDamageType, Defaults);
    c.Property("m_damageModifierByAttributes", &UQTrait_WeaponEffect::m_damageModifierByAttributes, ReadOnly);
    c.Property("m_durationModifierAttributeName", &UQTrait_WeaponEffect::m_durationModifierAttributeName, Defaults);
    c.Function("CauseWeaponEffectDamage", &UQTrait_WeaponEffect::CauseWeaponEffectDamage, FUNC_BlueprintCallable);
    c.Function("GetModifiedWeaponEffectDuration", &UQTrait_WeaponEffect::GetModifiedWeaponEffectDuration, FUNC_BlueprintCallable);
    c.Function("GetWeaponEffectDataRowNameForIndex", &UQTrait_WeaponEffect::GetWeaponEffectDataRowNameForIndex, FUNC_BlueprintCallable);
    c.Function("WaitForTraitToFinish", &UQTrait_WeaponEffect::WaitForTraitToFinish, FUNC_BlueprintCallable);
    c.Function("OnOtherTraitFinishedInternal", &UQTrait_WeaponEffect::OnOtherTraitFinishedInternal);
    c.Function("WeaponEffectDamageLoop", &UQTrait_WeaponEffect::WeaponEffectDamageLoop);
    c.ScriptEvent("OnWeaponEffectStarted");
    c.ScriptEvent("OnWeaponEffectFinished");
    c.ScriptEvent("OnOtherTraitFinished");
    c.ScriptEvent("StartVisualFX");
    c.ScriptEvent("StopVisualFX");
}

// ---- set-up -------------------------------------------------------------------------------------

void UQTrait_WeaponEffect::InitializeComponent()
{
    Super::InitializeComponent();
    // The position of a name in this list is the index that start records carry. Without a table
    // no names are read here, and an index that is not in the list makes ResolveStartResult refuse
    // the start.
    if (m_usedQDataTable)
        m_usedQDataTable->GetRowNames(m_dataRowNameList);
    else
        UE_LOG(LogQTrait, Error, "trait: %s no data table for weapon effect specified!", *GetName());
    const UWorld* world = GetWorld();
    if (const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
    {
        // a frequency that is no number counts as none: the loop then deals nothing
        if (gameState->m_dotUpdateFrequency > 0.0f && FMath::IsFinite(gameState->m_dotUpdateFrequency))
        {
            // A frequency of 4 updates per second gives an interval of 0.25 s. The finite check
            // above matters for infinity, which passes the test for more than 0 and would give an
            // interval of 0 without the warning.
            m_damageInterval = 1.0f / gameState->m_dotUpdateFrequency;
        }
        else
        {
            m_damageInterval = 0.0f;
            UE_LOG(LogQTrait, Warning, "trait: %s No valid DOT Frequency!", *GetName());
        }
    }
}

void UQTrait_WeaponEffect::EndPlay(EEndPlayReason::Type reason)
{
    // The pawn may outlive this component, so its death event must not keep a binding to it. Both
    // timers are cleared too, since each calls a method of this object.
    UnbindFromPawnDeath();
    if (UWorld* world = GetWorld())
    {
        world->GetTimerManager().ClearTimer(m_durationTimer);
        world->GetTimerManager().ClearTimer(m_damageLoopTimer);
    }
    Super::EndPlay(reason);
}

// ---- starting -----------------------------------------------------------------------------------

bool UQTrait_WeaponEffect::IsRowRefused(const FQWeaponEffectDataTableRow& row, FName rowName) const
{
    // Two separate tests: the mark a row got when it was made or loaded, and its numbers as they
    // are now. True means the row must not be used, and the reason is logged here, so callers need
    // no message of their own.
    if (!row.IsRefused() && row.HasValidNumbers()) return false;
    UE_LOG(LogQTrait, Warning, "trait: %s data row '%s' has a damage or duration that is no finite number of at least 0; not used", *GetName(),
           *rowName.ToString());
    return true;
}

bool UQTrait_WeaponEffect::HasUsableRow(FName rowName) const
{
    return false;
}

// Settles the record before the effect starts. A name found at position 2 becomes m_intParam1 = 2,
// and an unknown name refuses the start. With no name given, an index already in the record is
// used, except -1, which stands for no row at all. Both ways then meet at the same range check, so
// an index that came in from outside is tested like one found here.
bool UQTrait_WeaponEffect::ResolveStartResult(FQS_TraitExecutionData& data)
{
    if (!Super::ResolveStartResult(data)) return false;
    // the row name becomes its index in the list every machine has
    if (!data.m_nameParam1.IsNone())
    {
        const int32 index = m_dataRowNameList.IndexOfByKey(data.m_nameParam1);
        if (index == INDEX_NONE)
        {
            UE_LOG(LogQTrait, Warning, "trait: %s data row entry '%s' does not exist!", *GetName(), *data.m_nameParam1.ToString());
            data.m_intParam1 = -1;
            return false;
        }
        data.m_intParam1 = index;
        // With the name cleared, the record identifies its row by index alone; resolving it a
        // second time would take the index branch and keep the same row.
        data.m_nameParam1 = NAME_None;
    }
    else if (data.m_intParam1 == -1)
    {
        UE_LOG(LogQTrait, Warning, "trait: %s No data row name specified for weapon effect while trying to activate it!", *GetName());
        return false;
    }
    FName rowName;
    if (!GetWeaponEffectDataRowNameForIndex(data.m_intParam1, rowName))
    {
        UE_LOG(LogQTrait, Warning, "trait: %s data row index %d names no row; not started", *GetName(), data.m_intParam1);
        return false;
    }
    // a row the table lost or refused would run an effect of nothing
    if (!HasUsableRow(rowName)) return false;
    if (m_generateRandomAnimationIndex)
    {
        if (m_randomIndexPending)
        {
            // Integer division maps a random number from 0 to 32767 onto 1 to 100: 0 gives 1,
            // 16384 gives 50 + 1 = 51, and 32767 gives 99 + 1 = 100. The result fits in the byte.
            // The pending flag is set again by FinishTraitInternal, so each new effect draws once.
            data.m_byteParam1 = static_cast<uint8>((100 * FMath::Rand()) / 32768 + 1);
            m_randomIndexPending = false;
        }
        else
        {
            // a restart keeps the index of the first activation
            data.m_byteParam1 = static_cast<uint8>(m_randomAnimationIndex);
        }
    }
    return true;
}

void UQTrait_WeaponEffect::OnActivateTrait(FQS_TraitExecutionData& data)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffect_OnActivateTrait);
    Super::OnActivateTrait(data);
    // The index was checked in ResolveStartResult. If it should still name no row, the call leaves
    // m_effectDataRowName unchanged, because the output is written only on success.
    GetWeaponEffectDataRowNameForIndex(data.m_intParam1, m_effectDataRowName);
    if (data.m_actorParam1)
    {
        m_instigatorPawn = WeaponEffectPawnOf(data.m_actorParam1);
        if (m_instigatorPawn && m_instigatorPawn->GetController()) m_effectInstigator = m_instigatorPawn->GetController();
    }
    m_randomAnimationIndex = data.m_byteParam1;
    // Must come before the duration and damage are asked for below: the kinds take their data row
    // in this call, and asking earlier would use the row from before this start. The row name,
    // instigator and animation index are set above it, so a handler can read them.
    OnWeaponEffectStarted();

    UWorld* world = GetWorld();
    if (m_autoFinishAfterWeaponEffectDuration && world)
    {
        const float duration = GetModifiedWeaponEffectDuration();
        if (duration > 0.0f)
        {
            // Using the same handle replaces a timer that is still running, so a restart measures
            // the duration from now and the earlier end no longer fires.
            world->GetTimerManager().SetTimer(m_durationTimer, this, &UQTrait_WeaponEffect::OnDurationElapsed, duration, false);
        }
        else
        {
            // a timer of no length is never set: an effect of no duration ends on the next tick
            world->GetTimerManager().ClearTimer(m_durationTimer);
            FTimerDelegate finish;
            finish.BindUObject(this, &UQTrait_WeaponEffect::OnDurationElapsed);
            world->GetTimerManager().SetTimerForNextTick(std::move(finish));
        }
    }

    // the causer's damage bonus for this effect's damage type
    const UQDamageType* damageType = UQKismetFunctionLibrary::GetDefaultDamageType(m_weaponEffectDamageType.Get());
    UQGameplayAttributeComponent* instigatorAttributes = m_instigatorPawn ? m_instigatorPawn->GetGameplayAttributeComponent() : nullptr;
    // Only an effect that deals damage asks for the bonus. The query starts from 1, so a result of
    // 1.5 means half as much damage again. It is stored once per activation; a bonus the causer
    // gains later does not change an effect already running.
    if (damageType && GetWeaponEffectDamage() > 0.0f && instigatorAttributes)
    {
        QGameplayContextInformation context;
        context.SetNameValue(damageType->m_rpgDamageType, QGameplayNames::DamageType);
        float modifier = 1.0f;
        if (instigatorAttributes->AdjustValueByAttributeQuery(WeaponEffectDamageBonusAttribute, &context, modifier) && FMath::IsFinite(modifier))
            m_damageModifierByAttributes = modifier;
    }

    // The first damage comes one interval after the start, not at once. The timer does not repeat
    // by itself, as WeaponEffectDamageLoop decides after each step whether to go on. It is set
    // after the bonus is known, so the first step already includes it.
    if (world && GetWeaponEffectDamage() > 0.0f)
        world->GetTimerManager().SetTimer(m_damageLoopTimer, this, &UQTrait_WeaponEffect::WeaponEffectDamageLoop, m_damageInterval, false);
    CheckSlothSkill();

    // A restart on the same pawn keeps the binding it has; adding another would call
    // OnTraitPawnDied twice for one death and lose the first handle. For a different pawn the old
    // binding is removed first.
    if (AQPawn* pawn = GetTraitPawn(); pawn && m_boundDeathPawn.Get() != pawn)
    {
        UnbindFromPawnDeath();
        m_pawnDiedHandle = pawn->OnDied.AddUObject(this, &UQTrait_WeaponEffect::OnTraitPawnDied);
        m_boundDeathPawn = pawn;
    }
    ActivatedTrait();
}

// False leaves outName untouched, so a caller must check the result or be content with the value
// it had before.
bool UQTrait_WeaponEffect::GetWeaponEffectDataRowNameForIndex(int32 index, FName& outName) const
{
    if (!m_dataRowNameList.IsValidIndex(index)) return false;
    outName = m_dataRowNameList[index];
    return true;
}

// ---- duration and damage -------------------------------------------------------------------------

float UQTrait_WeaponEffect::GetWeaponEffectDuration() const
{
    // A class that does not supply its own duration gets 0, which with automatic finishing means
    // that the effect ends on the next tick.
    UE_LOG(LogQTrait, Warning, "trait: %s GetWeaponEffectDuration is not overridden in trait!", *GetName());
    return 0.0f;
}

float UQTrait_WeaponEffect::GetWeaponEffectDamage() const
{
    // With 0 damage OnActivateTrait neither asks for the bonus nor starts the damage loop, so such
    // an effect only lasts and ends.
    UE_LOG(LogQTrait, Warning, "trait: %s GetWeaponEffectDamage is not overridden in trait!", *GetName());
    return 0.0f;
}

// The multiplier belongs to the pawn that suffers the effect, unlike the damage bonus, which is
// the causer's. A duration of 8 s with an attribute of 0.5 gives 4 s; 0 is allowed and gives an
// effect without length. Without a pawn, attributes or attribute name, the plain duration is
// returned.
float UQTrait_WeaponEffect::GetModifiedWeaponEffectDuration() const
{
    float multiplier = 1.0f;
    const AQPawn* pawn = GetTraitPawn();
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (attributes && !m_durationModifierAttributeName.IsNone())
    {
        float value = 1.0f;
        // a multiplier that is no number or below 0 would make the effect endless or negative
        if (attributes->QueryAttributeForValue(m_durationModifierAttributeName, nullptr, value) && FMath::IsFinite(value) && value >= 0.0f)
            multiplier = value;
    }
    return GetWeaponEffectDuration() * multiplier;
}

// The duration is worked out afresh and the timer's elapsed time taken from it: 4 s less 1.5 s
// leaves 2.5 s. If the multiplier changes during the effect, this answer moves with it while the
// timer keeps its old length. Without an active duration timer the answer is 0, also for an effect
// that has no automatic end.
float UQTrait_WeaponEffect::GetRemainingWeaponEffectTime() const
{
    const UWorld* world = GetWorld();
    if (!world || !world->GetTimerManager().IsTimerActive(m_durationTimer)) return 0.0f;
    return GetModifiedWeaponEffectDuration() - world->GetTimerManager().GetTimerElapsed(m_durationTimer);
}

void UQTrait_WeaponEffect::WeaponEffectDamageLoop()
{
    // The row's damage counts per second, so each step deals the share of one interval: 12 per
    // second at 0.25 s gives 3. The causer's bonus is applied later, in CauseWeaponEffectDamage;
    // with 1.5 the pawn is dealt 4.5.
    const float damage = GetWeaponEffectDamage() * m_damageInterval;
    // Written as a negated comparison so that a value that is no number stops here as well.
    // Returning before the timer is set again ends the loop.
    if (!(damage > 0.0f)) return;
    CauseWeaponEffectDamage(damage);
    // The damage just dealt can kill the pawn and so finish this trait through OnTraitPawnDied.
    // Without this check the loop would set its timer again after FinishTraitInternal had cleared
    // it.
    if (IsTraitRunning())
        if (UWorld* world = GetWorld())
            world->GetTimerManager().SetTimer(m_damageLoopTimer, this, &UQTrait_WeaponEffect::WeaponEffectDamageLoop, m_damageInterval, false);
}

void UQTrait_WeaponEffect::CauseWeaponEffectDamage(float baseDamage)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffect_CauseWeaponEffectDamage);
    if (!UQKismetFunctionLibrary::GetDefaultDamageType(m_weaponEffectDamageType.Get()))
    {
        UE_LOG(LogQTrait, Warning, "trait: %s no damage type for weapon effect specified!", *GetName());
        return;
    }
    if (!IsRegistered())
    {
        UE_LOG(LogQTrait, Error, "UQTrait_WeaponEffect::CauseWeaponEffectDamage: %s non registered trait wanting to cause shocked damage. !", *GetName());
        return;
    }
    AQPawn* pawn = GetTraitPawn();
    if (!pawn) return;
    FHitResult hit;
    // There was no real impact, so the hit is made up from the pawn's own position plus the
    // offset. The impulse is zero and the pawn is passed as its own damage causer, while the
    // credit goes to m_effectInstigator.
    hit.Location = pawn->GetActorLocation() + m_damageLocationOffset;
    hit.ImpactPoint = hit.Location;
    hit.Actor = pawn;
    UQKismetFunctionLibrary::ApplyPointDamageAndStabilityDamage(pawn, baseDamage * m_damageModifierByAttributes, 0.0f, FVector::ZeroVector, hit,
                                                               m_effectInstigator, pawn, m_weaponEffectDamageType.Get());
}

// Gives the suffering pawn a remote feat that matches the causer's Sloth feat. It needs
// m_instigatorPawn, so OnActivateTrait calls it after setting that. Only authority adds feats, and
// only to a pawn that is alive; both pawns need a feats component.
void UQTrait_WeaponEffect::CheckSlothSkill()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffect_CheckSlothSkill);
    AQPawn* pawn = GetTraitPawn();
    if (!pawn || !pawn->HasAuthority() || !m_instigatorPawn || !(pawn->GetHealth() > 0.0f) || !pawn->m_featsComponent) return;
    const UQFeatsComponent* instigatorFeats = m_instigatorPawn->m_featsComponent;
    if (!instigatorFeats) return;
    static const FName SlothFeats[] = {FName("Sloth_1"), FName("Sloth_2"), FName("Sloth_3")};
    static const FName SlothRemoteFeats[] = {FName("SlothRemote_1"), FName("SlothRemote_2"), FName("SlothRemote_3")};
    for (int32 i = 0; i < 3; ++i)
    {
        // The two name lists are matched by position, so they must keep the same order and length.
        // The first feat found decides and ends the search: a causer with Sloth_2 gives
        // SlothRemote_2, and one call adds at most one feat.
        if (!instigatorFeats->HasFeat(SlothFeats[i])) continue;
        pawn->m_featsComponent->AddFeat(SlothRemoteFeats[i]);
        return;
    }
}

// ---- ending -------------------------------------------------------------------------------------

bool UQTrait_WeaponEffect::HasEffectAuthority() const
{
    // A trait without a pawn has no authority, so neither the duration nor a death ends the effect
    // from here in that case.
    const AQPawn* pawn = GetTraitPawn();
    return pawn && pawn->HasAuthority();
}

void UQTrait_WeaponEffect::OnDurationElapsed()
{
    // FinishTraitInternal does not clear the duration timer, so this can fire after the effect has
    // already ended by another way; the running check makes that call do nothing.
    if (IsTraitRunning() && HasEffectAuthority()) FinishTrait();
}

void UQTrait_WeaponEffect::UnbindFromPawnDeath()
{
    // The pawn is held weakly and may be gone by now; its event went with it, and only the stored
    // values are left to reset. Calling this with nothing bound does no harm, which the several
    // ways of ending rely on.
    if (AQPawn* pawn = m_boundDeathPawn.Get()) pawn->OnDied.Remove(m_pawnDiedHandle);
    m_boundDeathPawn.Reset();
    m_pawnDiedHandle.Reset();
}

void UQTrait_WeaponEffect::OnTraitPawnDied(float actualDamage, AQPawn* killerPawn, const UDamageType* damageType)
{
    UnbindFromPawnDeath();
    const AQPawn* pawn = GetTraitPawn();
    // A pawn without a mesh counts as out of sight, so its effect ends at once where this machine
    // has authority.
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    // an effect on a corpse that stays in sight runs on until its time is up
    if (mesh && mesh->IsVisible()) return;
    if (IsTraitRunning() && HasEffectAuthority()) FinishTrait();
}

// Waits for one trait at a time. Asking for trait B while waiting for A drops A, whose finish is
// then no longer reported. Asking again for the same trait only changes the name, since the unique
// binding is not added twice. A null trait is ignored and leaves an earlier wait in place.
void UQTrait_WeaponEffect::WaitForTraitToFinish(FName nameIdentifier, UQTrait* otherTrait)
{
    if (!otherTrait) return;
    if (m_waitedTrait && m_waitedTrait != otherTrait) m_waitedTrait->TraitFinished.RemoveDynamic(this, &UQTrait_WeaponEffect::OnOtherTraitFinishedInternal);
    m_waitedTraitName = nameIdentifier;
    m_waitedTrait = otherTrait;
    otherTrait->TraitFinished.AddUniqueDynamic(this, &UQTrait_WeaponEffect::OnOtherTraitFinishedInternal);
}

void UQTrait_WeaponEffect::OnOtherTraitFinishedInternal()
{
    if (!m_waitedTrait) return;
    m_waitedTrait->TraitFinished.RemoveDynamic(this, &UQTrait_WeaponEffect::OnOtherTraitFinishedInternal);
    if (!IsTraitRunning()) return;
    m_waitedTrait = nullptr;
    // The name is copied and both fields cleared before the script event. A handler may then call
    // WaitForTraitToFinish itself, and the new wait is not wiped out when the event returns.
    const FName name = m_waitedTraitName;
    m_waitedTraitName = NAME_None;
    OnOtherTraitFinished(name);
}

// The kinds reset the priority of their row before they call this, so OnWeaponEffectFinished
// already finds it unset. That event comes last, after the damage loop, the death binding and the
// wait for another trait are gone, so a handler works with a trait that has let go of everything
// it held here except the duration timer.
void UQTrait_WeaponEffect::FinishTraitInternal()
{
    Super::FinishTraitInternal();
    m_randomIndexPending = true;
    m_waitedTraitName = NAME_None;
    if (m_waitedTrait)
    {
        m_waitedTrait->TraitFinished.RemoveDynamic(this, &UQTrait_WeaponEffect::OnOtherTraitFinishedInternal);
        m_waitedTrait = nullptr;
    }
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_damageLoopTimer);
    UnbindFromPawnDeath();
    OnWeaponEffectFinished();
}

// ---- client records -------------------------------------------------------------------------------

// ---- the kinds ----------------------------------------------------------------------------------

#define DAV_WEAPON_EFFECT_KIND_IMPL(Kind, RowType, RowMember, AlwaysReplace)                                              \
    IMPLEMENT_CLASS(UQTrait_WeaponEffect##Kind, "/Script/RKGame", CLASS_None)                                             \
    UQTrait_WeaponEffect##Kind::UQTrait_WeaponEffect##Kind(const FObjectInitializer& init) : Super(init)                  \
    {                                                                                                                     \
        RowMember.m_priority = UnsetPriority;                                                                             \
    }                                                                                                                     \
    void UQTrait_WeaponEffect##Kind::DeclareReflection(FClassBuilder& c)                                                  \
    {                                                                                                                     \
        c.Property(#RowMember, &UQTrait_WeaponEffect##Kind::RowMember, CPF_BlueprintVisible | CPF_BlueprintReadOnly);     \
        c.Function("SetNewWeaponEffect" #Kind "Data", &UQTrait_WeaponEffect##Kind::SetNewWeaponEffect##Kind##Data,       \
                   FUNC_BlueprintCallable);                                                                               \
    }                                                                                                                     \
    bool UQTrait_WeaponEffect##Kind::GetWeaponEffect##Kind##ByName(FName name, UQDataTable* dataTableToLookUp, RowType& rowOut) \
    {                                                                                                                     \
        return CopyUsableRow(name, dataTableToLookUp, rowOut);                                                            \
    }                                                                                                                     \
    void UQTrait_WeaponEffect##Kind::SetNewWeaponEffect##Kind##Data(const RowType& row)                                   \
    {                                                                                                                     \
        TakeScriptRow(RowMember, row, AlwaysReplace);                                                                     \
    }                                                                                                                     \
    void UQTrait_WeaponEffect##Kind::OnWeaponEffectStarted()                                                              \
    {                                                                                                                     \
        TakeStartRow(RowMember, AlwaysReplace);                                                                           \
        Super::OnWeaponEffectStarted();                                                                                   \
    }                                                                                                                     \
    void UQTrait_WeaponEffect##Kind::FinishTraitInternal()                                                                \
    {                                                                                                                     \
        RowMember.m_priority = UnsetPriority;                                                                             \
        Super::FinishTraitInternal();                                                                                     \
    }

// the explosive charge always takes the newest row and never lasts longer for it
DAV_WEAPON_EFFECT_KIND_IMPL(Explosive, FQWeaponEffectExplosiveDataTableRow, m_weaponEffectExplosiveData, true)
DAV_WEAPON_EFFECT_KIND_IMPL(Fire, FQWeaponEffectFireDataTableRow, m_weaponEffectFireData, false)
DAV_WEAPON_EFFECT_KIND_IMPL(Freeze, FQWeaponEffectFreezeDataTableRow, m_weaponEffectFreezeData, false)
DAV_WEAPON_EFFECT_KIND_IMPL(Pheromones, FQWeaponEffectPheromonesDataTableRow, m_weaponEffectPheromonesData, false)
DAV_WEAPON_EFFECT_KIND_IMPL(Poison, FQWeaponEffectPoisonDataTableRow, m_weaponEffectPoisonData, false)
DAV_WEAPON_EFFECT_KIND_IMPL(Simple, FQWeaponEffectDataTableRow, m_weaponEffectSimpleData, false)
#undef DAV_WEAPON_EFFECT_KIND_IMPL

// ---- rows for scripts -----------------------------------------------------------------------------

namespace
{
// Gives rows built by scripts the same mark that IsRowRefused looks at, so bad numbers are not
// used just because they came from no table. The numbers must be set before HasValidNumbers is
// asked. Fields that the functions below add afterwards have no part in the mark.
template <typename RowT>
RowT MakeWeaponEffectBaseRow(float damagePerSecond, float duration, int32 priority)
{
    RowT row;
    row.m_damagePerSecond = damagePerSecond;
    row.m_duration = duration;
    row.m_priority = priority;
    row.m_refusedAtLoad = !row.HasValidNumbers();
    return row;
}
}  // namespace

FQWeaponEffectDataTableRow FQWeaponEffectRows::MakeWeaponEffectSimpleDataTableRow(float damagePerSecond, float duration, int32 priority)
{
    return MakeWeaponEffectBaseRow<FQWeaponEffectDataTableRow>(damagePerSecond, duration, priority);
}

FQWeaponEffectExplosiveDataTableRow FQWeaponEffectRows::MakeWeaponEffectExplosiveDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                             FName explosionName)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectExplosiveDataTableRow>(damagePerSecond, duration, priority);
    // Set after the base row is built and not checked here; a name of None is stored as given.
    row.m_explosionName = explosionName;
    return row;
}

FQWeaponEffectFireDataTableRow FQWeaponEffectRows::MakeWeaponEffectFireDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                   int32 numberOfSpreads, bool pawnCanSetFoliageOnFire)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectFireDataTableRow>(damagePerSecond, duration, priority);
    // The number of spreads is taken over without a range check, so a negative count reaches
    // whoever reads the row.
    row.m_numberOfSpreads = numberOfSpreads;
    row.m_pawnCanSetFoliageOnFire = pawnCanSetFoliageOnFire;
    return row;
}

FQWeaponEffectFreezeDataTableRow FQWeaponEffectRows::MakeWeaponEffectFreezeDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                       FName shatterExplosionName)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectFreezeDataTableRow>(damagePerSecond, duration, priority);
    row.m_shatterExplosionName = shatterExplosionName;
    return row;
}

FQWeaponEffectPheromonesDataTableRow FQWeaponEffectRows::MakeWeaponEffectPheromonesDataTableRow(float damagePerSecond, float duration,
                                                                                               int32 priority, FName healthBoostFeat,
                                                                                               FName damageBoostFeat)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectPheromonesDataTableRow>(damagePerSecond, duration, priority);
    // Either feat may be None independently of the other, as no check ties them together here.
    row.m_healthBoostFeat = healthBoostFeat;
    row.m_damageBoostFeat = damageBoostFeat;
    return row;
}

FQWeaponEffectPoisonDataTableRow FQWeaponEffectRows::MakeWeaponEffectPoisonDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                       float pukingChance, float pukingInterval,
                                                                                       FName poisonExplosionName)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectPoisonDataTableRow>(damagePerSecond, duration, priority);
    // Chance and interval are stored unchanged, neither clamped nor converted, so a caller must
    // pass them in the unit that the table rows use.
    row.m_pukingChance = pukingChance;
    row.m_pukingInterval = pukingInterval;
    row.m_poisonExplosionName = poisonExplosionName;
    return row;
}

FQWeaponEffectShockDataTableRow FQWeaponEffectRows::MakeWeaponEffectShockDataTableRow(float damagePerSecond, float duration, int32 priority,
                                                                                     int32 numberOfSpreads, FName damageVulnerabilityFeat)
{
    auto row = MakeWeaponEffectBaseRow<FQWeaponEffectShockDataTableRow>(damagePerSecond, duration, priority);
    // As with fire, the count is stored as given, and the mark for bad numbers was already decided
    // before this line.
    row.m_numberOfSpreads = numberOfSpreads;
    row.m_damageVulnerabilityFeat = damageVulnerabilityFeat;
    return row;
}
