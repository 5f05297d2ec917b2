#include "Core/CoreMinimal.h"
#include "Core/Hash/Crc.h"
#include "Core/Hash/SHA1.h"
#include "Core/Hash/XxHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(CrcTest, MemCrc32MatchesStandardCrc32)
{
    struct FCase
    {
        const char* Text;
        uint32 Expected;
    };
    const FCase cases[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FCrc::MemCrc32(c.Text, static_cast<int64>(std::strlen(c.Text))), c.Expected) << c.Text;
    }
}

TEST(CrcTest, MemCrc32ContinuesFromPreviousResult)
{
    const char* text = "123456789";
    const uint32 first = FCrc::MemCrc32(text, 4);
    EXPECT_EQ(FCrc::MemCrc32(text + 4, 5, first), 0xCBF43926u);
    // Nothing to add leaves the running value as it was.
    EXPECT_EQ(FCrc::MemCrc32(nullptr, 0, first), first);
}

TEST(CrcTest, StrCrc32WidensEachCharacterToFourBytes)
{
    const uint8 wide[] = {'a', 0, 0, 0, 'b', 0, 0, 0, 'c', 0, 0, 0};
    EXPECT_EQ(FCrc::StrCrc32("abc"), FCrc::MemCrc32(wide, sizeof(wide)));
    EXPECT_EQ(FCrc::StrCrc32("abc"), 1937709347u);
    EXPECT_EQ(FCrc::StrCrc32(""), 0u);

    // Long text crosses the internal batches without changing the result.
    const std::string longText(1000, 'q');
    std::string widened;
    for (char c : longText) widened += std::string{c, '\0', '\0', '\0'};
    EXPECT_EQ(FCrc::StrCrc32(longText.c_str()), FCrc::MemCrc32(widened.data(), static_cast<int64>(widened.size())));
}

TEST(CrcTest, StrCrc32HashesCharactersNotUtf8Bytes)
{
    struct FCase
    {
        const char* label;
        const char* text;
        std::vector<uint8> units;  // the 16-bit units, low byte first, each followed by two zeros
    };
    const FCase cases[] = {
        {"two-byte character", "caf\xC3\xA9", {'c', 0, 'a', 0, 'f', 0, 0xE9, 0}},
        {"three-byte character", "\xE2\x82\xAC", {0xAC, 0x20}},
        {"beyond 16 bits: a surrogate pair", "\xF0\x9F\x98\x80", {0x3D, 0xD8, 0x00, 0xDE}},
        {"a stray byte stands for itself", "a\xFF" "b", {'a', 0, 0xFF, 0, 'b', 0}},
        {"a cut sequence: its bytes one by one", "\xE2\x82", {0xE2, 0, 0x82, 0}},
        {"an overlong form is no character", "\xC0\xAF", {0xC0, 0, 0xAF, 0}},
    };
    for (const FCase& c : cases)
    {
        std::vector<uint8> wide;
        for (size_t i = 0; i + 1 < c.units.size(); i += 2) wide.insert(wide.end(), {c.units[i], c.units[i + 1], 0, 0});
        EXPECT_EQ(FCrc::StrCrc32(c.text), FCrc::MemCrc32(wide.data(), static_cast<int64>(wide.size()))) << c.label;
    }
    // many wide characters cross the internal batches
    std::string longText;
    std::vector<uint8> widened;
    for (int32 i = 0; i < 300; ++i)
    {
        longText += (i % 3 == 0) ? "\xF0\x9F\x98\x80" : "\xC3\xA9";
        if (i % 3 == 0)
            widened.insert(widened.end(), {0x3D, 0xD8, 0, 0, 0x00, 0xDE, 0, 0});
        else
            widened.insert(widened.end(), {0xE9, 0, 0, 0});
    }
    EXPECT_EQ(FCrc::StrCrc32(longText.c_str()), FCrc::MemCrc32(widened.data(), static_cast<int64>(widened.size())));
}

