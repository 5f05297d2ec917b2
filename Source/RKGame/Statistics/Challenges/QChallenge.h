// FQChallenge: a player's progress on one challenge, kept in the character's save data and, account
// wide, in the player profile.
#pragma once

#include "CoreUObject/CoreUObject.h"

struct FQChallenge
{
    DECLARE_STRUCT(FQChallenge)
public:
    static void DeclareReflection(FClassBuilder& c);
    bool operator==(const FQChallenge& other) const = default;

    FName m_uniqueId;  // the challenge's identifier
    int32 m_progress = 0;
};
