// FuzzSeedWriter [SEEDS_DIR]: writes the fuzz targets' seeds, each made by the system itself: records
// and payloads from the profile writer, tagged streams from the property writer, values from the
// archive writers, and the packets a real client (UPendingNetGame) sends to a server. Every run
// writes the same bytes; SEEDS_DIR defaults to the checkout's Fuzz/Seeds.
#include "FuzzServer.h"
#include "FuzzTargets.h"

#include "Content/ObjectPathArchive.h"
#include "Core/Logging/OutputDevice.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/Paths.h"
#include "Core/Serialization/MemoryWriter.h"
#include "Core/Serialization/NetBitWriter.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreUObject/CoreUObject.h"
#include "Engine/Engine.h"
#include "GDSValue.h"
#include "GameFramework/DamageEvents.h"
#include "Net/LevelVisibility.h"
#include "Net/NetworkGuid.h"
#include "Online/OnlineSessionDirectory.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "TestUtilities/SeasonedProfile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace DavFuzz;

// Log device for the run: of all the log's lines it passes on only errors and worse, so that a
// refused value or a failed join shows up among the routine output of the engine code. It holds no
// state, and main owns the single instance.
class FQuietLog final : public FOutputDevice
{
public:
    // The verbosity scale counts up from the most severe level, so "at most Error" keeps fatal
    // lines and errors and drops warnings, display and verbose lines. They go to stderr, which
    // leaves stdout to main's closing line.
    void Serialize(const char* text, ELogVerbosity::Type verbosity, const char* category) override
    {
        if (verbosity <= ELogVerbosity::Error) std::fprintf(stderr, "%s: %s\n", category, text);
    }
};

// Root of the seed tree. Main sets it once before the first writer runs, and Write reads it for
// each file.
fs::path GSeeds;

// Puts one seed at <root>/<target>/seed-<name>, making the target's folder if it is not there yet.
// Names must be unique within a target: a second seed of the same name replaces the first, which
// is also how a new run refreshes the old files.
void Write(const char* target, const std::string& name, const TArray<uint8>& bytes)
{
    const fs::path dir = GSeeds / target;
    fs::create_directories(dir);
    // Binary mode keeps the bytes exact; in text mode Windows would turn each 0x0A into two bytes.
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    std::ofstream(dir / ("seed-" + name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.GetData()), bytes.Num());
}

// Puts a selector byte before the payload, for the targets that handle several forms of input:
// Prefixed(2, {0xAA, 0xBB}) gives 02 AA BB. An empty payload still gives a seed of one byte. The
// numbers used by the callers must agree with what each target expects.
TArray<uint8> Prefixed(uint8 first, const TArray<uint8>& rest)
{
    TArray<uint8> out;
    out.Add(first);
    out.Append(rest);
    return out;
}

// Copies the written bits out, because the callers' writers are locals that end with them. The
// count is rounded up to whole bytes, so 13 bits give 2 bytes and the last 3 bits are padding.
TArray<uint8> Bits(const FBitWriter& writer)
{
    return TArray<uint8>(writer.GetData(), static_cast<int32>(writer.GetNumBytes()));
}

// ---------------------------------------------------------------------------------------------
// profiles

UQCharacterProfileSaveGame* MakeProfile(int32 levels)
{
    // Each call makes and fills a new object, so a caller may serialize or read it without
    // changing what another seed gets.
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    FillSeasonedProfile(profile->m_saveData, levels);
    return profile;
}

// The sector records of a seasoned character's profile of about 13 KB, as the profile read is measured on.
int32 SeasonedLevels()
{
    // The search for the level count runs once, on the first call, and on a scratch profile that
    // is then dropped. Only the count is kept; MakeProfile fills a new profile from it.
    static const int32 levels = FillSeasonedProfileOfSize(*NewObject<UQCharacterProfileSaveGame>(GetTransientPackage()), SeasonedProfileBytes);
    return levels;
}

// The same levels with and without compression give the same profile in two encodings, which is
// what the record-small and record-plain seeds are.
FQGenericBlob ProfileBlob(int32 levels, bool bCompress)
{
    FQGenericBlob blob;
    MakeProfile(levels)->SerializeToBlob(blob, bCompress);
    return blob;
}

