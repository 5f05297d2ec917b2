/*
 * Runs a player's console commands by finding the object that owns the wanted behaviour and
 * passing the request on. Commands about the player start from the owning controller, those about
 * AI from the AI world or the game mode's spawn director, and a few flip static switches directly.
 * A missing target ends the command quietly or with a warning. Where a command runs matters:
 * KillSelf sends itself to the server, DebugSlomo refuses to work without authority, and the spawn
 * director is reached through the game mode, which exists on the server alone.
 */
#include "QCheatManager.h"
#include "AI/Components/QAIThreatManager.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawningMode.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/World.h"
#include "RKGameModule.h"

#include "AI/Replication/QPlayerMovementReplicationComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "Audio/QCommentatorComponent.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "QPlayerController.h"
#include "SlomoSystem/QSlomoComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"

IMPLEMENT_CLASS(UQCheatManager, "/Script/RKGame", CLASS_None)

namespace
{
// Keys that a tester types as contextInfoName; each one selects a field of the feedback
// parameters.
const FName NAME_CheatEnemyName("EnemyName");
const FName NAME_CheatPlayerLevel("PlayerLevel");
const FName NAME_CheatKillStreak("KillStreak");
const FName NAME_CheatMultiKill("MultiKill");
}

void UQCheatManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isScreenshotMode", &UQCheatManager::m_isScreenshotMode, CPF_Transient);
    c.Function("DebugSlomo", &UQCheatManager::DebugSlomo, FUNC_Exec);
    // KillSelf passes this same text to ServerCommand, so renaming the command means changing both
    // places.
    c.Function("KillSelf", &UQCheatManager::KillSelf, FUNC_Exec);
    c.Function("Slomo1", &UQCheatManager::Slomo1, FUNC_Exec);
    c.Function("Slomo2", &UQCheatManager::Slomo2, FUNC_Exec);
    c.Function("Slomo3", &UQCheatManager::Slomo3, FUNC_Exec);
    c.Function("Slomo4", &UQCheatManager::Slomo4, FUNC_Exec);
    c.Function("Slomo5", &UQCheatManager::Slomo5, FUNC_Exec);
    c.Function("Slomo6", &UQCheatManager::Slomo6, FUNC_Exec);
    c.Function("TestDirectFeedback", &UQCheatManager::TestDirectFeedback, FUNC_Exec);
    c.Function("TestDirectFeedbackContextName", &UQCheatManager::TestDirectFeedbackContextName, FUNC_Exec);
    c.Function("TestDirectFeedbackContextNumber", &UQCheatManager::TestDirectFeedbackContextNumber, FUNC_Exec);
    c.Function("DebugAIPaths", &UQCheatManager::DebugAIPaths, FUNC_Exec);
    c.Function("ToggleDebugAIVision", &UQCheatManager::ToggleDebugAIVision, FUNC_Exec);
    c.Function("ToggleDebugMovementReplication", &UQCheatManager::ToggleDebugMovementReplication, FUNC_Exec);
    c.Function("ToggleDebugAIHazards", &UQCheatManager::ToggleDebugAIHazards, FUNC_Exec);
    c.Function("DebugSpawnSystem", &UQCheatManager::DebugSpawnSystem, FUNC_Exec);
    c.Function("DebugWindowLedges", &UQCheatManager::DebugWindowLedges, FUNC_Exec);
    c.Function("DebugCombatZones", &UQCheatManager::DebugCombatZones, FUNC_Exec);
    c.Function("DestroyAllAI", &UQCheatManager::DestroyAllAI, FUNC_Exec);
    c.Function("ToggleGodAI", &UQCheatManager::ToggleGodAI, FUNC_Exec);
    c.Function("SetLimitAIAlive", &UQCheatManager::SetLimitAIAlive, FUNC_Exec);
    c.Function("SetMaxAIAlive", &UQCheatManager::SetMaxAIAlive, FUNC_Exec);
    c.Function("EnableAISpawning", &UQCheatManager::EnableAISpawning, FUNC_Exec);
    c.Function("DebugSpawningVisibilityTest", &UQCheatManager::DebugSpawningVisibilityTest, FUNC_Exec);
    c.Function("DrawBlockingPolyEntry", &UQCheatManager::DrawBlockingPolyEntry, FUNC_Exec);
}

