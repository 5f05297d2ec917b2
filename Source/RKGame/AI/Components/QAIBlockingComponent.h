// UQAIBlockingComponent: a box through which AI may not walk while its blocking is active (a closed
// door). The AI's movement reads its collision points; the owner switches the blocking and sizes the box.
#pragma once

#include "Components/BoxComponent.h"

class UQAIBlockingComponent : public UBoxComponent
{
    DECLARE_CLASS(UQAIBlockingComponent, UBoxComponent)

public:
    explicit UQAIBlockingComponent(const FObjectInitializer& init);

    void ActivateBlocking() { m_isBlocking = true; }
    void DeactivateBlocking() { m_isBlocking = false; }
    bool IsBlocking() const { return m_isBlocking; }
    // The box's bottom corners in world space, for the AI's avoidance.
    void GenerateCollisionPoints();
    const TArray<FVector>& GetCollisionPoints() const { return m_collisionPoints; }

private:
    bool m_isBlocking = true;
    TArray<FVector> m_collisionPoints;
};
