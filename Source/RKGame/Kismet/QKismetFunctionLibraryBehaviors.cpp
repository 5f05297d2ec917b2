// The script library's AI behaviour creators: they name the game's behaviour factories by their
// place in the process-wide factory list, with the creation data their parameters give.
#include "Kismet/QKismetFunctionLibrary.h"

#include "AI/Behavior/QAIGenericBehavior.h"
#include "AI/Behaviors/QAIBehaviors.h"

namespace
{
// Every creator below that names a factory goes through here. One that leaves out the data gets a
// default-constructed FQS_AIBehaviorCreationData, so changing that struct's defaults changes what
// all of those creators pass.
FQS_AIKismetBehavior BehaviorOfFactory(QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& data = FQS_AIBehaviorCreationData())
{
    return QAIBehaviorFactoryList::MakeBehavior(factory, data);
}

// An unset value (neither a behaviour nor the no-behaviour value) takes the defaults' slot.
FQS_AIKismetBehavior GenericSlotOrDefault(const FQS_AIKismetBehavior& passed, const UQAIGenericBehavior* defaults,
                                          FQS_AIKismetBehavior UQAIGenericBehavior::*slot)
{
    // Both fields are needed, because the value from AIBehaviorNone also has index -1. With the
    // flag false and index -1 the value is unset and may be replaced; with the flag true and index
    // -1 it is a deliberate choice and is kept; index 0 or above names a behaviour and is kept
    // too.
    const bool unset = !passed.m_isNoBehavior && passed.m_index < 0;
    // The pointer to member picks the slot to read, which lets one helper serve all the slots of
    // the generic behaviour. Without defaults an unset value is returned as it came, so the slot
    // stays unset and does not turn into the no-behaviour value.
    return defaults && unset ? defaults->*slot : passed;
}
}  // namespace

