// The fuzz targets: each takes one input as outside bytes reach one of the server's readers, and
// must come back whatever the bytes hold (a logged refusal at worst: never a crash, a hang or a
// sanitizer report). libFuzzer drives them in the fuzz build (Fuzz/LibFuzzer); the corpus test
// (Tests/Fuzz) feeds them every saved input of Fuzz/Seeds, Fuzz/Corpus and Fuzz/Crashes, in the
// normal and the sanitizer build.
//
//   ArchiveReaders    the byte and bit archives (memory, object-path, bit, net bit readers), the
//                     input choosing both the reader and the values read from it
//   TaggedProperties  the tagged-property reader into the player's profile, its save data and a
//                     class with every kind of property, as a stored or sent payload reaches it
//   ProfileBlob       the profile blob of the join request: the record, its checksum, the
//                     inflate and the profile read, with or without a valid record around the input
//   Join              a client's packets from the first one on, at a server running the game mode
//   RemoteCall        a client's packets after a real client's login and join: remote calls on
//                     its controller, player state and pawn, and control messages of a joined player
//   TelemetryValues   the exported telemetry value decoder, as the client library calls it
//   FeatStrings       a feat row's three texts and a configuration set from an item record, through
//                     the placeholder filling and the feat's parsers
//   NimbrelReplies    the allocation service's four reply bodies, as the game client reads them
//   SessionDirectoryReplies  the session directory's create and search replies, as the online
//                     service "DIRECTORY" reads them
#pragma once

#include <cstddef>
#include <cstdint>

class UClass;

namespace DavFuzz
{
using FFuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FFuzzTarget
{
    const char* Name;  // also its folder under Fuzz/Seeds, Fuzz/Corpus and Fuzz/Crashes
    FFuzzEntry Run;
};

int FuzzArchiveReaders(const uint8_t* data, size_t size);
int FuzzTaggedProperties(const uint8_t* data, size_t size);
int FuzzProfileBlob(const uint8_t* data, size_t size);
int FuzzJoin(const uint8_t* data, size_t size);
int FuzzRemoteCall(const uint8_t* data, size_t size);
int FuzzTelemetryValues(const uint8_t* data, size_t size);
int FuzzFeatStrings(const uint8_t* data, size_t size);
int FuzzNimbrelReplies(const uint8_t* data, size_t size);
int FuzzSessionDirectoryReplies(const uint8_t* data, size_t size);

// Every target; count: [out] how many.
const FFuzzTarget* GetFuzzTargets(int& outCount);
// Null for an unknown name.
const FFuzzTarget* FindFuzzTarget(const char* name);

// What every target needs once per process (the game thread); safe to call again.
void InitFuzzProcess();

// The class with a property of every kind that TaggedProperties reads into (for its seeds).
UClass* GetFuzzTaggedObjectClass();
}
