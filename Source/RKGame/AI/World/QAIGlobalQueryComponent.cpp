/*
 * Keeps two budgets for the AI world: how many zombies may roam and how many vision sensors are
 * updated per call. The roaming count does not enforce its limit, so a caller that wants it kept
 * must ask CanAddRoamingZombie before adding. The vision pass goes round the controller list and
 * remembers in m_lastUpdatedControllerIndex where it stopped.
 */
#include "AI/World/QAIGlobalQueryComponent.h"
#include "RKGameFrameParts.h"

#include "AI/Controllers/QAIController.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/World/QAIWorld.h"
#include "Core/Math/UnrealMathUtility.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQAIGlobalQueryComponent, "/Script/RKGame", CLASS_None)

UQAIGlobalQueryComponent::UQAIGlobalQueryComponent(const FObjectInitializer& init) : Super(init)
{
    // The component has no tick of its own; UpdateVisionComponents runs when its owner's side
    // calls it.
    PrimaryComponentTick.bCanEverTick = false;
}

void UQAIGlobalQueryComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQAIGlobalQueryComponent;
    c.Property("m_nAllowedRoamingZombies", &T::m_nAllowedRoamingZombies, CPF_Edit | CPF_Config);
    c.Property("m_currentNumberOfRoamingZombies", &T::m_currentNumberOfRoamingZombies, CPF_Edit | CPF_Config);
    c.Property("m_numVisionCompUpdatesPerTick", &T::m_numVisionCompUpdatesPerTick, CPF_Edit | CPF_Config);
}

void UQAIGlobalQueryComponent::AddRoamingZombie()
{
    if (m_currentNumberOfRoamingZombies >= m_nAllowedRoamingZombies)
    {
        UE_LOG(LogQAIGlobalQueryComponent, Warning,
               "Tried adding a roaming zombie to the global query component but there are already too many zombies in this list. ");
    }
    // Counted beyond the limit too, so that later removals balance. With 20 allowed and 21
    // counted, two must leave before CanAddRoamingZombie is true again.
    ++m_currentNumberOfRoamingZombies;
}

void UQAIGlobalQueryComponent::RemoveRoamingZombie()
{
    if (m_currentNumberOfRoamingZombies > 0)
    {
        --m_currentNumberOfRoamingZombies;
        return;
    }
    UE_LOG(LogQAIGlobalQueryComponent, Warning, "Called to remove roaming zombie even though no zombies are roaming. This is not intended. ");
    // The count is an editable config value and may start out negative; this brings it back to 0.
    m_currentNumberOfRoamingZombies = 0;
}

void UQAIGlobalQueryComponent::UpdateVisionComponents(AQAIWorld* aiWorld)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_Perception);
    if (!aiWorld) return;
    const int32 count = aiWorld->GetAIControllerCount();
    // The smaller number keeps a controller from having two turns in one call: 6 controllers with
    // a budget of 15 make 6 steps. An empty list makes none.
    const int32 updates = FMath::Min(count, m_numVisionCompUpdatesPerTick);
    for (int32 step = 0; step < updates; ++step)
    {
        ++m_lastUpdatedControllerIndex;
        // The list may have shrunk since the last call, so any index out of range starts again at
        // 0. With 40 controllers, a budget of 15 and a last index of 38, the turns are 39, then 0
        // to 13.
        if (m_lastUpdatedControllerIndex < 0 || m_lastUpdatedControllerIndex >= count) m_lastUpdatedControllerIndex = 0;
        const AQAIController* controller = aiWorld->GetAIController(m_lastUpdatedControllerIndex);
        // A missing controller or one without a vision sensor still uses up its step.
        if (UQAISensorVisionComponent* vision = controller ? controller->m_sensorVisionComponent : nullptr) vision->UpdateVision();
    }
}
