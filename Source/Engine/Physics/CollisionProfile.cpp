/*
 * Builds the table of named collision profiles and copies their settings into bodies. Get creates
 * the one instance, which parses the built-in entries and later merges the engine config once that
 * is available. Each load updates channels and redirects, appends its profile texts to m_sources
 * and then replays that whole list, so later entries override earlier ones and every profile sees
 * the current channel defaults. Lookups follow redirects first, then use the name index into
 * m_profiles.
 */
#include "Physics/CollisionProfile.h"

#include "Core/Config/ConfigCacheIni.h"
#include "Physics/BodyInstance.h"
#include "Physics/PhysicsLog.h"

#include <memory>

const FName UCollisionProfile::NoCollision_ProfileName("NoCollision");
const FName UCollisionProfile::BlockAll_ProfileName("BlockAll");
const FName UCollisionProfile::BlockAllDynamic_ProfileName("BlockAllDynamic");
const FName UCollisionProfile::PhysicsActor_ProfileName("PhysicsActor");
const FName UCollisionProfile::Pawn_ProfileName("Pawn");
const FName UCollisionProfile::Vehicle_ProfileName("Vehicle");
// Marks a body whose settings were chosen by hand. The built-in table below has no entry of this
// name.
const FName UCollisionProfile::CustomCollisionProfileName("Custom");
const char* UCollisionProfile::ConfigSectionName = "/Script/Engine.CollisionProfile";

namespace
{
// The engine's standard profiles, in the same syntax a project writes, so one parser serves both.
const char* const GBuiltInProfiles[] = {
    "(Name=\"NoCollision\",CollisionEnabled=NoCollision,ObjectTypeName=\"WorldStatic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Ignore),(Channel=\"WorldDynamic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore),(Channel=\"PhysicsBody\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore),(Channel=\"Destructible\",Response=ECR_Ignore)),HelpMessage=\"No collision\",bCanModify=False)",
    "(Name=\"BlockAll\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"WorldStatic\",CustomResponses=,HelpMessage=\"WorldStatic object that blocks all actors by default.\",bCanModify=False)",
    "(Name=\"OverlapAll\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldStatic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Overlap),(Channel=\"WorldDynamic\",Response=ECR_Overlap),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Overlap),(Channel=\"Camera\",Response=ECR_Overlap),(Channel=\"PhysicsBody\",Response=ECR_Overlap),(Channel=\"Vehicle\",Response=ECR_Overlap),(Channel=\"Destructible\",Response=ECR_Overlap)),HelpMessage=\"WorldStatic object that overlaps all actors by default.\",bCanModify=False)",
    "(Name=\"BlockAllDynamic\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"WorldDynamic\",CustomResponses=,HelpMessage=\"WorldDynamic object that blocks all actors by default.\",bCanModify=False)",
    "(Name=\"OverlapAllDynamic\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Overlap),(Channel=\"WorldDynamic\",Response=ECR_Overlap),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Overlap),(Channel=\"Camera\",Response=ECR_Overlap),(Channel=\"PhysicsBody\",Response=ECR_Overlap),(Channel=\"Vehicle\",Response=ECR_Overlap),(Channel=\"Destructible\",Response=ECR_Overlap)),HelpMessage=\"WorldDynamic object that overlaps all actors by default.\",bCanModify=False)",
    "(Name=\"IgnoreOnlyPawn\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore)),HelpMessage=\"WorldDynamic object that ignores Pawn and Vehicle.\",bCanModify=False)",
    "(Name=\"OverlapOnlyPawn\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Vehicle\",Response=ECR_Overlap),(Channel=\"Camera\",Response=ECR_Ignore)),HelpMessage=\"WorldDynamic object that overlaps Pawn, Camera and Vehicle.\",bCanModify=False)",
    "(Name=\"Pawn\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Pawn\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Ignore)),HelpMessage=\"Pawn object.\",bCanModify=False)",
    "(Name=\"Spectator\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Block),(Channel=\"WorldDynamic\",Response=ECR_Ignore),(Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Ignore),(Channel=\"PhysicsBody\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore),(Channel=\"Destructible\",Response=ECR_Ignore)),HelpMessage=\"Pawn object that ignores everything but WorldStatic.\",bCanModify=False)",
    "(Name=\"CharacterMesh\",CollisionEnabled=QueryOnly,ObjectTypeName=\"Pawn\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Vehicle\",Response=ECR_Ignore),(Channel=\"Visibility\",Response=ECR_Ignore)),HelpMessage=\"Pawn object used for character meshes.\",bCanModify=False)",
    "(Name=\"PhysicsActor\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"PhysicsBody\",CustomResponses=,HelpMessage=\"Simulating actors.\",bCanModify=False)",
    "(Name=\"Destructible\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Destructible\",CustomResponses=,HelpMessage=\"Destructible actors.\",bCanModify=False)",
    "(Name=\"InvisibleWall\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"WorldStatic\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Ignore)),HelpMessage=\"WorldStatic object that is invisible.\",bCanModify=False)",
    "(Name=\"InvisibleWallDynamic\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Ignore)),HelpMessage=\"WorldDynamic object that is invisible.\",bCanModify=False)",
    "(Name=\"Trigger\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Overlap),(Channel=\"WorldDynamic\",Response=ECR_Overlap),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Ignore),(Channel=\"Camera\",Response=ECR_Overlap),(Channel=\"PhysicsBody\",Response=ECR_Overlap),(Channel=\"Vehicle\",Response=ECR_Overlap),(Channel=\"Destructible\",Response=ECR_Overlap)),HelpMessage=\"WorldDynamic object used for trigger.\",bCanModify=False)",
    "(Name=\"Ragdoll\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"PhysicsBody\",CustomResponses=((Channel=\"Pawn\",Response=ECR_Ignore),(Channel=\"Visibility\",Response=ECR_Ignore)),HelpMessage=\"Simulating skeletal mesh component.\",bCanModify=False)",
    "(Name=\"Vehicle\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"Vehicle\",CustomResponses=,HelpMessage=\"Vehicle object.\",bCanModify=False)",
    "(Name=\"UI\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"WorldStatic\",Response=ECR_Overlap),(Channel=\"WorldDynamic\",Response=ECR_Overlap),(Channel=\"Pawn\",Response=ECR_Overlap),(Channel=\"Visibility\",Response=ECR_Block),(Channel=\"Camera\",Response=ECR_Overlap),(Channel=\"PhysicsBody\",Response=ECR_Overlap),(Channel=\"Vehicle\",Response=ECR_Overlap),(Channel=\"Destructible\",Response=ECR_Overlap)),HelpMessage=\"WorldDynamic object that overlaps all but blocks Visibility.\",bCanModify=False)",
};