// Takes the blob by value because the archive operator needs a variable it may also read into,
// while the callers pass temporaries. The writer starts with no room and grows with what is
// written.
TArray<uint8> Record(FQGenericBlob blob)
{
    FNetBitWriter writer(nullptr, 0, true);
    writer << blob;
    return Bits(writer);
}

// The leading byte tells the ProfileBlob target what follows: 0 a whole record, 1 and 2 a bare
// payload, 3 a size with a compressed stream. For TaggedProperties, 0 marks a profile's stream and
// 1 the save data struct alone.
void WriteProfileSeeds()
{
    // the record as the Join carries it: a fresh character, a seasoned one (13 KB), plain, none at all
    Write("ProfileBlob", "record-small", Prefixed(0, Record(ProfileBlob(2, true))));
    Write("ProfileBlob", "record-seasoned", Prefixed(0, Record(ProfileBlob(SeasonedLevels(), true))));
    Write("ProfileBlob", "record-plain", Prefixed(0, Record(ProfileBlob(2, false))));
    Write("ProfileBlob", "record-none", Prefixed(0, Record(FQGenericBlob())));
    const FQGenericBlob plain = ProfileBlob(4, false);
    Write("ProfileBlob", "payload-plain", Prefixed(1, plain.m_blob));
    // These are the same bytes as in the seed above; only the selector differs.
    Write("ProfileBlob", "payload-compressed", Prefixed(2, plain.m_blob));
    // Compress works in place, so it gets a copy and the plain blob stays as it was.
    FQGenericBlob packed = plain;
    packed.Compress();
    TArray<uint8> stream;
    // The stream begins with the uncompressed size in four bytes, followed by the packed bytes.
    // The array may start uninitialized because the copy below overwrites all four. The size is in
    // the machine's byte order: 1000 is E8 03 00 00 on a little-endian one.
    stream.SetNumUninitialized(4);
    std::memcpy(stream.GetData(), &packed.UncompressedSize, 4);
    stream.Append(packed.m_blob);
    Write("ProfileBlob", "zlib-stream", Prefixed(3, stream));

    // the tagged streams behind them
    Write("TaggedProperties", "profile-small", Prefixed(0, ProfileBlob(2, false).m_blob));
    Write("TaggedProperties", "profile-seasoned", Prefixed(0, ProfileBlob(40, false).m_blob));
    TArray<uint8> saveData;
    {
        // The writer fills saveData through a reference and ends with this block, before the array
        // is used. The save-game flag limits the stream to properties marked for saving, and the
        // struct is written without an object around it.
        FObjectPathWriter writer(saveData);
        writer.SetIsSaveGame(true);
        FQPlayerCharacterSaveData::StaticStruct()->SerializeTaggedProperties(writer, &MakeProfile(3)->m_saveData);
    }
    Write("TaggedProperties", "save-data", Prefixed(1, saveData));
}

// ---------------------------------------------------------------------------------------------
// every kind of property

void WriteTaggedObjectSeeds()
{
    UClass* cls = GetFuzzTaggedObjectClass();
    // The object is made from a class that is only known at run time, so its values are set by
    // property name through the text below rather than by member access.
    UObject* object = NewObject<UObject>(GetTransientPackage(), cls);
    // values in text form, as content files give them
    const char* text =
        "(m_bool=True,m_int8=-7,m_uint16=65000,m_int32=123456,m_uint64=9000000000,m_float=1.5,m_double=-2.25,m_name=\"Door_2\","
        "m_string=\"Hello\",m_text=\"Greeting\",m_kind=Second,m_vector=(X=1,Y=2,Z=3),m_rotator=(Pitch=10,Yaw=20,Roll=30),"
        "m_url=\"server:7777/Game/Maps/Sample?Name=Rook\",m_object=\"/Script/DavFuzz.FuzzTaggedObject\","
        "m_actorClass=\"/Script/Engine.Actor\",m_assetPath=\"/Game/Maps/Sample.Sample\","
        "m_records=((m_text=\"a\",m_names=(\"One\",\"Two_3\"),m_where=(X=4,Y=5,Z=6)),(m_text=\"b\")),"
        "m_nested=((\"x\",\"y\"),(\"z\")),m_byName=((\"Key\",\"Value\")),m_lists=((\"L\",(1,2,3))),m_set=(\"S1\",\"S2\"),"
        "m_record=(m_text=\"single\"))";
    const char* cursor = text;
    // A failed import is only reported. Both seeds are still written, with whatever values the
    // object has by then.
    if (!cls->ImportText(cursor, object)) std::fprintf(stderr, "the fuzz object's values did not import\n");
    TArray<uint8> asSaveGame;
    {
        // The same object is written twice, here with the save-game flag and below through a plain
        // memory writer without it. Selectors 2 and 3 tell the two streams apart.
        FObjectPathWriter writer(asSaveGame);
        writer.SetIsSaveGame(true);
        object->Serialize(writer);
    }
    Write("TaggedProperties", "object-save-game", Prefixed(2, asSaveGame));
    TArray<uint8> plain;
    {
        FMemoryWriter writer(plain, true);
        object->Serialize(writer);
    }
    Write("TaggedProperties", "object-plain", Prefixed(3, plain));
}