// The creators in this group take no parameters and differ only in the factory whose address they
// pass. That address identifies the behaviour, so a new creator needs a factory that MakeBehavior
// can find.
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIAvoidThreat() { return BehaviorOfFactory(&QAIBHV_AvoidThreat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorCircleCombat() { return BehaviorOfFactory(&QAIBHV_CircleCombat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorFloaterCombat() { return BehaviorOfFactory(&QAIBHV_FloaterCombat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorHumanMelee() { return BehaviorOfFactory(&QAIBHV_HumanMelee); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorReset() { return BehaviorOfFactory(&QAIBHV_Reset); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleCorpseSpawning() { return BehaviorOfFactory(&QAIBHV_SimpleCorpseSpawning); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleInvestigate() { return BehaviorOfFactory(&QAIBHV_SimpleInvestigate); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleMelee() { return BehaviorOfFactory(&QAIBHV_SimpleMelee); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleRoaming() { return BehaviorOfFactory(&QAIBHV_SimpleRoaming); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorStomperCombat() { return BehaviorOfFactory(&QAIBHV_StomperCombat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSuiciderCombat() { return BehaviorOfFactory(&QAIBHV_SuiciderCombat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorThugCombat() { return BehaviorOfFactory(&QAIBHV_ThugCombat); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorZombieStuck() { return BehaviorOfFactory(&QAIBHV_ZombieStuck); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIHumanCover() { return BehaviorOfFactory(&QAIBHV_HumanCover); }
FQS_AIKismetBehavior UQKismetFunctionLibrary::AIHumanInvestigate() { return BehaviorOfFactory(&QAIBHV_HumanInvestigate); }

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleShoot(bool ignoreVisibility)
{
    // Only the field set below differs from the defaults; the creators that follow work the same
    // way, and a factory sees default values in every field its creator does not fill.
    FQS_AIBehaviorCreationData data;
    data.m_ignoreVisibility = ignoreVisibility;
    return BehaviorOfFactory(&QAIBHV_SimpleShoot, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorSimpleWait(float waitMin, float waitMax)
{
    FQS_AIBehaviorCreationData data;
    // The two bounds are passed on as given, without being ordered or clamped here.
    data.m_timeMin = waitMin;
    data.m_timeMax = waitMax;
    return BehaviorOfFactory(&QAIBHV_SimpleWait, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIInteractionMelee(AActor* meleeTarget)
{
    FQS_AIBehaviorCreationData data;
    // The target travels in m_actor, whereas AISpecialActionIdleIntreaction puts its actor in
    // m_interactionActor. The two fields are not interchangeable for the factories that read them.
    data.m_actor = meleeTarget;
    return BehaviorOfFactory(&QAIBHV_InteractionMelee, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIInteractionSpecialAction(QE_AISpecialAction specialAction, float executionTime, const FVector& startPos,
                                                                        const FRotator& startRot)
{
    FQS_AIBehaviorCreationData data;
    data.m_specialAction = specialAction;
    // The single duration uses the field that holds the upper bound in AIBehaviorSimpleWait, and
    // m_timeMin keeps its default. A factory for this action has to read m_timeMax.
    data.m_timeMax = executionTime;
    data.m_position = startPos;
    data.m_rotation = startRot;
    return BehaviorOfFactory(&QAIBHV_InteractionSpecialAction, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIInteractionTraverse(const FVector& endPos)
{
    FQS_AIBehaviorCreationData data;
    // Here the shared position field holds the end point, while AIInteractionSpecialAction stores
    // a start point in it. Its meaning depends on the factory that receives the data.
    data.m_position = endPos;
    return BehaviorOfFactory(&QAIBHV_InteractionTraverse, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AISpecialActionIdleIntreaction(const FVector& position, const FRotator& rotation,
                                                                            QE_AISpecialAction specialAction, AActor* interactionActor)
{
    FQS_AIBehaviorCreationData data;
    data.m_position = position;
    data.m_rotation = rotation;
    data.m_specialAction = specialAction;
    data.m_interactionActor = interactionActor;
    // The factory's name differs from the function's, so search for QAIBHV_SimpleIdleInteraction
    // to find the behaviour that runs. No duration is passed, and both time fields keep their
    // defaults.
    return BehaviorOfFactory(&QAIBHV_SimpleIdleInteraction, data);
}

FQS_AIKismetBehavior UQKismetFunctionLibrary::AIBehaviorNone()
{
    FQS_AIKismetBehavior none;
    // The flag is what sets this value apart from an unset one, since the index is negative in
    // both. Without it, AIBehaviorBuildGeneric would replace a deliberate "none" with the slot of
    // the defaults.
    none.m_isNoBehavior = true;
    none.m_index = -1;
    return none;
}

UQAIGenericBehavior* UQKismetFunctionLibrary::AIBehaviorBuildGeneric(
    const UQAIGenericBehavior* defaults, const FQS_AIKismetBehavior& inactive, const FQS_AIKismetBehavior& idle,
    const FQS_AIKismetBehavior& suspicious, const FQS_AIKismetBehavior& threaten, const FQS_AIKismetBehavior& defensive,
    const FQS_AIKismetBehavior& inCombatSecondary, const FQS_AIKismetBehavior& inCombat, const FQS_AIKismetBehavior& evadeGrenade,
    const FQS_AIKismetBehavior& onFire, const FQS_AIKismetBehavior& stuck, const FQS_AIKismetBehavior& corpse, const FQS_AIKismetBehavior& reset)
{
    // Each call makes a new object and only reads the defaults. The transient package keeps it
    // from being saved with any asset but does not protect it from garbage collection, so the
    // caller must hold a reference that the collector sees.
    UQAIGenericBehavior* generic = NewObject<UQAIGenericBehavior>(GetTransientPackage());
    // Each line names its slot twice, once as the target and once as the member to fall back on,
    // and the two must match. All the slots share one type, so a mixed-up pair would still
    // compile. A new slot needs a parameter and a line of its own here.
    generic->m_inactive = GenericSlotOrDefault(inactive, defaults, &UQAIGenericBehavior::m_inactive);
    generic->m_idle = GenericSlotOrDefault(idle, defaults, &UQAIGenericBehavior::m_idle);
    generic->m_suspicious = GenericSlotOrDefault(suspicious, defaults, &UQAIGenericBehavior::m_suspicious);
    generic->m_threaten = GenericSlotOrDefault(threaten, defaults, &UQAIGenericBehavior::m_threaten);
    generic->m_defensive = GenericSlotOrDefault(defensive, defaults, &UQAIGenericBehavior::m_defensive);
    generic->m_inCombatSecondary = GenericSlotOrDefault(inCombatSecondary, defaults, &UQAIGenericBehavior::m_inCombatSecondary);
    generic->m_inCombat = GenericSlotOrDefault(inCombat, defaults, &UQAIGenericBehavior::m_inCombat);
    generic->m_evadeGrenade = GenericSlotOrDefault(evadeGrenade, defaults, &UQAIGenericBehavior::m_evadeGrenade);
    generic->m_onFire = GenericSlotOrDefault(onFire, defaults, &UQAIGenericBehavior::m_onFire);
    generic->m_stuck = GenericSlotOrDefault(stuck, defaults, &UQAIGenericBehavior::m_stuck);
    generic->m_corpse = GenericSlotOrDefault(corpse, defaults, &UQAIGenericBehavior::m_corpse);
    generic->m_reset = GenericSlotOrDefault(reset, defaults, &UQAIGenericBehavior::m_reset);
    return generic;
}
