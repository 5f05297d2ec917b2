// UQSessionTotalsComponent: what the fighting of a map's session came to, kept on the server's game
// mode (AQGameInfo adds it in InitGame): the players admitted (each unique net id once), the AI agents
// the AI world spawned and those that died, and the health the players' pawns lost. Logged once when
// the game mode ends play (the server's shutdown, a travel):
//   "Session totals: players P, AI spawned S, AI killed K, damage to players D"
#pragma once

#include "Engine/ActorComponent.h"

class UQSessionTotalsComponent : public UActorComponent
{
    DECLARE_CLASS(UQSessionTotalsComponent, UActorComponent)
public:
    using Super::Super;

    // The component of the authority's game mode of the object's world; null without one.
    static UQSessionTotalsComponent* Find(const UObject* worldContext);
    // The counting hooks: each changes nothing without a component; outside values are ignored.
    static void CountPlayer(const UObject* worldContext, const FString& uniqueId);
    static void CountAISpawned(const UObject* worldContext);
    static void CountAIKilled(const UObject* worldContext);
    static void CountDamageToPlayer(const UObject* worldContext, float healthLost);

    // "players P, AI spawned S, AI killed K, damage to players D" (D rounded to whole points)
    FString Describe() const;
    void EndPlay(EEndPlayReason::Type reason) override;

    int32 m_players = 0;
    int32 m_aiSpawned = 0;
    int32 m_aiKilled = 0;
    double m_damageToPlayers = 0.0;

private:
    TSet<FString> m_playersSeen;  // the unique net ids counted
    bool m_logged = false;
};
