/*
 * Exposes the movie functions to blueprints as static calls that need no library object.
 */
#include "ScaleformBlueprintLibrary.h"

#include "GFxMoviePlayer.h"
#include "GFxObject.h"
#include "SwfMovie.h"

IMPLEMENT_CLASS(UScaleformBlueprintLibrary, "/Script/ScaleformUI_Null", CLASS_None)

void UScaleformBlueprintLibrary::DeclareReflection(FClassBuilder& c)
{
    // FUNC_Static matches the C++ static methods. OpenMovie yields null, which the other three
    // accept, as they ignore their arguments.
    c.Function("OpenMovie", &UScaleformBlueprintLibrary::OpenMovie, FUNC_BlueprintCallable | FUNC_Static);
    c.Function("CloseMovie", &UScaleformBlueprintLibrary::CloseMovie, FUNC_BlueprintCallable | FUNC_Static);
    c.Function("GetMember", &UScaleformBlueprintLibrary::GetMember, FUNC_BlueprintCallable | FUNC_Static);
    c.Function("Invoke", &UScaleformBlueprintLibrary::Invoke, FUNC_BlueprintCallable | FUNC_Static);
}
