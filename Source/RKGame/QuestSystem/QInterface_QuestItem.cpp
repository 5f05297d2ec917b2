/*
 * Registers the quest interface, whose events have empty default bodies.
 */
#include "QuestSystem/QInterface_QuestItem.h"

IMPLEMENT_INTERFACE(UQInterface_QuestItem, IQInterface_QuestItem, "/Script/RKGame")
