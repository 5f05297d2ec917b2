#include "RPG/QCharacterClassComponent.h"

IMPLEMENT_CLASS(UQCharacterClassComponent, "/Script/RKGame", CLASS_None)

void UQCharacterClassComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_appliedClass", &UQCharacterClassComponent::m_appliedClass, CPF_Transient);
    c.Property("m_skillsAdded", &UQCharacterClassComponent::m_skillsAdded, CPF_BlueprintReadOnly);
    c.Function("SetCurrentClass", &UQCharacterClassComponent::SetCurrentClass);
}

void UQCharacterClassComponent::SetCurrentClass(FName className)
{
    if (className == m_appliedClass) return;
    m_appliedClass = className;
    OnClassChanged.Broadcast();
}
