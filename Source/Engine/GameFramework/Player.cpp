#include "GameFramework/Player.h"

#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UPlayer, "/Script/Engine", CLASS_Transient | CLASS_Config)

UPlayer::UPlayer(const FObjectInitializer& init) : Super(init) {}

void UPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("PlayerController", &UPlayer::PlayerController, CPF_Transient);
    c.Property("CurrentNetSpeed", &UPlayer::CurrentNetSpeed);
    c.Property("ConfiguredInternetSpeed", &UPlayer::ConfiguredInternetSpeed, CPF_Config);
    c.Property("ConfiguredLanSpeed", &UPlayer::ConfiguredLanSpeed, CPF_Config);
    c.Config("Engine");
}
