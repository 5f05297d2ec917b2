// AQAISpawnInfluence: a volume that shapes where and how the AI spawns. So far its place and its
// debug text for the players' spawn-system view; threat, levels and group composition come with
// the AI world and spawning.
#pragma once

#include "Engine/Actor.h"

class AQAISpawnInfluence : public AActor
{
    DECLARE_CLASS(AQAISpawnInfluence, AActor)

public:
    explicit AQAISpawnInfluence(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The influence's debug text; here its name.
    virtual void GetDebugString(FString& out) const;
};
