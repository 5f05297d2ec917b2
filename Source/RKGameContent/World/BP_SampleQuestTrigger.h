// ABP_SampleQuestTrigger: the sample map's quest post. A player walking into its cylinder takes up
// the errand-runner quest (QI_SampleRewards), walking out completes it; over it floats the quest's
// marker while the local player has the quest open, bobbing and turning by the sample curves. It
// logs the quest events the graph raises for a player (on the server and on that player's machine).
#pragma once

#include "Actor/QTriggerCylinder.h"
#include "QuestSystem/QInterface_QuestItem.h"

class UQQuestComponent;

class ABP_SampleQuestTrigger : public AQTriggerCylinder, public IQInterface_QuestItem
{
    DECLARE_CLASS(ABP_SampleQuestTrigger, AQTriggerCylinder)

public:
    explicit ABP_SampleQuestTrigger(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // the marker's mesh and curves, before the quest component registers its marker
    void PreInitializeComponents() override;
    void OnQuestSystemEvent(FName questItemId, AQPlayerController* player, const FString& id) override;

    UQQuestComponent* m_quest = nullptr;
};