// Indexed by channel value, so the order must match ECollisionChannel; EnumChannelName relies on
// there being exactly eight names.
const char* const GEngineChannelNames[] = {"WorldStatic", "WorldDynamic", "Pawn", "Visibility", "Camera", "PhysicsBody", "Vehicle", "Destructible"};

// A parsed config value: a bare or quoted word, or a parenthesised list of (optionally keyed) values.
struct FTextValue
{
    // Stays empty for an item written without an equals sign.
    FString Key;
    FString Text;
    TArray<FTextValue> Items;
    // Tells an empty list from an empty word: "()" sets it and has no Items, while nothing after
    // an equals sign leaves it false with empty Text.
    bool bList = false;

    // Takes the first item with this key, so a key written twice in one entry counts only once.
    // The pointer is into Items and lasts as long as this value is unchanged.
    const FTextValue* Find(const char* key) const
    {
        for (const FTextValue& item : Items)
        {
            if (item.Key == key) return &item;
        }
        return nullptr;
    }
    // A missing key, an empty word and a list all give an empty string, which callers treat as not
    // given.
    FString GetText(const char* key) const
    {
        const FTextValue* item = Find(key);
        return item && !item->bList ? item->Text : FString();
    }
};

// Recursive descent over one entry. ParseValue picks the form by its first character, and
// ParseList calls it again for each item. A parser is used for a single Parse, since m_pos is not
// rewound.
class FTextValueParser
{
public:
    explicit FTextValueParser(const FString& text) : m_text(text) {}

