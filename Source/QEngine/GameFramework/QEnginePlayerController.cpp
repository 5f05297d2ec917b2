/*
 * Registers the player controller class with reflection and declares no properties for it.
 */
#include "GameFramework/QEnginePlayerController.h"

IMPLEMENT_CLASS(AQEnginePlayerController, "/Script/QEngine", CLASS_None)

AQEnginePlayerController::AQEnginePlayerController(const FObjectInitializer& init) : Super(init) {}

void AQEnginePlayerController::DeclareReflection(FClassBuilder& c) {}
