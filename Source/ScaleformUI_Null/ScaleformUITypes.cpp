/*
 * Registers the interface's enumerations and structures under one script package, so that a lookup
 * by path or member name finds them. It holds data descriptions only.
 */
#include "ScaleformUITypes.h"

// One definition keeps the package path the same in every registration below; it is undefined
// again at the end so that the name stays local.
#define SCALEFORM_NULL_PACKAGE "/Script/ScaleformUI_Null"

// The enumerators are listed by hand, in the header's order. One added there has to be added here
// too, or it is missing from the registered names.
IMPLEMENT_ENUM(ASType, SCALEFORM_NULL_PACKAGE, AS_Undefined)
IMPLEMENT_ENUM(FlashTextureRescale, SCALEFORM_NULL_PACKAGE, FlashTextureScale_High, FlashTextureScale_Low, FlashTextureScale_NextLow, FlashTextureScale_Mult4,
               FlashTextureScale_None)
IMPLEMENT_ENUM(GFxAlign, SCALEFORM_NULL_PACKAGE, Align_Center, Align_TopCenter, Align_BottomCenter, Align_CenterLeft, Align_CenterRight, Align_TopLeft,
               Align_TopRight, Align_BottomLeft, Align_BottomRight)
IMPLEMENT_ENUM(GFxRenderTextureMode, SCALEFORM_NULL_PACKAGE, RTM_Opaque, RTM_Alpha, RTM_AlphaComposite)
IMPLEMENT_ENUM(GFxScaleMode, SCALEFORM_NULL_PACKAGE, SM_NoScale, SM_ShowAll, SM_ExactFit, SM_NoBorder)
IMPLEMENT_ENUM(GFxTimingMode, SCALEFORM_NULL_PACKAGE, TM_Game, TM_Real)

IMPLEMENT_STRUCT(FASValue, SCALEFORM_NULL_PACKAGE)
IMPLEMENT_STRUCT(FASPerspectiveTransform, SCALEFORM_NULL_PACKAGE)
IMPLEMENT_STRUCT(FExternalTexture, SCALEFORM_NULL_PACKAGE)
IMPLEMENT_STRUCT(FGFxWidgetBinding, SCALEFORM_NULL_PACKAGE)

void FASPerspectiveTransform::DeclareReflection(FClassBuilder& c)
{
    // Registered without CPF_Edit, unlike the members of the two structures below.
    c.Property("Row0", &FASPerspectiveTransform::Row0);
    c.Property("Row1", &FASPerspectiveTransform::Row1);
    c.Property("Row2", &FASPerspectiveTransform::Row2);
    c.Property("Row3", &FASPerspectiveTransform::Row3);
}

void FExternalTexture::DeclareReflection(FClassBuilder& c)
{
    c.Property("Resource", &FExternalTexture::Resource, CPF_Edit);
    c.Property("Texture", &FExternalTexture::Texture, CPF_Edit);
}

void FGFxWidgetBinding::DeclareReflection(FClassBuilder& c)
{
    c.Property("WidgetName", &FGFxWidgetBinding::WidgetName, CPF_Edit);
    c.Property("WidgetClass", &FGFxWidgetBinding::WidgetClass, CPF_Edit);
}

#undef SCALEFORM_NULL_PACKAGE
