// QAwardExperienceToPlayers: experience that every player of a world earns together (healing a
// pawn, ...), each scaled by the source's level as he sees it; the source's own player earns none.
#pragma once

#include "Core/Math/Vector.h"

class AActor;
class UWorld;

// amount is rounded down to whole points; nothing for an amount below 1, a missing world or a
// non-finite amount. reasonCode says why (3: healing). source [opt].
void QAwardExperienceToPlayers(UWorld* world, const FVector& location, float amount, int32 reasonCode, AActor* source);
