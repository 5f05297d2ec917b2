// ATriggerBase: an actor that only reports what overlaps its collision shape (scripts react to the
// actor's overlap events). Hidden in game; it takes no damage. Subclasses make the shape, which
// becomes the root, and attach the editor sprite to it where the build carries one.
#pragma once

#include "Engine/Actor.h"

class UBillboardComponent;
class UPrimitiveComponent;

class ATriggerBase : public AActor
{
    DECLARE_CLASS(ATriggerBase, AActor)

public:
    explicit ATriggerBase(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    UPrimitiveComponent* GetCollisionComponent() const { return CollisionComponent; }
    UBillboardComponent* GetSpriteComponent() const { return SpriteComponent; }

    UPrimitiveComponent* CollisionComponent = nullptr;  // the shape, made by the subclass
    UBillboardComponent* SpriteComponent = nullptr;     // editor data only: none on a server
};