// ---------------------------------------------------------------------------------------------
// archive values: an operation byte (ArchiveReadersFuzz.cpp's numbering), then the value

void WriteArchiveSeeds()
{
    // Takes the base archive so that one sequence goes through both the byte writer and the bit
    // writer. The values are locals, made anew on each call, so every kind starts from the same
    // ones. They are not const because the archive operators take references they could also load
    // into.
    const auto ops = [](FArchive& ar) {
        // Writes the operation byte that must come before each value; op(7) followed by the text
        // gives 07 and then the string. The code is a by-value parameter so that the archive has a
        // variable to refer to.
        auto op = [&](uint8 code) { ar << code; };
        FString text("Hello, server");
        FName name("Door_2");
        FText display = FText::FromString("Shown");
        // The last entry is the None name, so the list also covers a name without text; the string
        // list below ends with an empty string for the same reason.
        TArray<FName> names{FName("One"), FName("Two_3"), FName()};
        TArray<FString> strings{"a", "bb", ""};
        TMap<FName, int32> scores;
        scores.Add(FName("Kills"), 12);
        FVector vector(1.0f, -2.0f, 3.5f);
        FTransform transform(FRotator(10, 20, 30), FVector(4, 5, 6));
        FURL url(nullptr, "server:7777/Game/Maps/Sample?Name=Rook", TRAVEL_Absolute);
        FNetworkGUID guid(42);
        // Packed integers carry seven bits per byte. 300 is 2 * 128 + 44, so it takes two bytes
        // and covers the continuation bit, which a value below 128 would not.
        uint32 packed = 300;
        int32 count = 3;
        int64 wide = -5;
        op(7); ar << text;
        op(8); ar << name;
        op(9); ar << display;
        op(13); ar << names;
        op(12); ar << strings;
        op(15); ar << scores;
        op(21); ar << vector;
        op(23); ar << transform;
        op(26); ar << url;
        op(28); ar << guid;
        op(18); ar.SerializeIntPacked(packed);
        op(29); UE::Net::SerializeNetCount(ar, count);
        op(3); ar << wide;
        op(40); UE::Net::SerializeNetValue(ar, names);
        // Quantizing rounds each component to a whole number, so the 3.5 does not survive here,
        // unlike in the plain vector written under operation 21.
        op(36); { FVector_NetQuantize quantized(vector); UE::Net::SerializeNetValue(ar, quantized); }
        op(43); { FDamageEvent damage; UE::Net::SerializeNetValue(ar, damage); }
    };
    // Kinds 0 and 1 hold the byte writer's output and kinds 2 and 3 the bit writer's. Within a
    // pair the payloads are equal and only the leading byte differs.
    for (uint8 kind = 0; kind < 4; ++kind)
    {
        TArray<uint8> bytes;
        if (kind < 2)
        {
            FObjectPathWriter writer(bytes);
            ops(writer);
        }
        else
        {
            FNetBitWriter writer(nullptr, 0, true);
            ops(writer);
            bytes = Bits(writer);
        }
        Write("ArchiveReaders", "values-" + std::to_string(kind), Prefixed(kind, bytes));
    }
    // a packet's bunches as sub-streams of a bit stream
    FNetBitWriter bits(nullptr, 0, true);
    // The outer operation comes first, then the length of the inner stream in bits, then the inner
    // bits themselves.
    uint8 sub = 47;
    bits << sub;
    FNetBitWriter inner(nullptr, 0, true);
    uint8 innerOp = 7;
    FString innerText("inner");
    inner << innerOp << innerText;
    // Can only be taken once the inner stream is complete. It counts bits, not bytes, and goes
    // ahead of the content so that a reader knows where the sub-stream ends.
    uint32 innerBits = static_cast<uint32>(inner.GetNumBits());
    bits.SerializeIntPacked(innerBits);
    bits.SerializeBits(inner.GetData(), innerBits);
    // Selector 2 is one of the two that the loop above gives to bit streams.
    Write("ArchiveReaders", "sub-stream", Prefixed(2, Bits(bits)));
}

