/*
 * Turns a canvas handed in from outside into a player's overlay. SetCanvas stores the canvases,
 * and PostRender then writes the debug lines when they are on, runs DrawHUD and records the time
 * for the next frame's RenderDelta. The console command ShowDebug draws nothing itself: it changes
 * the flags and the name list that PostRender and ShowDebugInfo read on a later frame. The drawing
 * helpers pack their arguments into canvas items and submit them to the stored Canvas, so they
 * have an effect only while one is set.
 */
#include "GameFramework/HUD.h"

#include "Engine/World.h"
#include "GameFramework/Canvas.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

IMPLEMENT_CLASS(AHUD, "/Script/Engine", CLASS_Config | CLASS_Transient)

namespace
{
const FName NAME_Reset("Reset");
const FName NAME_HitBox("HitBox");
}

AHUD::AHUD(const FObjectInitializer& init) : Super(init)
{
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
    PrimaryActorTick.bCanEverTick = true;
    bHidden = true;
    bReplicates = false;
    bCanBeDamaged = false;
    bActorEnableCollision = false;
}

void AHUD::DeclareReflection(FClassBuilder& c)
{
    c.Property("PlayerOwner", &AHUD::PlayerOwner);
    c.Property("Canvas", &AHUD::Canvas, CPF_Transient);
    c.Property("DebugCanvas", &AHUD::DebugCanvas, CPF_Transient);
    c.Property("bShowHUD", &AHUD::bShowHUD, CPF_Edit);
    c.Property("bShowDebugInfo", &AHUD::bShowDebugInfo, CPF_Edit);
    c.Property("bShowHitBoxDebugInfo", &AHUD::bShowHitBoxDebugInfo);
    c.Property("bShowOverlays", &AHUD::bShowOverlays, CPF_Edit);
    c.Property("DebugDisplay", &AHUD::DebugDisplay, CPF_Config);
    c.Property("WhiteColor", &AHUD::WhiteColor);
    c.Property("GreenColor", &AHUD::GreenColor);
    c.Property("RedColor", &AHUD::RedColor);
    c.Function("ShowHUD", &AHUD::ShowHUD, FUNC_Exec);
    c.Function("ShowDebug", &AHUD::ShowDebug, FUNC_Exec);
    c.Config("Game");
}

// The owner is read once, here, so it must be set before components are initialized. An owner that
// is not a player controller leaves PlayerOwner null, and GetOwningPawn then returns null too.
void AHUD::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    PlayerOwner = Cast<APlayerController>(GetOwner());
}