    bool Parse(FTextValue& out)
    {
        if (!ParseValue(out, 0)) return false;
        SkipBlanks();
        // Text left after the value makes the parse fail: "(A=1) x" stops at the x and gives
        // false. On failure the output may be partly filled and should be dropped.
        return m_pos == m_text.Len();
    }

private:
    static constexpr int32 MaxDepth = 8;  // profiles nest three deep; anything deeper is malformed

    void SkipBlanks()
    {
        while (m_pos < m_text.Len() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.Len(); }
    // The zero character stands for the end of the text, so callers can compare without checking
    // the bounds first.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }

    bool ParseValue(FTextValue& out, int32 depth)
    {
        SkipBlanks();
        if (Peek() == '(') return ParseList(out, depth);
        if (Peek() == '"') return ParseQuoted(out.Text);
        // A bare word runs up to a comma, bracket or equals sign; blanks inside it are kept and
        // those around it trimmed. It may be empty and still succeed, which the built-in entries
        // need for "CustomResponses=,".
        const int32 start = m_pos;
        while (!AtEnd() && Peek() != ',' && Peek() != ')' && Peek() != '(' && Peek() != '=') ++m_pos;
        out.Text = m_text.Mid(start, m_pos - start).TrimStartAndEnd();
        return true;
    }

    bool ParseQuoted(FString& out)
    {
        ++m_pos;
        while (!AtEnd() && Peek() != '"')
        {
            // A backslash is dropped and the character after it is taken as it is, so an escaped
            // quote does not end the word.
            if (Peek() == '\\' && m_pos + 1 < m_text.Len()) ++m_pos;
            out.AppendChar(m_text[m_pos++]);
        }
        // The text ended before the closing quote.
        if (AtEnd()) return false;
        ++m_pos;
        return true;
    }

    bool ParseList(FTextValue& out, int32 depth)
    {
        // Limits the recursion on deeply nested text. The outermost list has depth 0, so eight
        // nested lists parse and a ninth fails. In a profile, CustomResponses is at depth 1 and
        // its entries are at depth 2.
        if (depth >= MaxDepth) return false;
        ++m_pos;
        out.bList = true;
        SkipBlanks();
        // Without this case "()" would yield one empty item, because an empty bare word is a valid
        // value. A trailing comma does yield such an item.
        if (Peek() == ')')
        {
            ++m_pos;
            return true;
        }
        for (;;)
        {
            FTextValue item;
            if (!ParseValue(item, depth + 1)) return false;
            SkipBlanks();
            // Whether a word is a key is known only once the equals sign follows, so it is read as
            // a value first and then moved to Key. A list cannot be a key.
            if (Peek() == '=')
            {
                if (item.bList) return false;
                ++m_pos;
                item.Key = item.Text;
                // ParseQuoted appends to Text, so the key must be cleared out first; otherwise
                // Name="Pawn" would give the value NamePawn.
                item.Text.Reset();
                if (!ParseValue(item, depth + 1)) return false;
                SkipBlanks();
            }
            out.Items.Add(std::move(item));
            if (Peek() == ',')
            {
                ++m_pos;
                continue;
            }
            if (Peek() == ')')
            {
                ++m_pos;
                return true;
            }
            // Anything but a comma or closing bracket after an item is malformed, and so is the
            // end of the text.
            return false;
        }
    }

    // Only a reference is held, so the text must outlive the parser.
    const FString& m_text;
    int32 m_pos = 0;
};

// Accepts the word with or without its prefix: ECR_Block and Block are the same. On an unknown or
// empty word it returns false and leaves out as it was, so a caller's preset value survives.
bool ParseResponse(const FString& text, ECollisionResponse& out)
{
    FString word = text;
    if (word.StartsWith("ECR_")) word = word.Mid(4);
    if (word == "Ignore") out = ECR_Ignore;
    else if (word == "Overlap") out = ECR_Overlap;
    else if (word == "Block") out = ECR_Block;
    else return false;
    return true;
}

bool ParseCollisionEnabled(const FString& text, ECollisionEnabled::Type& out)
{
    FString word = text;
    // The prefix is 19 characters long, so ECollisionEnabled::QueryOnly becomes QueryOnly.
    if (word.StartsWith("ECollisionEnabled::")) word = word.Mid(19);
    if (word == "NoCollision") out = ECollisionEnabled::NoCollision;
    else if (word == "QueryOnly") out = ECollisionEnabled::QueryOnly;
    else if (word == "PhysicsOnly") out = ECollisionEnabled::PhysicsOnly;
    else if (word == "QueryAndPhysics") out = ECollisionEnabled::QueryAndPhysics;
    else return false;
    return true;
}

bool ParseBoolWord(const FString& text, bool bDefault)
{
    bool value = bDefault;
    // Returns the default itself, so the result does not depend on what a failed parse left in
    // value.
    if (!text.IsEmpty() && !FConfigFile::ParseBool(text, value)) return bDefault;
    return value;
}

// The enum name of a channel without its prefix: "GameTraceChannel5".
FString EnumChannelName(int32 index)
{
    if (index < 8) return GEngineChannelNames[index];
    // The numbers in the names start at 1: the value four above ECC_GameTraceChannel1 gives
    // GameTraceChannel5.
    if (index < ECC_GameTraceChannel1) return FString::Printf("EngineTraceChannel%d", index - ECC_EngineTraceChannel1 + 1);
    return FString::Printf("GameTraceChannel%d", index - ECC_GameTraceChannel1 + 1);
}

// Returns the owning pointer by reference so that Get can fill it and Reset can replace it. It is
// null until one of them runs.
std::unique_ptr<UCollisionProfile>& Instance()
{
    static std::unique_ptr<UCollisionProfile> instance;
    return instance;
}
}

