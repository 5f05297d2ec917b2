/*
 * Ties a player at this machine to a viewport, an online session and a player controller.
 * PlayerAdded stores the viewport and controller id and sets up the session; SpawnPlayActor then
 * obtains a controller, by login on a server or by spawning a temporary one on a client. The view
 * methods read from that controller, and GetWorld searches whichever of these links are present.
 */
#include "GameFramework/LocalPlayer.h"

#include "GameFramework/OnlineSession.h"
#include "Online/OnlineIdentityInterface.h"
#include "Online/OnlineSubsystem.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/OnlineReplStructs.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(ULocalPlayer, "/Script/Engine", CLASS_Transient | CLASS_Config)

DEFINE_LOG_CATEGORY_STATIC(LogLocalPlayer, Log, All);

ULocalPlayer::ULocalPlayer(const FObjectInitializer& init) : Super(init)
{
    PendingLevelPlayerControllerClass = APlayerController::StaticClass();
}

void ULocalPlayer::DeclareReflection(FClassBuilder& c)
{
    c.Property("ViewportClient", &ULocalPlayer::ViewportClient, CPF_Transient);
    c.Property("Origin", &ULocalPlayer::Origin);
    c.Property("Size", &ULocalPlayer::Size);
    c.Property("PendingLevelPlayerControllerClass", &ULocalPlayer::PendingLevelPlayerControllerClass);
    c.Property("LastMap", &ULocalPlayer::LastMap, CPF_Config);
    c.Property("OnlineSession", &ULocalPlayer::OnlineSession, CPF_Transient);
}

// Empty when there is no online subsystem or it offers no identity interface.
FString ULocalPlayer::GetNickname() const
{
    const IOnlineSubsystem* online = IOnlineSubsystem::Get();
    const IOnlineIdentityPtr identity = online ? online->GetIdentityInterface() : IOnlineIdentityPtr();
    return identity ? identity->GetPlayerNickname(ControllerId) : FString();
}

UClass* ULocalPlayer::GetOnlineSessionClass() const
{
    return UOnlineSession::StaticClass();
}

UWorld* ULocalPlayer::GetWorld() const
{
    // Goes from the most direct link to the most general, since early or late in the player's life
    // some are not set.
    if (ViewportClient && ViewportClient->GetWorld()) return ViewportClient->GetWorld();
    if (PlayerController) return PlayerController->GetWorld();
    if (const UGameInstance* gameInstance = GetGameInstance()) return gameInstance->GetWorld();
    return Super::GetWorld();
}

UGameInstance* ULocalPlayer::GetGameInstance() const
{
    // Found through the chain of outers, so it is null unless the player was created inside a game
    // instance.
    return GetTypedOuter<UGameInstance>();
}

void ULocalPlayer::PlayerAdded(UGameViewportClient* inViewportClient, int32 inControllerId)
{
    // Set before the session is registered, because GetWorld looks at the viewport first.
    ViewportClient = inViewportClient;
    ControllerId = inControllerId;
    if (!OnlineSession)
    {
        UClass* sessionClass = GetOnlineSessionClass();
        OnlineSession = Cast<UOnlineSession>(NewObject<UObject>(this, sessionClass ? sessionClass : UOnlineSession::StaticClass()));
        if (OnlineSession) OnlineSession->RegisterOnlineDelegates(GetWorld());
    }
}

void ULocalPlayer::PlayerRemoved()
{
    // Must come before ViewportClient is cleared: GetWorld would otherwise lose its first source
    // for the world.
    if (OnlineSession) OnlineSession->ClearOnlineDelegates(GetWorld());
    ViewportClient = nullptr;
}

bool ULocalPlayer::SpawnPlayActor(const FString& url, FString& outError, UWorld* inWorld)
{
    outError.Reset();
    if (!inWorld)
    {
        outError = "no world to spawn the player in";
        return false;
    }
    if (inWorld->IsServer())
    {
        // this machine's player: nobody else controls it, so no remote role
        FURL playerUrl(nullptr, *url, TRAVEL_Absolute);
        // the login attaches us to the new controller (SetPlayer) before PostLogin
        if (!inWorld->SpawnPlayActor(this, ROLE_SimulatedProxy, playerUrl, TSharedPtr<const FUniqueNetId>(), outError))
        {
            // The login may have attached a controller before it failed; detach it, since the
            // result below is judged by PlayerController.
            SwitchController(nullptr);
            UE_LOG(LogLocalPlayer, Warning, "SpawnPlayActor: %s", *outError);
        }
    }
    else
    {
        // The server's controller replicates in later; until then the player needs one of its own.
        FActorSpawnParameters params;
        params.ObjectFlags |= RF_Transient;
        // The class may be unset; the base controller then stands in.
        UClass* cls = PendingLevelPlayerControllerClass.Get() ? PendingLevelPlayerControllerClass.Get() : APlayerController::StaticClass();
        SwitchController(Cast<APlayerController>(inWorld->SpawnActor(cls, static_cast<const FVector*>(nullptr), nullptr, params)));
        if (!PlayerController) outError = FString::Printf("could not spawn a %s", *cls->GetName());
    }
    // Gives a reason when a failure left none, without overwriting a more specific message.
    if (!PlayerController && outError.IsEmpty()) outError = "the player was refused";
    return PlayerController != nullptr;
}

bool ULocalPlayer::GetViewPoint(FMinimalViewInfo& outViewInfo) const
{
    if (!PlayerController) return false;
    if (const APlayerCameraManager* camera = PlayerController->PlayerCameraManager)
    {
        outViewInfo = camera->GetCameraCachePOV();
        // The camera's current angle replaces the one in the cached view.
        outViewInfo.FOV = camera->GetFOVAngle();
        return true;
    }
    // Without a camera manager only location and rotation are written; the field of view and the
    // rest stay as the caller passed them.
    PlayerController->GetActorEyesViewPoint(outViewInfo.Location, outViewInfo.Rotation);
    return true;
}

void ULocalPlayer::GetViewRect(const FVector2D& viewportSize, FVector2D& outOrigin, FVector2D& outSize) const
{
    // Origin and Size are fractions of the viewport. With Origin (0.5, 0) and Size (0.5, 1), a
    // 1920x1080 viewport gives origin (960, 0) and size (960, 1080), the right half.
    outOrigin = FVector2D(Origin.X * viewportSize.X, Origin.Y * viewportSize.Y);
    outSize = FVector2D(Size.X * viewportSize.X, Size.Y * viewportSize.Y);
}