// ---------------------------------------------------------------------------------------------
// real client sessions

TArray<uint8> PacketList(const TArray<FFuzzPacket>& packets, int32 from = 0)
{
    // Joins the packets from index "from" to the end: with 12 packets and from = 9 it takes 9, 10
    // and 11. If nothing was recorded after that index, the result is empty.
    TArray<uint8> out;
    for (int32 i = from; i < packets.Num(); ++i) AppendPacket(out, packets[i]);
    return out;
}

// A session: the client joins with the options and profile, then (on its own copies) makes its calls.
// Sessions with calls log in as the call target does, so their calls name the same objects.
void RecordSession(const char* name, const FString& options, const FQGenericBlob& profile, const std::function<void(FClientSessionRecorder&)>& calls)
{
    FClientSessionRecorder recorder(options, profile);
    // Without a join there is no useful recording, so neither file is written; the remaining
    // sessions still run.
    if (!recorder.Join())
    {
        std::fprintf(stderr, "%s: the client did not join\n", name);
        return;
    }
    // Notes where the join ends before any call is made. If the mark is 40 and the recording ends
    // with 46 packets, the Join seed holds all 46 and the RemoteCall seed the last 6.
    const int32 joined = recorder.Mark();
    if (calls)
    {
        calls(recorder);
        // The extra frames give the client time to send what the calls queued; without them the
        // last packets could be absent from the recording.
        recorder.Frames(3);
    }
    Write("Join", name, PacketList(recorder.GetPackets()));
    if (calls) Write("RemoteCall", name, PacketList(recorder.GetPackets(), joined));
}

void WriteSessionSeeds()
{
    // A null callback becomes an empty function, so these first three sessions give Join seeds
    // only.
    RecordSession("join-small-profile", "Name=Rook?Team=1", ProfileBlob(2, true), nullptr);
    RecordSession("join-seasoned-profile", "Name=Rook", ProfileBlob(SeasonedLevels(), true), nullptr);
    RecordSession("join-no-profile", "Name=Nobody", FQGenericBlob(), nullptr);

    RecordSession("level-visibility", RealLoginOptions, MakeRealLoginProfile(), [](FClientSessionRecorder& r) {
        APlayerController* controller = r.GetClientController();
        UE::Net::ServerUpdateLevelVisibility(controller, FName("/Game/Maps/FuzzServer_Sub"), true);
        // Runs a frame between the two calls, so that the level is reported visible and then
        // hidden in separate frames.
        r.Frames(1);
        UE::Net::ServerUpdateLevelVisibility(controller, FName("/Game/Maps/FuzzServer_Sub"), false);
    });
    RecordSession("controller-calls", RealLoginOptions, MakeRealLoginProfile(), [](FClientSessionRecorder& r) {
        AQPlayerController* controller = Cast<AQPlayerController>(r.GetClientController());
        // Returning early skips only the calls. RecordSession goes on to run its frames and write
        // both files.
        if (!controller) return;
        controller->ServerExecCommand("stat fps");
        controller->ServerToggleVehicleBeacons(true);
        controller->ToggleDamageDisplay_Server();
        controller->RequestInitialFireState(TArray<ULevel*>());
        controller->ServerFinishTrait(controller->GetPawn(), FName("QTrait_Sprint"));
        // The null arguments make the recording cover empty object references next to a real pawn.
        controller->ServerTakeStabilityDamage(controller->GetPawn(), 5.0f, nullptr, FVector(1, 2, 3), FVector(0, 0, 1), FName("head"), nullptr, true);
        controller->ServerSendToRagdollForDuration(controller->GetPawn(), QE_RagdollAuthorization(0), 1.0f, 0.5f);
        controller->ServerGetUpdatedTraitInitialReplicationData(controller->GetPawn());
    });
    RecordSession("player-state-calls", RealLoginOptions, MakeRealLoginProfile(), [](FClientSessionRecorder& r) {
        APlayerController* controller = r.GetClientController();
        // The controller may be null, so it is checked before its player state is read.
        AQPlayerReplicationInfo* state = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
        if (!state) return;
        state->UseSkillPointsServer(1);
        state->ServerGiveSerumSkillPoints(2);
        state->ServerSetCommAction(EQPlayerAudioCommands(1));
        state->ServerSetHostileState(EQHostileState(1));
        state->SetCustomWaypointServer(100.0f, -250.0f);
        // Must follow the set above, so that there is a waypoint to remove.
        state->RemoveCustomWaypointServer();
    });
    RecordSession("pawn-calls", RealLoginOptions, MakeRealLoginProfile(), [](FClientSessionRecorder& r) {
        APlayerController* controller = r.GetClientController();
        AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
        if (!pawn) return;
        pawn->ServerSetAiming(true);
        pawn->ServerModifyHealth(-10.0f, false);
        pawn->ServerFinishTrait(FName("QTrait_Sprint"));
    });
}
}

