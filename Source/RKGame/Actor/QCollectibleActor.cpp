#include "Actor/QCollectibleActor.h"

#include "Components/StaticMeshComponent.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/StaticMesh.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

IMPLEMENT_CLASS(AQCollectibleActor, "/Script/RKGame", CLASS_None)

void AQCollectibleActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueId", &AQCollectibleActor::m_uniqueId, CPF_Edit);
    c.Function("UnlockForPlayer", &AQCollectibleActor::UnlockForPlayer);
    c.Function("OnMeshLoaded", &AQCollectibleActor::OnMeshLoaded);
}

void AQCollectibleActor::PostLoad()
{
    Super::PostLoad();
    UpdateMesh(true);
}

void AQCollectibleActor::BeginPlay()
{
    Super::BeginPlay();
    UpdateMesh(true);
}

FQCollectible AQCollectibleActor::GetData() const
{
    FQCollectible data;
    data.m_uniqueId = m_uniqueId;
    return data;
}

void AQCollectibleActor::UnlockForPlayer(AQPlayerController* player)
{
    if (!player)
    {
        UE_LOG(LogQAchievements, Error, "AQCollectibleActor::UnlockForPlayer. Player missing.");
        return;
    }
    UQPlayerAchievementComponent* achievements = player->FindComponentByClass<UQPlayerAchievementComponent>();
    if (!achievements)
    {
        UE_LOG(LogQAchievements, Error, "AQCollectibleActor::UnlockForPlayer. Player is missing a achievements component.");
        return;
    }
    achievements->UnlockCollectibleById(m_uniqueId);
}

// ---------------------------------------------------------------------------------------------
// AQCollectibleActor::UpdateMesh

void AQCollectibleActor::UpdateMesh(bool allowLoad)
{
    UStaticMeshComponent* component = GetStaticMeshComponent();
    if (!component) return;
    const FQCollectible data = GetData();
    const TAssetPtr<UStaticMesh>* candidate = nullptr;
    if (allowLoad)
    {
        candidate = data.GetMeshAsync(this, FSimpleDelegate::CreateUObject(this, &AQCollectibleActor::OnMeshLoaded));
    }
    else if (const FQCollectiblesDataTableRow* row = data.FindRow(this))
    {
        candidate = &row->m_mesh;
    }
    UStaticMesh* mesh = candidate ? candidate->Get() : nullptr;
    if (!mesh) return;

    // a mesh set on the placed actor wins over the table's
    const AQCollectibleActor* defaults = Cast<AQCollectibleActor>(GetClass()->GetDefaultObject());
    const UStaticMeshComponent* defaultComponent = defaults ? defaults->GetStaticMeshComponent() : nullptr;
    if (defaults && component->GetStaticMesh() && defaultComponent && defaultComponent->GetStaticMesh() != component->GetStaticMesh()) return;
    component->SetStaticMesh(mesh);
}

void AQCollectibleActor::OnMeshLoaded()
{
    UpdateMesh(false);
}
