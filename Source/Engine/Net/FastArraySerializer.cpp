/*
 * Keeps the identities of a fast array's items in order and packs ids and keys into few bits.
 * Marking an item or the array moves the array's key on, which makes the identity cache stale; the
 * next Take then has Sort build a block ordered by id, which delta writes compare with the keys a
 * connection was sent. The functions below come in pairs: each reader must take bits in the order
 * its writer put them, with the same previous id and the same earlier key, or the rest of the
 * stream is misread.
 */
#include "Net/FastArraySerializer.h"

IMPLEMENT_STRUCT(FFastArraySerializerItem, "/Script/Engine")
IMPLEMENT_STRUCT(FFastArraySerializer, "/Script/Engine")

FFastArrayIdentityCache& FFastArrayIdentityCache::operator=(FFastArrayIdentityCache&& other) noexcept
{
    if (this == &other) return *this;
    m_arrayKey = other.m_arrayKey;
    m_inOrder = std::move(other.m_inOrder);
    m_sorted = std::move(other.m_sorted);
    m_sortedShared = std::move(other.m_sortedShared);
    m_sortedPositions = std::move(other.m_sortedPositions);
    // The array's key is a plain integer that a move leaves behind, so the source is emptied
    // explicitly; on self-assignment this would wipe the cache, hence the early return.
    other.Reset();
    return *this;
}

void FFastArrayIdentityCache::Reset()
{
    m_arrayKey = INDEX_NONE;
    m_inOrder.Reset();
    m_sorted.Reset();
    m_sortedShared.Reset();
    m_sortedPositions.Reset();
}

bool FFastArrayIdentityCache::Sort(int32 arrayKey)
{
    m_arrayKey = arrayKey;
    const int32 num = m_taking.Num();
    const FEntry* taking = m_taking.GetData();
    // Most changes leave every item where it was with its id (a new key) or append items whose ids
    // are above all others: the last order then holds, with the new items after it.
    const int32 before = m_sorted && m_sorted->Num() == m_inOrder.Num() ? m_inOrder.Num() : INDEX_NONE;
    bool bKeepOrder = before != INDEX_NONE && before <= num;
    for (int32 i = 0; bKeepOrder && i < before; ++i) bKeepOrder = taking[i].Key == m_inOrder[i].Key;
    for (int32 i = std::max(before, 0); bKeepOrder && i < num; ++i)
    {
        const int32 previous = i > 0 ? taking[i - 1].Key : INDEX_NONE;
        const int32 highest = before > 0 ? (*m_sorted)[before - 1].Key : INDEX_NONE;
        // An appended id must exceed both its neighbour and the highest old id. With ids 5, 2
        // held, appending 7 keeps the order (positions 1, 0, 2), while appending 4 passes the
        // neighbour 2 but not 5, and everything is sorted again.
        bKeepOrder = taking[i].Key > std::max(previous, highest);
    }
    if (bKeepOrder)
    {
        m_sortedPositions.SetNum(num);
        for (int32 i = before; i < num; ++i) m_sortedPositions[i] = i;
    }
    else
    {
        m_sortedPositions.SetNumUninitialized(num);
        for (int32 i = 0; i < num; ++i) m_sortedPositions[i] = i;
        std::sort(m_sortedPositions.begin(), m_sortedPositions.end(), [taking](int32 a, int32 b) { return taking[a].Key < taking[b].Key; });
    }
    // connections may still hold the last block: a new one then
    m_sortedShared.Reset();
    // The cache's own second reference had to go first, or the block would never count as unique
    // and be reused.
    if (!m_sorted || !m_sorted.IsUnique()) m_sorted = TSharedPtr<FFastArrayItemKeys::FBlock>(new FFastArrayItemKeys::FBlock());
    FFastArrayItemKeys::FBlock& sorted = *m_sorted;
    sorted.SetNumUninitialized(num);
    bool bWhole = true;
    for (int32 j = 0; j < num; ++j)
    {
        sorted[j] = taking[m_sortedPositions[j]];
        // Sorting puts equal ids side by side, so comparing neighbours finds every repeat. On
        // false, AssignIdentities gives new ids and takes the items again.
        bWhole &= sorted[j].Key != INDEX_NONE && (j == 0 || sorted[j - 1].Key != sorted[j].Key);
    }
    m_sortedShared = m_sorted;
    // Must come last: taking points into m_taking. The swapped-out buffer serves the next Take.
    std::swap(m_inOrder, m_taking);
    return bWhole;
}

void FFastArraySerializer::MarkItemDirty(FFastArraySerializerItem& item)
{
    if (item.ReplicationID == INDEX_NONE)
    {
        item.ReplicationID = ++IDCounter;
        if (IDCounter == INDEX_NONE) IDCounter++;
    }
    // A new item's key goes from INDEX_NONE to 0.
    item.ReplicationKey++;
    MarkArrayDirty();
}

