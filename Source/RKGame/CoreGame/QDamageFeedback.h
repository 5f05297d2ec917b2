// The server's senders of floating damage numbers. The server decides who sees which number and how
// large: each viewer who switched the display on sees an event scaled by the level the source has for
// him; the player who caused it is left out. The player controller's ClientAddDamageText draws it.
#pragma once

#include "CoreTypes/QDamageFeedbackType.h"
#include "Core/Math/Vector.h"

class AActor;
class AQPlayerController;

// Shows the event to every player with the display on whose pawn is not the source, scaled per viewer
// (value x factor^level, factor for AI or other sources) and rounded; zero results are not sent.
void QSendDamageFeedbackToPlayers(const FVector& displayPosition, float amount, EQDamageFeedbackType damageFeedbackType, AActor* source);
// Shows an already scaled number to one player; nothing for 0, no viewer or a viewer with the display off.
void QSendDamageFeedbackToPlayer(AQPlayerController* viewer, const FVector& displayPosition, int32 amount, EQDamageFeedbackType damageFeedbackType);
// value x factor^level (the factor of AI or of other sources); the value itself at level 0.
float QScaleByLevel(float value, int32 level, bool bIsAI, float levelScalingFactor, float levelScalingFactorAI);
