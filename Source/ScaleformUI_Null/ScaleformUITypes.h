// The enumerations and structures of the Scaleform UI plug-in's interface, so that the game's classes
// and content that name them resolve in a build without the plug-in. Nothing reads their values.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/SubclassOf.h"

class UGFxObject;

enum ASType : uint8
{
    AS_Undefined,
};
DECLARE_ENUM(ASType)

enum FlashTextureRescale : uint8
{
    FlashTextureScale_High,
    FlashTextureScale_Low,
    FlashTextureScale_NextLow,
    FlashTextureScale_Mult4,
    FlashTextureScale_None,
};
DECLARE_ENUM(FlashTextureRescale)

enum GFxAlign : uint8
{
    Align_Center,
    Align_TopCenter,
    Align_BottomCenter,
    Align_CenterLeft,
    Align_CenterRight,
    Align_TopLeft,
    Align_TopRight,
    Align_BottomLeft,
    Align_BottomRight,
};
DECLARE_ENUM(GFxAlign)

enum GFxRenderTextureMode : uint8
{
    RTM_Opaque,
    RTM_Alpha,
    RTM_AlphaComposite,
};
DECLARE_ENUM(GFxRenderTextureMode)

enum GFxScaleMode : uint8
{
    SM_NoScale,
    SM_ShowAll,
    SM_ExactFit,
    SM_NoBorder,
};
DECLARE_ENUM(GFxScaleMode)

enum GFxTimingMode : uint8
{
    TM_Game,
    TM_Real,
};
DECLARE_ENUM(GFxTimingMode)

// A value passed to or from ActionScript; with no player there is never one.
struct FASValue
{
    DECLARE_STRUCT(FASValue)
public:
    static void DeclareReflection(FClassBuilder& c) {}
};

struct FASPerspectiveTransform
{
    DECLARE_STRUCT(FASPerspectiveTransform)
public:
    static void DeclareReflection(FClassBuilder& c);
    FVector4 Row0;
    FVector4 Row1;
    FVector4 Row2;
    FVector4 Row3;
};

struct FExternalTexture
{
    DECLARE_STRUCT(FExternalTexture)
public:
    static void DeclareReflection(FClassBuilder& c);
    FString Resource;
    UObject* Texture = nullptr;
};

struct FGFxWidgetBinding
{
    DECLARE_STRUCT(FGFxWidgetBinding)
public:
    static void DeclareReflection(FClassBuilder& c);
    FName WidgetName;
    TSubclassOf<UGFxObject> WidgetClass;
};

// Cmd, Arg: what a movie's fscommand would have said.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FFsCommandSignature, const FString&, Cmd, const FString&, Arg);
