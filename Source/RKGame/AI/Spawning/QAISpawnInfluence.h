// AQAISpawnInfluence: a volume that shapes where and how the AI spawns. So far its place, its
// debug text for the players' spawn-system view and its place in the AI world's list; threat,
// levels and group composition come with the AI world and spawning.
#pragma once

#include "Engine/Actor.h"

class AQAISpawnInfluence : public AActor
{
    DECLARE_CLASS(AQAISpawnInfluence, AActor)

public:
    explicit AQAISpawnInfluence(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // The influence joins the AI world's spawn influences (on the server, when there is one), and
    // leaves them when it leaves the world.
    void PostInitializeComponents() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // The influence's debug text; here its name.
    virtual void GetDebugString(FString& out) const;
};
