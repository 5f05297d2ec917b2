// AQAIWorld: the server's AI world (spawn requests, noise, targets). The game mode spawns it from its
// m_aiWorldBlueprint when a map loads and hands it its zone and the navigation mesh; the spawn-request
// machinery comes with the AI world and spawning issue.
#pragma once

#include "AI/World/QAIWorldZone.h"
#include "Engine/Info.h"
#include "GameFramework/DamageType.h"

class AQRecastNavMesh;

// A pool of acid the AI keeps away from: where it is, how far it reaches and what it does.
struct FQAcidArea
{
    TWeakObjectPtr<AActor> m_acidActor;
    float m_radius = 0.0f;
    float m_damagePerSecond = 0.0f;
    TSubclassOf<UDamageType> m_damageType;
};

class AQAIWorld : public AInfo
{
    DECLARE_CLASS(AQAIWorld, AInfo)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The AI world of the world's game mode; null without one.
    static AQAIWorld* GetInstance(const UObject* worldContextObject);
    void SetAIWorldZone(AQAIWorldZone* zone) { m_aiWorldZone = zone; }
    AQAIWorldZone* GetAIWorldZone() const { return m_aiWorldZone.Get(); }
    // Registers the mesh under its agent index (0 here: one agent so far); a second one replaces the first.
    void RegisterNavMesh(AQRecastNavMesh* navMesh);
    AQRecastNavMesh* GetNavMesh(int32 agentIndex = 0) const;
    // Whether a spawning priority group is full; none is until the priority groups come with spawning.
    virtual bool IsAnySpawnPriorityGroupAtCapacity() const { return false; }
    // Acid damage areas (kept here until the suicider-acid manager comes with the AI issue): an entry
    // per registration, removed one at a time (the last entry takes its place).
    void AddAcidArea(AActor* acidActor, float radius, float damagePerSecond, TSubclassOf<UDamageType> damageType);
    void RemoveAcidArea(AActor* acidActor);
    const TArray<FQAcidArea>& GetAcidAreas() const { return m_acidAreas; }

private:
    TWeakObjectPtr<AQAIWorldZone> m_aiWorldZone;
    TArray<AQRecastNavMesh*> m_navMeshes;  // by agent index
    TArray<FQAcidArea> m_acidAreas;
};
