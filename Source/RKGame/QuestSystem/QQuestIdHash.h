// QGetQuestIdHash: the 32-bit number by which replicated, saved and group quest records name a quest
// (or a quest group). Saved records depend on it, so it never changes: the CRC-32 (most significant
// bit first, polynomial 0x04C11DB7) of the upper-cased plain name, each character as its low byte and
// then its high byte. Every id hashed is remembered, so a hash from a record can be turned back into
// its id.
#pragma once

#include "Core/CoreMinimal.h"

// 0 for the unset name; the number part of a name is not hashed.
uint32 QGetQuestIdHash(FName questId);
// The id last hashed to this value; false (and the unset name) for 0 or a hash never computed here.
bool QFindQuestIdOfHash(uint32 hash, FName& outQuestId);
