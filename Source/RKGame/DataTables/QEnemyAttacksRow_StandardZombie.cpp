/*
 * Registers the zombie's attack tuning as flat columns, so one row carries several attacks at
 * once. Values are registered as they are, with no range check, so keeping each minimum below its
 * maximum is up to the table's data.
 */
#include "DataTables/QEnemyAttacksRow_StandardZombie.h"

IMPLEMENT_STRUCT(FQEnemyAttacksRow_StandardZombie, "/Script/RKGame")

void FQEnemyAttacksRow_StandardZombie::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_crawlRange", &FQEnemyAttacksRow_StandardZombie::m_crawlRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_meleeGrabCheckInterval", &FQEnemyAttacksRow_StandardZombie::m_meleeGrabCheckInterval, CPF_Edit | CPF_BlueprintVisible);
    // The melee grab has a single range and no minimum, whereas the short and long grabs each have
    // a band with two ends.
    c.Property("m_meleeGrabRange", &FQEnemyAttacksRow_StandardZombie::m_meleeGrabRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shortGrabCheckInterval", &FQEnemyAttacksRow_StandardZombie::m_shortGrabCheckInterval, CPF_Edit | CPF_BlueprintVisible);
    // The maximum is registered before the minimum, here and in the other bands, so check both the
    // string and the member pointer when copying a pair.
    c.Property("m_shortGrabMaxRange", &FQEnemyAttacksRow_StandardZombie::m_shortGrabMaxRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shortGrabMinRange", &FQEnemyAttacksRow_StandardZombie::m_shortGrabMinRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longGrabCheckInterval", &FQEnemyAttacksRow_StandardZombie::m_longGrabCheckInterval, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longGrabMaxRange", &FQEnemyAttacksRow_StandardZombie::m_longGrabMaxRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longGrabMinRange", &FQEnemyAttacksRow_StandardZombie::m_longGrabMinRange, CPF_Edit | CPF_BlueprintVisible);
    // Stands alone, as m_crawlRange does: neither has a check interval or a chance of its own.
    c.Property("m_meleeRange", &FQEnemyAttacksRow_StandardZombie::m_meleeRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shortLungeCheckInterval", &FQEnemyAttacksRow_StandardZombie::m_shortLungeCheckInterval, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shortLungeMaxRange", &FQEnemyAttacksRow_StandardZombie::m_shortLungeMaxRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_shortLungeMinRange", &FQEnemyAttacksRow_StandardZombie::m_shortLungeMinRange, CPF_Edit | CPF_BlueprintVisible);
    // Only the two lunges have a chance column; the grabs are tuned by interval and range alone.
    c.Property("m_shortLungeChance", &FQEnemyAttacksRow_StandardZombie::m_shortLungeChance, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longLungeCheckInterval", &FQEnemyAttacksRow_StandardZombie::m_longLungeCheckInterval, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longLungeMaxRange", &FQEnemyAttacksRow_StandardZombie::m_longLungeMaxRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longLungeMinRange", &FQEnemyAttacksRow_StandardZombie::m_longLungeMinRange, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_longLungeChance", &FQEnemyAttacksRow_StandardZombie::m_longLungeChance, CPF_Edit | CPF_BlueprintVisible);
}
