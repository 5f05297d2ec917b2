// The nine telemetry events: each turns its records into one request and hands it to the library.
// Every request starts with int32 -1, the event id, int32 0, the library's session id and tick time
// and the title "MX2"; the event's values follow. Lists are cut to the format's limits, and a count
// says how many entries follow.
#include "AnalyticsGDS.h"

#include "GDSRequest.h"

namespace AnalyticsGDSEvents
{
constexpr const char* Title = "MX2";

// list limits of the request format
constexpr int32 MaxModdedWeapons = 8;  // the format has room for 20
// Each limit works twice: it cuts a list in AddPlayer and sizes that list's share of
// PlayerListValues. Raising MaxAmmo from 8 to 9, say, adds two values to the player block, and the
// asserted totals below must follow.
constexpr int32 MaxWeapons = 20;
constexpr int32 MaxAmmo = 8;
constexpr int32 MaxRecipes = 36;
constexpr int32 MaxCraftingMaterials = 8;
constexpr int32 MaxConsumables = 8;
constexpr int32 MaxActiveQuests = 64;
constexpr int32 MaxLearnedSkills = 64;

// values per block, and so the largest request of each event
constexpr int32 HeaderValues = 6;
// One map CRC, one time, three coordinates and nine rotation cells: 1 + 1 + 3 + 9 = 14, as
// AddPosition writes them.
constexpr int32 PositionValues = 14;
// The leading 8 is one count per list. The entries then add 24 + 40 + 16 + 36 + 16 + 16 + 64 + 64:
// three values for a modded weapon, two for an item with its count, one for a bare CRC. That makes
// 284.
constexpr int32 PlayerListValues = 8 + MaxModdedWeapons * 3 + MaxWeapons * 2 + MaxAmmo * 2 + MaxRecipes + MaxCraftingMaterials * 2 + MaxConsumables * 2 +
                                   MaxActiveQuests + MaxLearnedSkills;
// The 11 are the single values AddPlayer writes between the position and the lists, so a full
// player takes 14 + 11 + 284 = 309 values.
constexpr int32 PlayerValues = PositionValues + 11 + PlayerListValues;
constexpr int32 QuestValues = 2 + PositionValues + 6;
constexpr int32 PlayerQuestChangedValues = HeaderValues + QuestValues;
constexpr int32 ServerQuestChangedValues = HeaderValues + 1 + QuestValues;
constexpr int32 PlayerLeveledValues = HeaderValues + 1 + PlayerValues + 1;
constexpr int32 SkillUnlockedValues = PlayerLeveledValues;
constexpr int32 PlayerSnapshotValues = HeaderValues + 1 + PlayerValues;
constexpr int32 PlayerDiedValues = HeaderValues + 10;
// Two counts and three floats per location. The asserted totals fix this at 386, so the two GDS
// limits together must come to 128 locations: 2 + 3 * 128.
constexpr int32 PositionListValues = 1 + GDS_MAX_ENEMIES * 3 + 1 + GDS_MAX_PLAYERS * 3;
constexpr int32 ServerSnapshotValues = HeaderValues + 1 + 3 + PositionListValues;
constexpr int32 AILimitHitValues = HeaderValues + 1 + PositionListValues;
constexpr int32 AISpawnValues = HeaderValues + 3;
// TGDSRequest drops values past its capacity without a sign, so a block that outgrew its constant
// would lose the tail of the request. These totals stop the build when a constant changes them; a
// value added in one of the Add functions still needs its constant raised by hand.
static_assert(PlayerLeveledValues == 317 && PlayerSnapshotValues == 316 && ServerSnapshotValues == 396 && AILimitHitValues == 393,
              "the largest requests of the format");
static_assert(PlayerQuestChangedValues == 28 && ServerQuestChangedValues == 29 && PlayerDiedValues == 16 && AISpawnValues == 9, "fixed-size requests");

// Each event's completion: the library's record may carry a function of its own to call.
template <uint32 EventId>
void OnRequestComplete(GDS_completion* completion)
{
    if (completion && completion->callback) completion->callback(completion);
}

template <int32 N>
void AddPosition(TGDSRequest<N>& request, const FQAnalyticsPositionData& position)
{
    request.Crc32(position.m_mapCrc);
    request.Float(position.m_worldTime);
    request.Float(static_cast<float>(position.m_location.X));
    request.Float(static_cast<float>(position.m_location.Y));
    request.Float(static_cast<float>(position.m_location.Z));
    for (int32 row = 0; row < 3; ++row)
    {
        for (int32 column = 0; column < 3; ++column) request.Float(static_cast<float>(position.m_rotation.M[row][column]));
    }
}

template <int32 N>
void AddLocations(TGDSRequest<N>& request, const TArray<FVector>& locations, int32 limit)
{
    // Entries past the limit are lost from the end, and the count written is the one after the
    // cut. Three locations give 1 + 9 = 10 values, an empty list a single 0.
    const int32 count = FMath::Min(locations.Num(), limit);
    request.Int32(count);
    for (int32 i = 0; i < count; ++i)
    {
        request.Float(static_cast<float>(locations[i].X));
        request.Float(static_cast<float>(locations[i].Y));
        request.Float(static_cast<float>(locations[i].Z));
    }
}

template <int32 N>
void AddItemCounts(TGDSRequest<N>& request, const TArray<FQAnalyticsItemCount>& items, int32 limit)
{
    // The count is of entries, not of values: two items write 2 and then four values, a CRC and an
    // amount for each.
    const int32 count = FMath::Min(items.Num(), limit);
    request.Int32(count);
    for (int32 i = 0; i < count; ++i)
    {
        request.Crc32(items[i].m_itemCrc);
        request.Int32(items[i].m_count);
    }
}

template <int32 N>
void AddCrcs(TGDSRequest<N>& request, const TArray<uint32>& crcs, int32 limit)
{
    const int32 count = FMath::Min(crcs.Num(), limit);
    request.Int32(count);
    for (int32 i = 0; i < count; ++i) request.Crc32(crcs[i]);
}

// The values go out by position, without names, so the order of these calls is the format. A value
// added or removed here shifts what follows it, and PlayerValues must change with it.
template <int32 N>
void AddPlayer(TGDSRequest<N>& request, const FQAnalyticsPlayerInfo& player)
{
    AddPosition(request, player.m_position);
    request.Crc32(player.m_offHandItemCrc);
    request.Crc32(player.m_mainHandItemCrc);
    request.Crc32(player.m_carriedActorCrc);
    request.Int32(player.m_health);
    request.Int32(player.m_maxHealth);
    request.Int32(player.m_aspAmount);
    request.Crc32(player.m_classCrc);
    request.Int32(player.m_level);
    request.Int32(player.m_xp);
    request.Float(player.m_totalPlayTime);
    request.Crc32(player.m_vehicleCrc);
    const FQAnalyticsInventoryInfo& inventory = player.m_inventory;
    const int32 modded = FMath::Min(inventory.m_moddedWeapons.Num(), MaxModdedWeapons);
    request.Int32(modded);
    for (int32 i = 0; i < modded; ++i)
    {
        request.Crc32(inventory.m_moddedWeapons[i].m_itemCrc);
        request.Int32(inventory.m_moddedWeapons[i].m_level);
        request.Int32(inventory.m_moddedWeapons[i].m_rarity);
    }
    AddItemCounts(request, inventory.m_stackableWeapons, MaxWeapons);
    AddItemCounts(request, inventory.m_ammo, MaxAmmo);
    AddCrcs(request, inventory.m_recipeCrcs, MaxRecipes);
    AddItemCounts(request, inventory.m_craftingItems, MaxCraftingMaterials);
    AddItemCounts(request, inventory.m_consumables, MaxConsumables);
    AddCrcs(request, player.m_activeQuestCrcs, MaxActiveQuests);
    AddCrcs(request, player.m_learnedSkillCrcs, MaxLearnedSkills);
}

template <int32 N>
void AddQuest(TGDSRequest<N>& request, uint64 playerId, int32 changeCode, const FQAnalyticsQuestInfo& quest)
{
    // The record type is signed, so an id with its top bit set goes out as a negative number with
    // the same 64 bits.
    request.Int64(static_cast<int64>(playerId));
    request.Int32(changeCode);
    AddPosition(request, quest.m_position);
    request.Crc32(quest.m_questCrc);
    request.Float(quest.m_totalPlayTime);
    request.Float(quest.m_questDuration);
    request.Float(quest.m_objectiveValue);
    request.Int32(quest.m_medalCrc);
    request.Crc32(quest.m_completed);
}
}  // namespace AnalyticsGDSEvents

