#include "GameFramework/Player.h"

#include "Core/Logging/OutputDevice.h"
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
    PlayerController = newController;
}

bool UPlayer::Exec(UWorld* world, const char* cmd, FOutputDevice& ar)
{
    if (!cmd || !*cmd) return false;
    ar.Logf("Command not recognized: %s", cmd);
    return false;
}

FString UPlayer::ConsoleCommand(const FString& cmd, bool bWriteToLog)
{
    FString collected;
    struct FCollector : FOutputDevice
    {
        FString* text;
        void Serialize(const char* line, ELogVerbosity::Type, const char*) override
        {
            if (!text->IsEmpty()) *text += "\n";
            *text += line;
        }
    } out;
    out.text = &collected;
    Exec(PlayerController ? PlayerController->GetWorld() : GetWorld(), *cmd, out);
    return collected;
}
