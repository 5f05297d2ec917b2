/*
 * Draws a performance overlay on top of the engine's frame, answers some console commands and
 * mutes the sound while a client waits for the server's player controller. Draw runs the parent
 * first and then DrawOverlay, which reads the game state, the first player controller and the
 * content streamer anew and accepts null for each. PostRender lends the engine a Loading
 * transition for one call, and the master volume follows it. Exec tries its own commands in order
 * and passes unmatched ones to the parent. The memory peak is the one value kept here between
 * frames.
 */
#include "QGameViewportClient.h"

#include "AkAudio/QAkAudioDevice.h"
#include "Audio/AudioDevice.h"
#include "Content/AsyncPackageLoader.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Misc/Parse.h"
#include "Core/Platform/PlatformMemory.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Engine.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/PlayerState.h"
#include "QLocalPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Online/QOnlineSessionClient.h"
#include "Sockets/InternetAddr.h"
#include "Sockets/SocketSubsystem.h"

IMPLEMENT_CLASS(UQGameViewportClient, "/Script/RKGame", CLASS_Transient | CLASS_Config)

const FColor UQGameViewportClient::White(255, 255, 255);
const FColor UQGameViewportClient::Green(0, 255, 0);
const FColor UQGameViewportClient::Yellow(255, 255, 0);
const FColor UQGameViewportClient::Orange(255, 127, 0);
const FColor UQGameViewportClient::Red(255, 0, 0);

// One value for the whole process: it is never reset, so it carries over a change of world.
float UQGameViewportClient::s_peakShownMemoryMB = 0.0f;

namespace
{
constexpr float BytesPerMB = 1024.0f * 1024.0f;
constexpr float RowHeightScale = 1.1f;

// green below warnFrom, warnColor from it, red from badFrom
template <typename T>
FColor ColorByThresholds(T value, T warnFrom, T badFrom, const FColor& warnColor)
{
    // The upper limit is tested first because a value above it also passes the lower one. Both
    // limits are inclusive: with 34 and 50, a value of 33.9 is green, 34 takes warnColor and 50 is
    // red.
    if (value >= badFrom) return UQGameViewportClient::Red;
    if (value >= warnFrom) return warnColor;
    return UQGameViewportClient::Green;
}

// The overlay's font: the engine's tiny font, which the canvas's default metrics stand for.
const UFont* OverlayFont()
{
    return nullptr;
}

// Measures with the same font DrawTextAt draws with. The right-aligned and centred texts depend on
// that match.
float TextWidth(const UCanvas& canvas, const FString& text)
{
    float width = 0.0f;
    float height = 0.0f;
    canvas.StrLen(OverlayFont(), text, width, height);
    return width;
}

// Sets the colour for every text, so no draw depends on the colour left behind by the one before
// it.
void DrawTextAt(UCanvas& canvas, const FString& text, float x, float y, const FColor& color)
{
    canvas.SetDrawColor(color);
    canvas.DrawText(OverlayFont(), text, x, y);
}

// Where the overlay's columns and rows are.
struct FOverlayLayout
{
    // All values are in canvas pixels. Both row methods move y down one row; code that draws
    // without them must advance y itself.
    float rowHeight = 0.0f;
    float valueX = 0.0f;
    float labelX = 0.0f;
    float y = 0.0f;

