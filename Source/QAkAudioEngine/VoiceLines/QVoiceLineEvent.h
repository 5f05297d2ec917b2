// FQVoiceLineEvent: what a voice can say for one gameplay event ("OnAIStartShooting",
// "OnQTEStateChanged"): lines with the context conditions under which they apply, how the event's
// lines are rendered, and how its repetition is filtered.
//
// Selection: the lines whose conditions the context meets; when one or more lines with conditions
// apply, only those (the line written for the situation wins over the general one); otherwise the
// lines without conditions.
#pragma once

#include "CoreUObject/StructMacros.h"
#include "GameplayContext/QGameplayContextCondition.h"
#include "VoiceLines/QVoiceLineTypes.h"

class QGameplayContextInformation;
class UQVoiceLine;

struct FQVoiceLineEventEntry
{
    DECLARE_STRUCT(FQVoiceLineEventEntry)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The parsed m_contextConditions (parsed once; an unparsable text becomes a condition never met).
    const TArray<QGameplayContextCondition>& GetConditions() const;
    bool HasConditions() const { return !m_contextConditions.IsEmpty(); }

    UQVoiceLine* m_voiceLine = nullptr;
    TArray<FString> m_contextConditions;  // "CC(...)" texts, all to be met

private:
    mutable TArray<QGameplayContextCondition> m_parsedConditions;
    mutable bool m_parsed = false;
};

struct FQVoiceLineEvent
{
    DECLARE_STRUCT(FQVoiceLineEvent)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The lines for context [opt] (see above), in the order of m_voiceLines.
    void SelectVoiceLines(const QGameplayContextInformation* context, TArray<UQVoiceLine*>& outLines) const;
    void AddVoiceLine(UQVoiceLine* line, const FString& contextCondition = FString());

    FName m_eventName;
    TArray<FQVoiceLineEventEntry> m_voiceLines;
    EQVoiceLineAudioTemplate m_audioTemplate = QVLAT_3D_Default;
    QE_GenericVoiceEventFilterRanges m_filterRange = QEFR_Global;
    float m_filterTime = 0.0f;     // seconds an event stays filtered after it played; 0 never filters
    float m_filterRadius = 0.0f;   // QEFR_Radius: units around the last speaker
};
