#include "Online/QPlayerMatchmakingComponent.h"

#include "GameFramework/PlayerController.h"
#include "Online/OnlineSubsystem.h"

IMPLEMENT_CLASS(UQPlayerMatchmakingComponent, "/Script/RKGame", CLASS_None)

bool UQPlayerMatchmakingComponent::IsSteamOnlineSubsystemLoaded()
{
    static const bool bLoaded = IOnlineSubsystem::IsLoaded(FName("STEAM"));
    return bLoaded;
}
