#include "AI/Replication/QAIMovementReplicationHandler.h"

IMPLEMENT_CLASS(UQAIMovementReplicationHandler, "/Script/RKGame", CLASS_None)
