#include "QAkAudioEngineModule.h"

DEFINE_LOG_CATEGORY(LogAkAudio);