bool UQCheatManager::GetIsScreenshotMode(const UObject* worldContext)
{
    const APlayerController* local = UQKismetFunctionLibrary::GetFirstLocalPlayerController(worldContext);
    // The controller may have no cheat manager, or one of another class; both leave the pointer
    // null and read as mode off.
    const UQCheatManager* cheats = local ? Cast<UQCheatManager>(local->CheatManager) : nullptr;
    return cheats && cheats->m_isScreenshotMode;
}

// Slomo comes from the base cheat manager and sets the time dilation as an absolute value, so the
// steps do not multiply. Slomo4 is the way back to normal speed.
void UQCheatManager::Slomo1() { Slomo(0.01f); }
void UQCheatManager::Slomo2() { Slomo(0.1f); }
void UQCheatManager::Slomo3() { Slomo(0.5f); }
void UQCheatManager::Slomo4() { Slomo(1.0f); }
void UQCheatManager::Slomo5() { Slomo(2.0f); }
void UQCheatManager::Slomo6() { Slomo(4.0f); }

void UQCheatManager::DebugSlomo()
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController());
    AQPawnPlayer* pawn = controller ? controller->GetQPawnPlayer() : nullptr;
    // Covers a missing controller, a missing pawn and a pawn without authority with one test; the
    // warning tells the last case apart by naming the pawn.
    if (!pawn || !pawn->HasAuthority())
    {
        UE_LOG(LogQSlomoManager, Warning, "UQCheatManager::DebugSlomo: only the server can switch the debug slow motion of %s",
               pawn ? *pawn->GetName() : "no pawn");
        return;
    }
    pawn->m_debugSlomo = !pawn->m_debugSlomo;
    // The controller cannot be null here, since the pawn was obtained through it.
    controller->ClientMessage(FString::Printf("Debug slomo %s", pawn->m_debugSlomo ? "enabled" : "disabled"));
}

// On a client this runs twice in effect: first locally, where it just forwards its own name, then
// on the server, where the controller has authority and the kill happens.
void UQCheatManager::KillSelf()
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController());
    if (!controller) return;
    if (!controller->HasAuthority())
    {
        controller->ServerCommand("KillSelf");
        // Without this return the client would go on to kill its own copy of the pawn.
        return;
    }
    AQPawn* pawn = Cast<AQPawn>(controller->GetPawn());
    // Stays null for a missing pawn too, so the single check below covers both cases, and a
    // non-null health component proves that pawn can be used afterwards.
    UQHealthComponent* health = pawn ? pawn->m_pawnHealth : nullptr;
    if (!health)
    {
        UE_LOG(LogQPlayerController, Warning, "UQCheatManager::KillSelf: %s has no pawn with health to kill", *controller->GetName());
        return;
    }
    UE_LOG(LogQPlayerController, Log, "UQCheatManager::KillSelf: %s kills its pawn %s", *controller->GetName(), *pawn->GetName());
    // The null argument means that no killer is named.
    health->KilledBy(nullptr);
}

// Shared end of the three feedback commands; does nothing without a controller of the game's class
// or without its commentator. The parameters go on by address and belong to the calling command,
// so they live only until that command ends.
void UQCheatManager::SendTestFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams& params)
{
    AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController());
    if (controller && controller->m_commentatorComponent) controller->m_commentatorComponent->EnqueueDirectFeedback(eventName, &params, false);
}

void UQCheatManager::TestDirectFeedback(FName eventName)
{
    SendTestFeedback(eventName, FQCommentatorPlaybackItem_ContextParams());
}

void UQCheatManager::TestDirectFeedbackContextName(FName eventName, FName contextInfoName, FName contextName)
{
    FQCommentatorPlaybackItem_ContextParams params;
    // An unknown key leaves the default parameters, and the feedback is still sent.
    if (contextInfoName == NAME_CheatEnemyName) params.m_enemyTypeName = contextName;
    SendTestFeedback(eventName, params);
}