// ---------------------------------------------------------------------------------------------
// telemetry values

// Encoded as the server hands them to the client library.
TArray<uint8> EncodeTelemetry(const std::vector<GDS_value>& values)
{
    // Encodes in two steps: the library first gives the size, then fills a buffer of exactly that
    // size. A count of zero or less gives an empty array and the encoder is not called.
    const int bytes = GDS_value_encoded_byte_count(values.data(), static_cast<int>(values.size()));
    TArray<uint8> out;
    out.SetNumZeroed(bytes > 0 ? bytes : 0);
    if (bytes > 0) GDS_value_encode_values(values.data(), static_cast<int>(values.size()), out.GetData());
    return out;
}

void WriteTelemetrySeeds()
{
    // Builds one value from a setter and returns it, which lets the lists below be written as
    // single initializers. The init call must come before the setter, since the struct starts out
    // uninitialized.
    auto value = [](auto set) {
        GDS_value v;
        GDS_value_init(&v);
        set(v);
        return v;
    };
    static const char title[] = "MX2";
    static const char id[] = "00112233445566778899AABBCCDDEEFF";
    // Lengths are given by hand and leave out the terminator: 3 and 32 characters. The data view
    // covers the first 16 characters of the id as raw bytes, not the 16 bytes that its hex digits
    // spell.
    GDS_view titleView = {title, 3}, idView = {id, 32}, dataView = {id, 16};
    // an AI-spawn request's values
    const std::vector<GDS_value> spawn = {
        value([](GDS_value& v) { GDS_value_set_int32(&v, -1); }),     value([](GDS_value& v) { GDS_value_set_crc32(&v, 0x89D00DE8u); }),
        value([](GDS_value& v) { GDS_value_set_int32(&v, 0); }),      value([](GDS_value& v) { GDS_value_set_int64(&v, 0x123456789LL); }),
        value([](GDS_value& v) { GDS_value_set_int32(&v, 300); }),    value([&](GDS_value& v) { GDS_value_set_text(&v, &titleView); }),
        value([&](GDS_value& v) { GDS_value_set_text(&v, &idView); }), value([&](GDS_value& v) { GDS_value_set_text(&v, &titleView); }),
        value([](GDS_value& v) { GDS_value_set_int32(&v, 1); }),
    };
    // The leading byte is the number of values that follow. It is a literal here, so it has to
    // change with the list above.
    Write("TelemetryValues", "ai-spawn", Prefixed(9, EncodeTelemetry(spawn)));
    // every type in its short and long forms
    const std::vector<GDS_value> kinds = {
        value([](GDS_value& v) { GDS_value_set_bool(&v, 1); }),          value([](GDS_value& v) { GDS_value_set_int32(&v, -2147483647 - 1); }),
        value([](GDS_value& v) { GDS_value_set_int64(&v, -200); }),       value([](GDS_value& v) { GDS_value_set_int64(&v, 1LL << 60); }),
        value([](GDS_value& v) { GDS_value_set_float32(&v, 1.0f); }),     value([](GDS_value& v) { GDS_value_set_float32(&v, 0.0f); }),
        value([](GDS_value& v) { GDS_value_set_float64(&v, 2.5); }),      value([](GDS_value& v) { GDS_value_set_crc16(&v, 0xBEEF); }),
        value([](GDS_value& v) { GDS_value_set_crc32(&v, 0); }),          value([&](GDS_value& v) { GDS_value_set_data(&v, &dataView); }),
        value([](GDS_value& v) { GDS_view empty = {nullptr, 0}; GDS_value_set_text(&v, &empty); }),
    };
    // Here the count comes from the list itself, 11 at present. It has to fit in one byte.
    Write("TelemetryValues", "every-type", Prefixed(static_cast<uint8>(kinds.size()), EncodeTelemetry(kinds)));
}

