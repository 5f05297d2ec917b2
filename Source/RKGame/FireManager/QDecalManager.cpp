/*
 * Spawns the fire system's decal actors and tracks them in a list ordered by age. Callers reach
 * the manager through the game state's fire manager. SpawnDecal hands the finished actor to
 * AddDecal, which retires the oldest entry before it appends a new one once the limit is reached.
 */
#include "FireManager/QDecalManager.h"

#include "Actor/QDecalActor.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "FireManager/QFireManager.h"
#include "FireManager/QInterface_FireDecal.h"

DEFINE_LOG_CATEGORY(LogQDecal);

IMPLEMENT_CLASS(UQDecalManager, "/Script/RKGame", CLASS_None)

void UQDecalManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxDecals", &UQDecalManager::m_maxDecals, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible);
    c.Property("m_decalLifetime", &UQDecalManager::m_decalLifetime, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible);
    c.Property("m_decals", &UQDecalManager::m_decals, CPF_Transient);
    c.Function("SpawnDecal", &UQDecalManager::SpawnDecal, FUNC_BlueprintCallable);
    c.Function("AddDecal", &UQDecalManager::AddDecal, FUNC_BlueprintCallable);
    c.Function("GetLifetime", &UQDecalManager::GetLifetime, FUNC_BlueprintCallable | FUNC_BlueprintPure);
}

UQDecalManager* UQDecalManager::FindFireDecalManager(const UObject* worldContextObject)
{
    // Any link may be missing, for instance when the game state is of another class; the result is
    // then null, so callers must test it.
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    const AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    return gameState && gameState->m_fireManager ? gameState->m_fireManager->GetDecalManager() : nullptr;
}

bool UQDecalManager::SpawnDecal(UClass* bp, float decalScale, float decalSurfaceBurntime, const FVector& location, const FRotator& rotation,
                                FVector scale)
{
    if (!bp || !bp->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogQDecal, Warning, "UQFireDecalManager::SpawnDecal: Blueprint not specified.");
        return false;
    }
    if (rotation.ContainsNaN() || location.ContainsNaN() || scale.ContainsNaN())
    {
        UE_LOG(LogQDecal, Warning, "Spawning decal failed. Target transform is invalid.");
        return false;
    }
    UWorld* world = GetWorld();
    if (!world) return false;
    const FTransform transform(rotation, location, scale);
    // The spawn is deferred so that the decal's scale, burn time and lifetime are already set when
    // FinishSpawning completes the actor's construction.
    AActor* decal = world->SpawnActorDeferred<AActor>(bp, transform);
    if (!decal) return false;
    if (AQDecalActor* decalActor = Cast<AQDecalActor>(decal))
    {
        decalActor->m_decalScale = decalScale;
        decalActor->m_decalSurfaceBurntime = decalSurfaceBurntime;
        decalActor->m_decalLifetime = static_cast<float>(m_decalLifetime);
    }
    decal->FinishSpawning(transform);
    decal->SetActorTransform(transform);
    AddDecal(decal);
    return true;
}

void UQDecalManager::AddDecal(AActor* decal)
{
    // With the default limit of 60, the 61st decal first removes entry 0. The empty test keeps
    // index 0 valid even when the limit is zero or negative.
    if (!m_decals.IsEmpty() && m_decals.Num() >= m_maxDecals)
    {
        AActor* oldest = m_decals[0];
        if (oldest && !oldest->IsPendingKillPending())
        {
            if (IQInterface_FireDecal* fireDecal = Cast<IQInterface_FireDecal>(oldest)) fireDecal->FadeOutAndDestroy();
        }
        // The remaining entries must keep their order, because entry 0 is taken as the oldest; a
        // swapping removal would break that.
        m_decals.RemoveAt(0);
    }
    // A decal already in the list keeps its place and its age.
    if (decal && !m_decals.Contains(decal)) m_decals.Add(decal);
}