// The event methods here share this pattern: make the texts, let Begin sample the event and write
// the header, add the values in format order, send. An early return needs no clean-up code,
// because the request's destructor releases the texts.
void FAnalyticsGDS::RecordPlayerQuestChanged(uint64 playerId, int32 changeCode, const FQAnalyticsQuestInfo& quest)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::PlayerQuestChangedValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    // False means the library's sampling dropped the event or a call that Begin needs is absent;
    // in both cases no values were added and nothing is sent.
    if (!request.Begin(GetClient(), EventPlayerQuestChanged, title)) return;
    AnalyticsGDSEvents::AddQuest(request, playerId, changeCode, quest);
    // The records and the texts they point to belong to this stack frame, so whoever receives them
    // must be finished with them, or have taken the texts over, by the time this method returns.
    SendRequest(EventPlayerQuestChanged, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventPlayerQuestChanged>);
}

void FAnalyticsGDS::RecordPlayerLeveled(uint64 playerId, const FQAnalyticsPlayerInfo& player, int32 newLevel)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::PlayerLeveledValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    if (!request.Begin(GetClient(), EventPlayerLeveled, title)) return;
    request.Int64(static_cast<int64>(playerId));
    AnalyticsGDSEvents::AddPlayer(request, player);
    request.Int32(newLevel);
    SendRequest(EventPlayerLeveled, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventPlayerLeveled>);
}

