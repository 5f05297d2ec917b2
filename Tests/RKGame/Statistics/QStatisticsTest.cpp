// The statistics record without a game: the database, the context directory and its limit, entries
// as the posting path builds them, the change delegates, the query clauses over entries with set
// creation times, and the retention bound.
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QDamageType.h"
#include "Statistics/QStatistics.h"
#include "Statistics/QStatisticsDatabase.h"
#include "Statistics/QStatisticsQuery.h"
#include "RKGame/Statistics/QStatisticsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

// Stand-ins for an enemy class and the blueprint class made from it.
class UQStatTestZombie : public UObject
{
    DECLARE_CLASS(UQStatTestZombie, UObject)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQStatTestZombie, "/Script/RKGameTests", CLASS_None)

class UQStatTestZombieBlueprint : public UQStatTestZombie
{
    DECLARE_CLASS(UQStatTestZombieBlueprint, UQStatTestZombie)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQStatTestZombieBlueprint, "/Script/RKGameTests", CLASS_None)

class UQStatTestDamageType : public UQDamageType
{
    DECLARE_CLASS(UQStatTestDamageType, UQDamageType)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQStatTestDamageType, "/Script/RKGameTests", CLASS_None)

namespace QStatisticsTestDetail
{
// The directory stores names, not pointers, so tests compare against the class's full path turned
// into an FName.
FName PathOf(const UClass* cls)
{
    return FName(*cls->GetPathName());
}

// An entry as the posting path adds it, without a player controller to tell.
void AddKill(const UObject* player, const UObject* killed, const FVector& location = FVector::ZeroVector, const UObject* damageType = nullptr,
             const UObject* causer = nullptr, int16 amount = 1)
{
    // The fixed 4 comes back as m_ctxValue and as the "(4)" in a kill's description. Player,
    // killed, damage type and causer become context positions 0, 1, 2 and 3, which is what the
    // context clauses index.
    UQStatistics::Add(nullptr, EQStatisticsEventType::PlayerKill, amount, 4, location, player, killed, damageType, causer, nullptr);
}

// Copies the raw ids in position order, so that one array comparison checks the values, their
// places and how many trailing items were dropped.
TArray<uint16> Ids(const FQStatisticsEntry& entry)
{
    TArray<uint16> ids;
    for (int32 i = 0; i < entry.m_contextItems.Num(); ++i) ids.Add(entry.m_contextItems[i].m_idx);
    return ids;
}

// The type must have been posted already, since the collection pointer is used without a null
// check. The reference points into the entry array, so read it before the next entry of that type
// is added.
const FQStatisticsEntry& Newest(UQStatistics* statistics, EQStatisticsEventType type)
{
    return statistics->GetCurrentDatabase()->FindCollection(type)->m_entries.Last();
}
}  // namespace QStatisticsTestDetail

using namespace QStatisticsTestDetail;

TEST(QStatisticsDatabaseTest, CollectionsComeInTheOrderOfFirstUseAndTheLastEntryTimeTellsWhatIsRecent)
{
    FScopedStatistics statistics;
    UQStatisticsDatabase* database = statistics->GetCurrentDatabase();
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(statistics->GetCurrentDatabase(), database) << "one database for the process";
    EXPECT_EQ(statistics->GetDatabases().Num(), 1);
    EXPECT_EQ(database->GetLastEntryTime(), 0);
    EXPECT_EQ(database->FindCollection(EQStatisticsEventType::PlayerKill), nullptr);

    // One entry object is added three times with only its time changed: 500 and 700 go to
    // ZombiesBeheaded, 700 to PlayerKill. That makes two collections holding three entries, with
    // 700 as the last entry time.
    FQStatisticsEntry entry;
    entry.m_timeCreated = 500;
    database->AddEntry(EQStatisticsEventType::ZombiesBeheaded, entry);
    entry.m_timeCreated = 700;
    database->AddEntry(EQStatisticsEventType::PlayerKill, entry);
    database->AddEntry(EQStatisticsEventType::ZombiesBeheaded, entry);
    ASSERT_EQ(database->m_statEntries.Num(), 2);
    EXPECT_EQ(database->m_statEntries[0].m_event, EQStatisticsEventType::ZombiesBeheaded);
    EXPECT_EQ(database->m_statEntries[0].m_entries.Num(), 2);
    EXPECT_EQ(database->m_statEntries[1].m_event, EQStatisticsEventType::PlayerKill);
    // Comparing addresses shows that the existing collection is handed back; a second one for the
    // same type would have another address.
    EXPECT_EQ(&database->FindOrAddCollection(EQStatisticsEventType::PlayerKill), &database->m_statEntries[1]);
    EXPECT_EQ(database->GetLastEntryTime(), 700);
    EXPECT_EQ(database->NumEntries(), 3);

    // The comparison includes the boundary: with the last entry at 700, asking about 699 or 700
    // says yes and 701 says no.
    EXPECT_TRUE(database->CheckModifiedSince(699));
    EXPECT_TRUE(database->CheckModifiedSince(700)) << "equal to the last entry";
    EXPECT_FALSE(database->CheckModifiedSince(701)) << "later than the last entry";
}

