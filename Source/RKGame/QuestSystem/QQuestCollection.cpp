#include "QuestSystem/QQuestCollection.h"

#include "CoreGame/QWorldSettings.h"
#include "Engine/World.h"

DEFINE_LOG_CATEGORY(LogQQuest);

IMPLEMENT_CLASS(UQQuestCollection, "/Script/RKGame", CLASS_None)

UQQuestCollection* UQQuestCollection::GetQuestCollection(const UObject* worldContextObject)
{
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQQuest, Error, "UQQuestCollection::GetQuestCollection. Unable to retrieve context world. contextOject=%s",
               worldContextObject ? *worldContextObject->GetName() : "None");
        return nullptr;
    }
    const AQWorldSettings* settings = Cast<AQWorldSettings>(world->GetWorldSettings(false, false));
    return settings ? settings->m_levelQuestCollection : nullptr;
}