// Same layout as the level event, with the skill's CRC as the last value where that one has the
// new level.
void FAnalyticsGDS::RecordSkillUnlocked(uint64 playerId, const FQAnalyticsPlayerInfo& player, uint32 skillCrc)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::SkillUnlockedValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    if (!request.Begin(GetClient(), EventSkillUnlocked, title)) return;
    request.Int64(static_cast<int64>(playerId));
    AnalyticsGDSEvents::AddPlayer(request, player);
    request.Crc32(skillCrc);
    SendRequest(EventSkillUnlocked, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventSkillUnlocked>);
}

void FAnalyticsGDS::RecordPlayerDied(uint64 playerId, const FQAnalyticsDamageInfo& damage, float timeAlive, const FVector& killerLocation,
                                     uint32 killerCrc, uint64 killerId, const FQAnalyticsPlayerInfo& killerInfo)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::PlayerDiedValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    if (!request.Begin(GetClient(), EventPlayerDied, title)) return;
    // Ten values follow the header: the player id, three for the damage, the time alive, then the
    // killer's location, CRC and id: 1 + 3 + 1 + 3 + 1 + 1.
    request.Int64(static_cast<int64>(playerId));
    request.Crc32(damage.m_damageTypeCrc);
    request.Float(damage.m_reserved);
    request.Float(damage.m_damage);
    request.Float(timeAlive);
    request.Float(static_cast<float>(killerLocation.X));
    request.Float(static_cast<float>(killerLocation.Y));
    request.Float(static_cast<float>(killerLocation.Z));
    request.Int32(static_cast<int32>(killerCrc));
    request.Int64(static_cast<int64>(killerId));
    SendRequest(EventPlayerDied, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventPlayerDied>);
}

