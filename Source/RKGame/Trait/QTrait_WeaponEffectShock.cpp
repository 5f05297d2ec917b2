/*
 * Runs a shock on a pawn and lets it jump once per activation to the nearest hostile pawn that is
 * not yet shocked. A start takes its row, then the server arms a random delay; when it ends, the
 * search runs, a script event gets the target and a runtime record carries it out.
 * ShockSpreadTarget starts the target's own shock with a generation one higher, and that number
 * ends the chain. The arc is a pooled particle beam that a timer moves a fixed number of times
 * before it is released. At most one arc and one pending jump exist per trait.
 */
#include "Trait/QTrait_WeaponEffectShock.h"

#include "AI/World/QAIWorld.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/QComponentPoolManager.h"
#include "Engine/World.h"
#include "Library/QAudioKismetFunctionLibrary.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"
#include "Assets/QAudioEvent.h"

IMPLEMENT_CLASS(UQTrait_WeaponEffectShock, "/Script/RKGame", CLASS_None)

UQTrait_WeaponEffectShock::UQTrait_WeaponEffectShock(const FObjectInitializer& init) : Super(init)
{
    // UnsetPriority is the largest int32 and smaller numbers win, so the first row taken replaces
    // this empty one.
    m_weaponEffectShockData.m_priority = UnsetPriority;
}

// The quoted strings are the names scripts use, so renaming one here breaks the scripts that refer
// to it. Defaults marks values set in the editor, ReadOnly marks state that scripts may only read.
void UQTrait_WeaponEffectShock::DeclareReflection(FClassBuilder& c)
{
    constexpr EPropertyFlags Defaults = CPF_Edit | CPF_BlueprintVisible;
    constexpr EPropertyFlags ReadOnly = CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_weaponEffectShockData", &UQTrait_WeaponEffectShock::m_weaponEffectShockData, ReadOnly);
    c.Property("m_shockGeneration", &UQTrait_WeaponEffectShock::m_shockGeneration, ReadOnly);
    c.Property("m_shockSpreadingExtent", &UQTrait_WeaponEffectShock::m_shockSpreadingExtent, Defaults);
    c.Property("m_shockSpreadingDelayMin", &UQTrait_WeaponEffectShock::m_shockSpreadingDelayMin, Defaults);
    c.Property("m_shockSpreadingDelayMax", &UQTrait_WeaponEffectShock::m_shockSpreadingDelayMax, Defaults);
    c.Property("m_arcParticleSystem", &UQTrait_WeaponEffectShock::m_arcParticleSystem, Defaults);
    c.Property("m_arcAudioEvent", &UQTrait_WeaponEffectShock::m_arcAudioEvent, Defaults);
    c.Property("m_arcLocationSocketName", &UQTrait_WeaponEffectShock::m_arcLocationSocketName, Defaults);
    c.Property("m_arcTarget", &UQTrait_WeaponEffectShock::m_arcTarget, ReadOnly | CPF_Transient);
    c.Property("m_arcParticleComponent", &UQTrait_WeaponEffectShock::m_arcParticleComponent, CPF_BlueprintVisible | CPF_InstancedReference);
    c.Property("m_arcRandomOffsetMax", &UQTrait_WeaponEffectShock::m_arcRandomOffsetMax, Defaults);
    c.Property("m_numberOfArcUpdatesMax", &UQTrait_WeaponEffectShock::m_numberOfArcUpdatesMax, Defaults);
    c.Function("SetNewWeaponEffectShockData", &UQTrait_WeaponEffectShock::SetNewWeaponEffectShockData, FUNC_BlueprintCallable);
    c.Function("TryToSpreadShock", &UQTrait_WeaponEffectShock::TryToSpreadShock, FUNC_BlueprintCallable);
    c.Function("FindClosestValidSpreadTarget", &UQTrait_WeaponEffectShock::FindClosestValidSpreadTarget, FUNC_BlueprintCallable);
    c.Function("SpawnArcFX", &UQTrait_WeaponEffectShock::SpawnArcFX, FUNC_BlueprintCallable);
    c.Function("SetArcFXPoints", &UQTrait_WeaponEffectShock::SetArcFXPoints, FUNC_BlueprintCallable);
    c.Function("ShockSpreadTarget", &UQTrait_WeaponEffectShock::ShockSpreadTarget, FUNC_BlueprintCallable);
    c.ScriptEvent("OnSpreadTargetFound");
}

