// AQPawn: level of detail by the distance to the nearest player's pawn.
#include "AI/Controllers/QAIController.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Stats/Stats.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawn.h"
#include "RKGameModule.h"


// Picks a detail level for the pawn from its distance to the nearest player-controlled pawn and
// applies it to the mesh's bone refresh and collision and to the AI controller. UpdatePawnLOD is
// the periodic path: it throttles itself, then takes the forced level or the one
// ChoosePawnLODLevel finds in m_pawnLODRanges. SetPawnLODLevel then looks up the settings in
// m_pawnLODLevels, so an index must mean the same level in both tables. A forced level of -1
// leaves the choice to distance.
void AQPawn::DeclareLODReflection(FClassBuilder& c)
{
    c.Property("m_isPawnLODEnabled", &AQPawn::m_isPawnLODEnabled, CPF_Edit);
    c.Property("m_showPawnLODDebugInfo", &AQPawn::m_showPawnLODDebugInfo, CPF_Transient);
    c.Property("m_currentPawnLOD", &AQPawn::m_currentPawnLOD, CPF_Transient);
    c.Property("m_forcedPawnLOD", &AQPawn::m_forcedPawnLOD, CPF_Transient);
    c.Property("m_timeSinceLastPawnLODUpdate", &AQPawn::m_timeSinceLastPawnLODUpdate, CPF_Transient);
    c.Property("m_pawnLODRanges", &AQPawn::m_pawnLODRanges, CPF_Edit);
    c.Property("m_pawnLODLevels", &AQPawn::m_pawnLODLevels, CPF_Edit);
    c.Function("EnablePawnLOD", &AQPawn::EnablePawnLOD);
    c.Function("DisablePawnLOD", &AQPawn::DisablePawnLOD);
    c.Function("ForcePawnLOD", &AQPawn::ForcePawnLOD);
    c.Function("SetPawnLODInfo", &AQPawn::SetPawnLODInfo);
}

// Applies no level itself; the next UpdatePawnLOD that passes the interval does.
void AQPawn::EnablePawnLOD()
{
    m_isPawnLODEnabled = true;
}

void AQPawn::DisablePawnLOD()
{
    m_isPawnLODEnabled = false;
    // SetPawnLODLevel does not test the enabled flag, so the return to level 0 still happens. A
    // forced level stays stored and takes hold again after EnablePawnLOD.
    SetPawnLODLevel(0);
}

void AQPawn::ForcePawnLOD(int32 level)
{
    m_forcedPawnLOD = level;
    if (!m_isPawnLODEnabled) return;
    // With -1 this call changes nothing: the pawn keeps its level until the next update chooses by
    // distance.
    SetPawnLODLevel(level == -1 ? m_currentPawnLOD : level);
}

// Writes the table entry only; the mesh receives the values when SetPawnLODLevel next switches to
// that level.
void AQPawn::SetPawnLODInfo(int32 level, bool useBoneRefreshFrequency, float boneRefreshFreqency, ECollisionEnabled::Type smcCollision,
                            QE_PawnLODInfoMovementType movementType)
{
    if (level < 0 || level >= NumPawnLODLevels) return;
    if (!m_pawnLODLevels.IsValidIndex(level))
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::SetPawnLODInfo: %s has no level %d in its level table (%d levels); ignored", *GetName(), level,
               m_pawnLODLevels.Num());
        return;
    }
    FQS_PawnLODInfo& info = m_pawnLODLevels[level];
    info.m_useCustomBoneRefreshFrequency = useBoneRefreshFrequency;
    info.m_customBoneRefreshFrequency = boneRefreshFreqency;
    info.m_SMCCollision = smcCollision;
    info.m_usedMovementType = movementType;
}