void UQCheatManager::TestDirectFeedbackContextNumber(FName eventName, FName contextInfoName, float contextNumber)
{
    FQCommentatorPlaybackItem_ContextParams params;
    // a number that fits no count sets nothing
    const bool fits = FMath::IsFinite(contextNumber) && FMath::Abs(contextNumber) < 2.0e9f;
    // The limit of 2.0e9 lies below the int32 maximum of 2147483647, so the cast is always
    // defined. It cuts toward zero: 7.9 gives 7 and -3.5 gives -3. A value such as 3.0e9, an
    // infinity or NaN gives -1 instead.
    const int32 number = fits ? static_cast<int32>(contextNumber) : -1;
    if (contextInfoName == NAME_CheatPlayerLevel) params.m_playerLevel = number;
    else if (contextInfoName == NAME_CheatKillStreak) params.m_killStreak = number;
    else if (contextInfoName == NAME_CheatMultiKill) params.m_multiKill = number;
    // Sent whether or not a key matched.
    SendTestFeedback(eventName, params);
}

// ---- AI debug views ----

void UQCheatManager::ToggleDebugAIVision()
{
    // A static switch, shared by all worlds and players in this process. Nothing here sends the
    // change to another machine, so it counts where the command ran.
    UQAISensorVisionComponent::s_debugVision = !UQAISensorVisionComponent::s_debugVision;
}

void UQCheatManager::ToggleDebugMovementReplication()
{
    UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled = !UQPlayerMovementReplicationComponent::s_isDebugDrawEnabled;
}

void UQCheatManager::ToggleDebugAIHazards()
{
    UQAIThreatManager::s_debugHazards = !UQAIThreatManager::s_debugHazards;
}

// Takes the wanted state instead of flipping it, as do the three commands below; the controller
// does the actual work.
void UQCheatManager::DebugAIPaths(bool enable)
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController())) controller->DebugAIPaths(enable);
}

void UQCheatManager::DebugSpawnSystem(bool enable)
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController())) controller->DebugSpawnSystem(enable);
}

void UQCheatManager::DebugWindowLedges(bool enable)
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController())) controller->DebugWindowLedges(enable);
}

void UQCheatManager::DebugCombatZones(bool enable)
{
    if (AQPlayerController* controller = Cast<AQPlayerController>(GetOuterAPlayerController()))
        controller->SetRequestCombatZoneDebugData(enable);
}

// ---- AI world and spawning ----

void UQCheatManager::DestroyAllAI()
{
    const UWorld* world = GetWorld();
    // The game mode is null on clients, and a mode of another class fails the cast, so in both
    // cases nothing is destroyed and no message appears.
    const AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    if (gameMode && gameMode->m_spawnDirector) gameMode->m_spawnDirector->DestroyAllAI();
}

void UQCheatManager::ToggleGodAI()
{
    // The AI world keeps the state; this object serves only as the context for finding it.
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->ToggleGodAI();
}

void UQCheatManager::SetLimitAIAlive(int32 numAI)
{
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    // Unlike the other AI world commands here, this one warns when there is no AI world to act on.
    if (!aiWorld)
    {
        UE_LOG(LogQPlayerController, Warning, "Can not retrieve AIWorld. ");
        return;
    }
    UE_LOG(LogQPlayerController, Display, "SetLimitAIAlive to %i", numAI);
    aiWorld->SetGroupAliveLimits(numAI);
}

// A second name for SetLimitAIAlive, with the same effect, log line included.
void UQCheatManager::SetMaxAIAlive(int32 numAI)
{
    SetLimitAIAlive(numAI);
}

void UQCheatManager::EnableAISpawning(bool enabled)
{
    // Writes a global mode and does not touch AI that are already alive; DestroyAllAI is the
    // command for those.
    GQAISpawningMode = enabled ? QAISpawningMode_Normal : QAISpawningMode_Disabled;
}

// Reaches the spawn director the same way as DestroyAllAI, so it too has no effect on a client.
void UQCheatManager::DebugSpawningVisibilityTest(bool inEnable)
{
    const UWorld* world = GetWorld();
    const AQGameInfo* gameMode = world ? Cast<AQGameInfo>(world->GetAuthGameMode()) : nullptr;
    if (gameMode && gameMode->m_spawnDirector) gameMode->m_spawnDirector->DebugSpawningVisibilityTest(inEnable);
}

void UQCheatManager::DrawBlockingPolyEntry(bool drawPolyBlock)
{
    // Set on the AI world found for this context, not on a static, so it does not spread to other
    // AI worlds in the process.
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this)) aiWorld->m_drawBlockingPathFlagsDebug = drawPolyBlock;
}