// ---- row ----------------------------------------------------------------------------------------

bool UQTrait_WeaponEffectShock::GetWeaponEffectShockByName(FName name, UQDataTable* dataTableToLookUp, FQWeaponEffectShockDataTableRow& rowOut)
{
    return CopyUsableRow(name, dataTableToLookUp, rowOut);
}

void UQTrait_WeaponEffectShock::SetNewWeaponEffectShockData(const FQWeaponEffectShockDataTableRow& row)
{
    // Only the stored row changes. m_effectDataRowName keeps its value, so a later jump still
    // passes on the row name of the start and not these numbers.
    TakeScriptRow(m_weaponEffectShockData, row, false);
}

void UQTrait_WeaponEffectShock::ApplyTraitExecutionData(const FQS_TraitExecutionData& data)
{
    // Stored before the base class runs, so whatever that sets off already sees this activation's
    // generation.
    m_shockGeneration = data.m_byteParam2;
    Super::ApplyTraitExecutionData(data);
}

void UQTrait_WeaponEffectShock::OnWeaponEffectStarted()
{
    // Runs on clients too, before the authority check below, so both sides hold the row.
    TakeStartRow(m_weaponEffectShockData, false);
    Super::OnWeaponEffectStarted();
    // every activation arms one attempt; only the server looks for targets
    const AQPawn* pawn = GetTraitPawn();
    UWorld* world = GetWorld();
    if (!pawn || !pawn->HasAuthority() || !world) return;
    const float delay = FMath::FRandRange(m_shockSpreadingDelayMin, m_shockSpreadingDelayMax);
    // a delay of no length sets no timer: jump on the next tick instead
    if (delay > 0.0f)
    {
        // Reusing the handle replaces an attempt still pending: a second hit before the first jump
        // restarts the wait and does not add a second jump.
        world->GetTimerManager().SetTimer(m_spreadTimer, this, &UQTrait_WeaponEffectShock::TryToSpreadShock, delay, false);
    }
    else
    {
        FTimerDelegate attempt;
        attempt.BindUObject(this, &UQTrait_WeaponEffectShock::TryToSpreadShock);
        // SetTimerForNextTick returns a new handle and leaves the old timer alone, so an attempt
        // still pending must be cleared here or both would fire.
        world->GetTimerManager().ClearTimer(m_spreadTimer);
        m_spreadTimer = world->GetTimerManager().SetTimerForNextTick(std::move(attempt));
    }
}

// ---- spreading ----------------------------------------------------------------------------------

void UQTrait_WeaponEffectShock::TryToSpreadShock()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffectShock_TryToSpreadShock);
    // With m_numberOfSpreads 2, generations 0, 1 and 2 may jump (2 - 2 = 0 passes) and generation
    // 3 stops (2 - 3 = -1). A count of 0 still lets generation 0 jump once.
    if (m_weaponEffectShockData.m_numberOfSpreads - m_shockGeneration < 0) return;
    AQPawn* target = nullptr;
    if (!FindClosestValidSpreadTarget(target)) return;
    OnSpreadTargetFound(target);
    FQS_TraitRuntimeData record;
    record.m_byteParam1 = SpreadRecordMarker;
    record.m_actorParam1 = target;
    SendRuntimeDataNow(record);
    const UWorld* world = GetWorld();
    // A dedicated server has no screen to draw on; a listen server or a standalone game shows the
    // arc to its own player here.
    if (world && world->GetNetMode() != NM_DedicatedServer) SpawnArcFX(target);
}

