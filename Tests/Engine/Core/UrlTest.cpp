/*
 * Pins down how FURL turns text into fields, prints them back and borrows from a base URL. Parse
 * and Options are the shared helpers: one builds a URL with no base, the other flattens its option
 * list so a single string comparison covers count, order and spelling. The parsing and travel
 * tests walk tables of expected fields, while the others check option editing, equality and
 * archiving directly. Defaults matter throughout: without other input a URL has protocol "unreal",
 * port 7777 and an empty host.
 */
#include "Core/CoreMinimal.h"
#include "Core/Misc/Url.h"

#include "Core/Serialization/MemoryReader.h"
#include "Core/Serialization/MemoryWriter.h"

#include <gtest/gtest.h>

namespace
{
FURL Parse(const char* text)
{
    return FURL(nullptr, text, TRAVEL_Absolute);
}

// Joins the options in stored order, so a test also notices when an edit moves an entry.
FString Options(const FURL& url)
{
    FString joined;
    for (const FString& option : url.Op)
    {
        // The separator goes in only once something is joined: "Listen" and "Name=Bob" give
        // "Listen|Name=Bob", and an empty list gives "".
        if (!joined.IsEmpty()) joined += "|";
        joined += option;
    }
    return joined;
}

struct FParseCase
{
    const char* Text;
    const char* Protocol;
    const char* Host;
    int32 Port;
    const char* Map;
    const char* Options;  // joined with '|'
    const char* Portal;
    // What ToString() gives without an argument. It can differ from Text: the default port is
    // dropped and the portal moves behind the options, so "#Start?Name=A B" prints as "?Name=A
    // B#Start".
    const char* Printed;
};

const FParseCase ParseCases[] = {
    {"/Game/Maps/Sample?Listen?Name=Bob", "unreal", "", 7777, "/Game/Maps/Sample", "Listen|Name=Bob", "",
     "/Game/Maps/Sample?Listen?Name=Bob"},
    {"127.0.0.1:7778/Game/Maps/Sample?bAllocate", "unreal", "127.0.0.1", 7778, "/Game/Maps/Sample", "bAllocate", "",
     "127.0.0.1:7778//Game/Maps/Sample?bAllocate"},
    {"127.0.0.1:7777//Game/Maps/Sample", "unreal", "127.0.0.1", 7777, "/Game/Maps/Sample", "", "",
     "127.0.0.1//Game/Maps/Sample"},
    {"127.0.0.1", "unreal", "127.0.0.1", 7777, "", "", "", "127.0.0.1/"},
    {"192.168.1.10:7778", "unreal", "192.168.1.10", 7778, "", "", "", "192.168.1.10:7778/"},
    {"localhost:0", "unreal", "localhost", 0, "", "", "", "localhost:0/"},
    {"game.example.com:65535/Lobby", "unreal", "game.example.com", 65535, "Lobby", "", "",
     "game.example.com:65535/Lobby"},
    {"unreal://host:1234/Map#portal", "unreal", "host", 1234, "Map", "", "portal", "host:1234/Map#portal"},
    {"myproto://server.example.com/Lobby?Key=1", "myproto", "server.example.com", 7777, "Lobby", "Key=1", "",
     "myproto://server.example.com/Lobby?Key=1"},
    {"[::1]:7778//Game/Maps/Sample", "unreal", "[::1]", 7778, "/Game/Maps/Sample", "", "",
     "[::1]:7778//Game/Maps/Sample"},
    {"Sample", "unreal", "", 7777, "Sample", "", "", "Sample"},
    {"Entry.umap?Quiet", "unreal", "", 7777, "Entry.umap", "Quiet", "", "Entry.umap?Quiet"},
    {"  /Game/Maps/X#Start?Name=A B", "unreal", "", 7777, "/Game/Maps/X", "Name=A B", "Start",
     "/Game/Maps/X?Name=A B#Start"},
    {"?Name=Alice??Team=2", "unreal", "", 7777, "", "Name=Alice|Team=2", "", "?Name=Alice?Team=2"},
    {"?Name=Alice?name=Bob", "unreal", "", 7777, "", "name=Bob", "", "?name=Bob"},
    {"", "unreal", "", 7777, "", "", "", ""},
};
}

