// UQAIPathFinderComponent: the AI controller's door to the navigation: it picks which of the AI
// world's navigation meshes the agent walks on. So far the mesh choice, which the AI's movement and
// reach tests ask for; path requests, filters and hazards come with the path finding.
#pragma once

#include "Engine/ActorComponent.h"

class AQAIController;
class AQRecastNavMesh;

// Which of the AI world's meshes an agent uses (the AI world's agent index).
enum QE_RecastNavMeshConfig : uint8
{
    QRNMC_Humanoid = 0,
    QRNMC_Large = 1,
};
DECLARE_ENUM(QE_RecastNavMeshConfig)

class UQAIPathFinderComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIPathFinderComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The AI world's mesh for m_navMeshConfig; null without an AI world or such a mesh.
    AQRecastNavMesh* GetNavMesh() const;
    AQAIController* GetOwningController() const { return m_owningController; }
    // Stops the pawn's movement at once; unless keepFocus, the controller also forgets its movement
    // focus. Nothing without controller or pawn.
    void StopMovement(bool keepFocus);

    QE_RecastNavMeshConfig m_navMeshConfig = QRNMC_Humanoid;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // The owner as an AI controller (null for any other owner).
    virtual void CacheOwningController();
    virtual void ClearOwningController() { m_owningController = nullptr; }

    AQAIController* m_owningController = nullptr;  // transient
};
