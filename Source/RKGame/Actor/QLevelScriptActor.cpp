/*
 * Carries native game events to the level scripts of a world and gives those scripts test logging,
 * test verdicts and HUD control. The static Call functions find a world through the player,
 * controller or context object they are given, gather the matching script actors from its levels
 * and raise one virtual event on each. Tick raises the low frame rate event by itself. The test
 * functions write to one log category and leave their verdict in two flags that outside code polls
 * through the header's getters. HUD calls go through one helper that visits the local players.
 */
#include "Actor/QLevelScriptActor.h"

#include "Debug/OnScreenDebugMessages.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

// Defines the category that the header declares extern; the test messages below all go through it,
// so they can be filtered apart from the script log.
DEFINE_LOG_CATEGORY(LogQAutomatedMapTests);

IMPLEMENT_CLASS(AQLevelScriptActor, "/Script/RKGame", CLASS_None)

namespace
{
// Passed as the display time of each on-screen test message, in seconds.
constexpr float ScreenMessageSeconds = 10.0f;

// Keeps what follows the last slash: for "/Game/Maps/Sample_Yard" the slash is at index 10, so
// Mid(11) gives "Sample_Yard". A name without a slash comes back whole.
FString ShortPackageName(const ULevel* level)
{
    FString package = level->GetPackageName().ToString();
    int32 slash = INDEX_NONE;
    if (package.FindLastChar('/', slash)) package = package.Mid(slash + 1);
    return package;
}

// Two names are accepted because a level object's own name can differ from its package's, and
// designers usually know a map by its package.
bool LevelHasName(const ULevel* level, const FString& name)
{
    return level->GetName().Equals(name, ESearchCase::IgnoreCase) || ShortPackageName(level).Equals(name, ESearchCase::IgnoreCase);
}

// Calls func once for each local player whose controller has an AQHUD. A null world, a world
// without a game instance, a player without a controller and a HUD of another class are passed
// over silently, so callers need no checks of their own.
template <typename Func>
void ForEachLocalQHUD(UWorld* world, Func&& func)
{
    UGameInstance* gameInstance = world ? world->GetGameInstance() : nullptr;
    if (!gameInstance) return;
    for (ULocalPlayer* player : gameInstance->GetLocalPlayers())
    {
        APlayerController* controller = player ? player->PlayerController : nullptr;
        if (AQHUD* hud = controller ? Cast<AQHUD>(controller->GetHUD()) : nullptr) func(*hud);
    }
}
}

AQLevelScriptActor::AQLevelScriptActor(const FObjectInitializer& init) : Super(init)
{
    // Without this flag the engine would not call Tick, and OnLowFramerate would never be raised.
    PrimaryActorTick.bCanEverTick = true;
    // every machine has its own copy of the level's script
    bReplicates = false;
    bAlwaysRelevant = false;
}

void AQLevelScriptActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maxTestTime", &AQLevelScriptActor::m_maxTestTime, CPF_Edit);
    c.Property("m_testStartWaitForFinishedPlayerLoading", &AQLevelScriptActor::m_testStartWaitForFinishedPlayerLoading, CPF_Edit);
    c.Property("m_testStartWaitForAllLoading", &AQLevelScriptActor::m_testStartWaitForAllLoading, CPF_Edit);
    c.Property("m_moviePlayer", &AQLevelScriptActor::m_moviePlayer, CPF_Edit);
    c.Property("m_moviePlayerInstance", &AQLevelScriptActor::m_moviePlayerInstance, CPF_Transient);
    // These strings have to match the names of the virtual events in the header; a renamed event
    // must be changed in both places.
    for (const char* event : {"OnPlayerSpawned", "OnQAISpawn", "OnPlayerFastTravel", "FirstTimeLoadingCompleted", "OnAchievementUnlocked",
                              "OnLevelScriptEventCalled", "OnLowFramerate", "OnMoviePlaybackFinished", "AutomatedTestTimedOut", "AutomatedTestStart"})
        c.ScriptEvent(event);
    c.Function("AutomatedTestLog", &AQLevelScriptActor::AutomatedTestLog);
    c.Function("AutomatedTestLogWarning", &AQLevelScriptActor::AutomatedTestLogWarning);
    c.Function("AutomatedTestLogError", &AQLevelScriptActor::AutomatedTestLogError);
    c.Function("AutomatedTestSuccessful", &AQLevelScriptActor::AutomatedTestSuccessful);
    c.Function("AutomatedTestFailed", &AQLevelScriptActor::AutomatedTestFailed);
    c.Function("ShouldSkipIntro", &AQLevelScriptActor::ShouldSkipIntro);
    c.Function("ShowHUD", &AQLevelScriptActor::ShowHUD);
    c.Function("ShowFinalDemoMovie", &AQLevelScriptActor::ShowFinalDemoMovie);
    c.Function("StopMovie", &AQLevelScriptActor::StopMovie);
}

