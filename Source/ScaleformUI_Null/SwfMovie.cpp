/*
 * Registers the import settings of a Flash movie asset as editable properties.
 */
#include "SwfMovie.h"

IMPLEMENT_CLASS(USwfMovie, "/Script/ScaleformUI_Null", CLASS_None)

void USwfMovie::DeclareReflection(FClassBuilder& c)
{
    // Saved values find their member through these names, so changing a string would leave
    // existing content's value unread and the member at its default, such as 0 for
    // PackTextureSize.
    c.Property("SourceFile", &USwfMovie::SourceFile, CPF_Edit);
    c.Property("SourceFileTimestamp", &USwfMovie::SourceFileTimestamp, CPF_Edit);
    c.Property("TextureFormat", &USwfMovie::TextureFormat, CPF_Edit);
    c.Property("ImportTimeStamp", &USwfMovie::ImportTimeStamp, CPF_Edit);
    c.Property("TextureRescale", &USwfMovie::TextureRescale, CPF_Edit);
    c.Property("PackTextureSize", &USwfMovie::PackTextureSize, CPF_Edit);
    c.Property("bPackTextures", &USwfMovie::bPackTextures, CPF_Edit);
    c.Property("bSetSRGBOnImportedTextures", &USwfMovie::bSetSRGBOnImportedTextures, CPF_Edit);
    c.Property("bUsesFontlib", &USwfMovie::bUsesFontlib, CPF_Edit);
    c.Property("bUseGFxExport", &USwfMovie::bUseGFxExport, CPF_Edit);
}
