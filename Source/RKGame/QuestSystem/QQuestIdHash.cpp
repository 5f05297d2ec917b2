#include "QuestSystem/QQuestIdHash.h"

#include "Core/Containers/Map.h"

namespace
{
struct FQuestIdHashTable
{
    uint32 m_crc[256];
    constexpr FQuestIdHashTable() : m_crc{}
    {
        for (uint32 i = 0; i < 256; ++i)
        {
            uint32 value = i << 24;
            for (int32 bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
            m_crc[i] = value;
        }
    }
};
constexpr FQuestIdHashTable QuestIdHashTable;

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

// The UTF-16 code units of UTF-8 text (a malformed byte stands for itself).
TArray<uint16> ToUtf16(const FString& text)
{
    TArray<uint16> units;
    const int32 length = text.Len();
    for (int32 i = 0; i < length;)
    {
        const uint8 lead = static_cast<uint8>(text[i]);
        const int32 extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        uint32 code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        bool wellFormed = i + extra < length;
        for (int32 k = 1; wellFormed && k <= extra; ++k)
        {
            const uint8 next = static_cast<uint8>(text[i + k]);
            wellFormed = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (!wellFormed)
        {
            units.Add(lead);
            ++i;
            continue;
        }
        if (code > 0xFFFF)
        {
            code -= 0x10000;
            units.Add(static_cast<uint16>(0xD800 + (code >> 10)));
            units.Add(static_cast<uint16>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            units.Add(static_cast<uint16>(code));
        }
        i += extra + 1;
    }
    return units;
}

uint32 ComputeQuestIdHash(const FString& text)
{
    uint32 hash = 0;
    for (uint16 unit : ToUtf16(text))
    {
        if (unit >= 'a' && unit <= 'z') unit = static_cast<uint16>(unit - 'a' + 'A');
        for (const uint8 b : {static_cast<uint8>(unit & 0xFF), static_cast<uint8>(unit >> 8)})
            hash = (hash >> 8) ^ QuestIdHashTable.m_crc[(hash ^ b) & 0xFF];
    }
    return hash;
}
}  // namespace

uint32 QGetQuestIdHash(FName questId)
{
    if (questId.IsNone()) return 0;
    if (const uint32* known = HashOfId().Find(questId)) return *known;
    const uint32 hash = ComputeQuestIdHash(questId.GetPlainNameString());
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
