// UQSessionTotalsComponent: what the fighting of a map's session came to, kept on the server's game
// mode (AQGameInfo adds it in InitGame): the players admitted (each unique net id once), the AI agents
// the AI world spawned and those that died, the health the players' pawns lost, the shots AI agents
// fired and the health that walkers (zombie AI) and fighters (human AI) took from any pawn. Logged once
// when the game mode ends play (the server's shutdown, a travel):
//   "Session totals: players P, AI spawned S, AI killed K, damage to players D, AI shots fired N,
//    damage by walkers W, damage by fighters F, loot dropped L" (one line; L: the AI's loot drops)
// and, while it plays, every m_progressInterval seconds of world time (Log verbosity, LogQTeamGame):
//   "Session totals so far at T s: ..." (the same fields), so that a watcher sees when the fighting happened.
#pragma once

#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"

class AQPawnAI;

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
    static void CountAIShotsFired(const UObject* worldContext, int32 shots);
    // Health an AI attacker took from a pawn: a human enemy type counts for the fighters, any other for
    // the walkers; a null attacker counts nothing.
    static void CountDamageByAI(const UObject* worldContext, const AQPawnAI* attacker, float healthLost);
    // A dying AI dropped loot for the players.
    static void CountLootDropped(const UObject* worldContext);

    // "players P, AI spawned S, AI killed K, damage to players D, AI shots fired N, damage by walkers W,
    // damage by fighters F, loot dropped L" (D, W and F rounded to whole points)
    FString Describe() const;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // seconds of world time between two progress lines; 0: none; -SessionTotalsInterval=<s> sets it
    float m_progressInterval = 10.0f;

    int32 m_players = 0;
    int32 m_aiSpawned = 0;
    int32 m_aiKilled = 0;
    double m_damageToPlayers = 0.0;
    int32 m_aiShotsFired = 0;
    int32 m_lootDropped = 0;
    double m_damageByWalkers = 0.0;
    double m_damageByFighters = 0.0;

private:
    void LogProgress();
    FTimerHandle m_progressTimer;
    TSet<FString> m_playersSeen;  // the unique net ids counted
    bool m_logged = false;
};
