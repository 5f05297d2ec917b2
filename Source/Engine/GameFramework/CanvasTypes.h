// The canvas's value types: how an element blends, a piece of a texture used as an icon, the options of
// a text draw, and the record the canvas keeps of every element it is asked to draw. This program has no
// renderer: the draw list is what a frame of the HUD produced, for the headless client and for tests.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/UnrealMath.h"
#include "CoreUObject/CoreUObject.h"

class UFont;
class UTexture;

enum ESimpleElementBlendMode : uint8
{
    SE_BLEND_Opaque,
    SE_BLEND_Masked,
    SE_BLEND_Translucent,
    SE_BLEND_Additive,
    SE_BLEND_Modulate,
    SE_BLEND_MaskedDistanceField,
    SE_BLEND_MaskedDistanceFieldShadowed,
    SE_BLEND_TranslucentDistanceField,
    SE_BLEND_TranslucentDistanceFieldShadowed,
    SE_BLEND_AlphaComposite,
    SE_BLEND_MAX,
};

// The material blend modes the HUD's texture calls take; the canvas maps them to its own.
enum EBlendMode : uint8
{
    BLEND_Opaque,
    BLEND_Masked,
    BLEND_Translucent,
    BLEND_Additive,
    BLEND_Modulate,
    BLEND_MAX,
};

inline ESimpleElementBlendMode BlendToSimpleElementBlend(EBlendMode blendMode)
{
    switch (blendMode)
    {
    case BLEND_Opaque: return SE_BLEND_Opaque;
    case BLEND_Masked: return SE_BLEND_Masked;
    case BLEND_Additive: return SE_BLEND_Additive;
    case BLEND_Modulate: return SE_BLEND_Modulate;
    default: return SE_BLEND_Translucent;
    }
}

// A rectangle of a texture, in texels, drawn as a small picture (HUD icons are cut from sheets).
struct FCanvasIcon
{
    DECLARE_STRUCT(FCanvasIcon)
public:
    static void DeclareReflection(FClassBuilder& c);

    UTexture* Texture = nullptr;  // not owned; the icon sheet
    float U = 0.0f;
    float V = 0.0f;
    float UL = 0.0f;  // width in texels
    float VL = 0.0f;  // height in texels
};

struct FFontRenderInfo
{
    bool bClipText = false;
    bool bEnableShadow = false;
};

enum class ECanvasDrawKind : uint8
{
    Text,
    Tile,
    Line,
    Box,
};

// One element as drawn, in screen pixels after the canvas origin was applied.
struct FCanvasDrawRecord
{
    ECanvasDrawKind Kind = ECanvasDrawKind::Tile;
    FVector2D Position = FVector2D::ZeroVector;     // top-left; a line's start
    FVector2D Size = FVector2D::ZeroVector;         // tile and box size; a text's measured extent
    FVector2D EndPosition = FVector2D::ZeroVector;  // a line's end
    FLinearColor Color = FLinearColor::White;
    ESimpleElementBlendMode BlendMode = SE_BLEND_Translucent;
    // text
    FString Text;
    const UFont* Font = nullptr;
    FVector2D Scale = FVector2D(1.0f, 1.0f);
    bool bOutlined = false;
    FLinearColor OutlineColor = FLinearColor::Black;
    // tile
    const UTexture* Texture = nullptr;
    FVector2D UV0 = FVector2D(0.0f, 0.0f);
    FVector2D UV1 = FVector2D(1.0f, 1.0f);
    float Rotation = 0.0f;  // degrees (yaw of the tile's rotator) about the pivot
    FVector2D PivotPoint = FVector2D(0.5f, 0.5f);
    // line and box
    float Thickness = 1.0f;
};