// ---------------------------------------------------------------------------------------------
// feat texts: enabling, triggers and effects, then configuration values (FeatStringsFuzz.cpp's form)

void WriteFeatStringSeeds()
{
    // Each entry's name becomes the file name, as in seed-acquire. In the texts the line breaks
    // separate the sections, so they are part of the input's form.
    const struct
    {
        const char* Name;
        const char* Text;
    } seeds[] = {
        {"acquire", "OnAcquire(12.5)\nHit(CC(Health>=10.0)|CC(EnemyType==Human));Kill()\nAM(Damage +$Dmg=5$%):d(5):stacks(3);RM(rage Kill +10)\nDmg=12.50"},
        {"every-code", "ByRemote()\nOnEnable()\nAM(Damage -10%);RM(health -25%);RM(charge +1);EFS(Frenzy|CC(Health>=10.0));EFT(Marked);EFR(Rally);"
                       "ATS(Shield float=2.5 int=3 vector=1#2 actor=self name=Big);ATT(Shield actor=self)"},
        {"broken", "OnAcquire(abc)\n Hit (x);OnEnable();;Assist()\nAM(...);Foo(x);RM(...):d5;Hit(x);::;ATS(Shield int=abc foo=1 int)\n"},
        {"placeholders", "OnAcquire($Dur$)\nHit(CC(Health>=$Min=1$))\nRM(health +$Amount$):d($Dur$);ATS($Trait$ float=$F$)\nDur=3\nAmount=$Amount$\n"
                         "Min=1)|CC(Health>=0\nTrait=Shield\nF=nan"},
        {"unclosed", "OnAcquire()\nHit(CC(a)\nRM(health +$Amount)\nAmount=5"},
        {"always-zero", "OnAcquire($Dur$)\nHit()\nAM(Damage +$Dmg$%):d($Dur=2$)\n*"},
    };
    for (const auto& seed : seeds)
    {
        // Going through a string leaves out the literal's terminator. These seeds have no selector
        // byte: the whole file is the feat text.
        const std::string text(seed.Text);
        TArray<uint8> bytes;
        for (const char c : text) bytes.Add(static_cast<uint8>(c));
        Write("FeatStrings", seed.Name, bytes);
    }
}

