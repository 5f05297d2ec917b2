// QCroupyer: random outcomes for game scripts that are fair over short runs. Each request draws the
// next card of a persistent shuffled deck (a shuffle bag) holding every outcome in its exact proportion,
// so over one pass through a deck each outcome comes up exactly as often as asked, in random order.
// Decks are kept per caller-chosen id and per player: Perc(25, "Chest", player) gives that player
// exactly 25 ones in every 100 draws (counted from his first).
//
// A deck is found by its kind, the two names (their text only, not their number part: "Chest_1" and
// "Chest_2" share) and the two bounds; two scripts asking the same share one deck. The registry is
// bounded: a deck holds at most MaxDeckCards cards, and when a new deck would pass MaxDecks decks or
// MaxTotalCards cards the least recently drawn decks are dropped (a dropped deck starts a fresh pass
// when asked again).
//
// Game thread only; not locked.
#pragma once

#include "Core/CoreMinimal.h"

class QCroupyer
{
public:
    // The answer to invalid arguments: the lowest int32.
    static constexpr int32 InvalidResult = MIN_int32;
    static constexpr int32 MaxDeckCards = 1 << 16;
    static constexpr int32 MaxDecks = 4096;
    static constexpr int32 MaxTotalCards = 1 << 20;

    // The next integer of the deck holding min..max (both included). InvalidResult, with a warning
    // (LogQCroupyer), when max < min or the range holds more than MaxDeckCards values.
    static int32 GetMinMax(int32 min, int32 max, FName id, FName playerUniqueId);
    // 1 or 0: the next card of a deck of x ones among y cards. InvalidResult, with a warning, when
    // x > y, x < 0, y < 1 or y > MaxDeckCards.
    static int32 GetXofY(int32 x, int32 y, FName id, FName playerUniqueId);
    // GetXofY(perc, 100, ...).
    static int32 Perc(int32 perc, FName id, FName playerUniqueId);

    // ---- the registry ----------------------------------------------------------------------
    static int32 GetNumDecks();
    static int32 GetNumCards();
    // Drops every deck (between tests and on request).
    static void ResetDecks();
};
