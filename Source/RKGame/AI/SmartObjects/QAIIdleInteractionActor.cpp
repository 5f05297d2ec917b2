/*
 * Offers spots at which an AI can be given a special action. Once the components are initialised,
 * the authority projects each spot onto the navigation mesh and registers it with the AI world;
 * the id it gets back is the key by which later calls find the spot. An AI that interacts is
 * remembered on its spot until FreeLocatorOfAI clears it, and a hook is called at either end.
 * Registration completes only once, so spots have to be in the list before it runs.
 */
#include "AI/SmartObjects/QAIIdleInteractionActor.h"

#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Interaction/QInteractionComponent.h"

IMPLEMENT_STRUCT(FQS_IdleActorLocatorData, "/Script/RKGame")
IMPLEMENT_CLASS(AQAIIdleInteractionActor, "/Script/RKGame", CLASS_None)

void FQS_IdleActorLocatorData::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_specialActionTrigger", &FQS_IdleActorLocatorData::m_specialActionTrigger);
    c.Property("m_radius", &FQS_IdleActorLocatorData::m_radius);
    c.Property("m_collisionID", &FQS_IdleActorLocatorData::m_collisionID);
    c.Property("m_interactedAI", &FQS_IdleActorLocatorData::m_interactedAI);
    c.Property("m_transform", &FQS_IdleActorLocatorData::m_transform);
}

void AQAIIdleInteractionActor::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_locatorObjects", &AQAIIdleInteractionActor::m_locatorObjects, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_haveRegisteredAllCollisionObjects", &AQAIIdleInteractionActor::m_haveRegisteredAllCollisionObjects, CPF_BlueprintVisible);
    c.Function("AddLocatorObject", &AQAIIdleInteractionActor::AddLocatorObject, FUNC_BlueprintCallable);
    c.Function("ClearLocatorObjects", &AQAIIdleInteractionActor::ClearLocatorObjects, FUNC_BlueprintCallable);
    c.Function("OnAIWantsToInteractWithObject", &AQAIIdleInteractionActor::OnAIWantsToInteractWithObject, FUNC_BlueprintCallable);
}

void AQAIIdleInteractionActor::AddLocatorObject(float radius, const FTransform& locationTransform, QE_AISpecialAction specifiedSpecialAction,
                                                bool isTransformRelative)
{
    const USceneComponent* root = GetRootComponent();
    FQS_IdleActorLocatorData& locator = m_locatorObjects.Emplace_GetRef();
    locator.m_specialActionTrigger = specifiedSpecialAction;
    locator.m_radius = radius;
    // The relative transform is applied first and the root's after it: an offset of 100 along X on
    // an unrotated, unscaled actor at X 500 gives 600. The result is in world space and does not
    // follow the actor if it moves later.
    locator.m_transform = (isTransformRelative && root) ? locationTransform * root->GetComponentTransform() : locationTransform;
}

void AQAIIdleInteractionActor::OnAIWantsToInteractWithObject(AQPawnAI* ai, int32 id)
{
    for (FQS_IdleActorLocatorData& locator : m_locatorObjects)
    {
        if (locator.m_collisionID != id) continue;
        // Stored before the hook is called, so the spot already counts as occupied inside it. An
        // earlier user is replaced without a test; IsLocatorOccupied answers that question
        // beforehand.
        locator.m_interactedAI = ai;
        OnAIAffectedByIdleActor(this, locator.m_transform, ai, locator.m_specialActionTrigger);
        return;
    }
}

bool AQAIIdleInteractionActor::IsLocatorOccupied(int32 id) const
{
    for (const FQS_IdleActorLocatorData& locator : m_locatorObjects)
    {
        // A user that no longer exists frees the spot by itself, but one that is dead and still
        // present holds it until FreeLocatorOfAI is called.
        if (locator.m_collisionID == id) return locator.m_interactedAI.IsValid();
    }
    // a spot that is gone can not be used
    return true;
}

void AQAIIdleInteractionActor::FreeLocatorOfAI(AQPawnAI* ai)
{
    for (FQS_IdleActorLocatorData& locator : m_locatorObjects)
    {
        AQPawnAI* user = locator.m_interactedAI.Get();
        // Without an AI given, the first spot with a dead user matches. Each call frees one spot
        // at most, so two dead users need two calls.
        const bool matches = ai ? user == ai : (user && user->IsDead());
        if (!matches) continue;
        locator.m_interactedAI = nullptr;
        OnAINoLongerAffectedByIdleActor(locator.m_collisionID, nullptr);
        return;
    }
}

void AQAIIdleInteractionActor::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    RegisterLocatorObjects();
}

void AQAIIdleInteractionActor::RegisterLocatorObjects()
{
    // Only the authority registers, and the flag keeps a second call from adding the same points
    // again.
    if (!HasAuthority() || m_haveRegisteredAllCollisionObjects) return;
    AQAIWorld* aiWorld = AQAIWorld::GetInstance(this);
    UQInteractionComponent* interaction = FindComponentByClass<UQInteractionComponent>();
    const AQRecastNavMesh* navMesh = aiWorld ? aiWorld->GetNavMesh(0) : nullptr;
    // Returns with the flag still unset, so a later call can do the whole registration.
    if (!aiWorld || !interaction || !navMesh) return;
    const FVector extent(LocatorProjectionExtentXY, LocatorProjectionExtentXY, LocatorProjectionExtentZ);
    // The index moves on only after a spot is kept. If the second of three is removed, the third
    // slides into its place and is looked at next.
    for (int32 i = 0; i < m_locatorObjects.Num();)
    {
        FQS_IdleActorLocatorData& locator = m_locatorObjects[i];
        FVector projected = locator.m_transform.GetTranslation();
        if (!navMesh->GetNearestPoly(locator.m_transform.GetTranslation(), extent, this, projected))
        {
            // A spot with no navigation mesh within the extent is dropped for good, since it could
            // not be projected to a place on the mesh.
            m_locatorObjects.RemoveAt(i);
            continue;
        }
        // The projected place is written back so that the transform handed to the hook matches the
        // registered point.
        locator.m_transform.SetTranslation(projected);
        locator.m_collisionID = aiWorld->AddInteractionCollisionPoint(projected, locator.m_radius, nullptr, interaction);
        ++i;
    }
    m_haveRegisteredAllCollisionObjects = true;
}

void AQAIIdleInteractionActor::Destroyed()
{
    if (AQAIWorld* aiWorld = AQAIWorld::GetInstance(this))
    {
        // The points are kept by the AI world, not by this actor, so they are taken out here
        // before the actor goes.
        for (const FQS_IdleActorLocatorData& locator : m_locatorObjects) aiWorld->RemoveInteractionObject(locator.m_collisionID);
    }
    Super::Destroyed();
}
