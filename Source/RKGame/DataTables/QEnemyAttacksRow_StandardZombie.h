// FQEnemyAttacksRow_StandardZombie: the attack tuning of the standard zombie in one row (ranges in
// world units, check intervals in seconds, chances 0..1): crawling, grabs at three distances, the
// melee range and two lunges.
#pragma once

#include "Engine/DataTableRowBase.h"

struct FQEnemyAttacksRow_StandardZombie : public FTableRowBase
{
    DECLARE_STRUCT_DERIVED(FQEnemyAttacksRow_StandardZombie, FTableRowBase)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_crawlRange = 0.0f;
    float m_meleeGrabCheckInterval = 0.0f;
    float m_meleeGrabRange = 0.0f;
    float m_shortGrabCheckInterval = 0.0f;
    float m_shortGrabMaxRange = 0.0f;
    float m_shortGrabMinRange = 0.0f;
    float m_longGrabCheckInterval = 0.0f;
    float m_longGrabMaxRange = 0.0f;
    float m_longGrabMinRange = 0.0f;
    float m_meleeRange = 0.0f;
    float m_shortLungeCheckInterval = 0.0f;
    float m_shortLungeMaxRange = 0.0f;
    float m_shortLungeMinRange = 0.0f;
    float m_shortLungeChance = 0.0f;
    float m_longLungeCheckInterval = 0.0f;
    float m_longLungeMaxRange = 0.0f;
    float m_longLungeMinRange = 0.0f;
    float m_longLungeChance = 0.0f;
};
