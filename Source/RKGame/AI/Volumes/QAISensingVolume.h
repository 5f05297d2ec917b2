// AQAISensingVolume: a place in the level that tells the AI listening to it which players are inside.
// The AI world's sensing-volume manager refreshes the occupants once a second from the game state's
// pawn index (the volume's world box, not its exact shape); each player entering or leaving is
// written into the target lists of the listeners, created there if need be. The volume exists on
// clients and servers alike. Server game thread only.
#pragma once

#include "Core/Math/Box.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameFramework/Volume.h"

class AQPawn;
class UQAITargetListComponent;
struct FQAITarget;

enum EQSensingVolumeEventType : uint8
{
    QSVE_Entered = 1,
    QSVE_Left = 2,
};

struct FQSensingVolumeEvent
{
    uint8 m_eventType = 0;  // EQSensingVolumeEventType
};

class AQAISensingVolume : public AVolume
{
    DECLARE_CLASS(AQAISensingVolume, AVolume)

public:
    explicit AQAISensingVolume(const FObjectInitializer& init);

    // Joins (and leaves) the AI world's sensing-volume manager.
    void PostInitializeComponents() override;
    void Destroyed() override;
    // Never editor-only geometry, whatever the level says.
    void Serialize(FArchive& ar) override;
    bool NeedsLoadForClient() const { return true; }
    bool NeedsLoadForServer() const { return true; }

    void NotifyPlayerEntered(AActor* player);
    void NotifyPlayerLeft(AActor* player);
    // Every listener still there gets the event in its (forced) record of actor.
    void NotifyListeners(AActor* actor, const FQSensingVolumeEvent& event);
    static void SetOverlapState(FQAITarget* target, const FQSensingVolumeEvent& event);

    // The list becomes a listener and hears at once of every player already inside.
    void AddListener(UQAITargetListComponent* targetList);
    void RemoveListener(const UQAITargetListComponent* targetList);
    // Compares the player pawns in the volume's box with those inside and tells the listeners.
    void UpdateOverlaps();
    void NotifyNewOverlaps(const TArray<AQPawn*>& found);
    void NotifyEndedOverlaps(const TArray<AQPawn*>& found);

    const TArray<TWeakObjectPtr<AActor>>& GetPlayersInside() const { return m_playersInside; }
    const TArray<TWeakObjectPtr<UQAITargetListComponent>>& GetListeners() const { return m_listeners; }

private:
    TArray<TWeakObjectPtr<AActor>> m_playersInside;
    TArray<TWeakObjectPtr<UQAITargetListComponent>> m_listeners;
};
