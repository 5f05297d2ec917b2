/*
 * Gives a placed collectible its mesh from the table and turns a player pawn's entry into the
 * trigger into an unlock on that player's achievement component. PostLoad and BeginPlay both ask
 * for the mesh; if it is not in memory yet, the load callback runs the same update with loading
 * switched off. BeginPlay binds the overlap handler and EndPlay takes it off again. m_uniqueId
 * ties this together: it picks the table row, decides whether the trigger listens and names what
 * gets unlocked.
 */
#include "Actor/QCollectibleActor.h"

#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "DataTables/QCollectiblesDataTableRow.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Statistics/Achievements/QPlayerAchievementComponent.h"

IMPLEMENT_CLASS(AQCollectibleActor, "/Script/RKGame", CLASS_None)

AQCollectibleActor::AQCollectibleActor(const FObjectInitializer& init) : Super(init)
{
    m_triggerComponent = CreateDefaultSubobject<USphereComponent>("CollectibleTrigger");
    m_triggerComponent->SetupAttachment(GetRootComponent());
    m_triggerComponent->SphereRadius = DefaultTriggerRadius;
    m_triggerComponent->bCanEverAffectNavigation = false;
    // The profile comes first because applying one rewrites the responses to all channels; the two
    // channel settings below would be lost if they ran before it.
    m_triggerComponent->BodyInstance.SetCollisionProfileName(FName("Trigger"));
    // the pawn capsules are of the game's own object types, which the profile alone may block; AI
    // pawns never find anything
    m_triggerComponent->BodyInstance.SetResponseToChannel(ECC_GameTraceChannel1, ECR_Overlap);  // QPlayerPawn
    m_triggerComponent->BodyInstance.SetResponseToChannel(ECC_GameTraceChannel2, ECR_Ignore);   // QAIPawn
    // Without overlap events the component never broadcasts OnComponentBeginOverlap, and the
    // handler bound in BeginPlay would stay silent.
    m_triggerComponent->SetGenerateOverlapEvents(true);
}

void AQCollectibleActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_uniqueId", &AQCollectibleActor::m_uniqueId, CPF_Edit);
    c.Property("m_triggerComponent", &AQCollectibleActor::m_triggerComponent, CPF_None);
    c.Function("UnlockForPlayer", &AQCollectibleActor::UnlockForPlayer);
    c.Function("OnMeshLoaded", &AQCollectibleActor::OnMeshLoaded);
    // Dynamic delegates find their handler by its reflected name, so this entry has to match the
    // function that BeginPlay binds.
    c.Function("OnTriggerBeginOverlap", &AQCollectibleActor::OnTriggerBeginOverlap);
}

// Runs for actors loaded with a level, not for those spawned during play; BeginPlay repeats the
// update for the latter.
void AQCollectibleActor::PostLoad()
{
    Super::PostLoad();
    UpdateMesh(true);
}

void AQCollectibleActor::BeginPlay()
{
    Super::BeginPlay();
    UpdateMesh(true);
    // ShouldListen is asked just this once, so an identifier assigned after BeginPlay does not
    // start the trigger. AddUnique keeps a second BeginPlay from binding the handler twice.
    if (ShouldListen()) m_triggerComponent->OnComponentBeginOverlap.AddUniqueDynamic(this, &AQCollectibleActor::OnTriggerBeginOverlap);
}

void AQCollectibleActor::EndPlay(EEndPlayReason::Type reason)
{
    if (m_triggerComponent && m_triggerComponent->OnComponentBeginOverlap.IsBound())
        m_triggerComponent->OnComponentBeginOverlap.RemoveDynamic(this, &AQCollectibleActor::OnTriggerBeginOverlap);
    Super::EndPlay(reason);
}

bool AQCollectibleActor::ShouldListen() const
{
    const UWorld* world = GetWorld();
    // An identifier of None names no collectible, so there would be nothing to unlock.
    return m_triggerComponent && world && world->IsServer() && !m_uniqueId.IsNone();
}

void AQCollectibleActor::OnTriggerBeginOverlap(UPrimitiveComponent* overlappedComponent, AActor* otherActor, UPrimitiveComponent* otherComp, int32 otherBodyIndex,
                                               bool bFromSweep, const FHitResult& sweepResult)
{
    const UWorld* world = GetWorld();
    const APawn* pawn = Cast<APawn>(otherActor);
    if (!world || !world->IsServer() || !pawn) return;
    // a pawn yields its controller only while a player steers it
    AQPlayerController* player = Cast<AQPlayerController>(pawn->GetController());
    if (!player) return;
    // A missing component does not end the handler here: the call goes on to UnlockForPlayer,
    // which looks again and logs the error.
    const UQPlayerAchievementComponent* achievements = player->FindComponentByClass<UQPlayerAchievementComponent>();
    // walking past a collectible found before is no news
    if (achievements && achievements->IsCollectibleUnlockedById(m_uniqueId)) return;
    UnlockForPlayer(player);
}

FQCollectible AQCollectibleActor::GetData() const
{
    FQCollectible data;
    data.m_uniqueId = m_uniqueId;
    return data;
}

// Checks neither for the server nor for an earlier unlock. The overlap handler does both before it
// calls; a script caller goes straight to the component.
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
    // With allowLoad the lookup may request a load that ends in OnMeshLoaded. Without it the row
    // is read directly, so a load that brought no mesh cannot start another one and go round in
    // circles.
    if (allowLoad)
    {
        candidate = data.GetMeshAsync(this, FSimpleDelegate::CreateUObject(this, &AQCollectibleActor::OnMeshLoaded));
    }
    else if (const FQCollectiblesDataTableRow* row = data.FindRow(this))
    {
        candidate = &row->m_mesh;
    }
    // Null covers both no row and a mesh still loading; the component then keeps what it shows.
    UStaticMesh* mesh = candidate ? candidate->Get() : nullptr;
    if (!mesh) return;

    // a mesh set on the placed actor wins over the table's
    const AQCollectibleActor* defaults = Cast<AQCollectibleActor>(GetClass()->GetDefaultObject());
    const UStaticMeshComponent* defaultComponent = defaults ? defaults->GetStaticMeshComponent() : nullptr;
    // A mesh counts as hand-set when it differs from the class default's. With no default mesh and
    // A on the placed actor, A stays; with no mesh on the actor, the table's goes on. Once the
    // table's mesh is set it differs from the default too, so a later update usually stops here.
    if (defaults && component->GetStaticMesh() && defaultComponent && defaultComponent->GetStaticMesh() != component->GetStaticMesh()) return;
    component->SetStaticMesh(mesh);
}

void AQCollectibleActor::OnMeshLoaded()
{
    UpdateMesh(false);
}
