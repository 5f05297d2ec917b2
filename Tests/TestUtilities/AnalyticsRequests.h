// The telemetry requests the module handed to its client library (captured after
// FAnalyticsGDS::ResetForTests), read back from their bytes with the codec into the records the game
// filled, so that a test of a caller checks what really went out.
#pragma once

#include "AnalyticsGDS.h"
#include "GDSValue.h"

#include <string>

// Turns the bytes of a captured telemetry request back into one flat record that serves every kind
// of event. FValueReader first decodes the whole buffer into a list of values, then hands them out
// in order through typed getters, and the Read helpers use it to fill the nested structures.
// ReadAnalyticsRequest reads the common header, picks the layout by event id and sets m_complete
// last. A failed read does not stop the decoding but leaves a lasting mark in the reader, so a
// test should check m_complete before it relies on the other fields. Fields that an event does not
// carry keep their defaults.
struct FQAnalyticsRecordedEvent
{
    enum class EKind : uint8 { Unknown, PlayerQuestChanged, PlayerLeveled, SkillUnlocked, PlayerDied, PlayerSnapshot, ServerQuestChanged, ServerSnapshot, AILimitHit, AISpawn };

    // Stays Unknown when the event id matches no known layout, and m_complete is then false.
    EKind m_kind = EKind::Unknown;
    bool m_complete = false;  // every value read as its event lays them out, none left over
    // Counts every decoded value, the header's included.
    int32 m_numValues = 0;
    int64 m_sessionId = 0;
    int32 m_tickTime = 0;
    FString m_title;
    uint64 m_playerId = 0;
    FQAnalyticsPlayerInfo m_player;  // leveled, skill unlocked, snapshot
    int32 m_newLevel = 0;
    uint32 m_skillCrc = 0;
    FQAnalyticsDamageInfo m_damage;  // player died
    float m_timeAlive = 0.0f;
    FVector m_killerLocation = FVector::ZeroVector;
    uint32 m_killerCrc = 0;
    uint64 m_killerId = 0;
    int32 m_changeCode = 0;  // quest changes
    FQAnalyticsQuestInfo m_quest;
    FString m_serverId;
    FString m_actorName;  // AI spawn
    int32 m_count = 0;
    FQAnalyticsServerStatus m_serverStatus;
    // A server snapshot does not fill these two arrays; its locations go into m_serverStatus.
    TArray<FVector> m_playerLocations;  // AI limit hit
    TArray<FVector> m_aiLocations;
};

namespace AnalyticsRequestsDetail
{
// Errors are sticky: once a decode or a read fails, Ok() stays false. Callers can therefore read a
// whole layout without checking each value and ask once at the end.
class FValueReader
{
public:
    // Decodes until the cursor, which the codec moves forward, reaches the end. The first
    // undecodable value ends the loop but keeps those before it: if the third is bad, Num() is 2
    // and Ok() is false. An empty buffer is no error in itself; the first read from it is.
    explicit FValueReader(const TArray<uint8>& bytes)
    {
        const uint8_t* cursor = bytes.GetData();
        const uint8_t* end = cursor + bytes.Num();
        while (cursor && cursor < end)
        {
            GDS_value value;
            GDS_value_init(&value);
            if (GDS_value_decode_value(&cursor, static_cast<int>(end - cursor), &value) != 0)
            {
                m_ok = false;
                break;
            }
            m_values.Add(value);
        }
    }
    bool Ok() const { return m_ok && m_next <= m_values.Num(); }
    // Also true when the values ran out early or the decoding broke off, so it says something only
    // together with Ok().
    bool AtEnd() const { return m_next == m_values.Num(); }
    int32 Num() const { return m_values.Num(); }

    int32 Int32()
    {
        int32 out = 0;
        // The value is used up even if the getter reports a failure, so the reads after it still
        // line up with their own values.
        Expect(GDS_value_get_int32(Next(), &out));
        return out;
    }
    int64 Int64()
    {
        int64_t out = 0;
        Expect(GDS_value_get_int64(Next(), &out));
        return out;
    }
    float Float()
    {
        float out = 0.0f;
        Expect(GDS_value_get_float32(Next(), &out));
        return out;
    }
    uint32 Crc32()
    {
        uint32_t out = 0;
        Expect(GDS_value_get_crc32(Next(), &out));
        return out;
    }
    FString Text()
    {
        GDS_view view = {nullptr, 0};
        Expect(GDS_value_get_text(Next(), &view));
        // The view carries a length, so the string is built from pointer and length without
        // relying on a terminator. A null pointer is replaced by an empty literal, since
        // std::string must not be given null.
        return FString(std::string(static_cast<const char*>(view.data ? view.data : ""), static_cast<size_t>(view.length)).c_str());
    }
    FVector Vector()
    {
        // Read in separate statements because C++ leaves the evaluation order of function
        // arguments open; three Float() calls inside the constructor call could swap the axes.
        const float x = Float();
        const float y = Float();
        const float z = Float();
        return FVector(x, y, z);
    }

private:
    // Past the end this marks the reader as failed and returns a zeroed placeholder, so the
    // getters always receive a valid pointer. The position does not move beyond Num().
    const GDS_value* Next()
    {
        static GDS_value none = {};
        return m_next < m_values.Num() ? &m_values[m_next++] : (m_ok = false, &none);
    }
    void Expect(int result)
    {
        if (result != 0) m_ok = false;
    }

