/*
 * Deals outcomes from shuffled decks held in one process-wide registry. A request is checked,
 * turned into a key and matched to a deck; when there is none, old decks are dropped until the new
 * one fits, then it is filled and shuffled. The draw stamps the deck with a rising use count,
 * which decides what is dropped next. The registry's card total must change with every deck added
 * or removed, since the size limit is tested against it.
 */
#include "Utilities/QCroupyer.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Core/Stats/Stats.h"
#include "Net/NetTestHooks.h"
#include "RKGameModule.h"
#include "Utilities/QCroupyerDeck.h"

#include <utility>

DECLARE_STATS_GROUP("QCroupyer", STATGROUP_QCroupyer, STATCAT_Advanced);
DECLARE_CYCLE_STAT("QCroupyer MinMax", QSTAT_QCroupyerMinMax, STATGROUP_QCroupyer);
DECLARE_CYCLE_STAT("QCroupyer XofY", QSTAT_QCroupyerXofY, STATGROUP_QCroupyer);

namespace
{
// Part of the key because the bounds alone are ambiguous: GetMinMax(1, 6) and GetXofY(1, 6) carry
// the same numbers but need different cards.
enum class EDeckKind : uint32
{
    MinMax = 0,
    XofY = 1,
};

// The whole request, so that two requests whose hashes collide still keep decks of their own.
struct FDeckKey
{
    EDeckKind Kind = EDeckKind::MinMax;
    int32 IdIndex = 0;
    int32 PlayerIndex = 0;
    int32 First = 0;
    int32 Second = 0;
    bool operator==(const FDeckKey& other) const = default;
};

uint32 GetTypeHash(const FDeckKey& key)
{
    uint32 hash = static_cast<uint32>(key.Kind);
    hash = HashCombine(hash, static_cast<uint32>(key.IdIndex));
    hash = HashCombine(hash, static_cast<uint32>(key.PlayerIndex));
    hash = HashCombine(hash, static_cast<uint32>(key.First));
    return HashCombine(hash, static_cast<uint32>(key.Second));
}

struct FRegistry
{
    TMap<FDeckKey, FQCroupyerDeck> Decks;
    int64 TotalCards = 0;
    uint64 UseCount = 0;
};

FRegistry& Registry()
{
    static FRegistry registry;
    return registry;
}

const bool GResetHook = (UE::Net::AddResetForTestsHook(&QCroupyer::ResetDecks), true);

// Scans all decks for the smallest use stamp, so the cost grows with their number; it is paid only
// when a new deck lacks room.
void DropLeastRecentlyUsed(FRegistry& registry)
{
    const FDeckKey* oldest = nullptr;
    uint64 oldestUse = MAX_uint64;
    for (const auto& entry : registry.Decks)
    {
        if (entry.Value.m_lastUse < oldestUse)
        {
            oldestUse = entry.Value.m_lastUse;
            oldest = &entry.Key;
        }
    }
    if (!oldest) return;
    // Copied because oldest points into the map entry that Remove destroys.
    const FDeckKey key = *oldest;
    registry.TotalCards -= registry.Decks[key].m_cards.Num();
    registry.Decks.Remove(key);
}

// The deck of the key, made by fill when there is none yet (after room was made for cardCount cards).
template <typename TFill>
FQCroupyerDeck& FindOrAddDeck(const FDeckKey& key, int32 cardCount, TFill&& fill)
{
    FRegistry& registry = Registry();
    if (FQCroupyerDeck* deck = registry.Decks.Find(key)) return *deck;
    // Ends with room for the new deck: both callers cap cardCount at 65536, far below the 1048576
    // total. Sixteen full decks fit; a seventeenth drops the oldest.
    while (!registry.Decks.IsEmpty() && (registry.Decks.Num() >= QCroupyer::MaxDecks || registry.TotalCards + cardCount > QCroupyer::MaxTotalCards))
    {
        DropLeastRecentlyUsed(registry);
    }
    FQCroupyerDeck& deck = registry.Decks.Add(key, FQCroupyerDeck());
    deck.m_cards.Reserve(cardCount);
    fill(deck.m_cards);
    // The total grows by cardCount but shrinks by the deck's real size when dropped, so the two
    // must agree.
    check(deck.m_cards.Num() == cardCount);
    registry.TotalCards += cardCount;
    deck.Shuffle();
    return deck;
}

int32 DrawFrom(FQCroupyerDeck& deck)
{
    // Incremented first, so a drawn deck's stamp is at least 1 and no two draws share one until a
    // reset.
    deck.m_lastUse = ++Registry().UseCount;
    return deck.Draw();
}
}

