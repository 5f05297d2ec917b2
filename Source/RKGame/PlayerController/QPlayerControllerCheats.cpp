// The player controller's console route and cheats: a client's console line runs on the server only
// for a player the game mode allows cheats (it has a cheat manager there), a cheat request from a
// client grants nothing the server's game mode does not, and "BPE" calls only the functions meant for
// a console or a script.
#include "QPlayerController.h"

#include "Core/Misc/Parse.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/World.h"
#include "GameFramework/PlayerState.h"
#include "Net/RemoteFunction.h"
#include "QPlayerControllerCallChecks.h"
#include "RKGameModule.h"

namespace
{
// The functions "BPE" may call: those a console or a script is meant to call.
constexpr EFunctionFlags ConsoleCallableFunctionFlags = EFunctionFlags(FUNC_Exec | FUNC_BlueprintCallable);

// Whether one of the line's commands (split at '|' as the console does) is "ke": it calls any
// reflected function on every actor, other players' controllers among them, which "BPE" does not.
bool HasCallOnEveryActor(const FString& line)
{
    TArray<FString> commands;
    line.ParseIntoArray(commands, "|", true);
    for (const FString& one : commands)
    {
        const FString trimmed = one.TrimStartAndEnd();
        const char* cursor = *trimmed;
        if (FParse::Command(&cursor, "KE")) return true;
    }
    return false;
}

FString CutCommandForLog(const FString& command)
{
    if (command.Len() <= AQPlayerController::MaxLoggedCommandLength) return command;
    return command.Left(AQPlayerController::MaxLoggedCommandLength) + "...";
}

// "Function args" on target when target has that function and it is console-callable.
bool CallConsoleCallableFunction(UObject* target, const char* line, FOutputDevice& ar)
{
    if (!target || !line) return false;
    const char* cursor = line;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    FString functionName;
    while (*cursor && *cursor != ' ' && *cursor != '\t') functionName += *cursor++;
    if (functionName.IsEmpty()) return false;
    const UFunction* function = target->FindFunction(FName(*functionName, FNAME_Find));
    if (!function || !function->HasAnyFunctionFlags(ConsoleCallableFunctionFlags)) return false;
    return target->CallFunctionByNameWithArguments(line, ar, nullptr, true);
}
}  // namespace

void AQPlayerController::DeclareCheatReflection(FClassBuilder& c)
{
    c.Function("ServerCommand", &AQPlayerController::ServerCommand, FUNC_Exec);
}

FString AQPlayerController::GetPlayerNameForLog() const
{
    if (PlayerState && !PlayerState->PlayerName.IsEmpty()) return PlayerState->PlayerName;
    return GetName();
}

void AQPlayerController::ServerCommand(const FString& command)
{
    ServerExecCommand(command);
}

bool AQPlayerController::ServerExecCommand_Validate(FString command)
{
    return true;
}

void AQPlayerController::ServerExecCommand_Implementation(FString command)
{
    // a console line on the server is a developer tool: quit, travel and captures among them
    if (!CheatManager)
    {
        UE::Net::RefuseRemoteCall(this, "ServerExecCommand",
                                  FString::Printf("cheats are not allowed for player %s; line dropped: %s", *GetPlayerNameForLog(),
                                                  *CutCommandForLog(command)),
                                  &LogQPlayerController);
        return;
    }
    // a cheat player's line runs on his own controller and pawn as "BPE" does: "ke" would reach them all
    if (HasCallOnEveryActor(command))
    {
        QPlayerControllerCalls::RefuseUncounted(this, "ServerExecCommand",
                                                FString::Printf("sent \"ke\", which a client may not run here (\"BPE\" calls its own controller and pawn); "
                                                                "line dropped: %s",
                                                                *CutCommandForLog(command)));
        return;
    }
    if (command.ToUpper().StartsWith("EZPROFILE", ESearchCase::CaseSensitive))
    {
        UWorld* world = GetWorld();
        if (AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr)
            gameState->SetPlayerRequestingServerProfile(this);
    }
    ConsoleCommand(command, true);
}

void AQPlayerController::EnableCheats()
{
    Super::EnableCheats();
    if (!HasAuthority() && GetNetConnection()) ServerEnableCheats();
}

bool AQPlayerController::ServerEnableCheats_Validate()
{
    return true;
}

void AQPlayerController::ServerEnableCheats_Implementation()
{
    // the server's own step: its game mode decides
    EnableCheats();
}

void AQPlayerController::ClientConsoleCommand_Implementation(FString Command)
{
    ConsoleCommand(Command, true);
}

bool AQPlayerController::ProcessConsoleExec(const char* cmd, FOutputDevice& ar, UObject* executor)
{
    const char* rest = cmd;
    if (FParse::Command(&rest, "BPE"))
    {
        if (!CheatManager)
        {
            UE_LOG(LogQPlayerController, Warning, "AQPlayerController::ProcessConsoleExec: BPE refused for player %s, cheats are not allowed: %s",
                   *GetPlayerNameForLog(), *CutCommandForLog(FString(rest)));
            return true;
        }
        const bool bController = CallConsoleCallableFunction(this, rest, ar);
        const bool bPawn = CallConsoleCallableFunction(GetPawn(), rest, ar);
        return bController || bPawn;
    }
    return Super::ProcessConsoleExec(cmd, ar, executor);
}
