// UQVoiceLineEventFilterManager: keeps a world's voices from repeating themselves. Each voice event
// says over what range it is filtered and for how long (FQVoiceLineEvent); the manager remembers
// where, by whom and when each event was last played and drops a new play inside that range and
// time. One manager per world (Get); the process-wide switch s_filteringOff lets every event pass.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Core/Math/UnrealMath.h"

struct FQVoiceLineEvent;
class AActor;
class UQPlayVoiceLinesComponent;
class UWorld;

class UQVoiceLineEventFilterManager : public UObject
{
    DECLARE_CLASS(UQVoiceLineEventFilterManager, UObject)

public:
    explicit UQVoiceLineEventFilterManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The world's manager, made on first use; null without world.
    static UQVoiceLineEventFilterManager* Get(UWorld* world);

    // Whether event may play now on speaker [opt] (always while filtering is off).
    bool PassesFilter(const FQVoiceLineEvent& event, const UQPlayVoiceLinesComponent* speaker, float now) const;
    // Remembers that event played now on speaker.
    void RegisterPlayedEvent(const FQVoiceLineEvent& event, const UQPlayVoiceLinesComponent* speaker, float now);
    int32 NumRemembered() const { return m_played.Num(); }
    void Reset() { m_played.Reset(); }

    // ---- the process-wide off switch ------------------------------------------------------
    // While set, every event passes.
    static bool s_filteringOff;
    // Flips the switch and answers (and logs) "enabled voice line event filtering" or
    // "disabled voice line event filtering".
    static FString ToggleVoiceLineEventFiltering();

private:
    struct FPlayed
    {
        FName EventName;
        float Time = 0.0f;
        float Until = 0.0f;  // forgotten after this
        FVector Location = FVector::ZeroVector;
        FName Speaker;       // the voice
        TWeakObjectPtr<AActor> Actor;
    };

    TArray<FPlayed> m_played;
};