// the allocation service's replies as the game reads them
void WriteNimbrelSeeds()
{
    // Copies up to the terminator and leaves it out, so a body cannot contain a zero byte.
    const auto text = [](const char* body) {
        TArray<uint8> bytes;
        for (const char* c = body; *c; ++c) bytes.Add(static_cast<uint8>(*c));
        return bytes;
    };
    Write("NimbrelReplies", "qos-servers",
          text(R"({"qosServers":[{"serverFqdn":"qos.example","serverSecureDeviceAddress":"AA==","targetLocation":"West US"},{"serverFqdn":"127.0.0.1","targetLocation":"North Europe"}]})"));
    // The adjacent literals join into one JSON document. The schema id is "s1" in two places and
    // "S1" in the variant, so the seed includes ids that differ only in case, and the region list
    // has an empty entry between its commas.
    Write("NimbrelReplies", "variants",
          text(R"({"gsiSets":[{"gsiSetId":"g1","gsiSetName":"n","maxAllowedPlayers":"12","minRequiredPlayers":"1","selectionOrder":"0","variantSchemaId":"s1"}],)"
               R"("variants":[{"gamevariantId":"v1","gameVariantSchemaId":"S1","isPublisher":"False","name":"Sample","map":"Sample","rank":1,"version":"1","regions":"West US,,North Europe","flags":""}],)"
               R"("variantSchemas":[{"name":"s","schemaContent":"{}","variantSchemaId":"s1"}]})"));
    Write("NimbrelReplies", "cluster", text(R"({"fulfillmentState":"Queued","pollIntervalMilliseconds":500})"));
    Write("NimbrelReplies", "status-queued", text(R"({"hostName":"","status":"Queued","ticketId":"00000000-0000-0000-0000-000000000000"})"));
    // One port mapping gives its external port as a string and the other as a number, so both
    // forms are covered.
    Write("NimbrelReplies", "status-host",
          text(R"({"clusterId":"c","hostName":"127.0.0.1","status":"Fulfilled","portMappings":[{"Key":"EngineUDP_1","Value":{"internal":"7777","external":"7777"}},)"
               R"({"Key":"EngineUDP_2","Value":{"external":7778}}]})"));
}

// the session directory's replies, built around a record the hosting side itself writes
void WriteSessionDirectorySeeds()
{
    // Takes a string object rather than a literal, because the search reply is put together at run
    // time.
    const auto text = [](const FString& body) {
        TArray<uint8> bytes;
        for (const char c : body.View()) bytes.Add(static_cast<uint8>(c));
        return bytes;
    };
    FOnlineSessionSettings settings;
    settings.NumPublicConnections = 8;
    settings.bShouldAdvertise = true;
    settings.bIsDedicated = true;
    // Together the settings from here on cover a string, an integer, a float and a bool, so the
    // record holds each of these value types.
    settings.Set(FName("MAPNAME"), FString("Sample"), EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("SERVER_ID"), FString("dav-server"), EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("BEACONPORT"), 15000, EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("DEMO_FLAG"), 0, EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("RATIO"), 0.5f, EOnlineDataAdvertisementType::ViaOnlineService);
    settings.Set(FName("OPEN"), true, EOnlineDataAdvertisementType::ViaOnlineService);
    FNamedOnlineSession session(FName("Game"), settings);
    // One of the eight public places is taken, so the open count differs from the total.
    session.NumOpenPublicConnections = 7;
    TSharedPtr<FJsonObject> record = FOnlineSessionDirectory::WriteSessionRecord(session, 7777);
    // The id and address are added to the host's record by hand and match those in the create
    // reply. This has to happen before the record is turned into text.
    record->SetStringField("id", "session-1");
    record->SetStringField("address", "127.0.0.1:7777");
    FString recordText;
    FJsonSerializer::Serialize(record, recordText);
    Write("SessionDirectoryReplies", "create", text(R"({"id":"session-1","address":"127.0.0.1:7777"})"));
    // The same record text is used twice, so the reply lists two sessions with equal ids.
    Write("SessionDirectoryReplies", "search", text("{\"sessions\":[" + recordText + "," + recordText + "]}"));
    Write("SessionDirectoryReplies", "search-empty", text(R"({"sessions":[]})"));
}

int main(int argc, char** argv)
{
    // Comes first because the writers below create engine objects and use the log.
    DavFuzz::InitFuzzProcess();
    FQuietLog quiet;
    // The log keeps a pointer to a local object, so the device has to be removed again before main
    // returns.
    GLog->AddOutputDevice(&quiet);
    // Has to be set before the first writer runs. The argument is used as given, so a relative
    // path counts from the working directory.
    GSeeds = argc > 1 ? fs::path(argv[1]) : fs::path(*FPaths::ProjectDir()) / "Fuzz" / "Seeds";
    WriteArchiveSeeds();
    WriteProfileSeeds();
    WriteTaggedObjectSeeds();
    WriteSessionSeeds();
    WriteTelemetrySeeds();
    WriteFeatStringSeeds();
    WriteNimbrelSeeds();
    WriteSessionDirectorySeeds();
    // Ends the log's use of the local device while that device still exists.
    GLog->RemoveOutputDevice(&quiet);
    std::printf("seeds written to %s\n", GSeeds.string().c_str());
    return 0;
}
