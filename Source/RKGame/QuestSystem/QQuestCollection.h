// UQQuestCollection: the quests of a level, named by the level's world settings. So far the class the
// settings refer to; the quests themselves come with the quest system.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQQuestCollection : public UObject
{
    DECLARE_CLASS(UQQuestCollection, UObject)

public:
    using UObject::UObject;
};