UCollisionProfile* UCollisionProfile::Get()
{
    std::unique_ptr<UCollisionProfile>& instance = Instance();
    if (!instance) instance.reset(new UCollisionProfile());
    // The table may be needed before the config is loaded, so the built-ins serve alone until the
    // engine file is found under either name.
    if (instance->m_bEngineConfigPending && GConfig && (GConfig->Find(GEngineIni) || GConfig->Find(FString("Engine"))))
    {
        // The flag goes down whatever the load returns, so a file without the profile section is
        // not searched again on every Get.
        instance->m_bEngineConfigPending = false;
        instance->LoadFromEngineConfig();
    }
    return instance.get();
}

// Starts over with the built-ins, dropping loaded profiles, channel names and redirects. Pointers
// obtained earlier from Get, FindProfile or GetProfileByIndex end here. With bReadEngineConfig the
// engine file is merged again by a later Get.
void UCollisionProfile::Reset(bool bReadEngineConfig)
{
    Instance().reset(new UCollisionProfile());
    Instance()->m_bEngineConfigPending = bReadEngineConfig;
    // The constructor does not publish its defaults, so without this call new bodies would keep
    // starting with channel responses from the config just discarded.
    FCollisionResponseContainer::SetDefaultResponseContainer(Instance()->m_defaultResponses);
}

// Until config says otherwise, each channel blocks and goes by its enum name.
UCollisionProfile::UCollisionProfile() : m_defaultResponses(ECR_Block)
{
    for (int32 i = 0; i < ECC_MAX; ++i)
    {
        m_channels[i].Name = FName(*EnumChannelName(i));
        m_channels[i].bStaticObject = i == ECC_WorldStatic;
        m_channels[i].bTraceType = i == ECC_Visibility || i == ECC_Camera;
    }
    LoadBuiltIns();
}

void UCollisionProfile::LoadBuiltIns()
{
    // The built-ins come first in the list, so any entry loaded later can replace or edit them.
    m_sources.Reset();
    for (const char* text : GBuiltInProfiles)
    {
        m_sources.Add(FProfileSource{FString(text), FString("built-in"), false});
    }
    RebuildProfiles();
}

bool UCollisionProfile::LoadFromEngineConfig()
{
    if (!GConfig) return false;
    const FConfigFile* file = GConfig->Find(GEngineIni);
    if (!file) file = GConfig->Find(FString("Engine"));
    return file && LoadConfig(*file);
}

bool UCollisionProfile::LoadConfig(const FConfigFile& file)
{
    const FString section(ConfigSectionName);
    // Without the section nothing changes and the result is false. Once it exists the result is
    // true, even if single entries are rejected with a warning.
    if (!file.FindSection(section)) return false;
    TArray<FString> channels, profiles, edits, redirects;
    file.GetArray(section, FString("DefaultChannelResponses"), channels);
    file.GetArray(section, FString("Profiles"), profiles);
    file.GetArray(section, FString("EditProfiles"), edits);
    file.GetArray(section, FString("ProfileRedirects"), redirects);
    LoadEntries(channels, profiles, edits, redirects, FString(ConfigSectionName));
    return true;
}

