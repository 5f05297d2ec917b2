/*
 * Sets the starting values of the game's damage type and exposes its switches to the editor and to
 * Blueprints. The constructor handles the values that live in the parent class, while the switches
 * declared here get theirs from the initializers in the header. DeclareReflection then publishes
 * those switches by name, so a Blueprint subclass can change them without code.
 */
#include "CoreTypes/QDamageType.h"

IMPLEMENT_CLASS(UQDamageType, "/Script/RKGame", CLASS_None)

namespace
{
// Shared by the pawn impulse and the destructible impulse, so both start out equal.
constexpr float DefaultImpulse = 8000.0f;
// Editable as defaults in the editor and readable in Blueprint graphs, but not writable from them.
constexpr EPropertyFlags Tuning = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
}

// These four members are inherited, so they cannot have initializers in this class's header. The
// body runs after Super(init), so its values replace whatever the parent constructor set.
UQDamageType::UQDamageType(const FObjectInitializer& init) : Super(init)
{
    bCanKill = true;
    m_canSetThingsonFire = false;
    DamageImpulse = DefaultImpulse;
    DestructibleImpulse = DefaultImpulse;
}

// Lists the 24 members this class declares itself; the four inherited ones set in the constructor
// are not repeated. A new switch in the header needs a line here before the editor can show it.
void UQDamageType::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_useforAudioFeedback", &UQDamageType::m_useforAudioFeedback, Tuning);
    c.Property("m_extraMomentumZ", &UQDamageType::m_extraMomentumZ, Tuning);
    c.Property("bCanBreakLimbs", &UQDamageType::bCanBreakLimbs, Tuning);
    c.Property("bCanCutOffLimbs", &UQDamageType::bCanCutOffLimbs, Tuning);
    c.Property("bCanCutOffHead", &UQDamageType::bCanCutOffHead, Tuning);
    c.Property("bCanCutOffRandomBodyParts", &UQDamageType::bCanCutOffRandomBodyParts, Tuning);
    c.Property("bCanSmashHead", &UQDamageType::bCanSmashHead, Tuning);
    c.Property("m_canSpawnBloodDecalsOnHit", &UQDamageType::m_canSpawnBloodDecalsOnHit, Tuning);
    c.Property("bCanDoVerticalSplit", &UQDamageType::bCanDoVerticalSplit, Tuning);
    c.Property("bCanDoHorizontalSplit", &UQDamageType::bCanDoHorizontalSplit, Tuning);
    c.Property("bCanOpenDoors", &UQDamageType::bCanOpenDoors, Tuning);
    c.Property("bCanRotateEnemies", &UQDamageType::bCanRotateEnemies, Tuning);
    c.Property("bCanSlowDownPlayer", &UQDamageType::bCanSlowDownPlayer, Tuning);
    c.Property("bKnockDownThugToExposed", &UQDamageType::bKnockDownThugToExposed, Tuning);
    c.Property("bTriggerThugCounterAttack", &UQDamageType::bTriggerThugCounterAttack, Tuning);
    c.Property("bCanBeReflected", &UQDamageType::bCanBeReflected, Tuning);
    c.Property("bCanDamageInDeathStruggle", &UQDamageType::bCanDamageInDeathStruggle, Tuning);
    c.Property("m_hasSpecialHeavyStumble", &UQDamageType::m_hasSpecialHeavyStumble, Tuning);
    c.Property("m_preventCutOffLimbMeshSpawn", &UQDamageType::m_preventCutOffLimbMeshSpawn, Tuning);
    c.Property("m_canBeResisted", &UQDamageType::m_canBeResisted, Tuning);
    c.Property("m_canTriggerFuryVOEvent", &UQDamageType::m_canTriggerFuryVOEvent, Tuning);
    c.Property("m_stabilityDamageScaling", &UQDamageType::m_stabilityDamageScaling, Tuning);
    c.Property("m_feedbackDamageType", &UQDamageType::m_feedbackDamageType, Tuning);
    c.Property("m_rpgDamageType", &UQDamageType::m_rpgDamageType, Tuning);
}
