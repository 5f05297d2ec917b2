// AController: what possesses a pawn, a player or an AI. (Completed by the game framework.)
#pragma once

#include "Engine/Info.h"

class APawn;
class APlayerState;

class AController : public AActor
{
    DECLARE_CLASS(AController, AActor)

public:
    explicit AController(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    APawn* GetPawn() const { return Pawn; }
    virtual void Possess(APawn* inPawn);
    virtual void UnPossess();
    virtual bool IsLocalController() const;
    bool IsPlayerController() const { return bIsPlayerController; }

    void PostInitializeComponents() override;
    void Destroyed() override;
    AQPawn* GetQPawn() const override;

    APawn* Pawn = nullptr;
    APlayerState* PlayerState = nullptr;
    FRotator ControlRotation = FRotator::ZeroRotator;

protected:
    bool bIsPlayerController = false;
};
