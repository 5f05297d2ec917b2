// AQLevelScriptActor: the level script actor of the game's maps, the bridge from native code to the
// designers' level scripts. Native code raises a fixed set of script events on it (a player spawned,
// an AI spawned, a fast travel, the first loading screen closed, an achievement, a named level event,
// a low frame rate); it offers the scripts a named event on other levels' scripts, the verdicts of
// automated map tests and the HUD switch. It exists on every machine separately and never replicates.
#pragma once

#include "GameFramework/LevelScriptActor.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQAutomatedMapTests, Log, All);

class AQAIController;
class AQAISpawnPosition;
class AQPawn;
class AQPawnAI;
class AQPlayerController;
class UWorld;

class AQLevelScriptActor : public ALevelScriptActor
{
    DECLARE_CLASS(AQLevelScriptActor, ALevelScriptActor)

public:
    explicit AQLevelScriptActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Raises OnLowFramerate on every tick while the engine's average frame rate stays below its minimum.
    void Tick(float deltaSeconds) override;

    // ---- raising events on the levels' scripts ---------------------------------------------
    // forLevel empty: every level of the world whose script actor is ours, in level order. Otherwise
    // only the first level of that name (case ignored; the level object's name or its package's short
    // name, "Sample_Yard"). worldContextObject is passed on as callingObject; without it (or its world)
    // the call is an error in the log and reaches nobody.
    static void CallLevelScriptEvent(const FString& forLevel, const FString& eventSpecifier, int32 additionalIntInfo,
                                     const FString& additionalStringInfo, UObject* additionalObjectInfo, UObject* worldContextObject);
    // Server: the player's client closed its first loading screen; FirstTimeLoadingCompleted on all levels.
    static void CallStartScreenClosed(AQPlayerController* player);
    // Before the unlock is recorded; OnAchievementUnlocked on all levels.
    static void CallOnAchievementUnlocked(AQPlayerController* player, FName id);
    // OnPlayerFastTravel on all levels (authority only).
    static void CallPlayerFastTravel(const FString& questID, const AQPlayerController* controller);
    // Every script actor of ours in the world's levels, in level order.
    static void GetLevelScriptActors(UWorld* world, TArray<AQLevelScriptActor*>& outActors);

    // ---- script events (the level script implements them; empty here) ---------------------
    virtual void OnPlayerSpawned(const AQPlayerController* ctrl, const AQPawn* pawn) {}
    virtual void OnQAISpawn(AQPawnAI* spawnedPawn, AQAIController* spawnedAIController, AQAISpawnPosition* spawnPosition) {}
    virtual void OnPlayerFastTravel(const FString& questID, const AQPlayerController* controller) {}
    virtual void FirstTimeLoadingCompleted(AQPlayerController* player) {}
    virtual void OnAchievementUnlocked(AQPlayerController* player, FName id) {}
    virtual void OnLevelScriptEventCalled(const FString& eventSpecifier, int32 additionalIntInfo, const FString& additionalStringInfo,
                                          UObject* additionalObjectInfo, UObject* callingObject) {}
    virtual void OnLowFramerate(float frameRate) {}
    virtual void OnMoviePlaybackFinished(const FString& movie, bool isSkipped) {}
    // Raised by the automated map test on the persistent level's script actor.
    virtual void AutomatedTestTimedOut() {}
    virtual void AutomatedTestStart() {}

    // ---- automated map tests ---------------------------------------------------------------
    void AutomatedTestLog(const FString& logTestMessage, bool logToScreen);
    void AutomatedTestLogWarning(const FString& logTestMessage);
    // With finishAutomatedTest the test also fails.
    void AutomatedTestLogError(const FString& logTestMessage, bool finishAutomatedTest);
    // The last verdict wins.
    void AutomatedTestSuccessful();
    void AutomatedTestFailed();

    // ---- presentation ----------------------------------------------------------------------
    // The world's URL carries "skipintro" (any case, with or without a value).
    bool ShouldSkipIntro() const;
    // For every local player whose HUD is the game's; a dedicated server has none.
    void ShowHUD(bool show);
    void ShowFinalDemoMovie();
    // Movies are a client matter; inert on the server.
    void StartMovie(UClass* player) {}
    void StopMovie() {}

    // ---- automated-test state (read and moved on by the automated map test) ----------------
    bool IsTestPrepared() const { return m_testPrepared; }
    bool IsTestRunning() const { return m_testRunning; }
    bool IsTestFinished() const { return m_testFinished; }
    bool IsTestSucceeded() const { return m_testSucceeded; }
    void SetTestPrepared(bool prepared) { m_testPrepared = prepared; }
    void SetTestRunning(bool running) { m_testRunning = running; }
    float GetTestStartTime() const { return m_testStartTime; }
    void SetTestStartTime(float platformSeconds) { m_testStartTime = platformSeconds; }

    float m_maxTestTime = 5.0f;                        // seconds from the test's start to its time-out
    bool m_testStartWaitForFinishedPlayerLoading = true;
    bool m_testStartWaitForAllLoading = true;
    UClass* m_moviePlayer = nullptr;                   // movie player class of the level's movies
    UObject* m_moviePlayerInstance = nullptr;          // transient; made on clients only

private:
    // On screen for 10 seconds in yellow, or a note in the log when screen messages are off.
    static void PrintToScreen(const FString& message);
    static void RaiseLevelScriptEvent(AQLevelScriptActor* script, const FString& eventSpecifier, int32 additionalIntInfo,
                                      const FString& additionalStringInfo, UObject* additionalObjectInfo, UObject* callingObject);

    float m_testStartTime = -1.0f;  // platform seconds at the start event
    bool m_testPrepared = false;
    bool m_testRunning = false;
    bool m_testFinished = false;
    bool m_testSucceeded = false;
};
