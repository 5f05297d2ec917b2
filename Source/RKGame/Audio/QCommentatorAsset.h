// UQCommentatorAsset: the lines of one world story the commentator tells. The sequence is heard
// once per character, in order (the character profile remembers it); afterwards the random comments
// follow. The guid identifies the story in the commentator's per-asset gap.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "Core/Misc/Guid.h"

class UQVoiceLineUnique;

enum class EQCommentatorAssetRandomization : uint8
{
    ShuffleRepeat = 0,  // the least played line off its replay delay
    FullRandom = 1,     // any line
};
DECLARE_ENUM(EQCommentatorAssetRandomization)

class UQCommentatorAsset : public UObject
{
    DECLARE_CLASS(UQCommentatorAsset, UObject)

public:
    explicit UQCommentatorAsset(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    TArray<UQVoiceLineUnique*> m_commentSequence;  // once per character, in order
    TArray<UQVoiceLineUnique*> m_randomComments;   // after the sequence
    EQCommentatorAssetRandomization m_randomPlayStyle = EQCommentatorAssetRandomization::ShuffleRepeat;
    float m_minDelayBetweenPlayingSubsequentLines = 1.0f;  // s between two lines of this story
    FGuid m_guid;                                           // saved with the asset
};
