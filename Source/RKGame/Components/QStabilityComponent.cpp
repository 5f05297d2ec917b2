/*
 * Keeps a pool value and the level index looked up from it in step. SetStabilityValue writes both,
 * and the public calls reach it with a value worked out from the current pool or the maximum.
 * Reductions and SetStabilityAlpha also stamp the time and wake the tick, which refills the pool
 * after the delay and then switches itself off. Registration and activation start the pool full.
 */
#include "Components/QStabilityComponent.h"

#include "Engine/Actor.h"
#include "Engine/World.h"
#include "GameFramework/DamageType.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQStabilityComponent, "/Script/RKGame", CLASS_None)

UQStabilityComponent::UQStabilityComponent(const FObjectInitializer& init) : Super(init)
{
    // SetComponentTickEnabled has an effect only on a component that may tick at all, so
    // regeneration depends on this flag.
    PrimaryComponentTick.bCanEverTick = true;
}

void UQStabilityComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_levels", &UQStabilityComponent::m_levels, CPF_Edit);
    c.Property("m_stumbleCascadeTimeout", &UQStabilityComponent::m_stumbleCascadeTimeout, CPF_Edit);
    c.Property("m_regenerationPerSecond", &UQStabilityComponent::m_regenerationPerSecond, CPF_Edit);
    c.Property("m_regenerationDelay", &UQStabilityComponent::m_regenerationDelay, CPF_Edit);
    c.Function("GetStability", &UQStabilityComponent::GetStability, FUNC_BlueprintCallable);
    c.Function("GetStabilityLevel", &UQStabilityComponent::GetStabilityLevel, FUNC_BlueprintCallable);
    c.Function("GetMaxStability", &UQStabilityComponent::GetMaxStability, FUNC_BlueprintCallable);
    c.Function("GetMaxStabilityLevel", &UQStabilityComponent::GetMaxStabilityLevel, FUNC_BlueprintCallable);
    c.Function("ReduceStability", &UQStabilityComponent::ReduceStability, FUNC_BlueprintCallable);
    c.Function("IncreaseStability", &UQStabilityComponent::IncreaseStability, FUNC_BlueprintCallable);
    c.Function("SetStabilityAlpha", &UQStabilityComponent::SetStabilityAlpha, FUNC_BlueprintCallable);
    c.Function("SetStabilityLevels", &UQStabilityComponent::SetStabilityLevels, FUNC_BlueprintCallable);
}

float UQStabilityComponent::GetMaxStability() const
{
    return m_levels.IsEmpty() ? 0.0f : m_levels.Last();
}

int32 UQStabilityComponent::GetMaxStabilityLevel() const
{
    return m_levels.IsEmpty() ? 0 : m_levels.Num() - 1;
}

// With bounds 10, 25 and 50, a value of 0 or 10 gives level 0, 10.5 gives 1 and 50 gives 2; 60
// matches no bound and takes the last index, 2.
int32 UQStabilityComponent::GetLevelOf(float stability) const
{
    for (int32 i = 0; i < m_levels.Num(); ++i)
        if (stability <= m_levels[i]) return i;
    return m_levels.Num() - 1;
}

// Previews a hit without changing anything. It clamps the way ReduceStability does, so the new
// level is the one the pool would really get from that damage.
void UQStabilityComponent::GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
{
    outOldLevel = m_stabilityLevel;
    outNewLevel = GetLevelOf(FMath::Max(0.0f, m_stability - stabilityDamage));
}

float UQStabilityComponent::Now() const
{
    const UWorld* world = GetWorld();
    return world ? world->GetTimeSeconds() : 0.0f;
}

// The one place that writes m_stability and m_stabilityLevel; writing the pool elsewhere would
// leave the level stale. It does not clamp: ReduceStability and IncreaseStability bound the value
// before they call it.
void UQStabilityComponent::SetStabilityValue(float stability)
{
    m_stability = stability;
    m_stabilityLevel = GetLevelOf(m_stability);
}