void FQCroupyerDeck::Shuffle()
{
    for (int32 i = m_cards.Num() - 1; i > 0; --i)
    {
        // Rand() / 32768 is below 1, so j stays within 0..i
        const int32 j = static_cast<int32>(static_cast<double>(FMath::Rand()) * (1.0 / 32768.0) * (i + 1));
        // For i = 2 and a Rand() of 20000, 0.61 x 3 = 1.83 gives j = 1.
        std::swap(m_cards[i], m_cards[j]);
    }
    m_nextIndex = 0;
}

int32 FQCroupyerDeck::Draw()
{
    check(m_cards.IsValidIndex(m_nextIndex));
    const int32 card = m_cards[m_nextIndex++];
    // Reshuffling now keeps m_nextIndex valid for the next call. A one-card deck merely returns to
    // index 0.
    if (m_nextIndex >= m_cards.Num()) Shuffle();
    return card;
}

int32 QCroupyer::GetMinMax(int32 min, int32 max, FName id, FName playerUniqueId)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QCroupyerMinMax);
    // Widened before subtracting: the full int32 range holds 4294967296 values, which would
    // overflow int32.
    const int64 cardCount = static_cast<int64>(max) - static_cast<int64>(min) + 1;
    if (max < min || cardCount > MaxDeckCards)
    {
        UE_LOG(LogQCroupyer, Warning, "Invalid GetMinMax arguments: min=%d, max=%d", min, max);
        return InvalidResult;
    }
    const FDeckKey key{EDeckKind::MinMax, id.GetComparisonIndex(), playerUniqueId.GetComparisonIndex(), min, max};
    FQCroupyerDeck& deck = FindOrAddDeck(key, static_cast<int32>(cardCount), [min, max](TArray<int32>& cards) {
        // The counter is int64 so that it can step past a max of MAX_int32 and end the loop.
        for (int64 value = min; value <= max; ++value) cards.Add(static_cast<int32>(value));
    });
    return DrawFrom(deck);
}

int32 QCroupyer::GetXofY(int32 x, int32 y, FName id, FName playerUniqueId)
{
    SCOPE_CYCLE_COUNTER(QSTAT_QCroupyerXofY);
    if (x > y || x < 0 || y < 1 || y > MaxDeckCards)
    {
        UE_LOG(LogQCroupyer, Warning, "Invalid GetXofY arguments: x=%d, y=%d", x, y);
        return InvalidResult;
    }
    const FDeckKey key{EDeckKind::XofY, id.GetComparisonIndex(), playerUniqueId.GetComparisonIndex(), x, y};
    FQCroupyerDeck& deck = FindOrAddDeck(key, y, [x, y](TArray<int32>& cards) {
        // For x = 25 and y = 100, 25 ones then 75 zeros; the shuffle in FindOrAddDeck mixes them.
        for (int32 i = 0; i < y; ++i) cards.Add(i < x ? 1 : 0);
    });
    return DrawFrom(deck);
}

int32 QCroupyer::Perc(int32 perc, FName id, FName playerUniqueId) { return GetXofY(perc, 100, id, playerUniqueId); }

int32 QCroupyer::GetNumDecks() { return Registry().Decks.Num(); }

int32 QCroupyer::GetNumCards() { return static_cast<int32>(Registry().TotalCards); }

void QCroupyer::ResetDecks()
{
    FRegistry& registry = Registry();
    registry.Decks.Empty();
    registry.TotalCards = 0;
    registry.UseCount = 0;
}