TEST(UrlTest, ParsesAndPrintsTheEngineForms)
{
    for (const FParseCase& c : ParseCases)
    {
        // Adds the row's text to failure messages, since all rows share the same checks.
        SCOPED_TRACE(c.Text);
        const FURL url = Parse(c.Text);
        EXPECT_EQ(url.Valid, 1);
        EXPECT_STREQ(*url.Protocol, c.Protocol);
        EXPECT_STREQ(*url.Host, c.Host);
        EXPECT_EQ(url.Port, c.Port);
        EXPECT_STREQ(*url.Map, c.Map);
        EXPECT_STREQ(*Options(url), c.Options);
        EXPECT_STREQ(*url.Portal, c.Portal);
        EXPECT_STREQ(*url.ToString(), c.Printed);

        // Both printed forms parse back to the same URL.
        EXPECT_EQ(Parse(*url.ToString()), url) << *url.ToString();
        EXPECT_EQ(Parse(*url.ToString(true)), url) << *url.ToString(true);
    }
}

TEST(UrlTest, FullyQualifiedFormAlwaysNamesTheProtocol)
{
    // Without a host the protocol is followed by a bare colon; "//" appears only in front of a
    // host, as in the next check.
    EXPECT_STREQ(*Parse("/Game/Maps/X").ToString(true), "unreal:/Game/Maps/X");
    EXPECT_STREQ(*Parse("127.0.0.1:7778/Game/Maps/X?Listen").ToString(true), "unreal://127.0.0.1:7778//Game/Maps/X?Listen");
    EXPECT_STREQ(*Parse("127.0.0.1:7778").GetHostPortString(), "127.0.0.1:7778");
}

TEST(UrlTest, MalformedTextGivesAnInvalidDefaultUrl)
{
    // 65536 is one above the highest port accepted in ParseCases, and 99999999999 does not even
    // fit in 32 bits. The other rows cover empty, negative and non-numeric ports, broken bracketed
    // hosts, characters refused in host names, and control characters. A plain space is refused in
    // a host but accepted in an option value.
    const char* bad[] = {
        "127.0.0.1:65536/Game/Maps/X",
        "127.0.0.1:99999999999",
        "127.0.0.1:-1",
        "localhost:-1",
        "127.0.0.1:abc/Map",
        "127.0.0.1:/Map",
        "[::1/Map",
        "[::g]:7777",
        "bad host.com/Map",
        "unreal://ho$t/Map",
        "/Game/Maps/X?Name=\x01",
        "/Game/Maps/X\n",
    };
    for (const char* text : bad)
    {
        const FURL url = Parse(text);
        EXPECT_EQ(url.Valid, 0) << text;
        EXPECT_STREQ(*url.Host, "") << text;
        EXPECT_EQ(url.Port, 7777) << text;
        EXPECT_STREQ(*url.Map, "") << text;
        EXPECT_TRUE(url.Op.IsEmpty()) << text;
    }
    // Null text counts as empty text, not as malformed, so the URL stays valid.
    EXPECT_EQ(FURL(nullptr, nullptr, TRAVEL_Absolute).Valid, 1);
}

TEST(UrlTest, TravelTypesDecideWhatTheBaseLends)
{
    // Host, port, map, options and portal all differ from the defaults, so a lent value can be
    // told from one that was merely left unset.
    FURL base = Parse("10.0.0.5:7778/Game/Maps/A?Name=Bob?Team=1#Spawn");
    ASSERT_EQ(base.Valid, 1);

    struct FCase
    {
        ETravelType Type;
        const char* Text;
        const char* Host;
        int32 Port;
        const char* Map;
        const char* Options;
        const char* Portal;
    };
    const FCase cases[] = {
        {TRAVEL_Absolute, "/Game/Maps/B", "", 7777, "/Game/Maps/B", "", ""},
        {TRAVEL_Partial, "/Game/Maps/B?Listen", "", 7777, "/Game/Maps/B", "Name=Bob|Team=1|Listen", ""},
        {TRAVEL_Partial, "10.0.0.9/Game/Maps/C", "10.0.0.9", 7777, "/Game/Maps/C", "Name=Bob|Team=1", ""},
        {TRAVEL_Relative, "?Team=2", "10.0.0.5", 7778, "/Game/Maps/A", "Name=Bob|Team=2", "Spawn"},
        {TRAVEL_Relative, "/Game/Maps/B?-team", "10.0.0.5", 7778, "/Game/Maps/B", "Name=Bob", "Spawn"},
        {TRAVEL_Relative, "10.0.0.9/Game/Maps/C#Gate", "10.0.0.9", 7778, "/Game/Maps/C", "Name=Bob|Team=1", "Gate"},
        {TRAVEL_Relative, "10.0.0.9", "10.0.0.9", 7778, "", "Name=Bob|Team=1", "Spawn"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Type << " " << c.Text);
        const FURL url(&base, c.Text, c.Type);
        EXPECT_EQ(url.Valid, 1);
        EXPECT_STREQ(*url.Host, c.Host);
        EXPECT_EQ(url.Port, c.Port);
        EXPECT_STREQ(*url.Map, c.Map);
        EXPECT_STREQ(*Options(url), c.Options);
        EXPECT_STREQ(*url.Portal, c.Portal);
    }

    // A relative URL without a base is read as absolute rather than crashing.
    const FURL orphan(nullptr, "?Team=2", TRAVEL_Relative);
    EXPECT_EQ(orphan.Valid, 1);
    EXPECT_STREQ(*Options(orphan), "Team=2");
}