    // a label of the value column, ending (with one trailing blank) where the values begin
    void DrawRow(UCanvas& canvas, const FString& label, const FString& value, const FColor& valueColor)
    {
        DrawTextAt(canvas, label, valueX - TextWidth(canvas, label + " "), y, UQGameViewportClient::White);
        DrawTextAt(canvas, value, valueX, y, valueColor);
        y += rowHeight;
    }
    // a label in the label column with its value right behind it
    void DrawInlineRow(UCanvas& canvas, const FString& label, const FString& value, const FColor& valueColor)
    {
        DrawTextAt(canvas, label, labelX, y, UQGameViewportClient::White);
        DrawTextAt(canvas, value, labelX + TextWidth(canvas, label), y, valueColor);
        y += rowHeight;
    }
};

UQContentStreamer* FindContentStreamer()
{
    // no game singleton in tools and some tests: nothing to show then
    UQEngineGameSingleton* singleton = UQEngineGameSingleton::Get();
    return singleton ? singleton->GetOwnContentStreamer() : nullptr;
}

// Falls back to total minus available memory when the platform reports no figure for the process.
// That fallback counts the whole machine, not just the game. The comparison before the subtraction
// keeps the unsigned result from wrapping to a huge number.
float GetClientUsedMemoryMB()
{
    const FPlatformMemoryStats stats = FPlatformMemory::GetStats();
    const uint64 used = stats.UsedPhysical > 0 ? stats.UsedPhysical
                                               : (stats.TotalPhysical > stats.AvailablePhysical ? stats.TotalPhysical - stats.AvailablePhysical : 0);
    // Divides as double, since a float cannot hold large byte counts exactly; 1,572,864 bytes give
    // 1.5.
    return static_cast<float>(static_cast<double>(used) / BytesPerMB);
}
}  // namespace

FColor UQGameViewportClient::GetServerFrameTimeColor(float milliseconds) { return ColorByThresholds(milliseconds, 34.0f, 50.0f, Yellow); }
// Whole steps: up to 2 substeps are green, 3 and 4 yellow, 5 and more red.
FColor UQGameViewportClient::GetPhysSubstepsColor(int32 substeps) { return ColorByThresholds(substeps, 3, 5, Yellow); }
// The warning starts at 80 percent of the 1024 limit.
FColor UQGameViewportClient::GetServerMemoryColor(float megabytes) { return ColorByThresholds(megabytes, 819.2f, 1024.0f, Orange); }
FColor UQGameViewportClient::GetPingColor(float milliseconds) { return ColorByThresholds(milliseconds, 100.0f, 200.0f, Orange); }
FColor UQGameViewportClient::GetByteRateColor(float bytesPerSecond) { return ColorByThresholds(bytesPerSecond, 5000.0f, 9000.0f, Orange); }
FColor UQGameViewportClient::GetClientMemoryColor(float megabytes) { return ColorByThresholds(megabytes, 6144.0f, 8192.0f, Orange); }

// Only the first entry is looked at: if it is null the result is "pvd connect localhost", even
// when later entries are valid.
FString UQGameViewportClient::MakePvdConnectCommand(const TArray<TSharedPtr<FInternetAddr>>& adapterAddresses)
{
    const FString address = (!adapterAddresses.IsEmpty() && adapterAddresses[0]) ? adapterAddresses[0]->ToString(false) : FString("localhost");
    return FString::Printf("pvd connect %s", *address);
}

// ---------------------------------------------------------------------------------------------
// engine hooks

void UQGameViewportClient::Init(UGameInstance* owningGameInstance, UWorld* inWorld)
{
    // both displays start switched on
    Exec(nullptr, "STAT Version", *GLog);
    // Exec matches neither STAT line, so both reach the parent's Exec, with no world and with the
    // global log as output.
    Exec(nullptr, "STAT Unit", *GLog);
    Super::Init(owningGameInstance, inWorld);
}

