#include "QuestSystem/QQuestCollection.h"

IMPLEMENT_CLASS(UQQuestCollection, "/Script/RKGame", CLASS_None)
