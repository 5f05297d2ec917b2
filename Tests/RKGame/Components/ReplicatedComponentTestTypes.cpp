/*
 * Builds the actors, listeners and worlds that tests of replicated components run on. A test actor
 * brings a component with three defined properties, and a listener bound to a client's copy of
 * that component logs what it raises. The fixture adds a streamed level to each world it fills,
 * and its lookups lead from a server actor to the matching copy on a client. Listeners can be made
 * only once that copy exists, are kept alive by hand during the test and are let go in TearDown,
 * before the network is taken down.
 */
#include "RKGame/Components/ReplicatedComponentTestTypes.h"

#include "Core/Stats/StatsRegistry.h"
#include "Engine/Level.h"
#include "Engine/WorldSettings.h"

IMPLEMENT_CLASS(ARepTestActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(URepTestListener, "/Script/RKGameTests", CLASS_None)

ARepTestActor::ARepTestActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
    bReplicates = true;
    m_repComponent = CreateDefaultSubobject<UQReplicatedActorComponent>("RepComponent");
    // The two arrays run in parallel, and the loop's count of 3 has to change along with them.
    const char* names[] = {"Health", "Label", "Quiet"};
    const bool notifies[] = {true, true, false};
    for (int32 i = 0; i < 3; ++i)
    {
        FQReplicatedPropertyDefinition definition;
        definition.m_propertyName = FName(names[i]);
        definition.m_hasRepNotify = notifies[i];
        m_repComponent->m_propertyDefinitions.Add(definition);
    }
}

void URepTestListener::Listen(UQReplicatedActorComponent* component)
{
    // Held weakly, so a listener does not keep a destroyed component alive. ClientListener also
    // finds an existing listener by this pointer.
    m_component = component;
    component->OnPropertyRepNotify.AddDynamic(this, &URepTestListener::OnPropertyRepNotify);
    component->OnReplicatedEvent.AddDynamic(this, &URepTestListener::OnReplicatedEvent);
}

void URepTestListener::OnPropertyRepNotify(FName propertyName)
{
    m_entries.Add("notify " + propertyName.ToString());
    if (UQReplicatedActorComponent* component = m_component.Get())
    {
        // Health is read whichever property was notified, which shows what a handler sees at that
        // moment. A bag without the value records -1.
        const FQReplicatedActorData bag = component->GetProperty(FName("Health"));
        const FQIntDataVar* var = bag.FindVar<FQIntDataVar>(FName("Value"));
        m_healthAtNotify.Add(var ? var->m_value : -1);
    }
}

void URepTestListener::OnReplicatedEvent(FName eventName, const FQReplicatedActorData& repData)
{
    m_entries.Add("event " + eventName.ToString());
    // Bags are added for events only, so an index here counts the events and does not match an
    // index into m_entries.
    m_eventData.Add(repData);
}

int32 URepTestListener::Count(const FString& entry) const
{
    int32 count = 0;
    for (const FString& e : m_entries) count += e.Equals(entry, ESearchCase::CaseSensitive) ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------------------------
// fixture

void FRepNetTest::SetUp()
{
    FGameFrameworkNetTest::SetUp();
    // The registry is shared by the whole process, so it is emptied before and after each test to
    // keep counts from leaking between tests.
    FStatsRegistry::Get().ResetAll();
    // the scheme's informational lines are at Log, which the tests read
    LogQReplicationManager.SetVerbosity(ELogVerbosity::Log);
}

void FRepNetTest::TearDown()
{
    // Rooted objects are never collected, so without this each test would leave its listeners
    // behind.
    for (URepTestListener* listener : m_listeners) listener->RemoveFromRoot();
    m_listeners.Reset();
    LogQReplicationManager.ResetVerbosity();
    FGameFrameworkNetTest::TearDown();
    FStatsRegistry::Get().ResetAll();
}

void FRepNetTest::PopulateWorld(UWorld* world, bool bServer)
{
    FGameFrameworkNetTest::PopulateWorld(world, bServer);
    // the server shows every level; the clients start without the streamed one
    m_subLevels.Add(world, AddSubLevel(world, bServer));
}

void FRepNetTest::SetClientLevelVisible(int32 client, bool bVisible)
{
    // The flag is only a wish that level streaming acts on in later ticks, hence the two frames
    // before returning.
    ClientWorld(client)->GetLevelStreamingForPackageName(FName(SubLevelName))->bShouldBeVisible = bVisible;
    TickFrames(2);
}

UQReplicatedComponentManager* FRepNetTest::ServerManager() const { return UQReplicatedComponentManager::GetInstance(ServerWorld()); }

UQPlayerReplicatedComponentManager* FRepNetTest::ServerPlayerManager(int32 client) const
{
    return UQReplicatedComponentManager::GetPlayerManager(ServerControllerOf(client));
}

UQPlayerReplicatedComponentManager* FRepNetTest::ClientPlayerManager(int32 client) const
{
    return UQReplicatedComponentManager::GetPlayerManager(ClientController(client));
}

ARepTestActor* FRepNetTest::SpawnRepActor(bool bInSubLevel, const FVector& location)
{
    return SpawnReplicated<ARepTestActor>(location, bInSubLevel ? ServerLevel() : nullptr);
}

UQReplicatedActorComponent* FRepNetTest::ClientComponent(int32 client, const ARepTestActor* actor) const
{
    ARepTestActor* copy = FindClientCopy(client, actor);
    return copy ? copy->m_repComponent : nullptr;
}

// Null until the actor has reached the client. What the component raised before the first call is
// not recorded, so ask for the listener before causing the change under test.
URepTestListener* FRepNetTest::ClientListener(int32 client, const ARepTestActor* actor)
{
    UQReplicatedActorComponent* component = ClientComponent(client, actor);
    if (!component) return nullptr;
    for (URepTestListener* listener : m_listeners)
    {
        if (listener->m_component.Get() == component) return listener;
    }
    URepTestListener* listener = NewObject<URepTestListener>(GetTransientPackage());
    // The fixture is no UObject, so the garbage collector does not see its array, and the root set
    // has to hold the listener.
    listener->AddToRoot();
    listener->Listen(component);
    m_listeners.Add(listener);
    return listener;
}

FQReplicatedActorData FRepNetTest::IntBag(int32 value)
{
    // The name must stay the same as the one OnPropertyRepNotify looks up and ReadInt uses by
    // default.
    return UQReplicatedActorComponent::SetIntVar(FQReplicatedActorData(), FName("Value"), value);
}

int32 FRepNetTest::ReadInt(const FQReplicatedActorData& bag, const char* name)
{
    const FQIntDataVar* var = bag.FindVar<FQIntDataVar>(FName(name));
    return var ? var->m_value : -1;
}

int64 FRepNetTest::Stat(const char* name) { return FStatsRegistry::Get().GetIntValue(FString(name)); }