TEST(QStatisticsContextTest, InstancesShareTheirClassesIdAndAClassAndItsBlueprintClassDoNot)
{
    FScopedStatistics statistics;
    UQStatTestZombie* first = NewObject<UQStatTestZombie>(GetTransientPackage());
    UQStatTestZombie* second = NewObject<UQStatTestZombie>(GetTransientPackage());
    UQStatTestZombieBlueprint* blueprinted = NewObject<UQStatTestZombieBlueprint>(GetTransientPackage());

    // An instance is filed under its class path, so the two zombies and the class object all lead
    // to the same id.
    const uint16 zombie = statistics->CreateContextIndex(first);
    EXPECT_EQ(statistics->CreateContextIndex(second), zombie);
    EXPECT_EQ(statistics->CreateContextIndex(UQStatTestZombie::StaticClass()), zombie) << "the class itself by its own path";
    const uint16 blueprint = statistics->CreateContextIndex(blueprinted);
    EXPECT_NE(blueprint, zombie);
    EXPECT_EQ(statistics->GetContextName(zombie), PathOf(UQStatTestZombie::StaticClass()));
    EXPECT_EQ(statistics->GetContextName(blueprint), PathOf(UQStatTestZombieBlueprint::StaticClass()));
    // Four calls were made but only two distinct paths went in, so the directory holds two names.
    EXPECT_EQ(statistics->NumContextItems(), 2);
    // a damage type goes in as its default object, so as its class
    EXPECT_EQ(statistics->CreateContextIndex(UQStatTestDamageType::StaticClass()->GetDefaultObject()),
              statistics->CreateContextIndex(UQStatTestDamageType::StaticClass()));
    // The cast picks the overload that takes an object, as CreateContextIndex also accepts a name.
    // A null object yields the none id and adds nothing.
    EXPECT_EQ(statistics->CreateContextIndex(static_cast<const UObject*>(nullptr)), FQStatisticsContextItem::None);

    // ids turn back into the loaded object of their name; a class gone from memory resolves to none
    EXPECT_EQ(QGetContextObjectById(zombie), UQStatTestZombie::StaticClass());
    // An id can be made from a bare name with nothing loaded behind it. The id and the name stay
    // usable, and only the step from id to object gives null.
    const uint16 gone = statistics->CreateContextIndex(FName("/Game/Gone/BP_GoneZombie.BP_GoneZombie_C"));
    EXPECT_NE(gone, FQStatisticsContextItem::None);
    EXPECT_EQ(QGetContextObjectById(gone), nullptr);
    EXPECT_EQ(statistics->GetContextName(gone), FName("/Game/Gone/BP_GoneZombie.BP_GoneZombie_C"));
    EXPECT_EQ(QGetContextObjectById(FQStatisticsContextItem::None), nullptr);
    // Ids are handed out from 0 without gaps, so the number of items is the first id not yet in
    // use.
    EXPECT_EQ(statistics->GetContextObjectByIndex(static_cast<uint16>(statistics->NumContextItems())), nullptr);
    // no player was ever given
    EXPECT_EQ(statistics->FindContextEntry(zombie), nullptr);
    // The id is valid but belongs to a class that was not recorded as a player, so neither the
    // context entry nor a controller can be found for it.
    EXPECT_EQ(QGetPlayerControllerById(zombie, nullptr), nullptr);
}

TEST(QStatisticsContextTest, TheContextItemFormsFindCreateOrLeaveNone)
{
    FScopedStatistics statistics;
    UQStatTestZombie* zombie = NewObject<UQStatTestZombie>(GetTransientPackage());
    const FName path = PathOf(UQStatTestZombie::StaticClass());
    struct FCase
    {
        const char* m_name;
        // Building the item is put off until the loop calls this, so every lookup runs against a
        // directory that is still empty. The lambdas hold path and zombie by reference and must
        // not outlive them.
        std::function<FQStatisticsContextItem()> m_make;
        bool m_valid;
    };
    // The forms differ in their flags. For an object, the second argument says whether to add it;
    // for a name, the second says whether to add it and the third whether it is a player's name.
    const FCase beforeAdding[] = {
        {"a name not in the directory", [&] { return FQStatisticsContextItem(path, false, false); }, false},
        {"an object not added", [&] { return FQStatisticsContextItem(zombie, false); }, false},
        {"no object", [&] { return FQStatisticsContextItem(static_cast<const UObject*>(nullptr), true); }, false},
        {"the none name", [&] { return FQStatisticsContextItem(NAME_None, true, false); }, false},
        {"a player name never posted", [&] { return FQStatisticsContextItem(FName("00AB0"), false, true); }, false},
    };
    for (const FCase& c : beforeAdding) EXPECT_EQ(c.m_make().IsValid(), c.m_valid) << c.m_name;
    EXPECT_EQ(statistics->NumContextItems(), 0) << "nothing was created by a lookup";

    // Adding files the instance under its class path, whereas a lookup without adding uses the
    // object's own path. That is why the same zombie pointer is found here but not in the lookup
    // further down.
    const FQStatisticsContextItem added(zombie, true);
    ASSERT_TRUE(added.IsValid());
    EXPECT_EQ(FQStatisticsContextItem(path, false, false), added);
    EXPECT_EQ(FQStatisticsContextItem(FName(*path.ToString().ToUpper()), false, false), added) << "names compare without regard to case";
    EXPECT_EQ(FQStatisticsContextItem(UQStatTestZombie::StaticClass(), false), added) << "a class is searched by its own path";
    EXPECT_FALSE(FQStatisticsContextItem(zombie, false).IsValid()) << "an instance is searched by its own path, which was never added";
    EXPECT_FALSE(FQStatisticsContextItem(path, false, true).IsValid()) << "a class name is no player";
    const FQStatisticsContextItem created(FName("SomeName"), true, false);
    // The zombie class took id 0, so the first new name after it gets 1. The failed lookups in
    // between used up no ids.
    EXPECT_EQ(created.m_idx, 1);
    EXPECT_EQ(FQStatisticsContextItem(FName("SomeName"), true, false), created);
}

