/*
 * Registers the abstract condition base, whose Evaluate is defined in the header.
 */
#include "QuestSystem/Nodes/QQuestNodeActionConditionable.h"

IMPLEMENT_CLASS(UQQuestNodeActionConditionable, "/Script/RKGame", CLASS_Abstract)
