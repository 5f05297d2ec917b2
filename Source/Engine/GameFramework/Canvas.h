// UCanvas: the 2D drawing surface a HUD paints on once per frame. Without a renderer it records each
// element (texts, tiles, lines, boxes) in screen pixels, so a headless client and the tests can read
// what a frame drew. Text is measured with a fixed-width font model: every glyph of a font has the same
// advance and line height (8 x 16 pixels unless the font's metrics were registered). It also projects
// world points to the screen and back through the frame's view.
#pragma once

#include "GameFramework/CanvasItem.h"
#include "GameFramework/MinimalViewInfo.h"

class UCanvas : public UObject
{
    DECLARE_CLASS(UCanvas, UObject)

public:
    explicit UCanvas(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- frame -----------------------------------------------------------------------------
    // Size in pixels and the view of the frame (null: no view; Project then answers zero).
    void Init(int32 sizeX, int32 sizeY, const FMinimalViewInfo* view);
    // Clip to the full size and Reset.
    void Update();
    // Draw colour white, origin and cursor at 0 (the origin kept when asked), clip at the size.
    void Reset(bool bKeepOrigin = false);
    void SetView(const FMinimalViewInfo& view);
    bool HasView() const { return m_hasView; }
    const FMinimalViewInfo& GetView() const { return m_view; }
    // The elements drawn since the last clear, in order.
    const TArray<FCanvasDrawRecord>& GetDrawList() const { return m_drawList; }
    void ClearDrawList() { m_drawList.Reset(); }
    // Every recorded text, in order (convenient for checks).
    TArray<FString> GetDrawnTexts() const;
    // Called by the draw functions and canvas items.
    void AddDrawRecord(const FCanvasDrawRecord& record);

    // ---- drawing ---------------------------------------------------------------------------
    void SetDrawColor(uint8 r, uint8 g, uint8 b, uint8 a = 255) { DrawColor = FColor(r, g, b, a); }
    void SetDrawColor(const FColor& color) { DrawColor = color; }
    // Text at (x, y) from the origin in the draw colour; returns the height drawn.
    float DrawText(const UFont* font, const FString& text, float x, float y, float xScale = 1.0f, float yScale = 1.0f,
                   const FFontRenderInfo& renderInfo = FFontRenderInfo());
    // The script form: colour, centring and outline given here.
    void K2_DrawText(const UFont* font, const FString& text, FVector2D screenPosition, FLinearColor textColor = FLinearColor::White,
                     float kerning = 0.0f, FLinearColor shadowColor = FLinearColor::Black, FVector2D shadowOffset = FVector2D(1.0f, 1.0f),
                     bool bCentreX = false, bool bCentreY = false, bool bOutlined = false, FLinearColor outlineColor = FLinearColor::Black);
    // A texture rectangle: screen (x, y, xl, yl), texels (u, v, ul, vl) of a texture of texSize.
    void DrawTile(const UTexture* texture, float x, float y, float xl, float yl, float u, float v, float ul, float vl,
                  ESimpleElementBlendMode blendMode = SE_BLEND_Translucent, FVector2D textureSize = FVector2D(1.0f, 1.0f));
    void DrawIcon(const FCanvasIcon& icon, float x, float y, float scale = 0.0f);
    void DrawItem(FCanvasItem& item) { item.Draw(*this); }
    void DrawItem(FCanvasItem& item, const FVector2D& position) { item.Draw(*this, position); }
    void DrawItem(FCanvasItem& item, float x, float y) { item.Draw(*this, x, y); }
    // A filled rectangle in the draw colour.
    void DrawRect(float x, float y, float width, float height);
    void K2_DrawLine(FVector2D screenPositionA, FVector2D screenPositionB, float thickness = 1.0f, FLinearColor renderColor = FLinearColor::White);
    void K2_DrawBox(FVector2D screenPosition, FVector2D screenSize, float thickness = 1.0f);

    // ---- measuring -------------------------------------------------------------------------
    // Unscaled size of text in font (lines split at '\n').
    void StrLen(const UFont* font, const FString& text, float& outXL, float& outYL) const;
    void TextSize(const UFont* font, const FString& text, float& outXL, float& outYL, float scaleX = 1.0f, float scaleY = 1.0f) const;
    // The fixed-width model of a font: per-glyph advance and line height in pixels. Unregistered
    // fonts (and null) use the default 8 x 16.
    static void RegisterFontMetrics(const UFont* font, float glyphWidth, float lineHeight);
    static void ClearFontMetrics();
    static float GetMaxCharHeight(const UFont* font);

    // ---- projection ------------------------------------------------------------------------
    // Screen position (X, Y in pixels) and device depth (Z: near plane / view depth, 0 behind the eye).
    FVector Project(const FVector& worldLocation) const;
    // The ray through a screen position: its start on the near plane and its unit direction.
    void Deproject(const FVector2D& screenPosition, FVector& outWorldOrigin, FVector& outWorldDirection) const;
    FVector2D K2_Project(const FVector& worldLocation) const;

    // ---- state (the engine's names) --------------------------------------------------------
    float OrgX = 0.0f;
    float OrgY = 0.0f;
    float ClipX = 0.0f;
    float ClipY = 0.0f;
    FColor DrawColor = FColor::White;
    bool bCenterX = false;
    bool bCenterY = false;
    bool bNoSmooth = false;
    int32 SizeX = 0;
    int32 SizeY = 0;
    // Option bits the HUD code may set on the canvas.
    uint32 m_canvasOptions = 0;
    // The near plane used for the depth and the deprojected ray start.
    static constexpr float NearClippingPlane = 10.0f;

private:
    FVector2D MeasureUnscaled(const UFont* font, const FString& text) const;

    TArray<FCanvasDrawRecord> m_drawList;
    FMinimalViewInfo m_view;
    bool m_hasView = false;
};
