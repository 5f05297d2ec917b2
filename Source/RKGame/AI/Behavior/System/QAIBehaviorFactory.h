// Behaviour factories and the values that name a behaviour to run. Trees are not data: every tree is
// built in code by a factory function, and the script's behaviour creators register their factory in
// one process-wide list and hand out its index (FQS_AIKismetBehavior). Indices depend on the order in
// which the creators are first called, so they are only valid within one run of the server.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Vector.h"
#include "CoreUObject/WeakObjectPtr.h"

class AActor;
class QAIBehaviorNode;
class QAINode;
class UQAIBehaviorComponent;

// The parameters a factory builds its tree from.
struct FQS_AIBehaviorCreationData
{
    TWeakObjectPtr<AActor> m_actor;
    FVector m_position = FVector::ZeroVector;
    FRotator m_rotation = FRotator::ZeroRotator;
    uint8 m_movementMode = 6;            // a QE_AIMovementMode; NoneSet leaves the pawn's mode alone
    float m_movementReachRadius = -1.0f;  // below 0: the go-to's default
    float m_visionAngle = 0.0f;
    float m_visionRange = 0.0f;
    float m_hearingMultiplier = 0.0f;
    uint8 m_specialAction = 0;
    float m_timeMin = 0.0f;
    float m_timeMax = 0.0f;
    TWeakObjectPtr<AActor> m_interactionActor;
    bool m_ignoreVisibility = false;
};

// Builds one behaviour into component's buffer: a root when parent is null, else a behaviour node
// under parent. Returns what it built; null when it could not.
using QAIBehaviorFactory = QAIBehaviorNode* (*)(UQAIBehaviorComponent* component, QAINode* parent,
                                                const FQS_AIBehaviorCreationData& creationData);

// A behaviour to run: its factory's index in the factory list (-1 for none) and its creation data. A
// default value is unset (a default setup's behaviour is taken); the explicit no-behaviour value
// (m_isNoBehavior) overrides a default with none.
struct FQS_AIKismetBehavior
{
    bool m_isNoBehavior = false;
    FQS_AIBehaviorCreationData m_creationData;
    int32 m_index = -1;
};

// The process-wide factory list. Game thread only.
class QAIBehaviorFactoryList
{
public:
    // The factory's index, adding it when the list does not hold it yet.
    static int32 Register(QAIBehaviorFactory factory);
    // The factory at index; null when index is negative or beyond the list.
    static QAIBehaviorFactory Get(int32 index);
    static int32 Num();
    // Back to the empty list of a fresh process (tests).
    static void Reset();
    // A behaviour naming factory with creationData, registering the factory.
    static FQS_AIKismetBehavior MakeBehavior(QAIBehaviorFactory factory, const FQS_AIBehaviorCreationData& creationData);
};
