// UQVoiceLine: the voice-line asset base. What plays is always one recorded line
// (UQVoiceLineUnique); other kinds choose one each time they are played (a random line, a line per
// player class). The base chooses none and has no category and no length.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQPlayVoiceLinesComponent;
class UQVoiceLineCategory;

class UQVoiceLine : public UObject
{
    DECLARE_CLASS(UQVoiceLine, UObject)

public:
    explicit UQVoiceLine(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The recorded line to play for component [opt]; consideredLines [out] collects every line
    // looked at while choosing (it also stops a line that contains itself from choosing forever).
    virtual UQVoiceLine* SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines);
    virtual UQVoiceLineCategory* GetLineCategory() const;
    // Seconds the line lasts.
    virtual float GetDuration() const;
};