bool UQStabilityComponent::TakeStabilityDamage(float stabilityDamage, const UDamageType* damageType)
{
    // Both old values have to be read before ReduceStability overwrites them; the log and the
    // result need them.
    const int32 oldLevel = m_stabilityLevel;
    const float oldStability = m_stability;
    ReduceStability(stabilityDamage);
    UE_LOG(LogQStability, Verbose, "ReduceStability on %s -> stabilityDmg: %f, dmgType: %s, stability before/after: %f (%i) / %f (%i)",
           GetOwner() ? *GetOwner()->GetName() : "None", stabilityDamage, damageType ? *damageType->GetName() : "None", oldStability, oldLevel,
           m_stability, m_stabilityLevel);
    // With bounds 10, 25 and 50, a hit from 50 to 30 stays in level 2 and returns false; a hit
    // from 50 to 25 lands in level 1 and returns true.
    return m_stabilityLevel < oldLevel;
}

void UQStabilityComponent::ReduceStability(float stability)
{
    SetStabilityValue(FMath::Max(0.0f, m_stability - stability));
    OnStabilityLost();
}

void UQStabilityComponent::OnStabilityLost()
{
    // Stamped even when the pool was at 0 already, so continued hits keep pushing the regeneration
    // back.
    m_lastLossTime = Now();
    WakeRegeneration();
}

void UQStabilityComponent::WakeRegeneration()
{
    // the tick only regenerates: it runs while the pool is below its maximum (a pawn's component is
    // not activated, so activation does not gate it)
    if (m_stability < GetMaxStability()) SetComponentTickEnabled(true);
}

int32 UQStabilityComponent::IncreaseStability(float stability)
{
    // Must not stamp m_lastLossTime: the tick refills through this function, and a new stamp would
    // make every small refill wait out the whole delay again.
    SetStabilityValue(FMath::Min(GetMaxStability(), m_stability + stability));
    return m_stabilityLevel;
}

void UQStabilityComponent::SetStabilityAlpha(float alpha)
{
    // With a maximum of 50, an alpha of 0.5 sets the pool to 25. A rise restarts the delay as
    // well, so regeneration holds off while an animation keeps setting the value.
    SetStabilityValue(GetMaxStability() * alpha);
    OnStabilityLost();
}

void UQStabilityComponent::SetStabilityLevels(float stabilityLvl1, float stabilityLvl2, float stabilityLvl3, float stabilityLvl4, float stabilityLvl5,
                                              float stabilityLvl6, float stabilityLvl7, float stabilityLvl8)
{
    const float given[] = {stabilityLvl1, stabilityLvl2, stabilityLvl3, stabilityLvl4, stabilityLvl5, stabilityLvl6, stabilityLvl7, stabilityLvl8};
    m_levels.Empty();
    for (const float bound : given)
    {
        // a script leaves the unused levels at 0; a value that is no number ends the list as well
        if (!(bound >= 0.0001f)) break;
        // Bounds are stored in the order given, without sorting. They must ascend, because
        // GetLevelOf takes the first match and GetMaxStability the last entry. Given 10, 25, 0,
        // 50, only 10 and 25 are kept.
        m_levels.Add(bound);
    }
    // a higher maximum leaves the pool below it
    WakeRegeneration();
}

void UQStabilityComponent::TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction)
{
    Super::TickComponent(deltaTime, tickType, thisTickFunction);
    // The comparison with the delay is strict: after a loss at 5.0 with a delay of 2, the first
    // refill comes on a tick later than 7.0. At 10 per second, a tick of 0.1 seconds adds 1.
    if (m_regenerationPerSecond > 0.0f && m_stability < GetMaxStability() && Now() - m_lastLossTime > m_regenerationDelay)
        IncreaseStability(deltaTime * m_regenerationPerSecond);
    // Checked after the refill, so the tick that fills the pool also stops itself. While the delay
    // is still running the tick stays on, since nothing else would start the refill later.
    if (!(m_regenerationPerSecond > 0.0f) || m_stability >= GetMaxStability()) SetComponentTickEnabled(false);
}

void UQStabilityComponent::ResetToMaximum()
{
    // Leaves m_lastLossTime and the tick alone, as a full pool has nothing to regenerate. Without
    // levels this gives a pool of 0 and level -1.
    SetStabilityValue(GetMaxStability());
}

void UQStabilityComponent::OnRegister()
{
    // Until this first reset the pool is 0 and the level -1, whatever bounds m_levels holds.
    ResetToMaximum();
    Super::OnRegister();
}

void UQStabilityComponent::Activate(bool bReset)
{
    ResetToMaximum();
    Super::Activate(bReset);
}
