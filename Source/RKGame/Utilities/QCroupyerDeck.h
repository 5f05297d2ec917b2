// FQCroupyerDeck: one shuffle bag of the croupyer (QCroupyer): every outcome in its exact proportion,
// handed out card by card in shuffled order and reshuffled after the last card of a pass.
#pragma once

#include "Core/CoreMinimal.h"

struct FQCroupyerDeck
{
    TArray<int32> m_cards;  // in their current shuffled order
    int32 m_nextIndex = 0;  // the next card to hand out; 0 after every shuffle
    uint64 m_lastUse = 0;   // the registry's use count at the last draw, so the least used deck goes first

    // Fisher-Yates from the back, on the process-wide 15-bit generator.
    void Shuffle();
    // The card at m_nextIndex; the deck is reshuffled right after the last card of a pass.
    int32 Draw();
};
