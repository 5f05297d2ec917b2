/*
 * Registers the queue item, its context record and both enums with reflection under the RKGame
 * script package, so they can be looked up by name at run time.
 */
#include "Audio/QCommentatorPlaybackItem.h"

#include "Audio/QCommentatorAsset.h"
#include "VoiceLines/QVoiceLine.h"

IMPLEMENT_ENUM(EQCommentatorPlaybackType, "/Script/RKGame", None, WorldStory, QuestAdvertisment, DirectPlayerFeedback, DelayedPlayerFeedback)
IMPLEMENT_ENUM(EQCommentatorPlaybackResult, "/Script/RKGame", Error, Error_NoValidEntry, Error_PlayingVoiceline, Error_TooCloseToCommentator,
               Succeeded)
IMPLEMENT_STRUCT(FQCommentatorPlaybackItem_ContextParams, "/Script/RKGame")
IMPLEMENT_STRUCT(FQCommentatorPlaybackItem, "/Script/RKGame")

void FQCommentatorPlaybackItem_ContextParams::DeclareReflection(FClassBuilder& c)
{
    using T = FQCommentatorPlaybackItem_ContextParams;
    c.Property("m_enemyTypeName", &T::m_enemyTypeName);
    c.Property("m_killStreak", &T::m_killStreak);
    c.Property("m_multiKill", &T::m_multiKill);
    c.Property("m_playerLevel", &T::m_playerLevel);
}

void FQCommentatorPlaybackItem::DeclareReflection(FClassBuilder& c)
{
    using T = FQCommentatorPlaybackItem;
    // Of the item's members, just the two object pointers and the kind are reflected; the event
    // name, context, location flag and gap stay plain members.
    c.Property("m_commentatorAsset", &T::m_commentatorAsset);
    c.Property("m_voiceLine", &T::m_voiceLine);
    c.Property("m_playbackType", &T::m_playbackType);
}
