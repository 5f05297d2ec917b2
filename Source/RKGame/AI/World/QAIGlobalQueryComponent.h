// UQAIGlobalQueryComponent: the AI world's component that limits the number of roaming zombies and
// spreads the AI's vision updates over frames: each frame it updates the vision sensors of the next
// few AI controllers in turn. Server game thread only.
#pragma once

#include "Engine/ActorComponent.h"

class AQAIWorld;

class UQAIGlobalQueryComponent : public UActorComponent
{
    DECLARE_CLASS(UQAIGlobalQueryComponent, UActorComponent)

public:
    explicit UQAIGlobalQueryComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    bool CanAddRoamingZombie() const { return m_currentNumberOfRoamingZombies < m_nAllowedRoamingZombies; }
    // Counts one more roaming zombie (warned about beyond the limit, counted all the same).
    void AddRoamingZombie();
    // Counts one fewer; never below 0 (warned about).
    void RemoveRoamingZombie();
    // Updates the vision sensors of the next min(controllers, m_numVisionCompUpdatesPerTick) AI
    // controllers of aiWorld, going round its list.
    void UpdateVisionComponents(AQAIWorld* aiWorld);

    int32 m_nAllowedRoamingZombies = 20;
    int32 m_currentNumberOfRoamingZombies = 0;
    int32 m_numVisionCompUpdatesPerTick = 15;
    int32 m_lastUpdatedControllerIndex = 0;
};
