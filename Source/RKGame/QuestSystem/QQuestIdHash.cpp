#include "QuestSystem/QQuestIdHash.h"

#include "Core/Containers/Map.h"
#include "Core/Hash/Crc.h"

namespace
{
// both only grow: an id keeps its hash for the process, and a hash names the id last hashed to it
TMap<FName, uint32>& HashOfId()
{
    static TMap<FName, uint32> map;
    return map;
}
TMap<uint32, FName>& IdOfHash()
{
    static TMap<uint32, FName> map;
    return map;
}
}  // namespace

uint32 QGetQuestIdHash(FName questId)
{
    if (questId.IsNone()) return 0;
    if (const uint32* known = HashOfId().Find(questId)) return *known;
    const uint32 hash = FCrc::StriHash(questId.GetPlainNameString());
    HashOfId().Add(questId, hash);
    IdOfHash().Add(hash, questId);
    return hash;
}

bool QFindQuestIdOfHash(uint32 hash, FName& outQuestId)
{
    outQuestId = NAME_None;
    if (hash == 0) return false;
    const FName* id = IdOfHash().Find(hash);
    if (!id) return false;
    outQuestId = *id;
    return true;
}