// ---------------------------------------------------------------------------------------------
// AQPawn::SetPawnLODLevel
// ---------------------------------------------------------------------------------------------
void AQPawn::SetPawnLODLevel(int32 level)
{
    // Updates ask for the same level again and again; the early return spares the mesh and the AI
    // controller repeated writes.
    if (level == m_currentPawnLOD) return;
    // A script or a class default may force a level the tables do not have; refused, not a crash.
    if (!m_pawnLODLevels.IsValidIndex(level))
    {
        UE_LOG(LogQPawn, Warning, "AQPawn::SetPawnLODLevel: %s has no level %d (%d levels); ignored", *GetName(), level, m_pawnLODLevels.Num());
        return;
    }
    m_currentPawnLOD = level;
    const FQS_PawnLODInfo& info = m_pawnLODLevels[level];
    if (USkeletalMeshComponent* mesh = GetMesh())
    {
        mesh->m_useCustomBoneRefreshFrequency = info.m_useCustomBoneRefreshFrequency;
        mesh->m_customBoneRefreshFrequency = info.m_customBoneRefreshFrequency;
        mesh->SetCollisionEnabled(info.m_SMCCollision);
    }
    if (AQAIController* aiController = Cast<AQAIController>(Controller)) aiController->SetLODLevel(info.m_AILODLevel);
}

int32 AQPawn::ChoosePawnLODLevel(float distance) const
{
    // The tables are edited separately and may differ in length; only levels present in both can
    // be chosen.
    const int32 numLevels = FMath::Min(m_pawnLODRanges.Num(), m_pawnLODLevels.Num());
    // Searches from the last level down, so ranges should ascend. With ranges 0, 1000, 3000, a
    // distance of 2000 fails 3000 and passes 1000, giving level 1; exactly 1000 gives level 0, as
    // the comparison is strict. A range of 0 matches at every distance.
    for (int32 level = numLevels - 1; level >= 0; --level)
    {
        const int32 range = m_pawnLODRanges[level];
        if (range == 0 || static_cast<float>(range) < distance) return level;
    }
    return -1;
}

float AQPawn::GetDistanceToNearestPlayerPawn() const
{
    const UWorld* world = GetWorld();
    if (!world) return NoPlayerPawnDistance;
    // Negative means no player pawn found yet, which no squared distance can be. Comparing squares
    // leaves a single root for the end.
    float nearestSquared = -1.0f;
    const FVector location = GetActorLocation();
    for (AController* controller : world->GetControllers())
    {
        const APlayerController* playerController = Cast<APlayerController>(controller);
        const APawn* pawn = playerController ? playerController->GetPawn() : nullptr;
        if (!pawn) continue;
        const float distanceSquared = FVector::DistSquared(location, pawn->GetActorLocation());
        if (nearestSquared < 0.0f || distanceSquared < nearestSquared) nearestSquared = distanceSquared;
    }
    return nearestSquared < 0.0f ? NoPlayerPawnDistance : FMath::Sqrt(nearestSquared);
}

// ---------------------------------------------------------------------------------------------
// AQPawn::UpdatePawnLOD
// ---------------------------------------------------------------------------------------------
void AQPawn::UpdatePawnLOD(float deltaSeconds)
{
    DECLARE_SCOPE_CYCLE_COUNTER("QPawn TickUpdatePawnLOD Time", STAT_QPawn_TickUpdatePawnLOD, STATGROUP_QPawn);
    if (!m_isPawnLODEnabled) return;
    m_timeSinceLastPawnLODUpdate += deltaSeconds;
    if (m_timeSinceLastPawnLODUpdate < PawnLODUpdateInterval) return;
    // Time beyond the interval is dropped, so a long frame causes one update, not several.
    m_timeSinceLastPawnLODUpdate = 0.0f;

    if (m_showPawnLODDebugInfo)
    {
        UWorld* world = GetWorld();
        for (AController* controller : world->GetControllers())
        {
            const APlayerController* playerController = Cast<APlayerController>(controller);
            if (playerController && playerController->GetHUD())
            {
                // Shows the level held before this update makes its choice.
                DrawDebugString(world, GetActorLocation(), FString::Printf("%d", m_currentPawnLOD), nullptr, FColor::Red, 1.0f);
            }
        }
    }
    if (m_forcedPawnLOD != -1)
    {
        SetPawnLODLevel(m_forcedPawnLOD);
        return;
    }
    const int32 level = ChoosePawnLODLevel(GetDistanceToNearestPlayerPawn());
    // -1 means no range matched, and the pawn keeps its present level.
    if (level != -1) SetPawnLODLevel(level);
}
