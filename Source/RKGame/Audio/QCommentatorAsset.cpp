/*
 * Registers the commentator's story asset and its randomization enumeration with the reflection
 * system, and draws a guid for each newly constructed asset.
 */
#include "Audio/QCommentatorAsset.h"

#include "VoiceLines/QVoiceLineUnique.h"

IMPLEMENT_ENUM(EQCommentatorAssetRandomization, "/Script/RKGame", ShuffleRepeat, FullRandom)
IMPLEMENT_CLASS(UQCommentatorAsset, "/Script/RKGame", CLASS_None)

UQCommentatorAsset::UQCommentatorAsset(const FObjectInitializer& init) : Super(init), m_guid(FGuid::NewGuid()) {}

void UQCommentatorAsset::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_commentSequence", &UQCommentatorAsset::m_commentSequence, CPF_Edit);
    c.Property("m_randomComments", &UQCommentatorAsset::m_randomComments, CPF_Edit);
    c.Property("m_randomPlayStyle", &UQCommentatorAsset::m_randomPlayStyle, CPF_Edit);
    c.Property("m_minDelayBetweenPlayingSubsequentLines", &UQCommentatorAsset::m_minDelayBetweenPlayingSubsequentLines, CPF_Edit);
    // Not editable, unlike the other properties: the commentator finds a story's last playback
    // time by this value.
    c.Property("m_guid", &UQCommentatorAsset::m_guid);
}