TEST(CrcTest, StrCrc32LowerIsTheGameNameHash)
{
    struct FCase
    {
        const char* Text;
        uint32 Expected;
    };
    const FCase cases[] = {
        {"abc", 1937709347u},
        {"ABC", 1937709347u},
        {"aBc", 1937709347u},
        {"Gold", 1103435902u},
        {"Silver", 2268051840u},
        {"Bronze", 3764187286u},
        {"", 0u},
    };
    for (const FCase& c : cases)
    {
        EXPECT_EQ(FCrc::StrCrc32Lower(FString(c.Text)), c.Expected) << c.Text;
    }
}

TEST(SHA1Test, KnownDigests)
{
    struct FCase
    {
        std::string Input;
        const char* Expected;
    };
    const FCase cases[] = {
        {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"The quick brown fox jumps over the lazy dog", "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12"},
        {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const FCase& c : cases)
    {
        uint8 raw[20];
        FSHA1::HashBuffer(c.Input.data(), c.Input.size(), raw);
        FSHAHash hash;
        std::memcpy(hash.Hash, raw, sizeof(raw));
        EXPECT_STREQ(*hash.ToString(), c.Expected) << c.Input.size() << " bytes";
        EXPECT_EQ(FSHA1::HashBuffer(c.Input.data(), c.Input.size()), hash);
    }
}

TEST(SHA1Test, IncrementalEqualsOneShot)
{
    const std::string text = "The quick brown fox jumps over the lazy dog";
    FSHA1 sha;
    // uneven chunks, including an empty one
    sha.Update(text.data(), 3);
    sha.Update(text.data() + 3, 0);
    sha.Update(text.data() + 3, 17);
    sha.Update(text.data() + 20, text.size() - 20);
    sha.Final();
    EXPECT_STREQ(*sha.GetHash().ToString(), "2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12");

    // Update after Final begins a new digest; Reset forgets what was fed.
    sha.Update("abc", 3);
    sha.Final();
    EXPECT_STREQ(*sha.GetHash().ToString(), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    sha.Reset();
    sha.Update("xyz", 3);
    sha.Reset();
    sha.Final();
    EXPECT_STREQ(*sha.GetHash().ToString(), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(SHA1Test, HashFromStringAcceptsOnlyFortyHexDigits)
{
    FSHAHash hash;
    ASSERT_TRUE(hash.FromString("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(hash, FSHA1::HashBuffer("abc", 3));
    EXPECT_EQ(GetTypeHash(hash), GetTypeHash(FSHA1::HashBuffer("abc", 3)));

    const FSHAHash before = hash;
    const char* bad[] = {
        "",
        "A9993E364706816ABA3E25717850C26C9CD0D89",    // 39 digits
        "A9993E364706816ABA3E25717850C26C9CD0D89D0",  // 41 digits
        "G9993E364706816ABA3E25717850C26C9CD0D89D",   // not hex
        "A9993E364706816ABA3E25717850C26C9CD0D89 ",
    };
    for (const char* text : bad)
    {
        EXPECT_FALSE(hash.FromString(text)) << text;
        EXPECT_EQ(hash, before) << text;
    }
    EXPECT_NE(hash, FSHAHash());
}

TEST(XxHashTest, KnownValues)
{
    EXPECT_EQ(FXxHash::Hash32(nullptr, 0, 0), 0x02CC5D05u);
    EXPECT_EQ(FXxHash::Hash32("abc", 3, 0), 0x32D153FFu);
    EXPECT_EQ(FXxHash::Hash32("abc", 3, 1), 0xAA3DA8FFu);
    EXPECT_EQ(FXxHash::Hash64(nullptr, 0, 0), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(FXxHash::Hash64("abc", 3, 0), 0x44BC2CF5AD770999ull);

    const TArray<uint8> bytes{'a', 'b', 'c'};
    EXPECT_EQ(FXxHash::Hash32(bytes), 0x32D153FFu);
    EXPECT_EQ(FXxHash::Hash64(bytes), 0x44BC2CF5AD770999ull);
    EXPECT_EQ(FXxHash::Hash32(TArray<uint8>()), 0x02CC5D05u);
}
