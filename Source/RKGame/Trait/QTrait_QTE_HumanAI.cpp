/*
 * Sets the trait's name and the AI-disabling flag; all behaviour is inherited.
 */
#include "Trait/QTrait_QTE_HumanAI.h"

IMPLEMENT_CLASS(UQTrait_QTE_HumanAI, "/Script/RKGame", CLASS_Config)

UQTrait_QTE_HumanAI::UQTrait_QTE_HumanAI(const FObjectInitializer& init) : Super(init)
{
    m_name = FName("QTrait_QTE_HumanAI");
    m_disableAI = true;
}
