// QSelectWeightedRandomByte: the weighted draw of a theme tag among the theme volumes at a place.
// Only the choices of the lowest priority take part; among them each wins with its share of their
// summed weight; a choice of zero weight never wins while another weight is positive (when all
// are zero the first wins). One choice wins whatever its weight; no choice gives the default (the
// level's default theme). Draws one FMath::Rand value when there are two choices or more. Game thread only.
#pragma once

#include "CoreTypes/QS_ThemeVolumeChoice.h"

uint8 QSelectWeightedRandomByte(const TArray<FQS_ThemeVolumeChoice>& choices, uint8 defaultValue);
