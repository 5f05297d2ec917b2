#include "QuestSystem/Nodes/QQuestNodeFeedback.h"

IMPLEMENT_CLASS(UQQuestNodeFeedback, "/Script/RKGame", CLASS_Abstract)
