// UQAIStomperComponent: on the AI pawn of a stomper. While the agent is in combat it checks its
// current target every m_stompCheckInterval seconds and raises the behaviour event StomperCharge when
// a charge at it may start: far enough and close enough, in front, reachable in a straight line on the
// navigation mesh, and the cooldown since the last charge over. Its numbers come from the character row.
#pragma once

#include "AI/Pawns/QInterface_CharacterData.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

class AQPawnAI;

class UQAIStomperComponent : public UActorComponent, public IQInterface_CharacterData
{
    DECLARE_CLASS(UQAIStomperComponent, UActorComponent)

public:
    explicit UQAIStomperComponent(const FObjectInitializer& init);

    // Whether a stomp charge at target [opt] may start now.
    bool CheckStompConditions(const AActor* target) const;
    // The charge node started a charge: the cooldown runs from now.
    void NotifyStompStarted();
    void UpdateFromCharacterData(const FQS_CharacterDataTableRow& row) override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    float m_lastStompCheckTime = -3.4028235e38f;
    float m_stompCheckInterval = 0.5f;
    float m_lastStompTime = -3.4028235e38f;
    float m_stompChargeInterval = 15.0f;
    float m_stompChargeCosAngle = 0.8f;  // cosine of the half-angle of the cone in front
    float m_stompChargeDistMin = 300.0f;
    float m_stompChargeDistMax = 800.0f;
    TWeakObjectPtr<AQPawnAI> m_ownerPawn;  // cached at registration

protected:
    void OnRegister() override;

private:
    void CheckForStomp();
};
