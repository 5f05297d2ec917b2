// UQEngineGameSingleton: the gameplay-data module's layer of the game's process-wide singleton (the
// engine makes it from its "GameSingletonClassName" setting). It owns the content streamer everyone
// loads through, and declares what the game's singleton must answer: the current profile blob (the
// engine's join request asks for it) and where a player stands in a level. The game's own singleton
// derives from it and overrides both.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Core/Math/Vector.h"
#include "Net/QGenericBlob.h"

class UQContentStreamer;

class UQEngineGameSingleton : public UObject, public IProfileBlobSource
{
    DECLARE_CLASS(UQEngineGameSingleton, UObject)

public:
    explicit UQEngineGameSingleton(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void PostInitProperties() override;

    // The engine's game singleton when it is one of these, else null.
    static UQEngineGameSingleton* Get();
    // The content streamer of the engine's game singleton. Both must exist (fatal otherwise).
    static UQContentStreamer* GetContentStreamer();
    // This singleton's streamer (null only on the class default object).
    UQContentStreamer* GetOwnContentStreamer() const { return m_contentStreamer; }

    // @name for the game's singleton to override
    // The base version is a programming error: it reports "Override me!" (ensure, not fatal, so a
    // missing override costs a refused profile, not the server) and answers false.
    bool GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile) override;
    // The base version reports "Override me!" the same way and answers the origin.
    virtual FVector GetPlayerLocationForLevel(FName levelName);

private:
    UQContentStreamer* m_contentStreamer = nullptr;  // owned; made for every instance
};
