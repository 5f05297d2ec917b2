// Start-up console commands (-ExecCmds=) and "ke", which calls a reflected function by name on the
// world's actors and components.
#include "Content/AssetPaths.h"
#include "Core/Misc/CommandLine.h"
#include "Engine/ActorComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Launch/EngineLoop.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

// The sum in m_poked lets a test see both whether Poke ran and with what amounts.
class UExecCmdsTestComponent : public UActorComponent
{
    DECLARE_CLASS(UExecCmdsTestComponent, UActorComponent)
public:
    using Super::Super;
    // "ke" looks a function up by its reflected name, so "Poke" must be registered here for a
    // command to reach it.
    static void DeclareReflection(FClassBuilder& c) { c.Function("Poke", &UExecCmdsTestComponent::Poke); }
    void Poke(int32 amount) { m_poked += amount; }
    int32 m_poked = 0;
};

// Has a "Poke" of its own beside its component's, each with a separate counter, so a test can tell
// which of the two objects a command reached.
class AExecCmdsTestActor : public AActor
{
    DECLARE_CLASS(AExecCmdsTestActor, AActor)
public:
    explicit AExecCmdsTestActor(const FObjectInitializer& init) : Super(init)
    {
        m_component = CreateDefaultSubobject<UExecCmdsTestComponent>("Poker");
    }
    static void DeclareReflection(FClassBuilder& c) { c.Function("Poke", &AExecCmdsTestActor::Poke); }
    void Poke(int32 amount) { m_poked += amount; }
    UExecCmdsTestComponent* m_component = nullptr;
    int32 m_poked = 0;
};
IMPLEMENT_CLASS(UExecCmdsTestComponent, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AExecCmdsTestActor, "/Script/EngineTests", CLASS_None)

namespace
{
// Sets up content and command line for an engine loop, which each test then starts with Init.
// m_dir is declared first and so destroyed last, after the loop that reads from it.
struct FRunningEngine
{
    explicit FRunningEngine(const char* commandLine) : m_dir("dav-execcmds")
    {
        std::filesystem::create_directories(m_dir.Path() / "Maps");
        std::ofstream(m_dir.Path() / "Maps" / "Loop.json") << R"({ "type": "World" })";
        FAssetPaths::SetContentRootForTests(FString(m_dir.Path().c_str()));
        // Kept as a copy, because the next line replaces the command line for the whole process
        // and the destructor has to put it back.
        m_savedCommandLine = FCommandLine::Get();
        FCommandLine::Set(commandLine);
    }
    ~FRunningEngine()
    {
        // The loop exits while its own command line and content root are still in place; the
        // garbage is collected last, once the loop has let go of its objects.
        m_loop.Exit();
        FCommandLine::Set(*m_savedCommandLine);
        FAssetPaths::SetContentRootForTests("");
        CollectGarbage();
    }
    FTempDirectory m_dir;
    FString m_savedCommandLine;
    FEngineLoop m_loop;
};
}

TEST(ExecCmdsTest, StartUpCommandsRunOnceInOrderOnTheActorsAndComponentsTheyName)
{
    // The quotes keep the spaces inside the one switch value, and the commas split it into three
    // commands. The last names a function no test object has, and must not disturb the others.
    FRunningEngine running("/Game/Maps/Loop?Game=/Script/Engine.GameMode -NoLogFile -ExecCmds=\"ke * Poke 1, ke Second Poke 10, ke * NoSuchFunction\"");
    ASSERT_EQ(running.m_loop.Init(), 0);
    UWorld* world = Cast<UGameEngine>(GEngine)->GetGameWorld();
    ASSERT_NE(world, nullptr);
    // The object name given here is what a "ke" target is compared with.
    FActorSpawnParameters firstParams;
    firstParams.Name = FName("First");
    AExecCmdsTestActor* first = world->SpawnActor<AExecCmdsTestActor>(firstParams);
    FActorSpawnParameters secondParams;
    secondParams.Name = FName("Second");
    AExecCmdsTestActor* second = world->SpawnActor<AExecCmdsTestActor>(secondParams);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The actors are spawned after Init, so the commands must wait for a tick to find them. Three
    // ticks also catch a repeat: run on each one, the first command alone would bring First to 3.
    for (int32 i = 0; i < 3; ++i) running.m_loop.Tick(1.0f / 30.0f);
    // "*" reaches every actor and component that has the function; a name only its own object
    EXPECT_EQ(first->m_poked, 1);
    EXPECT_EQ(first->m_component->m_poked, 1);
    // 1 from "*" and 10 from the command that names Second. Its component is called "Poker", so it
    // gets only the 1.
    EXPECT_EQ(second->m_poked, 11);
    EXPECT_EQ(second->m_component->m_poked, 1);
    // Asked again after the commands have run, it still answers true.
    EXPECT_TRUE(GEngine->RunExecCmdsWhenReady());
}

TEST(ExecCmdsTest, WithoutTheSwitchNothingRunsAndKeWithoutATargetOnlyExplainsItself)
{
    FRunningEngine running("/Game/Maps/Loop?Game=/Script/Engine.GameMode -NoLogFile");
    ASSERT_EQ(running.m_loop.Init(), 0);
    UWorld* world = Cast<UGameEngine>(GEngine)->GetGameWorld();
    AExecCmdsTestActor* actor = world->SpawnActor<AExecCmdsTestActor>();
    running.m_loop.Tick(1.0f / 30.0f);
    EXPECT_EQ(actor->m_poked, 0);
    // Collects what a command prints, without separators, which is enough for a search by
    // Contains.
    struct FRecord : FOutputDevice
    {
        void Serialize(const char* text, ELogVerbosity::Type, const char*) override { m_text += text; }
        FString m_text;
    } out;
    // True means the command was recognised, even though it called nothing.
    EXPECT_TRUE(GEngine->Exec(world, "ke", out));
    EXPECT_TRUE(out.m_text.Contains("usage: ke"));
    EXPECT_EQ(actor->m_poked, 0);
    // The upper case shows that the command name is matched whatever its case.
    EXPECT_TRUE(GEngine->Exec(world, "KE * Poke 4", out));
    EXPECT_EQ(actor->m_poked, 4);
}