TEST(QStatisticsContextTest, AFullDirectoryGivesNoneWithOneWarningAMinuteAndKeepsItsIds)
{
    FScopedStatistics statistics;
    // Ids are 16 bits wide and 0xFFFF (65535) means none, so the usable ids are 0 to 65534. The
    // loop takes all 65535 of them, and the last, "Name65534", gets 65534.
    for (int32 i = 0; i < UQStatistics::MaxContextItems; ++i)
        ASSERT_EQ(statistics->CreateContextIndex(FName(*FString::Printf("Name%d", i))), i);
    EXPECT_EQ(statistics->NumContextItems(), 65535);
    EXPECT_EQ(statistics->CreateContextIndex(FName("Name65534")), 65534) << "names already there keep their ids";

    FLogCapture log;
    const FString warning = "UQStatistics::CreateContextIndex. The context directory is full (65535 names)";
    EXPECT_EQ(statistics->CreateContextIndex(FName("OneTooMany")), FQStatisticsContextItem::None);
    EXPECT_EQ(statistics->CreateContextIndex(UQStatTestZombie::StaticClass()), FQStatisticsContextItem::None) << "the object path never wraps";
    // The new zombie's class cannot get an id any more, so position 0 holds 0xFFFF. It stays in
    // the entry as the player's place, while the three null contexts after it are left off.
    UQStatistics::Add(nullptr, EQStatisticsEventType::PlayerKill, 1, 4, FVector::ZeroVector, NewObject<UQStatTestZombie>(GetTransientPackage()), nullptr, nullptr,
                      nullptr, nullptr);
    EXPECT_EQ(Ids(Newest(statistics.Get(), EQStatisticsEventType::PlayerKill)), TArray<uint16>{0xFFFF}) << "the entry is still recorded";
    // Three requests have failed by now without the clock moving, and they share one warning.
    EXPECT_EQ(log.Count(warning, "LogQStatistics", ELogVerbosity::Warning), 1);
    // At 59 seconds after the warning another failure stays silent. One more second makes exactly
    // 60, and the next failure is logged again.
    statistics.Advance(59.0);
    statistics->CreateContextIndex(FName("OneTooMany"));
    EXPECT_EQ(log.Count(warning, "LogQStatistics", ELogVerbosity::Warning), 1);
    statistics.Advance(1.0);
    statistics->CreateContextIndex(FName("OneTooMany"));
    EXPECT_EQ(log.Count(warning, "LogQStatistics", ELogVerbosity::Warning), 2);
    EXPECT_EQ(statistics->NumContextItems(), 65535);
}