// Raises the transition to Loading only from None, so one the engine has already set is left
// alone. It never lowers it again; PostRender does that by restoring the old value.
void UQGameViewportClient::UpdateConnectingTransition()
{
    UWorld* world = GetWorld();
    if (TransitionType == ETransitionType::None && world && world->IsNetMode(NM_Client))
    {
        for (const ULocalPlayer* player : LocalPlayers)
        {
            // the server's controller has not replaced the local stand-in yet
            if (player && player->PlayerController && player->PlayerController->Role == ROLE_Authority)
            {
                // One local player still waiting is enough to mute the sound for all of them.
                TransitionType = ETransitionType::Loading;
                break;
            }
        }
    }
    if (FAudioDevice* audio = FAudioDeviceManager::GetMainAudioDevice())
    {
        // Any transition mutes, not only Loading. The volume goes back to 1 only from exactly 0,
        // so another level, such as 0.5, is not overwritten on every frame.
        if (TransitionType != ETransitionType::None) audio->SetTransientMasterVolume(0.0f);
        else if (audio->GetTransientMasterVolume() == 0.0f) audio->SetTransientMasterVolume(1.0f);
    }
}

void UQGameViewportClient::PostRender(UCanvas* canvas)
{
    // The Loading set below must last for this call only. If it stayed, the next frame would no
    // longer start from None, nothing here would clear it, and the sound would remain muted after
    // the server's controller arrived.
    const ETransitionType::Type remembered = TransitionType;
    UpdateConnectingTransition();
    Super::PostRender(canvas);
    TransitionType = remembered;
}

void UQGameViewportClient::DrawTransition(UCanvas* canvas)
{
    // the engine's loading and pause texts are not shown
}

void UQGameViewportClient::Draw(UCanvas* canvas)
{
    Super::Draw(canvas);
    // DrawOverlay uses both the canvas and the world without checking them, so this test is its
    // precondition.
    if (canvas && GetWorld()) DrawOverlay(*canvas);
}

