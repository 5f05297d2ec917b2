/*
 * Registers the comment node class, which adds no behaviour of its own.
 */
#include "QuestSystem/Nodes/QQuestNodeComment.h"

IMPLEMENT_CLASS(UQQuestNodeComment, "/Script/RKGame", CLASS_None)