APawn* AHUD::GetOwningPawn() const
{
    return PlayerOwner ? PlayerOwner->GetPawn() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// frame

void AHUD::SetCanvas(UCanvas* inCanvas, UCanvas* inDebugCanvas)
{
    Canvas = inCanvas;
    DebugCanvas = inDebugCanvas;
}

void AHUD::PostRender()
{
    UWorld* world = GetWorld();
    if (!world || !Canvas) return;
    // Computed before any drawing so that DrawHUD overrides can already use it. The stamp moves
    // only at the end of a frame that was drawn: after a draw at 10.0 s and skipped frames up to
    // 10.5 s, RenderDelta is 0.5.
    RenderDelta = world->GetTimeSeconds() - m_lastHUDRenderTime;
    if (bShowDebugInfo)
    {
        float yl = 0.0f;
        float yPos = 0.0f;
        ShowDebugInfo(yl, yPos);
    }
    DrawHUD();
    m_lastHUDRenderTime = world->GetTimeSeconds();
}

void AHUD::ShowDebugInfo(float& outYL, float& inOutYPos)
{
    UCanvas* target = DebugCanvas ? DebugCanvas : Canvas;
    if (!target) return;
    // The pawn is preferred, then the controller, and "none" is printed when both are missing. The
    // casts give both branches of the conditional one common type.
    const AActor* viewTarget = GetOwningPawn() ? static_cast<const AActor*>(GetOwningPawn()) : static_cast<const AActor*>(PlayerOwner);
    target->SetDrawColor(RedColor);
    outYL = target->DrawText(nullptr, FString::Printf("Showing Debug for %s", viewTarget ? *viewTarget->GetName() : "none"), 4.0f, inOutYPos);
    inOutYPos += outYL;
    target->SetDrawColor(WhiteColor);
    for (const FName& name : DebugDisplay)
    {
        outYL = target->DrawText(nullptr, name.ToString(), 4.0f, inOutYPos);
        inOutYPos += outYL;
    }
}

void AHUD::ShowDebug(FName debugType)
{
    if (debugType.IsNone())
    {
        bShowDebugInfo = !bShowDebugInfo;
        return;
    }
    // Hit boxes have a flag of their own, so this returns before the list is touched and leaves
    // bShowDebugInfo as it was.
    if (debugType == NAME_HitBox)
    {
        bShowHitBoxDebugInfo = !bShowHitBoxDebugInfo;
        return;
    }
    if (debugType == NAME_Reset)
    {
        // Clears the list as well as the switch, so a later ShowDebug without a name starts with
        // the header line alone. The hit box flag is not affected.
        DebugDisplay.Reset();
        bShowDebugInfo = false;
        return;
    }
    // Asking again for a kind already shown switches it off.
    const bool bRemoved = bShowDebugInfo && DebugDisplay.Remove(debugType) > 0;
    // While the display is off, bRemoved is false without touching the list, so naming a kind that
    // is still listed turns the display back on and keeps it; AddUnique prevents a second entry.
    // Removing the last kind leaves the display on with just its header.
    if (!bRemoved) DebugDisplay.AddUnique(debugType);
    bShowDebugInfo = true;
}

// ---------------------------------------------------------------------------------------------
// drawing

void AHUD::DrawText(const FString& text, FLinearColor textColor, float screenX, float screenY, const UFont* font, float scale, bool bScalePosition)
{
    if (!Canvas || text.IsEmpty()) return;
    // The glyphs are scaled in either case; this flag scales the position too. At scale 2, a text
    // at (100, 50) moves to (200, 100).
    if (bScalePosition)
    {
        screenX *= scale;
        screenY *= scale;
    }
    FCanvasTextItem item(FVector2D(screenX, screenY), text, font, textColor);
    item.Scale = FVector2D(scale, scale);
    Canvas->DrawItem(item);
}

void AHUD::DrawRect(FLinearColor rectColor, float screenX, float screenY, float screenW, float screenH)
{
    if (!Canvas) return;
    FCanvasTileItem item(FVector2D(screenX, screenY), nullptr, FVector2D(screenW, screenH), FVector2D(0.0f, 0.0f), FVector2D(1.0f, 1.0f), rectColor);
    // Blended as translucent so that the alpha of rectColor lets the scene show through.
    item.BlendMode = SE_BLEND_Translucent;
    Canvas->DrawItem(item);
}

void AHUD::DrawLine(float startScreenX, float startScreenY, float endScreenX, float endScreenY, FLinearColor lineColor, float lineThickness)
{
    if (!Canvas) return;
    FCanvasLineItem item(FVector2D(startScreenX, startScreenY), FVector2D(endScreenX, endScreenY));
    item.SetColor(lineColor);
    item.LineThickness = lineThickness;
    Canvas->DrawItem(item);
}

void AHUD::DrawTexture(const UTexture* texture, float screenX, float screenY, float screenW, float screenH, float textureU, float textureV,
                       float textureUWidth, float textureVHeight, FLinearColor tintColor, EBlendMode blendMode, float scale, bool bScalePosition,
                       float rotation, FVector2D rotPivot)
{
    if (!Canvas || !texture) return;
    // The size is multiplied by scale here, the position only under bScalePosition below. The item
    // takes two texture corners, not a corner and an extent, hence the sums: textureU 0.25 with
    // textureUWidth 0.5 ends at 0.75.
    FCanvasTileItem item(FVector2D(screenX, screenY), texture, FVector2D(screenW, screenH) * scale, FVector2D(textureU, textureV),
                         FVector2D(textureU + textureUWidth, textureV + textureVHeight), tintColor);
    item.BlendMode = BlendToSimpleElementBlend(blendMode);
    item.Rotation.Yaw = rotation;
    item.PivotPoint = rotPivot;
    if (bScalePosition) item.Position = item.Position * scale;
    Canvas->DrawItem(item);
}

void AHUD::GetTextSize(const FString& text, float& outWidth, float& outHeight, const UFont* font, float scale) const
{
    // Cleared first so that the caller never reads stale values when there is no canvas to measure
    // with.
    outWidth = 0.0f;
    outHeight = 0.0f;
    if (Canvas) Canvas->TextSize(font, text, outWidth, outHeight, scale, scale);
}

FVector AHUD::Project(const FVector& location) const
{
    return Canvas ? Canvas->Project(location) : FVector::ZeroVector;
}

void AHUD::Deproject(float screenX, float screenY, FVector& outWorldPosition, FVector& outWorldDirection) const
{
    outWorldPosition = FVector::ZeroVector;
    outWorldDirection = FVector::ZeroVector;
    if (Canvas) Canvas->Deproject(FVector2D(screenX, screenY), outWorldPosition, outWorldDirection);
}
