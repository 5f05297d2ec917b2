// FQS_BlockingComponentKDTreeEntry: the game state's record of one registered AI blocking component.
// It holds the component weakly: a component destroyed without unregistering leaves a dead entry that
// the next tree rebuild or query drops.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"

class UQAIBlockingComponent;

struct FQS_BlockingComponentKDTreeEntry
{
    TWeakObjectPtr<UQAIBlockingComponent> m_component;
};