// ---------------------------------------------------------------------------------------------
// AQLevelScriptActor::Tick

void AQLevelScriptActor::Tick(float deltaSeconds)
{
    // The base tick runs first and on every machine; the early return below skips just the frame
    // rate check.
    Super::Tick(deltaSeconds);
    if (!GEngine || !HasAuthority()) return;
    // The comparison is strict: with a minimum of 30, an average of 29.9 raises the event and
    // exactly 30 does not. There is no cooldown here, so a script that wants one reaction per
    // slump has to remember that it has already reacted.
    const float frameRate = GEngine->GetAverageFrameRate();
    // no frame measured yet says nothing about the rate
    if (frameRate > 0.0f && frameRate < GEngine->MinDesiredFrameRate) OnLowFramerate(frameRate);
}

// ---------------------------------------------------------------------------------------------
// raising events

void AQLevelScriptActor::GetLevelScriptActors(UWorld* world, TArray<AQLevelScriptActor*>& outActors)
{
    // Appends to outActors without clearing it. A null world adds nothing, which
    // CallPlayerFastTravel relies on.
    if (!world) return;
    for (ULevel* level : world->GetLevels())
    {
        // The cast drops levels without a script actor and those whose script actor is of another
        // class, so the list never holds null.
        if (AQLevelScriptActor* script = level ? Cast<AQLevelScriptActor>(level->GetLevelScriptActor()) : nullptr) outActors.Add(script);
    }
}

// Dereferences script unchecked: both callers pass only pointers that came through a successful
// cast.
void AQLevelScriptActor::RaiseLevelScriptEvent(AQLevelScriptActor* script, const FString& eventSpecifier, int32 additionalIntInfo,
                                               const FString& additionalStringInfo, UObject* additionalObjectInfo, UObject* callingObject)
{
    script->OnLevelScriptEventCalled(eventSpecifier, additionalIntInfo, additionalStringInfo, additionalObjectInfo, callingObject);
}

void AQLevelScriptActor::CallLevelScriptEvent(const FString& forLevel, const FString& eventSpecifier, int32 additionalIntInfo,
                                              const FString& additionalStringInfo, UObject* additionalObjectInfo, UObject* worldContextObject)
{
    // scripts call this: a missing context is their mistake, not a reason to stop the server
    UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogScript, Error, "UQKismetFunctionLibrary::CallLevelScriptEvent: No world");
        return;
    }
    if (forLevel.IsEmpty())
    {
        // The scripts are gathered before the first event is raised, so a handler that changes the
        // world's level list does not disturb this loop. A level added by a handler is not called
        // in this round.
        TArray<AQLevelScriptActor*> scripts;
        GetLevelScriptActors(world, scripts);
        for (AQLevelScriptActor* script : scripts)
            RaiseLevelScriptEvent(script, eventSpecifier, additionalIntInfo, additionalStringInfo, additionalObjectInfo, worldContextObject);
        return;
    }
    for (ULevel* level : world->GetLevels())
    {
        // Null entries are skipped before LevelHasName, which dereferences its level.
        if (!level || !LevelHasName(level, forLevel)) continue;
        if (AQLevelScriptActor* script = Cast<AQLevelScriptActor>(level->GetLevelScriptActor()))
            RaiseLevelScriptEvent(script, eventSpecifier, additionalIntInfo, additionalStringInfo, additionalObjectInfo, worldContextObject);
        else
            UE_LOG(LogScript, Error, "AQLevelScriptActor::CallLevelScriptEvent: level '%s' has no AQLevelScriptActor", *forLevel);
        // The search ends at the first matching level, even when that level has no script of this
        // class. The error after the loop therefore means that no name matched at all.
        return;
    }
    UE_LOG(LogScript, Error, "AQLevelScriptActor::CallLevelScriptEvent: can't find level with name '%s'", *forLevel);
}

void AQLevelScriptActor::CallStartScreenClosed(AQPlayerController* player)
{
    // Checked apart from the world below so that the log tells a missing player from one that is
    // outside any world.
    if (!player)
    {
        UE_LOG(LogQStatistics, Warning, "AQLevelScriptActor::CallStartScreenClosed: Missing player.");
        return;
    }
    UWorld* world = player->GetWorld();
    if (!world)
    {
        UE_LOG(LogQStatistics, Warning, "AQLevelScriptActor::CallStartScreenClosed: Player does not belong to a world.");
        return;
    }
    TArray<AQLevelScriptActor*> scripts;
    GetLevelScriptActors(world, scripts);
    for (AQLevelScriptActor* script : scripts) script->FirstTimeLoadingCompleted(player);
}

