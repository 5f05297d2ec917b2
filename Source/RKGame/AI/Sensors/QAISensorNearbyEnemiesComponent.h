// UQAISensorNearbyEnemiesComponent: notices players who stay close in front of its AI. A player within
// the row's notify range and angle (crouching or walking), reachable along the navigation mesh, is
// kept as close; once it has stayed close for the row's delay (longer while crouching) it is reported
// to the hearing sensor as a noise it made. Scans run every m_updateInterval; the close list is
// checked every tick. Server game thread only.
#pragma once

#include "AI/Sensors/QAISensorComponent.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"

class AQAIController;
class AQPawn;

struct FQS_ClosePlayerPawn
{
    DECLARE_STRUCT(FQS_ClosePlayerPawn)
public:
    static void DeclareReflection(FClassBuilder& c);
    TWeakObjectPtr<AQPawn> m_closePlayerPawn;
    float m_timeFirstSeen = 0.0f;
};

class UQAISensorNearbyEnemiesComponent : public UQAISensorComponent
{
    DECLARE_CLASS(UQAISensorNearbyEnemiesComponent, UQAISensorComponent)

public:
    explicit UQAISensorNearbyEnemiesComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    float m_updateInterval = 0.2f;
    float m_lastUpdateTime = 0.0f;
    AQAIController* m_controller = nullptr;
    TArray<FQS_ClosePlayerPawn> m_closePawns;
    TArray<TWeakObjectPtr<AQPawn>> m_pawnsToBeRemoved;

protected:
    void OnRegister() override;
    void OnUnregister() override;

private:
    void ScanForClosePlayers(float now);
    void AddClosePawn(AQPawn* pawn, float now);
    void ProcessClosePawns(float now);
};
