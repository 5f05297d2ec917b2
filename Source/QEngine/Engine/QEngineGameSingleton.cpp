/*
 * Gives each singleton that is not a template its own content streamer once its properties are
 * initialised, and hands that streamer out through a static lookup that starts at GEngine. The two
 * game-specific queries report an ensure and return a fallback, so a derived class has to override
 * them to give a real answer.
 */
#include "Engine/QEngineGameSingleton.h"

#include "ContentStreaming/QContentStreamer.h"
#include "Engine/Engine.h"

IMPLEMENT_CLASS(UQEngineGameSingleton, "/Script/QEngine", CLASS_None)

UQEngineGameSingleton::UQEngineGameSingleton(const FObjectInitializer& init) : Super(init) {}

void UQEngineGameSingleton::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_contentStreamer", &UQEngineGameSingleton::m_contentStreamer, CPF_Transient);
}

void UQEngineGameSingleton::PostInitProperties()
{
    Super::PostInitProperties();
    // the class default object streams nothing; only real singletons get a streamer that ticks
    if (!IsTemplate() && !m_contentStreamer) m_contentStreamer = NewObject<UQContentStreamer>(this, FName("ContentStreamer"));
}

UQEngineGameSingleton* UQEngineGameSingleton::Get()
{
    // Null while there is no GEngine, and also when the engine's singleton is of another class,
    // because the Cast fails then.
    return GEngine ? Cast<UQEngineGameSingleton>(GEngine->GameSingleton) : nullptr;
}

UQContentStreamer* UQEngineGameSingleton::GetContentStreamer()
{
    UQEngineGameSingleton* gameSingleton = Get();
    check(gameSingleton != nullptr);
    UQContentStreamer* streamer = gameSingleton->m_contentStreamer;
    check(streamer != nullptr);
    return streamer;
}

bool UQEngineGameSingleton::GetCurrentProfileBlob(FQGenericBlob& outBlob, bool bWaitForProfile)
{
    ensureMsgf(false, "Override me!");
    return false;
}

FVector UQEngineGameSingleton::GetPlayerLocationForLevel(FName levelName)
{
    ensureMsgf(false, "Override me!");
    return FVector::ZeroVector;
}
