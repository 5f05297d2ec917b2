#include "RPG/QPlayerCharacterClassComponent.h"

#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/Character.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"

IMPLEMENT_CLASS(UQPlayerCharacterClassComponent, "/Script/RKGame", CLASS_None)

void UQPlayerCharacterClassComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_classMeshes", &UQPlayerCharacterClassComponent::m_classMeshes, CPF_Edit);
}

const FQPlayerCharacterClassData* UQPlayerCharacterClassComponent::GetClassData(FName className) const
{
    return m_classMeshes.FindByPredicate([&](const FQPlayerCharacterClassData& data) { return data.m_className == className; });
}

int32 UQPlayerCharacterClassComponent::GetPlayerClassIndex() const
{
    return UQVoiceLinePlayerClass::PlayerClassIndexFromName(m_appliedClass);
}

void UQPlayerCharacterClassComponent::SetupMesh()
{
    const ACharacter* character = Cast<ACharacter>(GetOwner());
    USkeletalMeshComponent* mesh = character ? character->GetMesh() : nullptr;
    const FQPlayerCharacterClassData* data = GetCurrentClassData();
    if (mesh && data)
    {
        if (USkeletalMesh* classMesh = data->m_skeletalMesh3P.Get()) mesh->SetSkeletalMesh(classMesh);
    }
    OnMeshSet.Broadcast();
}

void UQPlayerCharacterClassComponent::ResetAllClassSkills()
{
    const FQPlayerCharacterClassData* data = GetCurrentClassData();
    if (!data) return;
    m_skillsAdded.RemoveAll([data](const FName skill) { return data->m_classSkills.Contains(skill); });
    for (const FName skill : data->m_startSkills) m_skillsAdded.AddUnique(skill);
}

void UQPlayerCharacterClassComponent::UnlockAllClassSkills()
{
    const FQPlayerCharacterClassData* data = GetCurrentClassData();
    if (!data) return;
    for (const FName skill : data->m_classSkills) m_skillsAdded.AddUnique(skill);
}

bool UQPlayerCharacterClassComponent::UnlockClassSkill(FName classSkillName, bool bFlag)
{
    const FQPlayerCharacterClassData* data = GetCurrentClassData();
    if (!data || classSkillName.IsNone() || !data->m_classSkills.Contains(classSkillName)) return false;
    m_skillsAdded.AddUnique(classSkillName);
    return true;
}
