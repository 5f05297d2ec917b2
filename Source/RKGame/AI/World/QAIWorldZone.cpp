#include "AI/World/QAIWorldZone.h"

IMPLEMENT_CLASS(AQAIWorldZone, "/Script/RKGame", CLASS_None)
