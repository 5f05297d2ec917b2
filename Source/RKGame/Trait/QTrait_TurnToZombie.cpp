/*
 * Runs a turn in steps that share m_zombificationStage and the list of material instances.
 * StartTurnToZombie activates the trait, ChangeTurnToZombieData sets the stage to 2, converts the
 * pawn and fills the list, and FinishTraitInternal sets the stage back to 0 and hands over to the
 * zombie behaviour. TickComponent works through the list on its own, so the fade depends neither
 * on the stage nor on the trait still running.
 */
#include "Trait/QTrait_TurnToZombie.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"

DEFINE_LOG_CATEGORY(LogQAITurnToZombie);

IMPLEMENT_CLASS(UQTrait_TurnToZombie, "/Script/RKGame", CLASS_None)

namespace
{
const FName NAME_ZombificationParameter("Zombification");
}

UQTrait_TurnToZombie::UQTrait_TurnToZombie(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_TurnToZombie");
    // the server turns a pawn: the client records it refuses outright
    m_serverOnlyRecords = QSOR_Start;
    // the fade runs on after the trait has finished
    m_tickWhenInactive = true;
}

void UQTrait_TurnToZombie::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_turningStartTime", &UQTrait_TurnToZombie::m_turningStartTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_movingStartTime", &UQTrait_TurnToZombie::m_movingStartTime, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_zombificationMIDs", &UQTrait_TurnToZombie::m_zombificationMIDs, CPF_Transient);
    c.Function("StartTurnToZombie", &UQTrait_TurnToZombie::StartTurnToZombie, FUNC_BlueprintCallable);
    c.Function("IsTurning", &UQTrait_TurnToZombie::IsTurning, FUNC_BlueprintCallable);
    c.Function("ChangeTurnToZombieData", &UQTrait_TurnToZombie::ChangeTurnToZombieData, FUNC_BlueprintCallable);
    c.Function("StartGenericZombieBehavior", &UQTrait_TurnToZombie::StartGenericZombieBehavior);
}

bool UQTrait_TurnToZombie::StartTurnToZombie()
{
    FQS_TraitExecutionData data;
    return ActivateTrait(data);
}

// Both checks that can fail come before the first change, so a false result leaves the pawn
// untouched. A missing controller is a failure only with authority; elsewhere the conversion goes
// on without one.
bool UQTrait_TurnToZombie::ChangeTurnToZombieData()
{
    AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn());
    if (!pawn)
    {
        UE_LOG(LogQAITurnToZombie, Warning, "Tried to turn the owner pawn to a zombie, however the pawn was not valid");
        return false;
    }
    const bool isServer = pawn->HasAuthority();
    AQAIController* controller = Cast<AQAIController>(pawn->GetController());
    if (isServer)
    {
        if (!controller) return false;
        if (UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent()) behavior->ClearBehaviors();
        pawn->ResetHealth();
    }

    // the handlers may start or end traits: walk a copy
    const TArray<UQTrait*> background = pawn->m_backgroundTraits;
    for (UQTrait* trait : background)
        if (trait && trait->IsTraitRunning()) trait->OnPawnDiedWhileInBackground();

    // From here IsTurning answers true until FinishTraitInternal. The background traits above were
    // told of the death before this line set the stage.
    m_zombificationStage = 2;

    USkeletalMeshComponent* mesh = pawn->GetMesh();
    if (UClass* zombieAnimClass = pawn->m_zombieAnimBlueprint.Get(); zombieAnimClass && mesh) mesh->SetAnimInstanceClass(zombieAnimClass);
    // The class is used up by the first change, so a later call finds null here and leaves the
    // animation class alone.
    pawn->m_zombieAnimBlueprint = nullptr;

    if (isServer)
    {
        // the new row raises the health to its own maximum; without it the human stays armed as it is
        pawn->SetCharacterData(pawn->m_zombieCharacterData);
        // An index below 0 means that no character data row was taken, so targets, roaming place
        // and FinishTurningIntoZombie are skipped. The controller needs no null check here,
        // because the server has already returned without one.
        if (pawn->m_characterDataIndex >= 0)
        {
            // the human's targets are no zombie's
            if (UQAITargetListComponent* targets = controller->GetTargetListComponent()) targets->ClearTargets();
            controller->SetRoamingLocation(pawn->GetActorLocation());
            pawn->FinishTurningIntoZombie();
        }
    }

    pawn->m_wasTurnedIntoZombie = true;

    if (mesh)
    {
        for (int32 slot = 0; slot < mesh->GetNumMaterials(); ++slot)
            if (UMaterialInstanceDynamic* instance = mesh->CreateDynamicMaterialInstance(slot)) m_zombificationMIDs.Add(instance);
    }
    const UWorld* world = GetWorld();
    // The fade is measured from this world time and not by adding up frame times, so its length
    // does not depend on the frame rate.
    m_fadeStartTime = world ? world->GetTimeSeconds() : 0.0f;

    pawn->SetTeamIndex(QTI_TeamZombies);
    pawn->SetEnemyType(QET_Runner);
    return true;
}

void UQTrait_TurnToZombie::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    if (!m_zombificationMIDs.IsEmpty())
    {
        const UWorld* world = GetWorld();
        const float elapsed = world ? world->GetTimeSeconds() - m_fadeStartTime : 0.0f;
        // The ramp ends at 1: a continuous clock never hits 1 exactly, so clamp it and stop there.
        const float value = FMath::Min(elapsed * FadeRatePerSecond, FadeEnd);
        for (UMaterialInstanceDynamic* instance : m_zombificationMIDs)
            if (instance) instance->SetScalarParameterValue(NAME_ZombificationParameter, value);
        // An elapsed time of 2 s gives 0.5; 4.1 s gives 1.025, which is clamped to 1. The end
        // value is written to the materials first and the list emptied after it, which makes later
        // ticks skip the whole block.
        if (value >= FadeEnd) m_zombificationMIDs.Reset();
    }
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
}

void UQTrait_TurnToZombie::FinishTraitInternal()
{
    // Cleared before StartGenericZombieBehavior is called, so a script handling that event already
    // sees IsTurning as false.
    m_zombificationStage = 0;
    AQPawnAI* pawn = Cast<AQPawnAI>(GetTraitPawn());
    AQAIController* controller = pawn ? Cast<AQAIController>(pawn->GetController()) : nullptr;
    if (!pawn)
        UE_LOG(LogQAITurnToZombie, Warning, "Tried to turn the owner pawn to a zombie, however the pawn was not valid");
    else if (!controller && pawn->HasAuthority())
        UE_LOG(LogQAITurnToZombie, Warning, "Tried to turn the owner pawn to a zombie, however the ai controller was not valid");
    if (controller)
    {
        // The controller takes up the pawn's new character data before the behaviour starts; in
        // the other order the behaviour would begin on the human's data.
        if (pawn->HasAuthority()) controller->UpdateCharacterData();
        StartGenericZombieBehavior();
    }
    // Finished in every case: a trait left running here would hold the pawn's foreground for good
    // (and clients never have the AI controller).
    Super::FinishTraitInternal();
}
