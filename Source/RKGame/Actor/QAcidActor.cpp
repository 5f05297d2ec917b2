/*
 * Carries an acid area through one use, from start to return. StartAcid registers the damage and
 * may borrow a decal; StopAcid merely hands the actor to the pool manager, whose ReleaseActor
 * calls back into PrepareAndReleaseActorToPool, and that is where decal and damage area are given
 * up. The decal pointer and the registration flag are the state of the use, and both are cleared
 * there so that the next use starts afresh.
 */
#include "Actor/QAcidActor.h"

#include "AI/World/QAIWorld.h"
#include "Actor/QActorPoolManager.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQAcidActor, "/Script/RKGame", CLASS_None)

void AQAcidActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_surfaceAcidLifeTime", &AQAcidActor::m_surfaceAcidLifeTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_overlapDamagePerSec", &AQAcidActor::m_overlapDamagePerSec, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_damageRadius", &AQAcidActor::m_damageRadius, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_acidDamageType", &AQAcidActor::m_acidDamageType, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_acidParticleSystem", &AQAcidActor::m_acidParticleSystem, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_acidDecalBlueprint", &AQAcidActor::m_acidDecalBlueprint, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_acidDecal", &AQAcidActor::m_acidDecal, CPF_Edit | CPF_BlueprintVisible);
    c.Function("StartAcid", &AQAcidActor::StartAcid, FUNC_BlueprintCallable);
    c.Function("StopAcid", &AQAcidActor::StopAcid, FUNC_BlueprintCallable);
    c.ScriptEvent("StartAcidBlueprint");
    c.ScriptEvent("OnAcidTarget");
}

void AQAcidActor::StartAcid()
{
    // Taking a second decal would overwrite the pointer through which the first one is released. A
    // dedicated server holds no decal, so there the registration flag below is what stops a double
    // start.
    if (m_acidDecal)
    {
        UE_LOG(LogQAI, Error, "Had valid acid when starting a new acid generation. Something went wrong in actor %s Aborting.", *GetName());
        return;
    }
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this); aiWorld && !m_isAcidAreaRegistered)
    {
        aiWorld->RegisterAcidDamage(this, m_damageRadius, m_overlapDamagePerSec, m_acidDamageType);
        m_isAcidAreaRegistered = true;
    }
    const ENetMode netMode = GetNetMode();
    // The damage area is registered by now in each net mode; dedicated and listen servers leave
    // here without a decal.
    if (netMode != NM_Standalone && netMode != NM_Client) return;
    UClass* decalClass = m_acidDecalBlueprint.Get();
    if (!decalClass || !decalClass->GetDefaultObject()) return;
    AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    if (!gameState || !gameState->m_actorPoolManager) return;
    // Just the location is passed on, so the decal gets no rotation and unit scale. The false lets
    // the pool hand out a decal that was released since the last garbage collection.
    m_acidDecal = gameState->m_actorPoolManager->GetActor(decalClass, FTransform(GetActorLocation()), false);
}

void AQAcidActor::StopAcid()
{
    // the pool takes actors back on the server only; clients see the release through the pool's items
    if (!HasAuthority()) return;
    AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
    if (!gameState || !gameState->m_actorPoolManager)
    {
        UE_LOG(LogQAI, Error, "Acid: Can not release %s back to pool. No replication Info.", *GetName());
        return;
    }
    gameState->m_actorPoolManager->ReleaseActor(this);
}

void AQAcidActor::PrepareAndReleaseActorToPool()
{
    if (m_acidDecal)
    {
        AQGameReplicationInfo* gameState = GetWorld() ? Cast<AQGameReplicationInfo>(GetWorld()->GetGameState()) : nullptr;
        if (gameState && gameState->m_actorPoolManager) gameState->m_actorPoolManager->ReleaseActor(m_acidDecal);
        else UE_LOG(LogQAI, Error, "%s Can not release acidDecal %s, because replicationInfo is not retrievable.", *GetName(), *m_acidDecal->GetName());
        // Cleared even if the release failed, since a pointer left here would make the next
        // StartAcid abort.
        m_acidDecal = nullptr;
    }
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
    {
        if (m_isAcidAreaRegistered) aiWorld->DeregisterAcidDamage(this);
    }
    m_isAcidAreaRegistered = false;
}

void AQAcidActor::SetActorHiddenInGame(bool bNewHidden)
{
    // Read before the base call changes it, so the event marks the step from hidden to shown. The
    // pool hides an actor on release and shows it on use, which gives one event per use.
    const bool wasHidden = IsHidden();
    Super::SetActorHiddenInGame(bNewHidden);
    if (wasHidden && !IsHidden()) StartAcidBlueprint();
}
