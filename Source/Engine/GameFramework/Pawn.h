// APawn: an actor that a controller possesses. (Completed by the game framework.)
#pragma once

#include "Engine/Actor.h"

class AController;
class APlayerState;

class APawn : public AActor
{
    DECLARE_CLASS(APawn, AActor)

public:
    explicit APawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    AController* GetController() const { return Controller; }
    virtual void PossessedBy(AController* newController);
    virtual void UnPossessed();

    void PostInitializeComponents() override;
    void Destroyed() override;
    AQPlayerController* GetQPlayerController() const override;

    AController* Controller = nullptr;
    APlayerState* PlayerState = nullptr;
};
