#include "QuestSystem/Nodes/QQuestNodeConditionable.h"

IMPLEMENT_CLASS(UQQuestNodeConditionable, "/Script/RKGame", CLASS_Abstract)
