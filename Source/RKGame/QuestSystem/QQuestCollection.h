// UQQuestCollection: the quests of a level, named by the level's world settings. So far the class the
// settings refer to and how a world's collection is found; the quests themselves come with the quest
// system.
#pragma once

#include "Core/Logging/LogMacros.h"
#include "CoreUObject/CoreUObject.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQQuest, Display, All);

class UQQuestCollection : public UObject
{
    DECLARE_CLASS(UQQuestCollection, UObject)

public:
    using UObject::UObject;

    // The collection of the context object's world (its world settings' m_levelQuestCollection), or
    // null; an Error when the object has no world.
    static UQQuestCollection* GetQuestCollection(const UObject* worldContextObject);
};
