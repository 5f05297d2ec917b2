/*
 * Draws the overlay of a frame and handles the STAT console command. DrawFrame clears one reused
 * canvas and passes it to Draw, which lends it to the HUD of one local player after another, then
 * resets it to the whole viewport for PostRender and its transition message. The player list is
 * kept by NotifyPlayerAdded and NotifyPlayerRemoved, which also tell the players; its order is the
 * drawing order.
 */
#include "GameFramework/GameViewportClient.h"

#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/Parse.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/HUD.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(UGameViewportClient, "/Script/Engine", CLASS_Transient | CLASS_Config)

UGameViewportClient::UGameViewportClient(const FObjectInitializer& init) : Super(init) {}

void UGameViewportClient::DeclareReflection(FClassBuilder& c)
{
    c.Property("World", &UGameViewportClient::World, CPF_Transient);
    c.Property("GameInstance", &UGameViewportClient::GameInstance, CPF_Transient);
    c.Property("LocalPlayers", &UGameViewportClient::LocalPlayers, CPF_Transient);
    c.Property("m_canvas", &UGameViewportClient::m_canvas, CPF_Transient);
    c.Property("bDisableSplitScreenOverride", &UGameViewportClient::bDisableSplitScreenOverride);
    c.Property("bSuppressTransitionMessage", &UGameViewportClient::bSuppressTransitionMessage);
}

void UGameViewportClient::Init(UGameInstance* owningGameInstance, UWorld* inWorld)
{
    GameInstance = owningGameInstance;
    World = inWorld;
    if (!m_canvas) m_canvas = NewObject<UCanvas>(this, UCanvas::StaticClass(), FName("CanvasObject"));
}

void UGameViewportClient::NotifyPlayerAdded(int32 playerIndex, ULocalPlayer* addedPlayer)
{
    if (!addedPlayer || LocalPlayers.Contains(addedPlayer)) return;
    // Clamped into the list: with two players an index of 5 appends and -1 inserts at the front.
    // The player is listed before PlayerAdded runs, so code called from there already finds it.
    LocalPlayers.Insert(addedPlayer, FMath::Clamp(playerIndex, 0, LocalPlayers.Num()));
    addedPlayer->PlayerAdded(this, addedPlayer->GetControllerId());
}

void UGameViewportClient::NotifyPlayerRemoved(int32 playerIndex, ULocalPlayer* removedPlayer)
{
    // The player is found by pointer, not by playerIndex. A count of 0 means it was not listed,
    // and PlayerRemoved is then skipped.
    if (!removedPlayer || LocalPlayers.Remove(removedPlayer) == 0) return;
    removedPlayer->PlayerRemoved();
}

// ---------------------------------------------------------------------------------------------
// frame

void UGameViewportClient::DrawFrame()
{
    if (!m_canvas) m_canvas = NewObject<UCanvas>(this, UCanvas::StaticClass(), FName("CanvasObject"));
    // Without this the draw list would keep growing, as the canvas is reused from frame to frame.
    m_canvas->ClearDrawList();
    m_canvas->Init(static_cast<int32>(m_viewportSize.X), static_cast<int32>(m_viewportSize.Y), nullptr);
    Draw(m_canvas);
}

void UGameViewportClient::Draw(UCanvas* canvas)
{
    if (!canvas) return;
    const int32 fullX = static_cast<int32>(m_viewportSize.X);
    const int32 fullY = static_cast<int32>(m_viewportSize.Y);
    for (ULocalPlayer* player : LocalPlayers)
    {
        if (!player || !player->PlayerController) continue;
        AHUD* hud = player->PlayerController->GetHUD();
        if (!hud || hud->IsPendingKillPending()) continue;
        FVector2D origin, size;
        player->GetViewRect(m_viewportSize, origin, size);
        FMinimalViewInfo view;
        const bool bHasView = player->GetViewPoint(view);
        // The canvas takes the size of the player's rectangle, and its origin the rectangle's
        // corner: for the lower half of 1280 x 720 that is 1280 x 360 at (0, 360). Without a view
        // point the canvas gets a null view.
        canvas->Init(static_cast<int32>(size.X), static_cast<int32>(size.Y), bHasView ? &view : nullptr);
        canvas->OrgX = origin.X;
        canvas->OrgY = origin.Y;
        hud->SetCanvas(canvas, canvas);
        hud->PostRender();
        // Taken back at once, so the HUD is not left holding the canvas after its turn.
        hud->SetCanvas(nullptr, nullptr);
    }
    // Otherwise the overlay would be laid out in the last player's rectangle.
    canvas->Init(fullX, fullY, nullptr);
    PostRender(canvas);
}

void UGameViewportClient::PostRender(UCanvas* canvas)
{
    DrawTransition(canvas);
}

void UGameViewportClient::DrawTransition(UCanvas* canvas)
{
    if (!canvas || bSuppressTransitionMessage) return;
    const char* message = nullptr;
    switch (TransitionType)
    {
    case ETransitionType::Paused: message = "PAUSED"; break;
    case ETransitionType::Loading: message = "LOADING"; break;
    case ETransitionType::Saving: message = "SAVING"; break;
    case ETransitionType::Connecting: message = "CONNECTING"; break;
    case ETransitionType::Precaching: message = "PRECACHING"; break;
    case ETransitionType::WaitingToConnect: message = "Waiting to connect..."; break;
    // None ends here, so message is never null below.
    default: return;
    }
    canvas->K2_DrawText(nullptr, message, FVector2D(canvas->ClipX * 0.5f, canvas->ClipY * 0.5f), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f), 0.0f,
                        FLinearColor::Black, FVector2D(1.0f, 1.0f), true, true);
}

// ---------------------------------------------------------------------------------------------
// viewport and console

void UGameViewportClient::SetViewportSize(const FVector2D& newSize)
{
    m_viewportSize = FVector2D(FMath::Max(newSize.X, 0.0f), FMath::Max(newSize.Y, 0.0f));
}

bool UGameViewportClient::Exec(UWorld* inWorld, const char* cmd, FOutputDevice& ar)
{
    const char* rest = cmd;
    if (FParse::Command(&rest, "STAT"))
    {
        // Trimmed so that extra spaces do not make a second name for the same statistic. A bare
        // STAT counts as not handled.
        const FString statName = FString(rest).TrimStartAndEnd();
        if (statName.IsEmpty()) return false;
        SetStatEnabled(statName, !IsStatEnabled(statName));
        return true;
    }
    return false;
}

bool UGameViewportClient::IsStatEnabled(const FString& statName) const
{
    return m_enabledStats.Contains(statName);
}

void UGameViewportClient::SetStatEnabled(const FString& statName, bool bEnable)
{
    if (bEnable) m_enabledStats.AddUnique(statName);
    else m_enabledStats.Remove(statName);
}
