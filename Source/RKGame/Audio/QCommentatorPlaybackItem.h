// FQCommentatorPlaybackItem: one line waiting in a player's commentator queue, with the kinds of
// line and the outcomes of trying to start one. The context record is shared with the voice event
// manager, which fills it for the feedback it hands to the commentator.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/StructMacros.h"

class UQCommentatorAsset;
class UQVoiceLine;

// The kind of a queued line; the queue is kept sorted by it and tried highest first.
enum class EQCommentatorPlaybackType : uint8
{
    None = 0,
    WorldStory = 1,
    QuestAdvertisment = 2,
    DirectPlayerFeedback = 3,
    DelayedPlayerFeedback = 4,
};
DECLARE_ENUM(EQCommentatorPlaybackType)

enum class EQCommentatorPlaybackResult : uint8
{
    Error = 0,
    Error_NoValidEntry = 1,
    Error_PlayingVoiceline = 2,
    Error_TooCloseToCommentator = 3,
    Succeeded = 4,
};
DECLARE_ENUM(EQCommentatorPlaybackResult)

// Extra context of a feedback line; none and -1 mean unset.
struct FQCommentatorPlaybackItem_ContextParams
{
    DECLARE_STRUCT(FQCommentatorPlaybackItem_ContextParams)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQCommentatorPlaybackItem_ContextParams() = default;
    FQCommentatorPlaybackItem_ContextParams(FName enemyTypeName, int32 killStreak, int32 multiKill, int32 playerLevel)
        : m_enemyTypeName(enemyTypeName), m_killStreak(killStreak), m_multiKill(multiKill), m_playerLevel(playerLevel)
    {
    }
    bool operator==(const FQCommentatorPlaybackItem_ContextParams& other) const = default;

    FName m_enemyTypeName;    // spoken name of a killed enemy's type
    int32 m_killStreak = -1;
    int32 m_multiKill = -1;
    int32 m_playerLevel = -1;
};

struct FQCommentatorPlaybackItem
{
    DECLARE_STRUCT(FQCommentatorPlaybackItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    UQCommentatorAsset* m_commentatorAsset = nullptr;  // WorldStory: the story
    UQVoiceLine* m_voiceLine = nullptr;                // QuestAdvertisment: the line
    FName m_feedbackEventName;                         // feedback: the voice-line event
    EQCommentatorPlaybackType m_playbackType = EQCommentatorPlaybackType::None;
    FQCommentatorPlaybackItem_ContextParams m_contextParams;  // feedback only
    bool m_ignorePlayerLocation = false;  // direct feedback: the first radioman speaks, wherever the pawn is
    float m_typeMinDelay = 0.0f;          // the gap of its type (s), copied from the configuration when queued
};
