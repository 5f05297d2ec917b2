/*
 * Registers the game mode class with reflection and adds no properties to it.
 */
#include "GameFramework/QEngineGameMode.h"

IMPLEMENT_CLASS(AQEngineGameMode, "/Script/QEngine", CLASS_None)

AQEngineGameMode::AQEngineGameMode(const FObjectInitializer& init) : Super(init) {}

void AQEngineGameMode::DeclareReflection(FClassBuilder& c) {}