bool UQTrait_WeaponEffectShock::FindClosestValidSpreadTarget(AQPawn*& outPawn)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffectShock_FindClosestValidSpreadTarget);
    outPawn = nullptr;
    AQPawn* pawn = GetTraitPawn();
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    if (!mesh || !mesh->IsVisible()) return false;
    UWorld* world = GetWorld();
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    if (!gameState) return false;
    const AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    if (!aiWorld) return false;

    const FVector origin = mesh->GetComponentLocation();
    // Half the box's size: 500 on an axis reaches 500 to each side. No radius check follows, so a
    // pawn in a corner counts even when it is farther away than 500.
    const FVector extent(m_shockSpreadingExtent);
    // The array is a member so that Reset can keep its memory from one search to the next.
    m_spreadCandidates.Reset();
    gameState->GetPawnsInBox(m_spreadCandidates, FBox(origin - extent, origin + extent));
    // The starting 0 is never compared, because the first valid candidate is taken while outPawn
    // is still null.
    float bestDistanceSquared = 0.0f;
    for (AQPawn* candidate : m_spreadCandidates)
    {
        if (!candidate || candidate == pawn || candidate->IsPendingKill()) continue;
        const USkeletalMeshComponent* candidateMesh = candidate->GetMesh();
        if (!candidateMesh || !candidateMesh->IsVisible()) continue;
        // Keeps the chain from jumping straight back to the pawn it came from while that one is
        // still shocked.
        if (candidate->IsTraitRunningOnPawn(candidate->m_traitShockedName)) continue;
        // Hostility is judged from the causer, not from the shocked pawn, so the shock passes
        // between the causer's enemies even when they are friends of each other.
        if (!QIsHostileRule(aiWorld->GetRelationship(m_instigatorPawn, candidate))) continue;
        const float distanceSquared = FVector::DistSquared(candidateMesh->GetComponentLocation(), origin);
        // on equal distances the earlier one stays
        if (!outPawn || distanceSquared < bestDistanceSquared)
        {
            outPawn = candidate;
            bestDistanceSquared = distanceSquared;
        }
    }
    return outPawn != nullptr;
}

bool UQTrait_WeaponEffectShock::ShockSpreadTarget(AQPawn* foundPawn)
{
    UQTrait* shock = foundPawn ? foundPawn->GetTraitByName(foundPawn->m_traitShockedName) : nullptr;
    if (!shock) return false;
    FQS_TraitExecutionData data;
    data.m_nameParam1 = m_effectDataRowName;
    // The first causer is handed on through the whole chain, so the damage of later jumps is still
    // dealt on that pawn's behalf.
    data.m_actorParam1 = m_instigatorPawn;
    // The parameter is one byte: without the limit, 255 + 1 would wrap to 0 and the chain would
    // count as new.
    data.m_byteParam2 = static_cast<uint8>(FMath::Min(m_shockGeneration + 1, 255));
    return shock->ActivateTrait(data);
}

// ---- the arc ------------------------------------------------------------------------------------

FVector UQTrait_WeaponEffectShock::GetArcLocation(const AActor* actor, bool& r_hasMesh) const
{
    // The actor must not be null. A pawn with a mesh answers with its socket, anything else with
    // its actor location.
    const AQPawn* pawn = Cast<AQPawn>(actor);
    const USkeletalMeshComponent* mesh = pawn ? pawn->GetMesh() : nullptr;
    r_hasMesh = mesh != nullptr;
    return mesh ? mesh->GetSocketLocation(m_arcLocationSocketName) : actor->GetActorLocation();
}

void UQTrait_WeaponEffectShock::SpawnArcFX(AActor* targetActor)
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffectShock_SpawnArcFX);
    if (!targetActor || !m_arcParticleSystem) return;
    m_arcTarget = targetActor;
    bool hasMesh = false;
    const FVector location = GetArcLocation(targetActor, hasMesh);
    // Must come before the member is overwritten, or the previous arc could no longer be given
    // back.
    ReleaseArcFX();
    m_arcParticleComponent = AQComponentPoolManager::GetPooledParticleComponent(this, m_arcParticleSystem, FTransform(location));
    if (m_arcParticleComponent)
    {
        m_arcUpdateCount = 0;
        // Places both beam ends at once and starts the timer chain; it needs m_arcTarget, set
        // above.
        SetArcFXPoints();
    }
    if (m_arcAudioEvent) UQAudioKismetFunctionLibrary::CallAudioEventOnActor(GetTraitPawn(), m_arcAudioEvent);
}