void UQGameViewportClient::DrawOverlay(UCanvas& canvas)
{
    UWorld* world = GetWorld();
    FVector2D viewportSize;
    GetViewportSize(viewportSize);
    const AQGameReplicationInfo* gameState = world->GetGameState<AQGameReplicationInfo>();

    if (IsStatEnabled("Unit"))
    {
        const bool bFPS = IsStatEnabled("FPS");
        const bool bVersion = IsStatEnabled("Version");
        FOverlayLayout layout;
        // Cut to whole pixels, which keeps the rows evenly spaced: a character height of 12 gives
        // 13.2 and so 13.
        layout.rowHeight = FMath::TruncToFloat(UCanvas::GetMaxCharHeight(OverlayFont()) * RowHeightScale);
        // The sample text reserves the width of the value column, measured back from the right
        // edge of the viewport.
        layout.valueX = viewportSize.X - TextWidth(canvas, " 000.00 ms ");
        layout.labelX = layout.valueX - TextWidth(canvas, "Frame: ");
        // Starts lower when the FPS and version displays are on, leaving their rows free. With a
        // height of 1080, rows of 13, version on and FPS off, y is 216 + 13 * 6 = 294.
        layout.y = viewportSize.Y * 0.2f + layout.rowHeight * ((bFPS ? 6.0f : 4.0f) + (bVersion ? 2.0f : 0.0f));

        if (gameState)
        {
            // The server rows appear only on a network client; in the other net modes a single
            // "NONE" takes their place.
            if (world->IsNetMode(NM_Client))
            {
                DrawTextAt(canvas, "Server:", layout.labelX, layout.y, White);
                DrawTextAt(canvas, FString::Printf("%3.2f ms", gameState->m_serverFrameTime), layout.valueX, layout.y,
                           GetServerFrameTimeColor(gameState->m_serverFrameTime));
                layout.y += layout.rowHeight;
                layout.DrawRow(canvas, "ServerPhysSubsteps:", FString::Printf("%i", gameState->m_numPhysSubsteps), GetPhysSubstepsColor(gameState->m_numPhysSubsteps));
                layout.DrawRow(canvas, "ServerUsedMem:", FString::Printf("%.1fMB", gameState->m_serverUsedMemMB), GetServerMemoryColor(gameState->m_serverUsedMemMB));

                APlayerController* firstController = world->GetFirstPlayerController();
                // Without a controller or player state the ping reads 0 and is therefore green.
                // The byte rates below behave the same way when the controller is missing or of
                // another class.
                const APlayerState* playerState = firstController ? firstController->PlayerState : nullptr;
                const float ping = playerState ? playerState->ExactPing : 0.0f;
                layout.DrawRow(canvas, "Ping: ", FString::Printf("%.1f ms", ping), GetPingColor(ping));
                const AQPlayerController* qController = Cast<AQPlayerController>(firstController);
                const float inBytes = qController ? qController->m_incomingBytesPerSecond : 0.0f;
                const float outBytes = qController ? qController->m_outgoingBytesPerSecond : 0.0f;
                layout.DrawRow(canvas, "InBytes: ", FString::Printf("%.1f B/s", inBytes), GetByteRateColor(inBytes));
                layout.DrawRow(canvas, "OutBytes: ", FString::Printf("%.1f B/s", outBytes), GetByteRateColor(outBytes));
                // The two loading rows exist only while their count is above 0, so the rows below
                // them shift up and down.
                if (gameState->m_serverAsyncLoads > 0)
                {
                    layout.DrawRow(canvas, "Svr GObjAsyncPackages: ", FString::Printf("%i", gameState->m_serverAsyncLoads), Red);
                }
                if (gameState->m_pendingAsyncRequests > 0)
                {
                    layout.DrawRow(canvas, "Srv QCS PendingLoads: ", FString::Printf("%i", gameState->m_pendingAsyncRequests), Red);
                }

                // the server this client is on, in the top right corner
                const UQLocalPlayer* localPlayer = firstController ? Cast<UQLocalPlayer>(firstController->Player) : nullptr;
                const UQOnlineSessionClient* session = localPlayer ? localPlayer->GetOnlineSessionClient() : nullptr;
                float addressY = viewportSize.Y * 0.1f;
                // The trailing blanks are part of the measured width and keep the visible text off
                // the right edge. Without a session the address is left empty.
                const FString serverText = FString::Printf("Server Address: %s   ", session ? *session->m_connectedServerId : "");
                DrawTextAt(canvas, serverText, viewportSize.X - TextWidth(canvas, serverText), addressY, Yellow);
                if (session && !session->m_connectedUdpPingAddress.IsEmpty())
                {
                    addressY += layout.rowHeight;
                    const FString pingText = FString::Printf("UDPPing Address: %s   ", *session->m_connectedUdpPingAddress);
                    DrawTextAt(canvas, pingText, viewportSize.X - TextWidth(canvas, pingText), addressY, Yellow);
                }
            }
            else
            {
                DrawTextAt(canvas, "NONE", layout.valueX, layout.y, White);
                layout.y += layout.rowHeight;
            }
            // Leaves two empty rows before the client's own figures; without a game state neither
            // the server block nor this gap is added.
            layout.y += layout.rowHeight * 2.0f;
        }

        const float usedMB = GetClientUsedMemoryMB();
        // The peak grows only while the unit display is on, because usage is sampled nowhere else.
        // Readings of 900, 1200 and 1000 end as "1000.0MB/1200.0MB", coloured by the current 1000
        // and not by the peak.
        s_peakShownMemoryMB = FMath::Max(s_peakShownMemoryMB, usedMB);
        layout.DrawRow(canvas, "UsedMem/PeakMem:", FString::Printf("%.1fMB/%.1fMB", usedMB, s_peakShownMemoryMB), GetClientMemoryColor(usedMB));

        layout.y += layout.rowHeight * 2.0f;
        if (gameState)
        {
            // The colour comes from the server's capacity flag, not from the number shown.
            layout.DrawInlineRow(canvas, "AIs Server: ", FString::Printf("%i", gameState->m_serverNumAIs),
                                 gameState->m_serverIsAnySpawnPriorityGroupAtCapacity ? Red : Green);
            layout.DrawInlineRow(canvas, "Players: ", FString::Printf("%i", gameState->PlayerArray.Num()), Green);
        }
        if (IsAsyncLoading())
        {
            layout.DrawRow(canvas, "GObjAsyncPackages: ", FString::Printf("%i/%i", GetNumAsyncPackages(), FAsyncPackageLoader::Get().GetNumPending()), Red);
        }
        const UQContentStreamer* streamer = FindContentStreamer();
        if (streamer && streamer->GetNumActiveRequests() > 0)
        {
            layout.DrawRow(canvas, "QCS PendingLoads: ", FString::Printf("%i", streamer->GetNumActiveRequests()), Red);
        }
    }

    // Stands outside the unit block, so the notice appears even with the statistics switched off.
    if (gameState && gameState->m_isServerProfiling)
    {
        const FString notice = "Server is Profiling!";
        DrawTextAt(canvas, notice, (viewportSize.X - TextWidth(canvas, notice)) * 0.5f, viewportSize.Y * 0.2f, Red);
    }
}

