// USwfMovie: a Flash movie asset. Content keeps its import settings, which load into these members;
// with no player nothing reads them.
#pragma once

#include "ScaleformUITypes.h"

class USwfMovie : public UObject
{
    DECLARE_CLASS(USwfMovie, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    FString SourceFile;
    FString SourceFileTimestamp;
    FString TextureFormat;
    int64 ImportTimeStamp = 0;
    TEnumAsByte<FlashTextureRescale> TextureRescale = FlashTextureScale_High;
    int32 PackTextureSize = 0;
    bool bPackTextures = false;
    bool bSetSRGBOnImportedTextures = false;
    bool bUsesFontlib = false;
    bool bUseGFxExport = false;
};
