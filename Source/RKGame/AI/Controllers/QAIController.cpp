#include "AI/Controllers/QAIController.h"

IMPLEMENT_CLASS(AQAIController, "/Script/RKGame", CLASS_None)
