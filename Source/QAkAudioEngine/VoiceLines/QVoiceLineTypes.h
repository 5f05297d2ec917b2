// The voice lines' shared enumerations: how a line is rendered, and the ranges of the voice-event filter.
#pragma once

#include "Core/CoreMinimal.h"
#include "CoreUObject/Enum.h"

// How a voice line is rendered: positional (3D) or flat (2D), direct or over the radio.
enum EQVoiceLineAudioTemplate : uint8
{
    QVLAT_3D_Default = 0,
    QVLAT_3D_DefaultAutoRadio = 1,  // direct when near the listener, over the radio when far
    QVLAT_3D_Radio = 2,
    QVLAT_2D_Default = 3,
    QVLAT_2D_Radio = 4,
    QVLAT_Invalid = 5,
    QVLAT_None = 6,  // no choice: the event's (or the line's) own template is used
};
DECLARE_ENUM(EQVoiceLineAudioTemplate)

// Over what a voice event's repetition is filtered: an event played within its filter time is
// dropped when it played anywhere (Global), near the speaker (Radius), by the same voice (Speaker)
// or by the same actor (Pawn).
enum QE_GenericVoiceEventFilterRanges : uint8
{
    QEFR_Global,
    QEFR_Radius,
    QEFR_Speaker,
    QEFR_Pawn,
};
DECLARE_ENUM(QE_GenericVoiceEventFilterRanges)

namespace QVoiceLines
{
inline bool IsTwoDimensional(EQVoiceLineAudioTemplate t) { return t == QVLAT_2D_Default || t == QVLAT_2D_Radio; }
inline bool IsRadio(EQVoiceLineAudioTemplate t) { return t == QVLAT_3D_Radio || t == QVLAT_2D_Radio; }
inline bool IsChosen(EQVoiceLineAudioTemplate t) { return t != QVLAT_None && t != QVLAT_Invalid; }
// A uniform index among count entries from a 15-bit random value: floor(r * count / 32768).
int32 RandomIndex(int32 count);
}