// ---------------------------------------------------------------------------------------------
// console

bool UQGameViewportClient::Exec(UWorld* inWorld, const char* cmd, FOutputDevice& ar)
{
    // A match moves rest past the command word, leaving it at the arguments. cmd stays untouched
    // so that the whole line can be passed on.
    const char* rest = cmd;
    if (FParse::Command(&rest, "STARTNETWORKPROFILE") || FParse::Command(&rest, "STOPNETWORKPROFILE"))
    {
        // the game engine's command, for this viewport's world
        return GEngine ? GEngine->Exec(GetWorld(), cmd, ar) : false;
    }
    if (FParse::Command(&rest, "AKTOGGLELOGGING"))
    {
        QAkAudioDevice* audio = QAkAudioDevice::Get();
        // Trimmed and compared without case, so " true " works. A missing device or any other
        // argument returns false at once, without trying the parent.
        const FString argument = FString(rest).TrimStartAndEnd();
        if (!audio) return false;
        if (argument.Equals("TRUE", ESearchCase::IgnoreCase)) audio->SetMonitorOutput(true);
        else if (argument.Equals("FALSE", ESearchCase::IgnoreCase)) audio->SetMonitorOutput(false);
        else return false;
        return true;
    }
    if (FParse::Command(&rest, "EZPVD"))
    {
        // Only the first local player's controller is used. Without one nothing is sent, yet the
        // command still counts as handled.
        const ULocalPlayer* firstPlayer = LocalPlayers.IsEmpty() ? nullptr : LocalPlayers[0];
        AQPlayerController* controller = firstPlayer ? Cast<AQPlayerController>(firstPlayer->PlayerController) : nullptr;
        if (controller)
        {
            // rest already stands behind EZPVD here. Anything but STOP, including no argument,
            // means connect.
            if (FParse::Command(&rest, "STOP"))
            {
                controller->ServerExecCommand("pvd disconnect");
            }
            else
            {
                TArray<TSharedPtr<FInternetAddr>> addresses;
                // These are the addresses of this machine, so the command tells the server where
                // to find the debugger. Without a socket subsystem the list stays empty and
                // "localhost" is sent.
                if (ISocketSubsystem* sockets = ISocketSubsystem::Get()) sockets->GetLocalAdapterAddresses(addresses);
                controller->ServerExecCommand(MakePvdConnectCommand(addresses));
            }
        }
        return true;
    }
    if (FParse::Command(&rest, "DumpEngineStreamingState"))
    {
        // Returns true without a streamer too, so the command does not go on to the parent.
        if (const UQContentStreamer* streamer = FindContentStreamer()) streamer->DumpEngineStreamingState(true);
        return true;
    }
    if (FParse::Command(&rest, "DumpFinishedStreamingRequests"))
    {
        if (const UQContentStreamer* streamer = FindContentStreamer()) streamer->DumpFinishedStreamingRequests(true);
        return true;
    }
    return Super::Exec(inWorld, cmd, ar);
}