TEST(UrlTest, OptionsMatchKeysWithoutCase)
{
    FURL url = Parse("/Game/Maps/X?Name=Bob?Listen?bAllocate=1");

    EXPECT_TRUE(url.HasOption("Listen"));
    EXPECT_TRUE(url.HasOption("LISTEN"));
    EXPECT_TRUE(url.HasOption("name"));
    EXPECT_TRUE(url.HasOption("Name="));
    EXPECT_TRUE(url.HasOption("bAllocate"));
    // The whole key has to match: neither a shorter nor a longer name finds "Name", and an empty
    // key finds nothing.
    EXPECT_FALSE(url.HasOption("Nam"));
    EXPECT_FALSE(url.HasOption("NameX"));
    EXPECT_FALSE(url.HasOption(""));

    EXPECT_STREQ(url.GetOption("Name", "none"), "Bob");
    EXPECT_STREQ(url.GetOption("NAME=", "none"), "Bob");
    // An option present without a value gives "", which keeps it distinct from a missing one,
    // where the caller's default comes back, even a null one.
    EXPECT_STREQ(url.GetOption("Listen", "none"), "");
    EXPECT_STREQ(url.GetOption("bAllocate", "none"), "1");
    EXPECT_STREQ(url.GetOption("Missing", "none"), "none");
    EXPECT_EQ(url.GetOption("Missing", nullptr), nullptr);

    // Adding an existing key overwrites that entry where it stands, including its spelling, so
    // "Name=Bob" becomes "name=Alice" in first place. Only the new key "Quiet" goes to the end.
    url.AddOption("name=Alice");
    url.AddOption("Listen=0");
    url.AddOption("Quiet");
    EXPECT_STREQ(*Options(url), "name=Alice|Listen=0|bAllocate=1|Quiet");

    url.RemoveOption("LISTEN");
    url.RemoveOption("bAlloc");  // not a key: nothing goes
    EXPECT_STREQ(*Options(url), "name=Alice|bAllocate=1|Quiet");
    url.RemoveOption("bAllocate=");
    EXPECT_STREQ(*Options(url), "name=Alice|Quiet");
}

TEST(UrlTest, InternalAndEquality)
{
    // IsLocalInternal also demands an empty host; IsInternal accepts a host but not the http
    // protocol.
    EXPECT_TRUE(Parse("/Game/Maps/X").IsLocalInternal());
    EXPECT_TRUE(Parse("127.0.0.1/Game/Maps/X").IsInternal());
    EXPECT_FALSE(Parse("127.0.0.1/Game/Maps/X").IsLocalInternal());
    EXPECT_FALSE(Parse("http://example.com/index").IsInternal());

    // Equality works on the parsed fields, so one or two slashes before the map make no
    // difference, nor does the case of the host. Option order, portal and port do count.
    EXPECT_EQ(Parse("127.0.0.1:7778//Game/Maps/X?A?B"), Parse("127.0.0.1:7778/Game/Maps/X?A?B"));
    EXPECT_EQ(Parse("HOST.example.com/Map"), Parse("host.example.com/Map"));
    EXPECT_NE(Parse("/Game/Maps/X?A?B"), Parse("/Game/Maps/X?B?A"));
    EXPECT_NE(Parse("/Game/Maps/X#P1"), Parse("/Game/Maps/X#P2"));
    EXPECT_NE(Parse("1.2.3.4:1/X"), Parse("1.2.3.4:2/X"));
}

TEST(UrlTest, ArchiveRoundTrip)
{
    // Every part after the protocol differs from its default, so a field lost while writing or
    // reading shows up in the comparison or the printed text.
    FURL written = Parse("10.0.0.5:7778/Game/Maps/A?Name=Bob?Team=1#Spawn");
    TArray<uint8> bytes;
    FMemoryWriter writer(bytes);
    writer << written;
    FMemoryReader reader(bytes);
    FURL read;
    reader << read;
    EXPECT_FALSE(reader.IsError());
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.Valid, 1);
    EXPECT_STREQ(*read.ToString(), "10.0.0.5:7778//Game/Maps/A?Name=Bob?Team=1#Spawn");
}
