// AQEnginePawn: the gameplay-data module's layer of the game's pawns. Every pawn carries a gameplay
// attribute component, and every pawn can describe itself to a gameplay context so that attribute
// modifiers and feats can ask about it (its health, its conditions, the weapons it holds).
#pragma once

#include "GameFramework/Character.h"

class QGameplayContextInformation;
class UQGameplayAttributeComponent;

class AQEnginePawn : public ACharacter
{
    DECLARE_CLASS(AQEnginePawn, ACharacter)

public:
    explicit AQEnginePawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The name of the attribute component's default subobject.
    static const FName GameplayAttributeComponentName;

    // Adds this pawn's values to the context, under roleName (Attacker, Target, ...; may be none) with
    // roleObject (may be null); otherActor [opt] is the other party of the event. Empty here: the
    // game's pawns add their values.
    virtual void AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, UObject* roleObject, AActor* otherActor);

    UQGameplayAttributeComponent* GetGameplayAttributeComponent() const { return m_gameplayAttribComponent; }

    UQGameplayAttributeComponent* m_gameplayAttribComponent = nullptr;  // default subobject, owned by this pawn
};
