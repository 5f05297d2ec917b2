// AHUD: the actor that draws a local player's overlay. The player controller spawns one (owned by
// itself) on the machine that has the player's viewport; every rendered frame the viewport client hands
// it a canvas (SetCanvas) and calls PostRender, which runs DrawHUD. DrawHUD runs every rendered frame,
// also while bShowHUD is clear, so an override can react to the switch itself (the base draws nothing
// then). On the dedicated server no HUD exists.
#pragma once

#include "Engine/Actor.h"
#include "GameFramework/CanvasTypes.h"

class APlayerController;
class UCanvas;

class AHUD : public AActor
{
    DECLARE_CLASS(AHUD, AActor)

public:
    explicit AHUD(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PostInitializeComponents() override;

    // ---- frame -----------------------------------------------------------------------------
    // The canvases of the coming PostRender (both may be null between frames).
    virtual void SetCanvas(UCanvas* inCanvas, UCanvas* inDebugCanvas);
    // The frame's drawing: debug information when asked, then DrawHUD. Nothing without a canvas.
    virtual void PostRender();
    // The overlay itself; the base draws nothing.
    virtual void DrawHUD() {}
    // The "ShowDebug" lines: which view target and which debug kinds are on.
    virtual void ShowDebugInfo(float& outYL, float& inOutYPos);

    // ---- switches (console commands) -------------------------------------------------------
    void ShowHUD() { bShowHUD = !bShowHUD; }
    // None toggles the debug display; "Reset" clears it; another name is toggled in the list.
    void ShowDebug(FName debugType);
    bool ShouldDisplayDebug(FName debugType) const { return bShowDebugInfo && DebugDisplay.Contains(debugType); }

    // ---- owner -----------------------------------------------------------------------------
    APlayerController* GetOwningPlayerController() const { return PlayerOwner; }
    APawn* GetOwningPawn() const;

    // ---- drawing on the current canvas (nothing without one) -------------------------------
    void DrawText(const FString& text, FLinearColor textColor, float screenX, float screenY, const UFont* font = nullptr, float scale = 1.0f,
                  bool bScalePosition = false);
    void DrawRect(FLinearColor rectColor, float screenX, float screenY, float screenW, float screenH);
    void DrawLine(float startScreenX, float startScreenY, float endScreenX, float endScreenY, FLinearColor lineColor, float lineThickness = 0.0f);
    // Texels (u, v, uWidth, vHeight) are fractions of the texture.
    void DrawTexture(const UTexture* texture, float screenX, float screenY, float screenW, float screenH, float textureU, float textureV,
                     float textureUWidth, float textureVHeight, FLinearColor tintColor = FLinearColor::White, EBlendMode blendMode = BLEND_Translucent,
                     float scale = 1.0f, bool bScalePosition = false, float rotation = 0.0f, FVector2D rotPivot = FVector2D::ZeroVector);
    // Size in pixels of text in font at scale (0 x 0 without a canvas).
    void GetTextSize(const FString& text, float& outWidth, float& outHeight, const UFont* font = nullptr, float scale = 1.0f) const;
    // Through the canvas's view; zero without a canvas.
    FVector Project(const FVector& location) const;
    void Deproject(float screenX, float screenY, FVector& outWorldPosition, FVector& outWorldDirection) const;

    // ---- members (the engine's names) ------------------------------------------------------
    APlayerController* PlayerOwner = nullptr;
    UCanvas* Canvas = nullptr;       // valid during PostRender only
    UCanvas* DebugCanvas = nullptr;
    bool bShowHUD = true;
    bool bShowDebugInfo = false;
    bool bShowHitBoxDebugInfo = false;
    bool bShowOverlays = false;
    TArray<FName> DebugDisplay;
    FColor WhiteColor = FColor(255, 255, 255, 255);
    FColor GreenColor = FColor(0, 255, 0, 255);
    FColor RedColor = FColor(255, 0, 0, 255);
    // Seconds between the last two frames drawn.
    float RenderDelta = 0.0f;

private:
    float m_lastHUDRenderTime = 0.0f;
};
