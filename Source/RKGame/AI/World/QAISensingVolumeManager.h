// UQAISensingVolumeManager: the AI world's list of sensing volumes ("Sensing volume manager"). Once
// per interval it has each volume refresh the players inside; it makes a new AI's target list a
// listener of the volumes its spawner names, and takes it out of them when the AI leaves the world.
// Server game thread only.
#pragma once

#include "Engine/ActorComponent.h"

class AQAISensingVolume;
class UQAITargetListComponent;

class UQAISensingVolumeManager : public UActorComponent
{
    DECLARE_CLASS(UQAISensingVolumeManager, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Into (out of) the manager of the world's AI world; nothing without a game mode of the game's
    // own or without an AI world.
    static void RegisterVolume(AQAISensingVolume* volume);
    static void UnregisterVolume(AQAISensingVolume* volume);
    void AddVolume(AQAISensingVolume* volume);
    // Every occurrence goes (the last element takes its place).
    void RemoveVolume(AQAISensingVolume* volume);

    // Each interval of world time: every volume refreshes its occupants, in registration order.
    void TickVolumes();
    // targetList listens to volumes (its own list becomes a copy) and hears of the players inside.
    void RegisterTargetListComponent(UQAITargetListComponent* targetList, const TArray<AQAISensingVolume*>& volumes);
    // targetList leaves every volume of its own list, which is emptied.
    void UnregisterTargetListComponent(UQAITargetListComponent* targetList);

    TArray<AQAISensingVolume*> m_volumes;
    float m_updateInterval = 1.0f;
    float m_lastUpdateTime = 0.0f;
};