    TArray<GDS_value> m_values;
    int32 m_next = 0;
    bool m_ok = true;
};

inline void ReadPosition(FValueReader& in, FQAnalyticsPositionData& out)
{
    out.m_mapCrc = in.Crc32();
    out.m_worldTime = in.Float();
    out.m_location = in.Vector();
    // Nine floats, row by row; a position therefore takes 14 values in all: 1 map, 1 time, 3
    // location and 9 rotation.
    for (int32 row = 0; row < 3; ++row)
        for (int32 column = 0; column < 3; ++column) out.m_rotation.M[row][column] = in.Float();
}

inline void ReadCounts(FValueReader& in, TArray<FQAnalyticsItemCount>& out)
{
    const int32 count = in.Int32();
    // Checking Ok() keeps a wrong count from looping on. With a count of 1000 and five values
    // left, two items are read whole, the third fails on its second value and is still added, and
    // the loop ends with three. A negative count reads nothing.
    for (int32 i = 0; i < count && in.Ok(); ++i)
    {
        FQAnalyticsItemCount item;
        item.m_itemCrc = in.Crc32();
        item.m_count = in.Int32();
        out.Add(item);
    }
}

inline void ReadCrcs(FValueReader& in, TArray<uint32>& out)
{
    const int32 count = in.Int32();
    for (int32 i = 0; i < count && in.Ok(); ++i) out.Add(in.Crc32());
}

inline void ReadVectors(FValueReader& in, TArray<FVector>& out)
{
    const int32 count = in.Int32();
    for (int32 i = 0; i < count && in.Ok(); ++i) out.Add(in.Vector());
}

// The order of the reads is the wire layout. Swapping two lines of the same type would put values
// into the wrong fields without any read failing.
inline void ReadPlayer(FValueReader& in, FQAnalyticsPlayerInfo& out)
{
    ReadPosition(in, out.m_position);
    out.m_offHandItemCrc = in.Crc32();
    out.m_mainHandItemCrc = in.Crc32();
    out.m_carriedActorCrc = in.Crc32();
    out.m_health = in.Int32();
    out.m_maxHealth = in.Int32();
    out.m_aspAmount = in.Int32();
    out.m_classCrc = in.Crc32();
    out.m_level = in.Int32();
    out.m_xp = in.Int32();
    out.m_totalPlayTime = in.Float();
    out.m_vehicleCrc = in.Crc32();
    // Each modded weapon takes three values, unlike the pairs that ReadCounts reads, so it has a
    // loop of its own.
    const int32 modded = in.Int32();
    for (int32 i = 0; i < modded && in.Ok(); ++i)
    {
        FQAnalyticsModdedWeapon weapon;
        weapon.m_itemCrc = in.Crc32();
        weapon.m_level = in.Int32();
        weapon.m_rarity = in.Int32();
        out.m_inventory.m_moddedWeapons.Add(weapon);
    }
    ReadCounts(in, out.m_inventory.m_stackableWeapons);
    ReadCounts(in, out.m_inventory.m_ammo);
    ReadCrcs(in, out.m_inventory.m_recipeCrcs);
    ReadCounts(in, out.m_inventory.m_craftingItems);
    ReadCounts(in, out.m_inventory.m_consumables);
    ReadCrcs(in, out.m_activeQuestCrcs);
    ReadCrcs(in, out.m_learnedSkillCrcs);
}

// Shared by the player's and the server's quest event; the server's has its id in front, which the
// caller must read first.
inline void ReadQuest(FValueReader& in, FQAnalyticsRecordedEvent& out)
{
    out.m_playerId = static_cast<uint64>(in.Int64());
    out.m_changeCode = in.Int32();
    ReadPosition(in, out.m_quest.m_position);
    out.m_quest.m_questCrc = in.Crc32();
    out.m_quest.m_totalPlayTime = in.Float();
    out.m_quest.m_questDuration = in.Float();
    out.m_quest.m_objectiveValue = in.Float();
    // The getter follows the value's type on the wire, not the field's name: the medal is read as
    // an int32, the completed value as a CRC.
    out.m_quest.m_medalCrc = in.Int32();
    out.m_quest.m_completed = in.Crc32();
}
}  // namespace AnalyticsRequestsDetail

