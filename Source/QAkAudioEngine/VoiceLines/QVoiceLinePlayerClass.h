// UQVoiceLinePlayerClass: a voice line with one line per player character class. Which one plays is
// decided each time it is chosen, from the class of the player pawn that owns the playing component.
// The player pawn belongs to the game; it makes itself known through IQVoiceLinePlayerPawn.
#pragma once

#include "VoiceLines/QVoiceLine.h"
#include "VoiceLines/QVoiceLinePlayerPawn.h"

class AActor;

class UQVoiceLinePlayerClass : public UQVoiceLine
{
    DECLARE_CLASS(UQVoiceLinePlayerClass, UQVoiceLine)

public:
    explicit UQVoiceLinePlayerClass(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    static constexpr int32 NumPlayerClasses = 4;
    static constexpr int32 UnknownPlayerClass = 4;
    // "Berserker" 0, "Speeder" 1, "VuroRiz" 2, "Support" 3, anything else 4.
    static int32 PlayerClassIndexFromName(FName className);
    // The player pawn actor belongs to: a player pawn is its own, a player controller's or player
    // state's is its pawn, any other actor asks its owner. Null when there is none.
    static const IQVoiceLinePlayerPawn* FindPlayerPawn(const AActor* actor);

    // The line of the owning player pawn's class, asked the same question; none without component,
    // owner, player pawn, for class 4 or an unset line.
    UQVoiceLine* SelectLineToPlay(UQPlayVoiceLinesComponent* component, TArray<UQVoiceLine*>& consideredLines) override;
    // The category of the first set line, whatever the player's class.
    UQVoiceLineCategory* GetLineCategory() const override;
    // The length depends on who plays it: 0 here.
    float GetDuration() const override { return 0.0f; }

    UQVoiceLine* GetLineForClass(int32 classIndex) const;

    UQVoiceLine* m_voiceLineBerserker = nullptr;
    UQVoiceLine* m_voiceLineSpeeder = nullptr;
    UQVoiceLine* m_voiceLineVuroRiz = nullptr;
    UQVoiceLine* m_voiceLineSupport = nullptr;
};