void FFastArraySerializer::MarkArrayDirty()
{
    // clearing costs as much as the map has buckets, even when it is empty: once is enough
    if (!ItemMap.IsEmpty()) ItemMap.Reset();
    ArrayReplicationKey++;
    // INDEX_NONE is the key of a state nothing was sent for, so the counter steps over it.
    if (ArrayReplicationKey == INDEX_NONE) ArrayReplicationKey++;
}

namespace UE::Net::FastArray
{
namespace
{
// Longest run of zero bits an Elias gamma code of a 32-bit value starts with.
constexpr int32 MaxGammaPrefixBits = 31;

bool ReadBit(FArchive& ar)
{
    uint8 bit = 0;
    ar.SerializeBits(&bit, 1);
    return (bit & 1) != 0;
}

void WriteBit(FArchive& ar, bool bValue)
{
    uint8 bit = bValue ? 1 : 0;
    ar.SerializeBits(&bit, 1);
}

// value >= 1 as n zero bits, a one, then its low n bits (n = floor(log2(value))): small gaps are short.
void WriteGamma(FArchive& ar, uint32 value)
{
    // For 5, n is 2: bits 0, 0, 1, then the low two bits 01, five in all.
    int32 n = 0;
    while (n < MaxGammaPrefixBits && (value >> (n + 1)) != 0) ++n;
    for (int32 i = 0; i < n; ++i) WriteBit(ar, false);
    WriteBit(ar, true);
    if (n > 0)
    {
        uint32 low = value & ((1u << n) - 1u);
        ar.SerializeBits(&low, n);
    }
}

bool ReadGamma(FArchive& ar, uint32& outValue)
{
    int32 n = 0;
    while (!ar.IsError() && !ReadBit(ar))
    {
        // A longer run cannot come from WriteGamma, and would make the shift below as wide as the
        // type.
        if (++n > MaxGammaPrefixBits)
        {
            ar.SetError();
            return false;
        }
    }
    uint32 low = 0;
    if (n > 0) ar.SerializeBits(&low, n);
    if (ar.IsError()) return false;
    outValue = (1u << n) | (n > 0 ? low & ((1u << n) - 1u) : 0u);
    return true;
}

int32 NextOf(int32 value)
{
    // Unsigned, because signed overflow is undefined; the largest id wraps to the smallest.
    return static_cast<int32>(static_cast<uint32>(value) + 1u);
}
}

bool SerializeId(FArchive& ar, int32& id)
{
    uint32 packed = static_cast<uint32>(id);
    ar.SerializeIntPacked(packed);
    if (ar.IsLoading()) id = static_cast<int32>(packed);
    return !ar.IsError() && (ar.IsSaving() || id != INDEX_NONE);
}

// [1] the next id | [01][gamma(gap - 1)] a larger one | [00][id]
void WriteItemId(FArchive& ar, int32 previousId, int32 id)
{
    // In 64 bits the difference of two ids cannot overflow. After id 5, id 9 has gap 4 and goes as
    // 0, 1 and gamma(3), five bits; a gap of zero or less sends the whole id.
    const int64 gap = static_cast<int64>(id) - static_cast<int64>(previousId);
    WriteBit(ar, gap == 1);
    if (gap == 1) return;
    const bool bForward = gap > 1 && gap <= static_cast<int64>(MAX_uint32);
    WriteBit(ar, bForward);
    if (bForward)
    {
        WriteGamma(ar, static_cast<uint32>(gap - 1));
        return;
    }
    SerializeId(ar, id);
}

bool ReadItemId(FArchive& ar, int32 previousId, int32& outId)
{
    if (ReadBit(ar))
    {
        outId = NextOf(previousId);
    }
    else if (ReadBit(ar))
    {
        uint32 gapLess1 = 0;
        if (!ReadGamma(ar, gapLess1)) return false;
        outId = static_cast<int32>(static_cast<uint32>(previousId) + gapLess1 + 1u);
    }
    else if (!SerializeId(ar, outId))
    {
        return false;
    }
    // A next id or a gap can also wrap round to INDEX_NONE, so all three forms are checked here.
    if (ar.IsError() || outId == INDEX_NONE)
    {
        ar.SetError();
        return false;
    }
    return true;
}

// [1] one past the key sent last | [0][key]
void WriteItemKey(FArchive& ar, const int32* sentKey, int32 key)
{
    // Holds only after a single mark: key 3 sent and 4 now is one bit, 5 now goes whole.
    const bool bNext = sentKey && key == NextOf(*sentKey);
    WriteBit(ar, bNext);
    if (bNext) return;
    uint32 packed = static_cast<uint32>(key);
    ar.SerializeIntPacked(packed);
}

bool ReadItemKey(FArchive& ar, const int32* heldKey, int32& outKey)
{
    if (ReadBit(ar))
    {
        // Lacking the item is no error: its value still follows and must be read.
        outKey = heldKey ? NextOf(*heldKey) : INDEX_NONE;
        return !ar.IsError();
    }
    uint32 packed = 0;
    ar.SerializeIntPacked(packed);
    outKey = static_cast<int32>(packed);
    return !ar.IsError();
}
}