bool UCollisionProfile::LoadConfigText(const FString& iniText, const FString& sourceName)
{
    FConfigFile file;
    file.CombineFromBuffer(iniText, sourceName);
    return LoadConfig(file);
}

void UCollisionProfile::LoadEntries(const TArray<FString>& channels, const TArray<FString>& profiles, const TArray<FString>& edits,
                                    const TArray<FString>& redirects, const FString& sourceName)
{
    // Channels go first because profiles refer to their names and start from their default
    // responses.
    for (const FString& text : channels) ParseChannelEntry(text, sourceName);
    for (const FString& text : redirects) ParseRedirectEntry(text, sourceName);
    for (const FString& text : profiles) m_sources.Add(FProfileSource{text, sourceName, false});
    // Edits follow the profiles of the same load, since an edit needs its profile to exist
    // already. A later load that defines the profile again in full replaces the edited one.
    for (const FString& text : edits) m_sources.Add(FProfileSource{text, sourceName, true});
    // Replays everything, not just the new texts: a channel whose default has become Ignore is
    // then ignored by built-in profiles too, unless they name it.
    RebuildProfiles();
}

bool UCollisionProfile::ParseChannelEntry(const FString& text, const FString& sourceName)
{
    FTextValue value;
    if (!FTextValueParser(text).Parse(value) || !value.bList)
    {
        UE_LOG(LogCollision, Warning, "%s: DefaultChannelResponses entry does not parse: %s", *sourceName, *text);
        return false;
    }
    FString channelText = value.GetText("Channel");
    if (channelText.StartsWith("ECC_")) channelText = channelText.Mid(4);
    int32 index = INDEX_NONE;
    // Only engine and game trace channels can be configured; the eight fixed ones are never
    // matched. With Channel=ECC_GameTraceChannel1 the prefix is cut off and the rest is compared
    // with each enum name.
    for (int32 i = ECC_EngineTraceChannel1; i < ECC_MAX - 1; ++i)
    {
        if (EnumChannelName(i) == channelText) index = i;
    }
    const FString name = value.GetText("Name");
    if (index == INDEX_NONE || name.IsEmpty())
    {
        UE_LOG(LogCollision, Warning, "%s: DefaultChannelResponses entry needs a game or engine trace channel and a name: %s",
               *sourceName, *text);
        return false;
    }
    FChannelInfo& channel = m_channels[index];
    channel.Name = FName(*name);
    channel.bCustomName = true;
    channel.bTraceType = ParseBoolWord(value.GetText("bTraceType"), false);
    channel.bStaticObject = ParseBoolWord(value.GetText("bStaticObject"), false);
    // A missing default response means Block. This also clears a response set by an earlier entry
    // for the same channel.
    channel.DefaultResponse = ECR_Block;
    const FString responseText = value.GetText("DefaultResponse");
    if (!responseText.IsEmpty() && !ParseResponse(responseText, channel.DefaultResponse))
    {
        UE_LOG(LogCollision, Warning, "%s: channel %s has an unknown default response '%s'; using Block", *sourceName, *name, *responseText);
        channel.DefaultResponse = ECR_Block;
    }
    m_defaultResponses.SetResponse(static_cast<ECollisionChannel>(index), channel.DefaultResponse);
    // New bodies copy the published defaults when they are constructed. Bodies that already exist
    // hold their own copy and do not change.
    FCollisionResponseContainer::SetDefaultResponseContainer(m_defaultResponses);
    return true;
}

bool UCollisionProfile::ParseRedirectEntry(const FString& text, const FString& sourceName)
{
    FTextValue value;
    // A plain word needs no list check here: it has no items, so both names come back empty and
    // the entry is rejected.
    if (!FTextValueParser(text).Parse(value) || value.GetText("OldName").IsEmpty() || value.GetText("NewName").IsEmpty())
    {
        UE_LOG(LogCollision, Warning, "%s: ProfileRedirects entry does not parse: %s", *sourceName, *text);
        return false;
    }
    m_redirects.Add(FName(*value.GetText("OldName")), FName(*value.GetText("NewName")));
    return true;
}

