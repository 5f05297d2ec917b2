// UScaleformBlueprintLibrary: the plug-in's script functions. No movie ever opens.
#pragma once

#include "ScaleformUITypes.h"

class UGFxMoviePlayer;
class USwfMovie;

class UScaleformBlueprintLibrary : public UObject
{
    DECLARE_CLASS(UScaleformBlueprintLibrary, UObject)
public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Null: callers skip what they would have done with the player.
    static UGFxMoviePlayer* OpenMovie(USwfMovie* Movie, UObject* ExternalInterface, TSubclassOf<UGFxMoviePlayer> MoviePlayer, bool DisplayWithHudOff, bool StartPaused)
    {
        return nullptr;
    }
    static void CloseMovie(UGFxMoviePlayer* MoviePlayer) {}
    static UGFxObject* GetMember(UGFxMoviePlayer* MoviePlayer, const FString& MemberName) { return nullptr; }
    static FASValue Invoke(UGFxMoviePlayer* MoviePlayer, const FString& FunctionName, const TArray<FASValue>& Params) { return FASValue(); }
};
