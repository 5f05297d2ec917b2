/*
 * Links a player to its controller and runs the console lines typed for that player.
 * ConsoleCommand splits a line into commands and passes each to Exec, which offers it to one
 * handler after another until one accepts it. The printed output is collected on the way and
 * returned as one string.
 */
#include "GameFramework/Player.h"

#include "Core/Console/IConsoleManager.h"
#include "Core/Console/SelfRegisteringExec.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/CheatManager.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UPlayer, "/Script/Engine", CLASS_None)

UPlayer::UPlayer(const FObjectInitializer& init) : Super(init) {}

void UPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("PlayerController", &UPlayer::PlayerController, CPF_Transient);
    c.Property("CurrentNetSpeed", &UPlayer::CurrentNetSpeed);
    c.Property("ConfiguredInternetSpeed", &UPlayer::ConfiguredInternetSpeed, CPF_Config);
    c.Property("ConfiguredLanSpeed", &UPlayer::ConfiguredLanSpeed, CPF_Config);
}

void UPlayer::SwitchController(APlayerController* newController)
{
    // The old link is cut first, so passing the current controller again finds no previous player
    // to detach and is simply set anew.
    if (PlayerController) PlayerController->Player = nullptr;
    if (newController)
    {
        if (newController->Player) newController->Player->PlayerController = nullptr;
        // PlayerController is not assigned in this branch; SetPlayer has to complete the player's
        // side of the link.
        newController->SetPlayer(this);
    }
    else
    {
        PlayerController = nullptr;
    }
}

// The order is the precedence: controller, its pawn, its cheat manager, the game mode,
// self-registered handlers, then the engine. A name known to two of them runs only in the earlier
// one.
bool UPlayer::Exec(UWorld* world, const char* cmd, FOutputDevice& ar)
{
    if (!cmd || !*cmd) return false;
    if (APlayerController* pc = PlayerController)
    {
        if (pc->ProcessConsoleExec(cmd, ar, pc)) return true;
        if (APawn* pawn = pc->GetPawn())
        {
            if (pawn->CallFunctionByNameWithArguments(cmd, ar, pc)) return true;
        }
        if (pc->CheatManager && pc->CheatManager->ProcessConsoleExec(cmd, ar, pc)) return true;
    }
    if (world)
    {
        // Only the server has a game mode, so on a client this step is passed over.
        if (AGameMode* gameMode = world->GetAuthGameMode())
        {
            if (gameMode->CallFunctionByNameWithArguments(cmd, ar, PlayerController)) return true;
        }
    }
    if (FSelfRegisteringExec::StaticExec(world, cmd, ar)) return true;
    // the engine's own commands end with the console variables; without an engine, those alone
    if (GEngine ? GEngine->Exec(world, cmd, ar) : IConsoleManager::Get().ProcessUserConsoleInput(cmd, ar, world)) return true;
    ar.Logf("Command not recognized: %s", cmd);
    return false;
}

namespace
{
// Collects what a console line prints, and forwards it to the log when asked.
class FConsoleOutputCollector : public FOutputDevice
{
public:
    explicit FConsoleOutputCollector(bool bWriteToLog) : m_writeToLog(bWriteToLog) {}
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override
    {
        // Puts a newline between messages but none after the last one.
        if (!m_text.IsEmpty()) m_text += "\n";
        m_text += text;
        if (m_writeToLog && GLog) GLog->Serialize(text, verbosity, category);
    }
    FString m_text;

private:
    bool m_writeToLog;
};
}

FString UPlayer::ConsoleCommand(const FString& cmd, bool bWriteToLog)
{
    FConsoleOutputCollector out(bWriteToLog);
    // Before a controller is linked, the player's own world serves.
    UWorld* world = PlayerController ? PlayerController->GetWorld() : GetWorld();
    // several commands may share a line, separated by '|'
    TArray<FString> commands;
    // Empty pieces are dropped here and blank ones after trimming: "a | b| " runs "a" and then
    // "b".
    cmd.ParseIntoArray(commands, "|", true);
    for (const FString& one : commands)
    {
        const FString line = one.TrimStartAndEnd();
        if (!line.IsEmpty()) Exec(world, *line, out);
    }
    return out.m_text;
}