void UCollisionProfile::RebuildProfiles()
{
    m_profiles.Reset();
    // The index holds positions in m_profiles, so the two must be emptied together.
    m_profileIndex.Reset();
    for (const FProfileSource& source : m_sources)
    {
        ParseProfileEntry(source.Text, source.SourceName, source.bEdit);
    }
}

// Reads a full profile or, with bEdit, a change to an existing one, then resolves and stores it. A
// rejected entry leaves the table as it was.
bool UCollisionProfile::ParseProfileEntry(const FString& text, const FString& sourceName, bool bEdit)
{
    FTextValue value;
    // An empty name stands for a failed parse, a value that is no list and a missing Name, so one
    // check below covers all three.
    const FString name = FTextValueParser(text).Parse(value) && value.bList ? value.GetText("Name") : FString();
    if (name.IsEmpty())
    {
        UE_LOG(LogCollision, Warning, "%s: collision profile entry does not parse: %s", *sourceName, *text);
        return false;
    }
    const FName profileName(*name);
    FCollisionResponseTemplate profile;
    if (bEdit)
    {
        const int32* existing = m_profileIndex.Find(profileName);
        if (!existing)
        {
            UE_LOG(LogCollision, Warning, "%s: EditProfiles names unknown profile '%s'", *sourceName, *name);
            return false;
        }
        // Works on a copy that includes the custom responses so far. Only CustomResponses is read
        // from an edit; its new entries go behind the old ones and therefore win for the same
        // channel.
        profile = m_profiles[*existing];
    }
    else
    {
        profile.Name = profileName;
        const FString enabledText = value.GetText("CollisionEnabled");
        // An unknown word drops the whole profile, while a missing one keeps the template's
        // initial value.
        if (!enabledText.IsEmpty() && !ParseCollisionEnabled(enabledText, profile.CollisionEnabled))
        {
            UE_LOG(LogCollision, Warning, "%s: profile '%s' has unknown CollisionEnabled '%s'", *sourceName, *name, *enabledText);
            return false;
        }
        FString objectType = value.GetText("ObjectTypeName");
        // Both spellings are accepted; ObjectTypeName wins when it is not empty.
        if (objectType.IsEmpty()) objectType = value.GetText("ObjectType");
        profile.ObjectTypeName = FName(objectType.IsEmpty() ? "WorldStatic" : *objectType);
        profile.HelpMessage = value.GetText("HelpMessage");
        profile.bCanModify = ParseBoolWord(value.GetText("bCanModify"), true);
    }
    if (const FTextValue* responses = value.Find("CustomResponses"))
    {
        // An empty CustomResponses is a word without items, so the loop does nothing and the
        // profile gets just the channel defaults.
        for (const FTextValue& entry : responses->Items)
        {
            ECollisionResponse response = ECR_Block;
            const FString channelName = entry.GetText("Channel");
            // A bad entry costs only itself; the rest of the profile is still used.
            if (channelName.IsEmpty() || !ParseResponse(entry.GetText("Response"), response))
            {
                UE_LOG(LogCollision, Warning, "%s: profile '%s' has a malformed custom response; skipped", *sourceName, *name);
                continue;
            }
            profile.CustomResponses.Add(FResponseChannel(FName(*channelName), response));
        }
    }
    ResolveProfile(profile);

    if (const int32* existing = m_profileIndex.Find(profileName))
    {
        // Replacing in place keeps the profile's index. A full entry brings none of the old custom
        // responses along, unlike an edit.
        m_profiles[*existing] = profile;
    }
    else
    {
        m_profileIndex.Add(profileName, m_profiles.Add(profile));
    }
    return true;
}

