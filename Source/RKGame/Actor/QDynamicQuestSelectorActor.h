// AQDynamicQuestSelectorActor: a quest group and its default quest at a place. The dynamic quest selection walks them all, skips those
// without a group and uses the group, the default quest and the place.
#pragma once

#include "Engine/Actor.h"

class AQDynamicQuestSelectorActor : public AActor
{
    DECLARE_CLASS(AQDynamicQuestSelectorActor, AActor)

public:
    explicit AQDynamicQuestSelectorActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    FName m_questGroupId;  // None: the selection skips this actor
    FName m_defaultQuestId;
};
