// UQCheatManager: the game's developer commands of one player, made in its controller when the game
// mode allows that player cheats (on a dedicated server nobody, unless a setting names them). So far
// the slow-motion debug switch and steps, the commentator's feedback tests and killing one's own pawn.
#pragma once

#include "GameFramework/CheatManager.h"

struct FQCommentatorPlaybackItem_ContextParams;

class UQCheatManager : public UCheatManager
{
    DECLARE_CLASS(UQCheatManager, UCheatManager)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Toggles the pawn's debug slow motion (its chance test always passes); only where the pawn has
    // authority, elsewhere a warning.
    void DebugSlomo();
    // The world's time dilation in steps: 0.01, 0.1, 0.5, 1.0, 2.0 and 4.0 (the debug slow-motion keys).
    void Slomo1();
    void Slomo2();
    void Slomo3();
    void Slomo4();
    void Slomo5();
    void Slomo6();
    // The player's own pawn dies at once, as if killed by nobody; a client sends the line to the
    // server (ServerCommand), which runs it only for a player it allows cheats.
    void KillSelf();
    // Direct feedback for this player's commentator; contextInfoName "EnemyName" sets the enemy's
    // name, "PlayerLevel", "KillStreak" and "MultiKill" their number (truncated); others set nothing.
    void TestDirectFeedback(FName eventName);
    void TestDirectFeedbackContextName(FName eventName, FName contextInfoName, FName contextName);
    void TestDirectFeedbackContextNumber(FName eventName, FName contextInfoName, float contextNumber);

    // The screenshot mode of the first local player's cheat manager in the context's world; false
    // without one (always so on a dedicated server). World actors that hide in screenshots read it.
    static bool GetIsScreenshotMode(const UObject* worldContext);
    bool m_isScreenshotMode = false;

    // Toggles the process-wide drawing of the AI's vision traces (off at start).
    void ToggleDebugAIVision();
    // Toggles the process-wide drawing of the received pawn movement records (off at start).
    void ToggleDebugMovementReplication();
    // Toggles the process-wide drawing of the threat manager's hazards (off at start).
    void ToggleDebugAIHazards();

    // ---- AI debug views: the owning controller's requests (nothing without one) ----
    void DebugAIPaths(bool enable);
    void DebugSpawnSystem(bool enable);
    void DebugWindowLedges(bool enable);
    void DebugCombatZones(bool enable);
    // ---- end of AI debug views ----

    // ---- AI world and spawning (on the server: the controller's ServerCheat) ----
    // Despawns every registered AI (pooled ones go back to the pool).
    void DestroyAllAI();
    // Flips whether the AI can be damaged; the first call makes them invulnerable.
    void ToggleGodAI();
    // Every spawning priority group's alive limit becomes numAI.
    void SetLimitAIAlive(int32 numAI);
    void SetMaxAIAlive(int32 numAI);
    // GQAISpawningMode 0 when enabled, else 2 (the spawn director stops).
    void EnableAISpawning(bool enabled);
    void DebugSpawningVisibilityTest(bool inEnable);
    void DrawBlockingPolyEntry(bool drawPolyBlock);
    // ---- end of AI world and spawning ----

private:
    void SendTestFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams& params);
};
