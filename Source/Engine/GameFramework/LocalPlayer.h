// ULocalPlayer: a player at this machine (a client, a listen server's host, a test). The game instance
// owns it; it has a viewport client, a part of the screen (Origin and Size as fractions, for split
// screen), an input device number, and it spawns its own player controller when a world is entered:
// on an authority world through the game mode's login (UWorld::SpawnPlayActor), on a client a stand-in
// of PendingLevelPlayerControllerClass that the server's replicated controller replaces later.
#pragma once

#include "GameFramework/MinimalViewInfo.h"
#include "GameFramework/Player.h"

class UGameInstance;
class UGameViewportClient;
class UOnlineSession;
class UWorld;
struct FURL;

class ULocalPlayer : public UPlayer
{
    DECLARE_CLASS(ULocalPlayer, UPlayer)

public:
    explicit ULocalPlayer(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UWorld* GetWorld() const override;
    // The game instance that owns this player (its outer), null for a free-standing one.
    UGameInstance* GetGameInstance() const;

    // The viewport client took this player (as its controllerId-th input device).
    virtual void PlayerAdded(UGameViewportClient* inViewportClient, int32 inControllerId);
    virtual void PlayerRemoved();
    int32 GetControllerId() const { return ControllerId; }
    void SetControllerId(int32 newControllerId) { ControllerId = newControllerId; }

    // The player's name as the online identity knows it (empty without one).
    virtual FString GetNickname() const;
    // The class of the session object PlayerAdded makes.
    virtual UClass* GetOnlineSessionClass() const;
    UOnlineSession* GetOnlineSession() const { return OnlineSession; }

    // Creates this player's controller in inWorld; false with outError when it could not.
    virtual bool SpawnPlayActor(const FString& url, FString& outError, UWorld* inWorld);

    // The view of this frame: the controller's camera when it has one, else the controller's eyes.
    // False without a controller.
    virtual bool GetViewPoint(FMinimalViewInfo& outViewInfo) const;
    // The pixel rectangle of this player in a viewport of viewportSize.
    void GetViewRect(const FVector2D& viewportSize, FVector2D& outOrigin, FVector2D& outSize) const;

    UGameViewportClient* ViewportClient = nullptr;
    FVector2D Origin = FVector2D(0.0f, 0.0f);
    FVector2D Size = FVector2D(1.0f, 1.0f);
    TSubclassOf<APlayerController> PendingLevelPlayerControllerClass;
    FString LastMap;
    UOnlineSession* OnlineSession = nullptr;

private:
    int32 ControllerId = 0;
};
