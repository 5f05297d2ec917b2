// The audio module. Its classes register themselves when the module is linked; this file holds what
// belongs to the module as a whole: its log categories, its statistics group, and the engine's way in
// (the module makes the engine's audio device under the name "QAkAudioEngine").
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Stats/Stats.h"

DECLARE_LOG_CATEGORY_EXTERN(LogAkAudio, Log, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQVoicePlayback, Display, All);
DECLARE_LOG_CATEGORY_EXTERN(LogQVoiceLineEventFiltering, Log, All);

DECLARE_STATS_GROUP("QAkAudio", STATGROUP_QAkAudio, STATCAT_Advanced);

class UObject;

namespace QAkAudioEngine
{
// The name the engine loads the module by.
inline constexpr const char* ModuleName = "QAkAudioEngine";

// Puts every process-wide switch of the module back to its start value (run between tests by
// UE::Net::ResetForTests, where the module registers it).
void ResetDebugSwitches();
}

// The object's name for log lines, "None" for null.
FString GetNameSafe(const UObject* object);