TEST(QStatisticsPostingTest, AnEntryKeepsItsContextsByPositionAndDropsOnlyTrailingOnes)
{
    FScopedStatistics statistics;
    // A class object serves as the player, because an entry only records the id of its path and no
    // controller is involved.
    const UObject* player = UQStatTestZombieBlueprint::StaticClass();
    const UObject* killed = NewObject<UQStatTestZombie>(GetTransientPackage());
    const UObject* damageType = UQStatTestDamageType::StaticClass()->GetDefaultObject();
    const UObject* causer = UQDamageType::StaticClass();
    // The ids are created before any post, in the order of the positions. Posting must then find
    // these same ids again, or the comparisons below fail.
    const uint16 p = statistics->CreateContextIndex(player);
    const uint16 k = statistics->CreateContextIndex(killed);
    const uint16 d = statistics->CreateContextIndex(damageType);
    const uint16 c = statistics->CreateContextIndex(causer);
    struct FCase
    {
        const char* m_name;
        const UObject* m_damageType;
        const UObject* m_causer;
        TArray<uint16> m_ids;
    };
    // Position carries the meaning, so a gap in the middle has to be filled. With a causer but no
    // damage type, 0xFFFF holds position 2 and the causer stays at 3; without it the causer's id
    // would be read as a damage type. Missing contexts at the end are cut, which leaves two items
    // in the second case and three in the last.
    const FCase cases[] = {
        {"all four", damageType, causer, {p, k, d, c}},
        {"no causer and no damage type: two items", nullptr, nullptr, {p, k}},
        {"a causer without a damage type", nullptr, causer, {p, k, 0xFFFF, c}},
        {"a damage type without a causer", damageType, nullptr, {p, k, d}},
    };
    for (const FCase& testCase : cases)
    {
        // Moving the clock before each post gives every entry its own time, so a time left over
        // from the previous case would be noticed.
        statistics.Advance(1.0);
        AddKill(player, killed, FVector(1.0f, 2.0f, 3.0f), testCase.m_damageType, testCase.m_causer, 57);
        const FQStatisticsEntry& entry = Newest(statistics.Get(), EQStatisticsEventType::PlayerKill);
        EXPECT_EQ(Ids(entry), testCase.m_ids) << testCase.m_name;
        EXPECT_EQ(entry.m_timeCreated, statistics.m_now) << testCase.m_name;
        EXPECT_EQ(entry.m_location, FVector(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(entry.m_amount, 57);
        EXPECT_EQ(entry.m_ctxValue, 4);
        EXPECT_EQ(statistics->GetCurrentDatabase()->GetLastEntryTime(), statistics.m_now);
    }
    // a post without a player records nothing
    EXPECT_FALSE(UQStatistics::PostPlayerKillEvent(nullptr, nullptr, nullptr, nullptr, 1));
    UQStatistics::PostPlayerPickupItemEvent(nullptr, 3, nullptr);
    UQStatistics::PostZombieBeheadedEvent(nullptr);
    // The four entries come from the four cases above; the three posts with a null player added
    // none.
    EXPECT_EQ(statistics->GetCurrentDatabase()->NumEntries(), 4);
}

TEST(QStatisticsPostingTest, DamageIsTruncatedTowardsZeroThenCutToSixteenBits)
{
    // Values outside the 16-bit range wrap and are not clamped. 40000 becomes 40000 - 65536 =
    // -25536, and 65548.5 is first truncated to 65548 and then gives 65548 - 65536 = 12. Dropping
    // the fraction goes towards zero on both sides, so -57.9 gives -57 and not -58. Not-a-number
    // gives 0.
    const struct
    {
        float m_damage;
        int16 m_amount;
    } cases[] = {{57.9f, 57}, {0.99f, 0}, {-57.9f, -57}, {32767.5f, 32767}, {40000.0f, -25536}, {65536.0f + 12.5f, 12}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_EQ(UQStatistics::ToAmount(c.m_damage), c.m_amount) << c.m_damage;
}

TEST(QStatisticsPostingTest, AChangeDelegateFiresAfterItsEntryIsStoredAndOnlyForItsType)
{
    FScopedStatistics statistics;
    TArray<int32> seen;
    TArray<EQStatisticsEventType> types;
    // The listener runs a query from inside the callback. The entry must be stored before the
    // delegate fires, or the first call would count 0 kills where 1 is expected.
    const auto listener = [&](UQStatistics* from, EQStatisticsEventType type, AQPlayerController*) {
        EXPECT_EQ(from, statistics.Get());
        types.Add(type);
        QStatisticsQuery query;
        query.m_eventType = EQStatisticsEventType::PlayerKill;
        seen.Add(UQStatistics::Execute(query));
    };
    FQOnStatisticsChanged& kills = UQStatistics::GetChangeDelegate(EQStatisticsEventType::PlayerKill);
    const FDelegateHandle handle = kills.AddLambda(listener);
    AddKill(UQStatTestZombie::StaticClass(), nullptr);
    // This post goes to another type's delegate. Had it reached the listener as well, the counts
    // seen would be 1, 1, 2.
    UQStatistics::Add(nullptr, EQStatisticsEventType::ZombiesBeheaded, 1, 4, FVector::ZeroVector, UQStatTestZombie::StaticClass(), nullptr, nullptr, nullptr, nullptr);
    AddKill(UQStatTestZombie::StaticClass(), nullptr);
    // The lambda refers to this test's local arrays, so it has to be taken off the delegate before
    // they go out of scope.
    kills.Remove(handle);
    EXPECT_EQ(seen, (TArray<int32>{1, 2})) << "the listener sees the new entry";
    EXPECT_EQ(types, (TArray<EQStatisticsEventType>{EQStatisticsEventType::PlayerKill, EQStatisticsEventType::PlayerKill}));
    EXPECT_NE(&UQStatistics::GetChangeDelegate(EQStatisticsEventType::PlayerDeath), &kills);
}

// Three kills a second apart: A at the origin, A at (100, 0, 0) of the blueprint class, B at (0, 100, 0).
class QStatisticsQueryTest : public ::testing::Test
{
protected:
    // The clock moves before each kill, so the kills lie at seconds 1, 2 and 3 and m_start itself
    // is earlier than all of them. The expected counts in the tests below depend on these times,
    // places and classes.
    void SetUp() override
    {
        m_a = UQStatTestZombie::StaticClass();
        m_b = UQStatTestZombieBlueprint::StaticClass();
        m_zombie = NewObject<UQStatTestZombie>(GetTransientPackage());
        m_blueprinted = NewObject<UQStatTestZombieBlueprint>(GetTransientPackage());
        m_start = m_statistics.m_now;
        m_statistics.Advance(1.0);
        AddKill(m_a, m_zombie, FVector(0.0f, 0.0f, 0.0f));
        m_statistics.Advance(1.0);
        AddKill(m_a, m_blueprinted, FVector(100.0f, 0.0f, 0.0f));
        m_statistics.Advance(1.0);
        AddKill(m_b, m_zombie, FVector(0.0f, 100.0f, 0.0f));
    }
    // Turns a second counted from the start of the fixture into absolute ticks, the unit of an
    // entry's creation time. At(2) is the moment of the second kill.
    int64 At(int32 seconds) const { return m_start + seconds * UQStatistics::TicksPerSecond; }
    // Gives the id the kills already use for this object's class. An object not seen before would
    // be added to the directory by this call.
    uint16 Id(const UObject* object) const { return m_statistics->CreateContextIndex(object); }

    // As a member it is set up before SetUp runs and lasts past the test body, so both use the
    // same statistics object and clock.
    FScopedStatistics m_statistics;
    const UObject* m_a = nullptr;
    const UObject* m_b = nullptr;
    UObject* m_zombie = nullptr;
    UObject* m_blueprinted = nullptr;
    int64 m_start = 0;
};

TEST_F(QStatisticsQueryTest, TheClausesCountWhatTheyMatchNewestFirst)
{
    // A context clause takes a position and a list of accepted ids. Player A made kills 1 and 2,
    // while the plain zombie class was killed in 1 and 3.
    const QStatisticsQueryWhereContext byA(0, {Id(m_a)});
    const QStatisticsQueryWhereContext zombies(1, {Id(m_zombie)});
    const QStatisticsQueryWhereContext noneId(1, {0xFFFF});
    const QStatisticsQueryWhereContext emptyList(1, {});
    const QStatisticsQueryWhereContext pastTheItems(4, {Id(m_zombie)});
    const QStatisticsQueryWhereLocation exactly(FVector(100.0f, 0.0f, 0.0f), 0.0f);
    const QStatisticsQueryWhereLocation between(FVector(50.0f, 0.0f, 0.0f), 0.0f);
    // From (50, 0, 0) both the origin and (100, 0, 0) are exactly 50 away and count, since the
    // radius is inclusive. The third kill, at (0, 100, 0), is about 112 away.
    const QStatisticsQueryWhereLocation rim(FVector(50.0f, 0.0f, 0.0f), 50.0f);
    const QStatisticsQueryWhereTime afterSecond(QStatisticsQueryWhereTime::After, At(2));
    const QStatisticsQueryWhereTime afterStart(QStatisticsQueryWhereTime::After, At(0));
    const QStatisticsQueryWhereTime beforeSecond(QStatisticsQueryWhereTime::Before, At(2));
    const QStatisticsQueryWhereTime atSecond(QStatisticsQueryWhereTime::At, At(2));
    // Logic clauses keep pointers to their children, so the children are named locals that live as
    // long as the queries do. Kills 1 and 2 satisfy both sides here.
    const QStatisticsQueryWhereLogic aNearOrigin(QStatisticsQueryWhereLogic::And, &byA, &rim);
    // Entries are walked from the newest, and a time clause that meets an entry too old ends the
    // walk. Kill 3 matches by time; at kill 2 the left side is asked first and stops the search,
    // so A's two kills are not counted and the result is 1.
    const QStatisticsQueryWhereLogic recentOrA(QStatisticsQueryWhereLogic::Or, &afterSecond, &byA);
    // With the sides swapped, kill 3 fails on the player and passes on time, and kills 2 and 1
    // already match on the player. The time clause is not reached for those two, so nothing stops
    // the walk and the count is 3.
    const QStatisticsQueryWhereLogic aOrRecent(QStatisticsQueryWhereLogic::Or, &byA, &afterSecond);
    const QStatisticsQueryWhereLogic missingChild(QStatisticsQueryWhereLogic::And, &byA, nullptr);
    struct FCase
    {
        const char* m_name;
        const QStatisticsQueryWhere* m_where;
        EQStatisticsEventType m_type;
        int32 m_max;
        int32 m_count;
    };
    const EQStatisticsEventType kill = EQStatisticsEventType::PlayerKill;
    // A maximum of -1 means no limit, whereas 0 is a real limit that returns nothing.
    const FCase cases[] = {
        {"no root counts all", nullptr, kill, -1, 3},
        {"MAX matches nothing", nullptr, EQStatisticsEventType::MAX, -1, 0},
        {"a type never posted", nullptr, EQStatisticsEventType::PlayerDeath, -1, 0},
        {"maximum 0", nullptr, kill, 0, 0},
        {"maximum 1", nullptr, kill, 1, 1},
        {"by the player at position 0", &byA, kill, -1, 2},
        {"by the killed class at position 1", &zombies, kill, -1, 2},
        {"an id of none never matches", &noneId, kill, -1, 0},
        {"an empty list never matches", &emptyList, kill, -1, 0},
        {"a position past the items", &pastTheItems, kill, -1, 0},
        {"radius 0 at an entry", &exactly, kill, -1, 1},
        {"radius 0 between entries", &between, kill, -1, 0},
        {"the rim counts", &rim, kill, -1, 2},
        {"after t equal to an entry: it stops there", &afterSecond, kill, -1, 1},
        {"after the start", &afterStart, kill, -1, 3},
        {"before t", &beforeSecond, kill, -1, 1},
        {"at t", &atSecond, kill, -1, 1},
        {"AND", &aNearOrigin, kill, -1, 2},
        {"OR of a time clause: an old entry stops the database though the other side matches", &recentOrA, kill, -1, 1},
        {"OR with the time clause second: the first side matches on", &aOrRecent, kill, -1, 3},
        {"a logic clause with a missing child skips", &missingChild, kill, -1, 0},
    };
    for (const FCase& c : cases)
    {
        // Each case runs through both forms of Execute, the one that only counts and the one that
        // fills an array, so the two cannot drift apart.
        QStatisticsQuery query;
        query.m_where = c.m_where;
        query.m_eventType = c.m_type;
        query.m_maxResults = c.m_max;
        EXPECT_EQ(UQStatistics::Execute(query), c.m_count) << c.m_name;
        TArray<QStatisticsResult> results;
        EXPECT_EQ(UQStatistics::Execute(query, results), c.m_count) << c.m_name;
        EXPECT_EQ(results.Num(), c.m_count) << c.m_name;
    }

    // maximum 1 gives the newest
    QStatisticsQuery newest;
    // With room for one result, the search must begin at the end of the collection to return the
    // kill from second 3.
    newest.m_eventType = kill;
    newest.m_maxResults = 1;
    TArray<QStatisticsKillResult> results;
    ASSERT_EQ(UQStatistics::Execute(newest, results), 1);
    EXPECT_EQ(results[0].GetEntry()->m_timeCreated, At(3));
}

TEST_F(QStatisticsQueryTest, BoundariesAreTheLatestOfAnAndAndTheEarliestOfAnOr)
{
    // A boundary is the earliest time at which a match is still possible. An AND of seconds 2 and
    // 5 can only match from 5 on, while an OR may match from 2. A "before" clause has no such
    // lower limit and gives 0.
    const QStatisticsQueryWhereTime after(QStatisticsQueryWhereTime::After, At(2));
    const QStatisticsQueryWhereTime at(QStatisticsQueryWhereTime::At, At(5));
    const QStatisticsQueryWhereTime before(QStatisticsQueryWhereTime::Before, At(9));
    const QStatisticsQueryWhereContext context(0, {Id(m_a)});
    const QStatisticsQueryWhereLogic both(QStatisticsQueryWhereLogic::And, &after, &at);
    const QStatisticsQueryWhereLogic either(QStatisticsQueryWhereLogic::Or, &after, &at);
    // The context side can match an entry of any age, so the OR as a whole must give 0. Reporting
    // second 2 here could make a query pass over older entries that match.
    const QStatisticsQueryWhereLogic withContext(QStatisticsQueryWhereLogic::Or, &after, &context);
    const struct
    {
        const char* m_name;
        const QStatisticsQueryWhere* m_where;
        int64 m_boundary;
    } cases[] = {
        {"after", &after, At(2)}, {"at", &at, At(5)}, {"before", &before, 0}, {"context", &context, 123},
        {"AND", &both, At(5)}, {"OR", &either, At(2)}, {"OR with a clause without time", &withContext, 0},
    };
    for (const auto& c : cases)
    {
        // The starting value is one that no time clause would give, so it shows whether a clause
        // writes at all. A context clause alone leaves it as it was.
        int64 boundary = 123;
        c.m_where->GetBoundaries(boundary);
        EXPECT_EQ(boundary, c.m_boundary) << c.m_name;
    }
    // a boundary later than the database's last entry passes over it without a look
    const QStatisticsQueryWhereTime future(QStatisticsQueryWhereTime::After, At(10));
    QStatisticsQuery query;
    query.m_where = &future;
    query.m_eventType = EQStatisticsEventType::PlayerKill;
    EXPECT_EQ(UQStatistics::Execute(query), 0);
}

TEST_F(QStatisticsQueryTest, CombineAndJoinsThePresentClausesInOrder)
{
    const QStatisticsQueryWhereContext byA(0, {Id(m_a)});
    const QStatisticsQueryWhereContext zombies(1, {Id(m_zombie)});
    const QStatisticsQueryWhereLocation origin(FVector::ZeroVector, 1.0f);
    // The logic clauses point at one another, so their addresses must hold while more are
    // appended. A deque guarantees that for additions at its ends; a vector could move them. The
    // storage also has to outlive the query.
    std::deque<QStatisticsQueryWhereLogic> storage;
    const QStatisticsQueryWhere* none[] = {nullptr, nullptr};
    EXPECT_EQ(QStatisticsQuery::CombineAnd(none, 2, storage), nullptr);
    // A single present clause is returned as it is, with no logic clause around it, which is why
    // the storage is still empty afterwards.
    const QStatisticsQueryWhere* one[] = {nullptr, &byA, nullptr};
    EXPECT_EQ(QStatisticsQuery::CombineAnd(one, 3, storage), &byA);
    EXPECT_TRUE(storage.empty());
    // Nulls are skipped and the rest nests to the right: byA AND (zombies AND origin). Three
    // clauses need two joining ones, hence the storage size of 2.
    const QStatisticsQueryWhere* three[] = {&byA, nullptr, &zombies, &origin};
    const QStatisticsQueryWhere* combined = QStatisticsQuery::CombineAnd(three, 4, storage);
    ASSERT_EQ(storage.size(), 2u);
    // The casts hold because more than one clause was combined, so the root and its right side are
    // both logic clauses.
    const QStatisticsQueryWhereLogic* root = static_cast<const QStatisticsQueryWhereLogic*>(combined);
    EXPECT_EQ(root->m_left, &byA);
    const QStatisticsQueryWhereLogic* right = static_cast<const QStatisticsQueryWhereLogic*>(root->m_right);
    EXPECT_EQ(right->m_left, &zombies);
    EXPECT_EQ(right->m_right, &origin);
    QStatisticsQuery query;
    query.m_where = combined;
    query.m_eventType = EQStatisticsEventType::PlayerKill;
    // A's kills are 1 and 2, plain zombies died in 1 and 3, and only kill 1 lies within 1 unit of
    // the origin.
    EXPECT_EQ(UQStatistics::Execute(query), 1) << "A's zombie at the origin";
}

TEST_F(QStatisticsQueryTest, AKillDescriptionNamesWhatItCanResolve)
{
    // The clock is not moved, so this fourth kill has the same time as the third. Their order in
    // the results comes from the order in which they were added.
    AddKill(m_a, m_zombie, FVector::ZeroVector, UQStatTestDamageType::StaticClass()->GetDefaultObject(), UQDamageType::StaticClass(), 42);
    QStatisticsQuery query;
    query.m_eventType = EQStatisticsEventType::PlayerKill;
    query.m_maxResults = 2;
    TArray<QStatisticsKillResult> results;
    ASSERT_EQ(UQStatistics::Execute(query, results), 2);
    FString text;
    results[0].ToString(text);
    // The player reads None because no controller was given, while the other names come from
    // loaded classes. The number in brackets is the context value, not an id.
    EXPECT_EQ(text, "Kill: None (4)    Killed=QStatTestZombie   Causer=QDamageType   Type=QStatTestDamageType   Damage= 42   Time=" +
                        FDateTime(m_statistics.m_now).ToString());
    results[1].ToString(text);
    EXPECT_EQ(text, "Kill: None (4)    Killed=QStatTestZombie   Causer=None   Type=None   Damage= 1   Time=" + FDateTime(At(3)).ToString());
    // A result without an entry still writes the whole line, using None for the names, 0 for the
    // context value, -1 for the damage and nothing for the time.
    QStatisticsKillResult empty;
    empty.ToString(text);
    EXPECT_EQ(text, "Kill: None (0)    Killed=None   Causer=None   Type=None   Damage= -1   Time=");
    // The text is filled beforehand to show that the base result leaves the string alone and does
    // not even clear it.
    QStatisticsResult plain(results[0].GetEntry());
    text = "kept";
    plain.ToString(text);
    EXPECT_EQ(text, "kept") << "a plain result writes nothing";
}

TEST(QStatisticsRetentionTest, EntriesOlderThanTheirTypesAgeAreDroppedWithALogLineAMinute)
{
    FScopedStatistics statistics;
    // The pair is a maximum age in seconds and a maximum count, and 0 switches a bound off. Only
    // age limits the damage entries here.
    statistics->SetRetention(EQStatisticsEventType::PlayerTakeDamage, {30.0, 0});
    FLogCapture log;
    // The lambda returns the array by value, so each call gives a fresh copy of the current
    // entries and nothing refers to storage that a later trim may change.
    const auto entries = [&] { return statistics->GetCurrentDatabase()->FindCollection(EQStatisticsEventType::PlayerTakeDamage)->m_entries; };
    int32 most = 0;
    for (int32 second = 0; second < 600; ++second)
    {
        statistics.Advance(1.0);
        UQStatistics::Add(nullptr, EQStatisticsEventType::PlayerTakeDamage, 5, 4, FVector::ZeroVector, UQStatTestZombie::StaticClass(), nullptr, nullptr, nullptr,
                          nullptr);
        most = FMath::Max(most, entries().Num());
        // what a 30 s query asks for is always there
        ASSERT_GE(entries().Num(), FMath::Min(second + 1, 30)) << second;
        // Trimming waits until entries are an eighth past their age, so the oldest may reach 30 +
        // 3.75 seconds, plus one second for the step between posts: 34.75 in all.
        ASSERT_LE(statistics.m_now - entries()[0].m_timeCreated, static_cast<int64>((30.0 + 30.0 / 8 + 1.0) * UQStatistics::TicksPerSecond)) << second;
    }
    // With one entry a second and none older than 34.75 seconds, the ages run from 0 to 34 at
    // most, which is 35 entries.
    EXPECT_LE(most, 35) << "the bound, trimmed in batches of an eighth";
    const TArray<FString> lines = log.Texts("LogQStatistics");
    ASSERT_FALSE(lines.IsEmpty());
    EXPECT_TRUE(lines[0].Contains("UQStatistics::Add. Dropped ")) << *lines[0];
    EXPECT_TRUE(lines[0].Contains(" old PlayerTakeDamage entries;")) << *lines[0];
    // The loop covers 600 seconds. One line at the first drop and one for each further minute can
    // give at most 1 + 10 = 11.
    EXPECT_LE(lines.Num(), 11) << "at most one line a minute";
    // other types keep theirs
    AddKill(UQStatTestZombie::StaticClass(), nullptr);
    // An hour goes by between two kills, far beyond the 30 seconds set for damage, and the first
    // kill must still be there.
    statistics.Advance(3600.0);
    AddKill(UQStatTestZombie::StaticClass(), nullptr);
    EXPECT_EQ(statistics->GetCurrentDatabase()->FindCollection(EQStatisticsEventType::PlayerKill)->m_entries.Num(), 2) << "kills are kept for hours";
}

TEST(QStatisticsRetentionTest, ACountBoundKeepsTheNewestEntries)
{
    FScopedStatistics statistics;
    // An age of 0 leaves only the count to limit the collection. The batch is again an eighth, 80
    // / 8 = 10, so up to 90 entries may stand before a trim.
    statistics->SetRetention(EQStatisticsEventType::PlayerKill, {0.0, 80});
    for (int32 i = 0; i < 1000; ++i)
    {
        statistics.Advance(0.01);
        // The loop index is stored as the amount, so each entry carries its own serial number; 999
        // fits easily into 16 bits.
        AddKill(UQStatTestZombie::StaticClass(), nullptr, FVector::ZeroVector, nullptr, nullptr, static_cast<int16>(i));
        ASSERT_LE(statistics->GetCurrentDatabase()->NumEntries(), 80 + 10) << i;
    }
    const TArray<FQStatisticsEntry>& entries = statistics->GetCurrentDatabase()->FindCollection(EQStatisticsEventType::PlayerKill)->m_entries;
    EXPECT_GE(entries.Num(), 80);
    EXPECT_EQ(entries.Last().m_amount, 999);
    // The surviving amounts run without a gap up to 999. With 85 entries left, for instance, they
    // would be 915 to 999, and the oldest would hold 1000 - 85 = 915.
    EXPECT_EQ(entries[0].m_amount, 1000 - entries.Num()) << "the oldest went first";
}

TEST(QStatisticsRetentionTest, DefaultsKeepKillsLongAndDamageBriefly)
{
    FScopedStatistics statistics;
    // Loading explicitly makes the checks below read the configured bounds, whatever a new
    // statistics object starts with.
    statistics->LoadRetentionSettings();
    EXPECT_GE(statistics->GetRetention(EQStatisticsEventType::PlayerKill).m_maxAgeSeconds, 3600.0);
    EXPECT_LE(statistics->GetRetention(EQStatisticsEventType::PlayerTakeDamage).m_maxAgeSeconds, 60.0);
    EXPECT_LE(statistics->GetRetention(EQStatisticsEventType::PlayerDealDamage).m_maxAgeSeconds, 60.0);
    // Beheadings are looked up over a window of time, so they must be kept at least that long or
    // some would be gone before the window ends.
    EXPECT_GE(statistics->GetRetention(EQStatisticsEventType::ZombiesBeheaded).m_maxAgeSeconds, UQStatistics::BeheadingWindowSeconds);
    // Since 0 means no limit, a positive age and count for every type show that no collection may
    // grow without bound.
    for (int32 i = 0; i < static_cast<int32>(EQStatisticsEventType::MAX); ++i)
    {
        EXPECT_GT(statistics->GetRetention(static_cast<EQStatisticsEventType>(i)).m_maxEntries, 0) << i;
        EXPECT_GT(statistics->GetRetention(static_cast<EQStatisticsEventType>(i)).m_maxAgeSeconds, 0.0) << i;
    }
}