// One captured request, read as its event lays it out.
inline FQAnalyticsRecordedEvent ReadAnalyticsRequest(const FQAnalyticsSentRequest& request)
{
    using namespace AnalyticsRequestsDetail;
    using EKind = FQAnalyticsRecordedEvent::EKind;
    FQAnalyticsRecordedEvent event;
    FValueReader in(request.m_bytes);
    event.m_numValues = in.Num();
    const int32 first = in.Int32();
    const uint32 eventId = in.Crc32();
    const int32 third = in.Int32();
    // A wrong header does not stop the reading; it only keeps m_complete false, so the other
    // fields can still be inspected.
    const bool headerOk = first == -1 && eventId == request.m_eventId && third == 0;
    event.m_sessionId = in.Int64();
    event.m_tickTime = in.Int32();
    event.m_title = in.Text();
    // The layout is chosen by the id recorded beside the bytes, not the one decoded from them;
    // headerOk checks that the two agree.
    switch (request.m_eventId)
    {
    case FAnalyticsGDS::EventPlayerQuestChanged:
        event.m_kind = EKind::PlayerQuestChanged;
        ReadQuest(in, event);
        break;
    case FAnalyticsGDS::EventServerQuestChanged:
        event.m_kind = EKind::ServerQuestChanged;
        event.m_serverId = in.Text();
        ReadQuest(in, event);
        break;
    // These three share the player layout. A level-up and a skill unlock each add one value after
    // it, a snapshot none.
    case FAnalyticsGDS::EventPlayerLeveled:
    case FAnalyticsGDS::EventSkillUnlocked:
    case FAnalyticsGDS::EventPlayerSnapshot:
        event.m_kind = request.m_eventId == FAnalyticsGDS::EventPlayerLeveled   ? EKind::PlayerLeveled
                       : request.m_eventId == FAnalyticsGDS::EventSkillUnlocked ? EKind::SkillUnlocked
                                                                                : EKind::PlayerSnapshot;
        event.m_playerId = static_cast<uint64>(in.Int64());
        ReadPlayer(in, event.m_player);
        if (event.m_kind == EKind::PlayerLeveled) event.m_newLevel = in.Int32();
        if (event.m_kind == EKind::SkillUnlocked) event.m_skillCrc = in.Crc32();
        break;
    case FAnalyticsGDS::EventPlayerDied:
        event.m_kind = EKind::PlayerDied;
        event.m_playerId = static_cast<uint64>(in.Int64());
        event.m_damage.m_damageTypeCrc = in.Crc32();
        event.m_damage.m_reserved = in.Float();
        event.m_damage.m_damage = in.Float();
        event.m_timeAlive = in.Float();
        event.m_killerLocation = in.Vector();
        // Travels as a signed int32; the cast keeps the bits, so -1 becomes 4294967295.
        event.m_killerCrc = static_cast<uint32>(in.Int32());
        event.m_killerId = static_cast<uint64>(in.Int64());
        break;
    case FAnalyticsGDS::EventServerSnapshot:
        event.m_kind = EKind::ServerSnapshot;
        event.m_serverId = in.Text();
        event.m_serverStatus.m_worldTime = in.Float();
        event.m_serverStatus.numberOfEnemies = in.Int32();
        event.m_serverStatus.numberOfPlayers = in.Int32();
        // Both events that carry two location lists send the AI's first and then the players'.
        ReadVectors(in, event.m_serverStatus.m_aiLocations);
        ReadVectors(in, event.m_serverStatus.m_playerLocations);
        break;
    case FAnalyticsGDS::EventAILimitHit:
        event.m_kind = EKind::AILimitHit;
        event.m_serverId = in.Text();
        ReadVectors(in, event.m_aiLocations);
        ReadVectors(in, event.m_playerLocations);
        break;
    case FAnalyticsGDS::EventAISpawn:
        event.m_kind = EKind::AISpawn;
        event.m_serverId = in.Text();
        event.m_actorName = in.Text();
        event.m_count = in.Int32();
        break;
    default: break;
    }
    // AtEnd() catches values that the layout does not know, Ok() those that are missing or
    // unreadable, and the last comparison a count that differs from the one recorded with the
    // request.
    event.m_complete = headerOk && in.Ok() && in.AtEnd() && event.m_kind != EKind::Unknown && event.m_numValues == request.m_numValues;
    return event;
}

// Every request captured since the module's last reset, oldest first.
inline TArray<FQAnalyticsRecordedEvent> AnalyticsRecordedEvents()
{
    TArray<FQAnalyticsRecordedEvent> events;
    // Each call decodes all the captured requests afresh, so the result is a snapshot that later
    // requests do not change.
    for (const FQAnalyticsSentRequest& request : FAnalyticsGDS::Get().GetSentRequests()) events.Add(ReadAnalyticsRequest(request));
    return events;
}
