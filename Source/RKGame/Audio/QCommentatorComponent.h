// UQCommentatorComponent: the player's radio voice. It queues radio lines of four kinds (world
// stories, quest advertisements, direct and delayed player feedback), chooses the radioman that
// voices them (a voice-lines component the level registered with the game state), and plays one line
// at a time over the radio. It keeps a gap between lines of one kind and between lines of one story,
// never starts a line while its last one still plays, remembers in the character profile which story
// lines the character has heard, and stays silent while the pawn stands near the radioman.
//
// Only audible: on a dedicated server it never ticks, so nothing queued there is played.
#pragma once

#include "Audio/QCommentatorPlaybackItem.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/Guid.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/ActorComponent.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQCommentator, Display, All);

class AQPlayerController;
class UQPlayVoiceLinesComponent;
class UQVoiceLineUnique;

class UQCommentatorComponent : public UActorComponent
{
    DECLARE_CLASS(UQCommentatorComponent, UActorComponent)

public:
    explicit UQCommentatorComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- queueing ----------------------------------------------------------------------------
    // Each stamps the item's gap from the configuration. Quest advertisements and direct feedback
    // replace any queued item of their kind; stories and delayed feedback queue behind their kind.
    void EnqueueWorldStory(UQCommentatorAsset* asset);
    void EnqueueQuestAdvertisment(UQVoiceLine* voiceLine);
    // params [opt]: all unset when null.
    void EnqueueDirectFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params, bool ignorePlayerLocation);
    void EnqueueDelayedFeedback(FName eventName, const FQCommentatorPlaybackItem_ContextParams* params);
    const TArray<FQCommentatorPlaybackItem>& GetPlaybackQueue() const { return m_playbackQueue; }

    // ---- radiomen ----------------------------------------------------------------------------
    // Names the component's voice "Radioman" and listens to its line ends; null or a component
    // already registered changes nothing.
    void RegisterRadioman(UQPlayVoiceLinesComponent* voiceComponent);
    void UnregisterRadiomen();
    // The registered component nearest to location (of equal ones the earlier registered); the first
    // one for exactly the zero vector; null when none is left.
    UQPlayVoiceLinesComponent* GetClosestRadioman(const FVector& location) const;
    // Registered components that still exist, in registration order.
    TArray<UQPlayVoiceLinesComponent*> GetRadiomen() const;

    // ---- playback ----------------------------------------------------------------------------
    // Tries to start one item now (world seconds).
    EQCommentatorPlaybackResult PlayCommentatorFeedback(const FQCommentatorPlaybackItem& item, float now);
    // The story's next unheard sequence line, else one of its random comments; null when none.
    UQVoiceLineUnique* GetNextVoiceLineFromCommentatorAsset(UQCommentatorAsset* asset);
    // Marks the line played; a story line (fromAsset) is also remembered by the character profile.
    void ReportPlayedVoiceLine(UQVoiceLineUnique* voiceLine, bool fromAsset);
    // Whether the character has heard the story line.
    bool CheckPersistentPlayedVoiceLines(const UQVoiceLineUnique* voiceLine) const;
    bool IsPlayingComment() const { return m_isPlayingComment; }
    float GetPlayStartTime() const { return m_playStartTime; }

    // The radioman's reports.
    void OnVoiceLineFinished(UQVoiceLine* voiceLine);
    void OnVoiceLineFailed(FName eventName, UQVoiceLine* voiceLine, FName reason);

    // The component is only audible: a dedicated server does not load it.
    bool NeedsLoadForServer() const { return false; }

    // ---- engine hooks --------------------------------------------------------------------------
    void PostInitProperties() override;
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // a line that never reports its end frees the commentator after this long (s)
    static constexpr float PlayingCommentTimeout = 30.0f;
    // the warning for a pawn without any radioman is logged this often per process, then no more
    static constexpr int32 MaxNoRadiomanWarnings = 5;

    // ---- configuration -------------------------------------------------------------------------
    float m_distToUseRadioCommunication = 0.0f;  // units: no line while the pawn is nearer to the radioman
    float m_minDelayWorldStory = 0.0f;            // s after the last started line of that kind
    float m_minDelayQuestAdvertisment = 0.0f;
    float m_minDelayDirectPlayerFeedback = 0.0f;
    float m_minDelayDelayedPlayerFeedback = 0.0f;

    // Scripts and tests may move the distance later; the square follows.
    void SetDistToUseRadioCommunication(float dist)
    {
        m_distToUseRadioCommunication = dist;
        m_distToUseRadioCommunicationSquared = dist * dist;
    }

    // Forgets what it played and what waits: the queue and the last start of each kind and story.
    // A line playing now plays on.
    void ResetMemory();

    // Resets the process-wide warning count (tests).
    static void ResetWarningCountForTests() { s_noRadiomanWarnings = 0; }

private:
    struct FQTypePlaybackTime
    {
        float m_time = 0.0f;
        EQCommentatorPlaybackType m_type = EQCommentatorPlaybackType::None;
    };

    void InsertPlaybackItem(const FQCommentatorPlaybackItem& item, bool replace);
    float MinDelayOf(EQCommentatorPlaybackType type) const;
    // The last start of the type, false when it never played.
    bool FindLastPlaybackTime(EQCommentatorPlaybackType type, float& outTime) const;
    void SetLastPlaybackTime(EQCommentatorPlaybackType type, float time);
    // The played story lines of the character; null (with the warning of caller) without a profile.
    TArray<uint32>* FindPlayedLineUIDs(const char* caller) const;
    UQVoiceLineUnique* ChooseRandomComment(const UQCommentatorAsset& asset, float now) const;

    TArray<FQCommentatorPlaybackItem> m_playbackQueue;  // sorted by type, lowest first
    bool m_isPlayingComment = false;
    float m_playStartTime = 0.0f;
    TArray<FQTypePlaybackTime> m_lastPlaybackTimes;      // at most one per type
    TMap<FGuid, float> m_lastAssetPlaybackTimes;         // story guid -> last start
    TArray<TWeakObjectPtr<UQPlayVoiceLinesComponent>> m_radiomen;  // registration order, no duplicates
    float m_distToUseRadioCommunicationSquared = 0.0f;

    static int32 s_noRadiomanWarnings;
};
