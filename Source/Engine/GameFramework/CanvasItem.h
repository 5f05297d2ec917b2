// Canvas items: an element described once and handed to UCanvas::DrawItem, as the HUD code does for
// outlined texts, rotated tiles and lines. The family shares the base's position, colour and blending;
// each kind fills its own draw record.
#pragma once

#include "GameFramework/CanvasTypes.h"

class UCanvas;

class FCanvasItem
{
public:
    explicit FCanvasItem(const FVector2D& position) : Position(position) {}
    virtual ~FCanvasItem() = default;

    // Records the element on the canvas at Position.
    virtual void Draw(UCanvas& canvas) = 0;
    void Draw(UCanvas& canvas, const FVector2D& position) { Position = position; Draw(canvas); }
    void Draw(UCanvas& canvas, float x, float y) { Draw(canvas, FVector2D(x, y)); }
    void SetColor(const FLinearColor& color) { Color = color; }

    FVector2D Position;
    FLinearColor Color = FLinearColor::White;
    ESimpleElementBlendMode BlendMode = SE_BLEND_Opaque;
};

class FCanvasTextItem : public FCanvasItem
{
public:
    FCanvasTextItem(const FVector2D& position, const FString& text, const UFont* font, const FLinearColor& color)
        : FCanvasItem(position), Text(text), Font(font)
    {
        Color = color;
        BlendMode = SE_BLEND_Translucent;
    }
    void Draw(UCanvas& canvas) override;
    void EnableShadow(const FLinearColor& color, const FVector2D& offset = FVector2D(1.0f, 1.0f))
    {
        ShadowColor = color;
        ShadowOffset = offset;
    }

    FString Text;
    const UFont* Font = nullptr;
    FVector2D Scale = FVector2D(1.0f, 1.0f);
    bool bOutlined = false;
    FLinearColor OutlineColor = FLinearColor::Black;
    bool bCentreX = false;  // Position is the centre of the text horizontally
    bool bCentreY = false;
    FVector2D ShadowOffset = FVector2D::ZeroVector;
    FLinearColor ShadowColor = FLinearColor::Transparent;
};

class FCanvasTileItem : public FCanvasItem
{
public:
    // A texture (null: the canvas's plain white) stretched over size, with texture coordinates uv0..uv1.
    FCanvasTileItem(const FVector2D& position, const UTexture* texture, const FVector2D& size, const FVector2D& uv0 = FVector2D(0.0f, 0.0f),
                    const FVector2D& uv1 = FVector2D(1.0f, 1.0f), const FLinearColor& color = FLinearColor::White)
        : FCanvasItem(position), Size(size), Texture(texture), UV0(uv0), UV1(uv1)
    {
        Color = color;
    }
    void Draw(UCanvas& canvas) override;

    FVector2D Size;
    const UTexture* Texture = nullptr;
    FVector2D UV0;
    FVector2D UV1;
    FRotator Rotation = FRotator::ZeroRotator;  // the yaw turns the tile about PivotPoint
    FVector2D PivotPoint = FVector2D(0.5f, 0.5f);
};

class FCanvasLineItem : public FCanvasItem
{
public:
    FCanvasLineItem(const FVector2D& start, const FVector2D& end) : FCanvasItem(start), EndPos(end) {}
    void Draw(UCanvas& canvas) override;

    FVector2D EndPos;
    float LineThickness = 1.0f;
};

class FCanvasBoxItem : public FCanvasItem
{
public:
    FCanvasBoxItem(const FVector2D& position, const FVector2D& size) : FCanvasItem(position), Size(size) {}
    void Draw(UCanvas& canvas) override;

    FVector2D Size;
    float LineThickness = 1.0f;
};
