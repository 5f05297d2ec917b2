// UQGameViewportClient: the game's viewport client, on machines with a local player and a viewport
// (never on the dedicated server). It draws a performance overlay with the server's statistics below
// the engine's unit times, adds a few console commands (network profiling, sound-engine monitor
// output, remote physics debugging, streaming dumps), keeps the sound silent while the client still
// connects, and starts with the version and unit statistics shown.
#pragma once

#include "Core/Math/Color.h"
#include "GameFramework/GameViewportClient.h"

class FInternetAddr;

class UQGameViewportClient : public UGameViewportClient
{
    DECLARE_CLASS(UQGameViewportClient, UGameViewportClient)

public:
    using Super::Super;

    // ---- overlay colours -------------------------------------------------------------------
    static const FColor White;
    static const FColor Green;
    static const FColor Yellow;
    static const FColor Orange;
    static const FColor Red;
    // The value colours of the overlay's rows, by their thresholds.
    static FColor GetServerFrameTimeColor(float milliseconds);
    static FColor GetPhysSubstepsColor(int32 substeps);
    static FColor GetServerMemoryColor(float megabytes);
    static FColor GetPingColor(float milliseconds);
    static FColor GetByteRateColor(float bytesPerSecond);
    static FColor GetClientMemoryColor(float megabytes);

    // The "pvd connect" command for the first adapter address (no port), "localhost" without one.
    static FString MakePvdConnectCommand(const TArray<TSharedPtr<FInternetAddr>>& adapterAddresses);
    // The highest client memory the overlay showed in this process (MiB).
    static float GetPeakShownMemoryMB() { return s_peakShownMemoryMB; }

    // ---- engine hooks ----------------------------------------------------------------------
    void Init(UGameInstance* owningGameInstance, UWorld* inWorld) override;
    void PostRender(UCanvas* canvas) override;
    void DrawTransition(UCanvas* canvas) override;
    void Draw(UCanvas* canvas) override;
    bool Exec(UWorld* inWorld, const char* cmd, FOutputDevice& ar) override;

private:
    void DrawOverlay(UCanvas& canvas);
    // Silences the sound while the server has not replaced a local controller yet.
    void UpdateConnectingTransition();

    static float s_peakShownMemoryMB;
};
