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
