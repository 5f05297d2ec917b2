/*
 * Configures a quest trigger whose work is done by its quest component: overlap actions drive the
 * quest, and a floating marker shows where it is. The constructor sets the quest's values, and
 * PreInitializeComponents later fills in the marker mesh and curves that are still empty. Quest
 * events that come back are written to the log and change nothing.
 */
#include "World/BP_SampleQuestTrigger.h"

#include "Components/StaticMeshComponent.h"
#include "Content/NativeScriptClassRegistry.h"
#include "Engine/Curves/CurveVector.h"
#include "Engine/StaticMesh.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(ABP_SampleQuestTrigger, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleQuestTrigger, "/Game/Blueprints/World/BP_SampleQuestTrigger")

namespace SampleQuestTrigger
{
constexpr const char* MarkerMeshPath = "/Game/Meshes/World/SM_SampleQuestMarker.SM_SampleQuestMarker";
constexpr const char* BobPath = "/Game/Quests/CV_SampleMarkerBob.CV_SampleMarkerBob";
constexpr const char* SpinPath = "/Game/Quests/CV_SampleMarkerSpin.CV_SampleMarkerSpin";
}  // namespace SampleQuestTrigger

ABP_SampleQuestTrigger::ABP_SampleQuestTrigger(const FObjectInitializer& init) : Super(init)
{
    m_quest = CreateDefaultSubobject<UQQuestComponent>("Quest");
    m_quest->m_questId = FName("QI_SampleRewards");
    // Entering the trigger activates the quest and leaving it completes the quest, so simply
    // walking through does both.
    m_quest->m_overlapBeginActions = {QQOA_Activate};
    m_quest->m_overlapEndActions = {QQOA_Complete};
    // seen from across the crossing, not from the far fields
    m_quest->m_visibilityRadius = 2500.0f;
    // The transform has no rotation and an offset of 250 straight up.
    m_quest->m_transform = FTransform(FRotator::ZeroRotator, FVector(0.0f, 0.0f, 250.0f));
}

void ABP_SampleQuestTrigger::DeclareReflection(FClassBuilder& c) {}

void ABP_SampleQuestTrigger::PreInitializeComponents()
{
    Super::PreInitializeComponents();
    using namespace SampleQuestTrigger;
    // Defaults are loaded just for what is still empty, so a mesh or curve set on the placed actor
    // wins. Doing it here has them in place before the components are initialised.
    if (m_quest->m_markerMesh && !m_quest->m_markerMesh->GetStaticMesh())
        m_quest->m_markerMesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, MarkerMeshPath));
    if (!m_quest->m_movement) m_quest->m_movement = LoadObject<UCurveVector>(nullptr, BobPath);
    if (!m_quest->m_rotation) m_quest->m_rotation = LoadObject<UCurveVector>(nullptr, SpinPath);
}

void ABP_SampleQuestTrigger::OnQuestSystemEvent(FName questItemId, AQPlayerController* player, const FString& id)
{
    // An event may come without a player, which is logged as "None".
    UE_LOG(LogRKGame, Display, "BP_SampleQuestTrigger %s: quest %s raised %s for %s", *GetName(), *questItemId.ToString(), *id,
           player ? *player->GetName() : "None");
}