void UQTrait_WeaponEffectShock::SetArcFXPoints()
{
    QUICK_SCOPE_CYCLE_COUNTER(QSTAT_QTrait_WeaponEffectShock_SetArcFXPoints);
    // One offset serves both ends with opposite signs: 4 on X moves a source with a mesh by +4 and
    // the target by -4, so the beam tilts as it flickers.
    const FVector jitter(FMath::FRandRange(-m_arcRandomOffsetMax.X, m_arcRandomOffsetMax.X),
                         FMath::FRandRange(-m_arcRandomOffsetMax.Y, m_arcRandomOffsetMax.Y),
                         FMath::FRandRange(-m_arcRandomOffsetMax.Z, m_arcRandomOffsetMax.Z));
    const AQPawn* pawn = GetTraitPawn();
    if (!pawn || !m_arcTarget) return;
    // a script may call this before any arc was spawned: no arc, nothing to move
    if (!m_arcParticleComponent)
    {
        UE_LOG(LogQTrait, Warning, "trait: %s SetArcFXPoints without an arc (m_arcParticleComponent)", *GetName());
        return;
    }
    bool sourceHasMesh = false;
    FVector source = GetArcLocation(pawn, sourceHasMesh);
    if (sourceHasMesh) source += jitter;
    bool targetHasMesh = false;
    const FVector target = GetArcLocation(m_arcTarget, targetHasMesh) - jitter;
    m_arcParticleComponent->SetBeamSourcePoint(0, source, 0);
    m_arcParticleComponent->SetBeamTargetPoint(0, target, 0);

    ++m_arcUpdateCount;
    UWorld* world = GetWorld();
    // Also protects the division below from a count of 0.
    if (!world || m_numberOfArcUpdatesMax <= 0) return;
    // The updates share one second. With a maximum of 10 they come 0.1 s apart, the first at 0 and
    // the tenth at 0.9, and the release follows at 1.0.
    const float interval = 1.0f / static_cast<float>(m_numberOfArcUpdatesMax);
    if (m_arcUpdateCount < m_numberOfArcUpdatesMax)
        world->GetTimerManager().SetTimer(m_arcUpdateTimer, this, &UQTrait_WeaponEffectShock::SetArcFXPoints, interval, false);
    else
        // the last flicker shown, the arc goes back to the pool (the pool does not take it back itself)
        world->GetTimerManager().SetTimer(m_arcUpdateTimer, this, &UQTrait_WeaponEffectShock::ReleaseArcFX, interval, false);
}

void UQTrait_WeaponEffectShock::ReleaseArcFX()
{
    // Stops a pending update or release first, so that neither can act on an arc spawned later.
    if (UWorld* world = GetWorld()) world->GetTimerManager().ClearTimer(m_arcUpdateTimer);
    UParticleSystemComponent* arc = m_arcParticleComponent;
    m_arcParticleComponent = nullptr;
    // An arc the pool does not accept is destroyed here, so it cannot linger. Without an arc the
    // call does nothing, which lets callers use it freely.
    if (arc && !AQComponentPoolManager::ReleasePooledComponent(GetWorld(), arc)) static_cast<UActorComponent*>(arc)->DestroyComponent();
}

// ---- ending -------------------------------------------------------------------------------------

void UQTrait_WeaponEffectShock::FinishTraitInternal()
{
    // Forgets the row's rank. Otherwise a finished strong shock would keep its numbers when a
    // weaker one starts later.
    m_weaponEffectShockData.m_priority = UnsetPriority;
    m_arcTarget = nullptr;
    m_arcUpdateCount = 0;
    Super::FinishTraitInternal();
}

void UQTrait_WeaponEffectShock::EndPlay(EEndPlayReason::Type reason)
{
    if (UWorld* world = GetWorld())
    {
        // A jump still waiting must not fire once the trait has left play.
        world->GetTimerManager().ClearTimer(m_spreadTimer);
    }
    // The pool does not reclaim the arc by itself, so an arc still showing has to be handed back
    // here.
    ReleaseArcFX();
    Super::EndPlay(reason);
}