void AQLevelScriptActor::CallOnAchievementUnlocked(AQPlayerController* player, FName id)
{
    // A null player and a player without a world share one warning here; either way no script
    // hears of the achievement.
    UWorld* world = player ? player->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQStatistics, Warning, "AQLevelScriptActor::CallOnAchievementUnlocked: Player does not belong to a world.");
        return;
    }
    TArray<AQLevelScriptActor*> scripts;
    GetLevelScriptActors(world, scripts);
    for (AQLevelScriptActor* script : scripts) script->OnAchievementUnlocked(player, id);
}

void AQLevelScriptActor::CallPlayerFastTravel(const FString& questID, const AQPlayerController* controller)
{
    // A null controller gives a null world, which yields an empty list, so the call ends quietly
    // without a log entry.
    UWorld* world = controller ? controller->GetWorld() : nullptr;
    TArray<AQLevelScriptActor*> scripts;
    GetLevelScriptActors(world, scripts);
    for (AQLevelScriptActor* script : scripts)
    {
        // Authority is asked of each script actor rather than of the controller, so scripts
        // lacking it are skipped one by one.
        if (script->HasAuthority()) script->OnPlayerFastTravel(questID, controller);
    }
}

// ---------------------------------------------------------------------------------------------
// automated map tests

void AQLevelScriptActor::PrintToScreen(const FString& message)
{
    // The callers have already logged the message itself, so only a very verbose note is left when
    // the screen is off.
    if (!GAreScreenMessagesEnabled)
    {
        UE_LOG(LogQAutomatedMapTests, VeryVerbose, "Screen messages disabled (!GAreScreenMessagesEnabled).  Cannot print to screen.");
        return;
    }
    // Key -1 is the engine's convention for a message that replaces no earlier one, so successive
    // test lines stack up.
    AddOnScreenDebugMessage(-1, ScreenMessageSeconds, FColor::Yellow, message);
}

void AQLevelScriptActor::AutomatedTestLog(const FString& logTestMessage, bool logToScreen)
{
    // The text is passed as an argument to "%s", not as the format, so a percent sign in a
    // designer's message is printed as it is.
    UE_LOG(LogQAutomatedMapTests, Log, "%s", *logTestMessage);
    if (logToScreen) PrintToScreen(FString::Printf("MAP TEST LOG: %s", *logTestMessage));
}

void AQLevelScriptActor::AutomatedTestLogWarning(const FString& logTestMessage)
{
    // Unlike plain log lines, warnings and errors go to the screen without being asked for.
    UE_LOG(LogQAutomatedMapTests, Warning, "%s", *logTestMessage);
    PrintToScreen(FString::Printf("MAP TEST WARNING: %s", *logTestMessage));
}

void AQLevelScriptActor::AutomatedTestLogError(const FString& logTestMessage, bool finishAutomatedTest)
{
    UE_LOG(LogQAutomatedMapTests, Error, "%s", *logTestMessage);
    PrintToScreen(FString::Printf("MAP TEST ERROR: %s", *logTestMessage));
    // Runs after the logging, so the reason is in the log before the test can be seen as finished.
    // Without the flag the test goes on and its verdict is untouched.
    if (finishAutomatedTest) AutomatedTestFailed();
}

void AQLevelScriptActor::AutomatedTestSuccessful()
{
    // Nothing in this class sets m_testFinished back to false, so a script actor that has reported
    // a verdict stays finished. A later call can only change the success flag.
    m_testFinished = true;
    m_testSucceeded = true;
}

void AQLevelScriptActor::AutomatedTestFailed()
{
    m_testFinished = true;
    m_testSucceeded = false;
}

// ---------------------------------------------------------------------------------------------
// presentation

bool AQLevelScriptActor::ShouldSkipIntro() const
{
    // A script actor without a world counts as not skipping, so the intro plays.
    UWorld* world = GetWorld();
    return world && world->URL.HasOption("skipintro");
}

void AQLevelScriptActor::ShowHUD(bool show)
{
    // Sets the flag outright instead of toggling it, so repeated calls with the same value are
    // harmless.
    ForEachLocalQHUD(GetWorld(), [show](AQHUD& hud) { hud.bShowHUD = show; });
}

void AQLevelScriptActor::ShowFinalDemoMovie()
{
    ForEachLocalQHUD(GetWorld(), [](AQHUD& hud) { hud.ShowFinalDemoMovie(); });
}