// The level event's request without its last value, hence 316 against 317.
void FAnalyticsGDS::RecordPlayerSnapshot(uint64 playerId, const FQAnalyticsPlayerInfo& player)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::PlayerSnapshotValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    if (!request.Begin(GetClient(), EventPlayerSnapshot, title)) return;
    request.Int64(static_cast<int64>(playerId));
    AnalyticsGDSEvents::AddPlayer(request, player);
    SendRequest(EventPlayerSnapshot, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventPlayerSnapshot>);
}

void FAnalyticsGDS::RecordServerQuestChanged(const FString& serverId, uint64 playerId, int32 changeCode, const FQAnalyticsQuestInfo& quest)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::ServerQuestChangedValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    // Slots are handed out in order, the title's first. The slot number, not the buffer, goes to
    // Text later; an empty server id still gets a slot and goes out as an empty text.
    const int32 server = request.MakeText(serverId);
    if (!request.Begin(GetClient(), EventServerQuestChanged, title)) return;
    // The single value by which this request is longer than the player's own quest event: 29
    // against 28.
    request.Text(server);
    AnalyticsGDSEvents::AddQuest(request, playerId, changeCode, quest);
    SendRequest(EventServerQuestChanged, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventServerQuestChanged>);
}

void FAnalyticsGDS::RecordServerSnapshot(const FString& serverId, const FQAnalyticsServerStatus& status)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::ServerSnapshotValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    const int32 server = request.MakeText(serverId);
    if (!request.Begin(GetClient(), EventServerSnapshot, title)) return;
    request.Text(server);
    request.Float(status.m_worldTime);
    // These totals are sent as the status holds them, while the lists below write their own counts
    // after the cut, so the two can differ.
    request.Int32(status.numberOfEnemies);
    request.Int32(status.numberOfPlayers);
    AnalyticsGDSEvents::AddLocations(request, status.m_aiLocations, GDS_MAX_ENEMIES);
    AnalyticsGDSEvents::AddLocations(request, status.m_playerLocations, GDS_MAX_PLAYERS);
    SendRequest(EventServerSnapshot, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventServerSnapshot>);
}

void FAnalyticsGDS::RecordAILimitHit(const FString& serverId, const TArray<FVector>& aiLocations, const TArray<FVector>& playerLocations)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::AILimitHitValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    const int32 server = request.MakeText(serverId);
    if (!request.Begin(GetClient(), EventAILimitHit, title)) return;
    request.Text(server);
    // The same two lists in the same order as in the server snapshot, without the world time and
    // the totals: 396 - 3 = 393.
    AnalyticsGDSEvents::AddLocations(request, aiLocations, GDS_MAX_ENEMIES);
    AnalyticsGDSEvents::AddLocations(request, playerLocations, GDS_MAX_PLAYERS);
    SendRequest(EventAILimitHit, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventAILimitHit>);
}

void FAnalyticsGDS::RecordAISpawn(const FString& serverId, const FString& spawnPositionName, int32 count)
{
    if (!m_telemetryEnabled) return;
    TGDSRequest<AnalyticsGDSEvents::AISpawnValues> request;
    const int32 title = request.MakeText(AnalyticsGDSEvents::Title);
    const int32 server = request.MakeText(serverId);
    // The third text fills the last of TGDSRequest's MaxTexts slots; a fourth would get NoText and
    // go out empty.
    const int32 position = request.MakeText(spawnPositionName);
    if (!request.Begin(GetClient(), EventAISpawn, title)) return;
    request.Text(server);
    request.Text(position);
    request.Int32(count);
    SendRequest(EventAISpawn, request.Values(), request.Num(), &AnalyticsGDSEvents::OnRequestComplete<EventAISpawn>);
}
