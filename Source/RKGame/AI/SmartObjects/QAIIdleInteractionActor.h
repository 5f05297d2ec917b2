// AQAIIdleInteractionActor: a level actor with spots (locators) where idle AIs do something (lean on a
// wall, sit, smoke). Each spot is a transform with a radius and the special action played there. On the
// server the spots are registered once with the AI world as interaction objects of the actor's
// interaction component; the actor tells which spot is taken and lets its script react when an AI
// starts or stops using one.
#pragma once

#include "CoreTypes/QAISpecialAction.h"
#include "CoreUObject/StructMacros.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"

class AQPawnAI;

// One spot of an idle-interaction actor.
struct FQS_IdleActorLocatorData
{
    DECLARE_STRUCT(FQS_IdleActorLocatorData)
public:
    static void DeclareReflection(FClassBuilder& c);

    QE_AISpecialAction m_specialActionTrigger = QAISA_NoAction;  // what the AI plays here
    float m_radius = 0.0f;                                      // half size of the interaction box
    int32 m_collisionID = 0;                                    // the AI world's interaction object; 0 until registered
    TWeakObjectPtr<AQPawnAI> m_interactedAI;                    // the AI using the spot; none when free
    FTransform m_transform;                                     // world space
};

class AQAIIdleInteractionActor : public AActor
{
    DECLARE_CLASS(AQAIIdleInteractionActor, AActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Appends a free spot; a relative transform is taken in the root component's frame (a world one
    // without a root). Spots added after the registration get no interaction object.
    void AddLocatorObject(float radius, const FTransform& locationTransform, QE_AISpecialAction specifiedSpecialAction, bool isTransformRelative);
    // Forgets the spots; their interaction objects stay registered.
    void ClearLocatorObjects() { m_locatorObjects.Empty(); }
    // The first spot of that id is taken by ai (replacing whoever had it) and the script hears of it.
    void OnAIWantsToInteractWithObject(AQPawnAI* ai, int32 id);
    // Whether the first spot of that id is taken; true for an id no spot has.
    bool IsLocatorOccupied(int32 id) const;
    // Frees the first spot of ai, or without ai the first spot whose AI is dead; the script hears of it.
    void FreeLocatorOfAI(AQPawnAI* ai);
    const TArray<FQS_IdleActorLocatorData>& GetLocatorObjects() const { return m_locatorObjects; }

    // Script events.
    virtual void OnAIAffectedByIdleActor(AActor* interactedActor, const FTransform& collisionTransform, AQPawnAI* interactedAI,
                                         QE_AISpecialAction specialAction) {}
    virtual void OnAINoLongerAffectedByIdleActor(int32 id, AQPawnAI* interactedAI) {}

    // Registers the spots (server, once).
    void PostInitializeComponents() override;
    // The spots' interaction objects leave the AI world.
    void Destroyed() override;

    TArray<FQS_IdleActorLocatorData> m_locatorObjects;
    bool m_haveRegisteredAllCollisionObjects = false;

    // The projection's query extent onto the navigation mesh.
    static constexpr float LocatorProjectionExtentXY = 2.0f;
    static constexpr float LocatorProjectionExtentZ = 100.0f;

private:
    // Needs the AI world, an interaction component on the actor and the AI world's mesh 0; without any
    // of them nothing is registered and it is not tried again. A spot off the mesh is dropped.
    void RegisterLocatorObjects();
};