void UCollisionProfile::ResolveProfile(FCollisionResponseTemplate& profile) const
{
    // FindChannel leaves its output alone when it fails, so this initial value is the fallback the
    // warning speaks of.
    ECollisionChannel objectType = ECC_WorldStatic;
    if (!FindChannel(profile.ObjectTypeName.ToString(), objectType))
    {
        UE_LOG(LogCollision, Warning, "Collision profile '%s' names unknown object type '%s'; using WorldStatic",
               *profile.Name.ToString(), *profile.ObjectTypeName.ToString());
    }
    profile.ObjectType = objectType;
    // Starts from the channel defaults and then lays the custom responses over them in order. For
    // the built-in Pawn only Visibility becomes Ignore; each other channel keeps its default.
    profile.ResponseToChannels = m_defaultResponses;
    for (const FResponseChannel& entry : profile.CustomResponses)
    {
        ECollisionChannel channel;
        if (!FindChannel(entry.Channel.ToString(), channel))
        {
            UE_LOG(LogCollision, Warning, "Collision profile '%s' names unknown channel '%s'", *profile.Name.ToString(),
                   *entry.Channel.ToString());
            continue;
        }
        profile.ResponseToChannels.SetResponse(channel, entry.Response);
    }
}

FName UCollisionProfile::Redirect(FName profileName) const
{
    // Redirects may chain; a bounded walk keeps a cycle in config from hanging the lookup.
    for (int32 hop = 0; hop < 8; ++hop)
    {
        // With A to B and B to C, looking up A gives C. A redirect takes precedence over a profile
        // that still has the old name. If eight hops are used up, the name reached by then is
        // returned.
        const FName* next = m_redirects.Find(profileName);
        if (!next) break;
        profileName = *next;
    }
    return profileName;
}

// The result points into m_profiles and is good only until the next load or Reset.
// GetProfileTemplate gives a copy that can be kept.
const FCollisionResponseTemplate* UCollisionProfile::FindProfile(FName profileName) const
{
    const int32* index = m_profileIndex.Find(Redirect(profileName));
    return index ? &m_profiles[*index] : nullptr;
}

bool UCollisionProfile::GetProfileTemplate(FName profileName, FCollisionResponseTemplate& outTemplate) const
{
    const FCollisionResponseTemplate* profile = FindProfile(profileName);
    if (!profile) return false;
    outTemplate = *profile;
    return true;
}

// Profiles are numbered in the order they were first defined, built-ins first. An index out of
// range gives null.
const FCollisionResponseTemplate* UCollisionProfile::GetProfileByIndex(int32 index) const
{
    return m_profiles.IsValidIndex(index) ? &m_profiles[index] : nullptr;
}

bool UCollisionProfile::ReadConfig(FName profileName, FBodyInstance& body) const
{
    const FCollisionResponseTemplate* profile = FindProfile(profileName);
    if (!profile) return false;
    // Stores the name of the profile found, so a body that asked for a redirected name records the
    // new one. The settings are copied, and later config loads do not reach the body.
    body.CollisionProfileName = profile->Name;
    body.CollisionEnabled = profile->CollisionEnabled;
    body.ObjectType = profile->ObjectType;
    body.CollisionResponses = profile->ResponseToChannels;
    return true;
}

FName UCollisionProfile::ReturnChannelNameFromContainerIndex(int32 containerIndex) const
{
    return containerIndex >= 0 && containerIndex < ECC_MAX ? m_channels[containerIndex].Name : FName();
}

// Accepts whatever FindChannel does, so a channel with a configured name is also found by its enum
// name.
int32 UCollisionProfile::ReturnContainerIndexFromChannelName(FName channelName) const
{
    ECollisionChannel channel;
    return FindChannel(channelName.ToString(), channel) ? static_cast<int32>(channel) : INDEX_NONE;
}

bool UCollisionProfile::FindChannel(const FString& channelName, ECollisionChannel& outChannel) const
{
    FString name = channelName;
    if (name.StartsWith("ECC_")) name = name.Mid(4);
    // FNAME_Find looks the name up without creating it. A word that is no known name gives None,
    // which must not be compared with channel names; the enum name can still match.
    const FName asName(*name, FNAME_Find);
    // The last value below ECC_MAX is left out, so it cannot be found by name. If several channels
    // match, the lowest one is returned.
    for (int32 i = 0; i < ECC_MAX - 1; ++i)
    {
        if ((!asName.IsNone() && m_channels[i].Name == asName) || EnumChannelName(i) == name)
        {
            outChannel = static_cast<ECollisionChannel>(i);
            return true;
        }
    }
    return false;
}
