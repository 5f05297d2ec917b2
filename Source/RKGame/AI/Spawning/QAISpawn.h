// AQAISpawn: the base of the places the AI spawns from (spawn points, positions and nests). So far
// its place and its debug text for the players' spawn-system view; spawn checks and resets come
// with the AI world and spawning.
#pragma once

#include "Engine/Actor.h"

class AQAISpawn : public AActor
{
    DECLARE_CLASS(AQAISpawn, AActor)

public:
    explicit AQAISpawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The spawn actor's debug text; the base writes nothing.
    virtual void GetDebugString(FString& out) const {}
};
