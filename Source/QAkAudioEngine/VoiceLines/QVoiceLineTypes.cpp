/*
 * Registers the voice-line enumerations and draws random list indices.
 */
#include "VoiceLines/QVoiceLineTypes.h"

#include "Core/Math/UnrealMathUtility.h"

IMPLEMENT_ENUM(EQVoiceLineAudioTemplate, "/Script/QAkAudioEngine", QVLAT_3D_Default, QVLAT_3D_DefaultAutoRadio, QVLAT_3D_Radio, QVLAT_2D_Default,
               QVLAT_2D_Radio, QVLAT_Invalid, QVLAT_None)
IMPLEMENT_ENUM(QE_GenericVoiceEventFilterRanges, "/Script/QAkAudioEngine", QEFR_Global, QEFR_Radius, QEFR_Speaker, QEFR_Pawn)

int32 QVoiceLines::RandomIndex(int32 count)
{
    if (count <= 0) return INDEX_NONE;
    // The 64-bit product cannot overflow for large counts. With count 3, a draw of 32767 gives
    // 98301 / 32768, so 2, the last index.
    return static_cast<int32>((static_cast<int64>(FMath::Rand()) * count) / 32768);
}
