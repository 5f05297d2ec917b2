// UGameViewportClient: the game's window onto its world on a machine with local players. There is no
// real window here: the viewport has a fixed virtual size (1280 x 720 unless set), and each DrawFrame
// runs, for every local player, the HUD of its controller on a recording canvas prepared with the
// player's part of the screen and view; then the viewport's own overlay (PostRender, DrawTransition).
// It also receives console commands (Exec). The dedicated server never creates one.
#pragma once

#include "Core/Console/Exec.h"
#include "GameFramework/MinimalViewInfo.h"

class AHUD;
class APlayerController;
class UCanvas;
class UGameInstance;
class ULocalPlayer;
class UWorld;

namespace ETransitionType
{
enum Type : uint8
{
    None,
    Paused,
    Loading,
    Saving,
    Connecting,
    Precaching,
    WaitingToConnect,
};
}

class UGameViewportClient : public UObject, public FExec
{
    DECLARE_CLASS(UGameViewportClient, UObject)

public:
    explicit UGameViewportClient(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- set-up ----------------------------------------------------------------------------
    virtual void Init(UGameInstance* owningGameInstance, UWorld* inWorld);
    void SetWorld(UWorld* inWorld) { World = inWorld; }
    UWorld* GetWorld() const override { return World; }
    UGameInstance* GetGameInstance() const { return GameInstance; }
    // The game instance reports its local players here.
    virtual void NotifyPlayerAdded(int32 playerIndex, ULocalPlayer* addedPlayer);
    virtual void NotifyPlayerRemoved(int32 playerIndex, ULocalPlayer* removedPlayer);
    const TArray<ULocalPlayer*>& GetLocalPlayers() const { return LocalPlayers; }

    // ---- frame -----------------------------------------------------------------------------
    virtual void Tick(float deltaTime) {}
    // Draws one frame on the viewport's canvas (its draw list is what the frame drew).
    void DrawFrame();
    // Every local player's HUD on canvas, then PostRender.
    virtual void Draw(UCanvas* canvas);
    virtual void PostRender(UCanvas* canvas);
    // The loading, pause... message of the current transition.
    virtual void DrawTransition(UCanvas* canvas);
    UCanvas* GetCanvas() const { return m_canvas; }

    // ---- viewport --------------------------------------------------------------------------
    void GetViewportSize(FVector2D& outViewportSize) const { outViewportSize = m_viewportSize; }
    void SetViewportSize(const FVector2D& newSize);
    void SetDisableSplitscreenOverride(bool bDisabled) { bDisableSplitScreenOverride = bDisabled; }
    bool GetDisableSplitscreenOverride() const { return bDisableSplitScreenOverride; }

    // ---- console ---------------------------------------------------------------------------
    // "STAT <name>" toggles that statistic's display; other commands are not handled here.
    bool Exec(UWorld* inWorld, const char* cmd, FOutputDevice& ar) override;
    bool IsStatEnabled(const FString& statName) const;
    void SetStatEnabled(const FString& statName, bool bEnable);

    UWorld* World = nullptr;
    UGameInstance* GameInstance = nullptr;
    TArray<ULocalPlayer*> LocalPlayers;
    ETransitionType::Type TransitionType = ETransitionType::None;
    bool bDisableSplitScreenOverride = false;
    bool bSuppressTransitionMessage = false;

    static constexpr float DefaultViewportWidth = 1280.0f;
    static constexpr float DefaultViewportHeight = 720.0f;

private:
    UCanvas* m_canvas = nullptr;
    FVector2D m_viewportSize = FVector2D(DefaultViewportWidth, DefaultViewportHeight);
    TArray<FString> m_enabledStats;
};
