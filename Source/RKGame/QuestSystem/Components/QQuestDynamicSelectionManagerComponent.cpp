#include "QuestSystem/Components/QQuestDynamicSelectionManagerComponent.h"

IMPLEMENT_CLASS(UQQuestDynamicSelectionManagerComponent, "/Script/RKGame", CLASS_None)
