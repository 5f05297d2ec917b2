/*
 * Checks how named collision profiles turn into an enabled state, an object type and a response
 * for each channel, first from the built-in set, then from ini text, then from the project's own
 * config. The registry behind UCollisionProfile::Get() is shared by the whole process, so the
 * tests that touch it run on a fixture that resets it around each one. Config tests read a file
 * into FConfigFile, pass it to LoadConfig and then query the registry, with a log capture opened
 * before the load where warnings matter. Body tests reach the same profiles by name through
 * FBodyInstance. The response container is tested by itself, without the registry.
 */
#include "Core/Misc/Paths.h"
#include "Core/Config/ConfigCacheIni.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Logging/LogCapture.h"
#include "Physics/BodyInstance.h"
#include "Physics/CollisionProfile.h"
#include "PhysicsTestUtils.h"
#include "TestUtilities/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using PhysicsTest::FProfileReset;
// Adds nothing but the suite's name; the inherited SetUp and TearDown reset the registry, so
// channels and profiles loaded by one test can't reach the next.
class CollisionProfileTest : public FProfileReset
{
};

// One row for each profile. Visibility has its own column because it often differs from the body
// channel: Pawn blocks WorldStatic but ignores Visibility, while UI overlaps pawns and blocks
// Visibility.
struct FBuiltInCase
{
    const char* Name;
    ECollisionEnabled::Type Enabled;
    ECollisionChannel ObjectType;
    ECollisionChannel Channel;  // one channel worth checking
    ECollisionResponse Response;
    ECollisionResponse VisibilityResponse;
};

TEST_F(CollisionProfileTest, BuiltInProfilesHaveTheEngineSettings)
{
    // Rows are filled by position. ObjectType and Channel share a type, as do the two responses,
    // so swapping such fields in the struct would still compile and check the wrong thing.
    const FBuiltInCase cases[] = {
        {"NoCollision", ECollisionEnabled::NoCollision, ECC_WorldStatic, ECC_Pawn, ECR_Ignore, ECR_Ignore},
        {"BlockAll", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECC_Pawn, ECR_Block, ECR_Block},
        {"BlockAllDynamic", ECollisionEnabled::QueryAndPhysics, ECC_WorldDynamic, ECC_PhysicsBody, ECR_Block, ECR_Block},
        {"OverlapAll", ECollisionEnabled::QueryOnly, ECC_WorldStatic, ECC_Pawn, ECR_Overlap, ECR_Overlap},
        {"OverlapAllDynamic", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECC_WorldStatic, ECR_Overlap, ECR_Overlap},
        {"Pawn", ECollisionEnabled::QueryAndPhysics, ECC_Pawn, ECC_WorldStatic, ECR_Block, ECR_Ignore},
        {"Spectator", ECollisionEnabled::QueryOnly, ECC_Pawn, ECC_WorldDynamic, ECR_Ignore, ECR_Ignore},
        {"CharacterMesh", ECollisionEnabled::QueryOnly, ECC_Pawn, ECC_Pawn, ECR_Ignore, ECR_Ignore},
        {"PhysicsActor", ECollisionEnabled::QueryAndPhysics, ECC_PhysicsBody, ECC_Pawn, ECR_Block, ECR_Block},
        {"Trigger", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECC_Pawn, ECR_Overlap, ECR_Ignore},
        {"Ragdoll", ECollisionEnabled::QueryAndPhysics, ECC_PhysicsBody, ECC_Pawn, ECR_Ignore, ECR_Ignore},
        {"Vehicle", ECollisionEnabled::QueryAndPhysics, ECC_Vehicle, ECC_Vehicle, ECR_Block, ECR_Block},
        {"UI", ECollisionEnabled::QueryOnly, ECC_WorldDynamic, ECC_Pawn, ECR_Overlap, ECR_Block},
        {"InvisibleWall", ECollisionEnabled::QueryAndPhysics, ECC_WorldStatic, ECC_Pawn, ECR_Block, ECR_Ignore},
    };
    for (const FBuiltInCase& c : cases)
    {
        // All rows share the same assertions, so the trace is what names the failing profile.
        SCOPED_TRACE(c.Name);
        FCollisionResponseTemplate profile;
        // A missing profile ends the test here, because the checks below would otherwise read a
        // template nobody filled.
        ASSERT_TRUE(UCollisionProfile::Get()->GetProfileTemplate(FName(c.Name), profile));
        EXPECT_EQ(profile.CollisionEnabled, c.Enabled);
        EXPECT_EQ(profile.ObjectType, c.ObjectType);
        EXPECT_EQ(profile.ResponseToChannels.GetResponse(c.Channel), c.Response);
        EXPECT_EQ(profile.ResponseToChannels.GetResponse(ECC_Visibility), c.VisibilityResponse);
    }
    EXPECT_FALSE(UCollisionProfile::Get()->FindProfile(FName("NoSuchProfile")));
}

TEST_F(CollisionProfileTest, BodyTakesProfileAndKeepsSettingsForUnknownName)
{
    FBodyInstance body;
    ASSERT_TRUE(body.SetCollisionProfileName(FName("Trigger")));
    EXPECT_EQ(body.GetCollisionProfileName(), FName("Trigger"));
    EXPECT_EQ(body.GetObjectType(), ECC_WorldDynamic);
    EXPECT_EQ(body.GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
    EXPECT_EQ(body.GetResponseToChannel(ECC_Pawn), ECR_Overlap);

    // Opened only after the successful call, so the message found can only come from the unknown
    // name.
    FLogCapture capture;
    EXPECT_FALSE(body.SetCollisionProfileName(FName("Missing")));
    EXPECT_TRUE(capture.Contains("Missing", "LogCollision"));
    // A failed lookup changes nothing: the body still has Trigger's name and its overlap with
    // pawns.
    EXPECT_EQ(body.GetCollisionProfileName(), FName("Trigger"));
    EXPECT_EQ(body.GetResponseToChannel(ECC_Pawn), ECR_Overlap);

    // Changing one response makes the settings the body's own.
    body.SetResponseToChannel(ECC_Pawn, ECR_Block);
    // Trigger overlaps pawns and this body now blocks them, so it may no longer carry the
    // profile's name.
    EXPECT_EQ(body.GetCollisionProfileName(), UCollisionProfile::CustomCollisionProfileName);
    EXPECT_EQ(body.GetResponseToChannel(ECC_Pawn), ECR_Block);
}

// Good and bad entries side by side. Channel 3 is listed before channel 2, so a slot has to come
// from the Channel field and not from the order. CollisionEnabled appears both bare and with its
// enum's prefix. Broken has an unknown enabled value, Unclosed leaves two parentheses open, and
// OddChannel names one unknown channel before a known one.
const char* const GTestIni = R"ini(
[/Script/Engine.CollisionProfile]
+DefaultChannelResponses=(Channel=ECC_GameTraceChannel1,Name="Weapon",DefaultResponse=ECR_Block,bTraceType=True,bStaticObject=False)
+DefaultChannelResponses=(Channel=ECC_GameTraceChannel3,Name="Ledge",DefaultResponse=ECR_Ignore,bTraceType=True,bStaticObject=False)
+DefaultChannelResponses=(Channel=ECC_GameTraceChannel2,Name="AIPawn",DefaultResponse=ECR_Overlap,bTraceType=False,bStaticObject=False)
+Profiles=(Name="QAIMeshCollision",CollisionEnabled=QueryOnly,ObjectTypeName="Pawn",CustomResponses=((Channel="Visibility",Response=ECR_Ignore),(Channel="Weapon",Response=ECR_Block),(Channel="Camera",Response=ECR_Ignore)),HelpMessage="AI mesh")
+Profiles=(Name="QAICapsule",CollisionEnabled=ECollisionEnabled::QueryAndPhysics,ObjectTypeName="AIPawn",CustomResponses=((Channel="Weapon",Response=ECR_Ignore)))
+Profiles=(Name="Broken",CollisionEnabled=Sometimes,ObjectTypeName="Pawn")
+Profiles=(Name="Unclosed",CustomResponses=((Channel="Weapon",Response=ECR_Ignore)
+Profiles=(Name="OddChannel",ObjectTypeName="Pawn",CustomResponses=((Channel="NoSuchCollisionChannel",Response=ECR_Ignore),(Channel="Weapon",Response=ECR_Overlap)))
+EditProfiles=(Name="Pawn",CustomResponses=((Channel="Weapon",Response=ECR_Ignore)))
+ProfileRedirects=(OldName="OldAIMesh",NewName="QAIMeshCollision")
)ini";

TEST_F(CollisionProfileTest, ConfigDefinesChannelsProfilesEditsAndRedirects)
{
    FConfigFile file;
    {
        FTempDirectory dir("dav-physics-profiles");
        const std::filesystem::path iniPath = dir.Path() / "TestEngine.ini";
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before Read opens it.
        std::ofstream(iniPath) << GTestIni;
        ASSERT_TRUE(file.Read(FString(iniPath.string())));
    }

    // Must exist before LoadConfig, which logs the warnings checked at the end.
    FLogCapture capture;
    UCollisionProfile* profiles = UCollisionProfile::Get();
    // Bad entries don't make the load fail: it returns true although three of the profiles have
    // errors.
    ASSERT_TRUE(profiles->LoadConfig(file));

    // channels by their config names
    ECollisionChannel channel;
    ASSERT_TRUE(profiles->FindChannel("Weapon", channel));
    EXPECT_EQ(channel, ECC_GameTraceChannel1);
    EXPECT_EQ(profiles->ReturnContainerIndexFromChannelName(FName("Ledge")), static_cast<int32>(ECC_GameTraceChannel3));
    // The enum's own name still finds the slot after the config has called it Ledge.
    EXPECT_EQ(profiles->ReturnContainerIndexFromChannelName(FName("ECC_GameTraceChannel3")), static_cast<int32>(ECC_GameTraceChannel3));
    EXPECT_EQ(profiles->ReturnChannelNameFromContainerIndex(ECC_GameTraceChannel1), FName("Weapon"));
    EXPECT_EQ(profiles->ReturnChannelNameFromContainerIndex(ECC_Visibility), FName("Visibility"));
    EXPECT_EQ(profiles->ReturnContainerIndexFromChannelName(FName("NoSuchCollisionChannel")), INDEX_NONE);
    EXPECT_TRUE(profiles->IsTraceType(ECC_GameTraceChannel1));
    // AIPawn has bTraceType=False, which makes it an object channel, so a profile can use it as
    // its object type.
    EXPECT_FALSE(profiles->IsTraceType(ECC_GameTraceChannel2));

    // a project profile over the channel defaults
    const FCollisionResponseTemplate* mesh = profiles->FindProfile(FName("QAIMeshCollision"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->CollisionEnabled, ECollisionEnabled::QueryOnly);
    EXPECT_EQ(mesh->ObjectType, ECC_Pawn);
    EXPECT_EQ(mesh->HelpMessage, FString("AI mesh"));
    EXPECT_EQ(mesh->ResponseToChannels.GetResponse(ECC_Visibility), ECR_Ignore);
    EXPECT_EQ(mesh->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Block);
    EXPECT_EQ(mesh->ResponseToChannels.GetResponse(ECC_GameTraceChannel3), ECR_Ignore);   // channel default
    EXPECT_EQ(mesh->ResponseToChannels.GetResponse(ECC_GameTraceChannel2), ECR_Overlap);  // channel default
    // Neither the profile nor the config's channel list mentions WorldStatic, so it stays at
    // Block.
    EXPECT_EQ(mesh->ResponseToChannels.GetResponse(ECC_WorldStatic), ECR_Block);

    const FCollisionResponseTemplate* capsule = profiles->FindProfile(FName("QAICapsule"));
    ASSERT_NE(capsule, nullptr);
    // ObjectTypeName is resolved through the config's channel names: AIPawn is channel 2. The
    // channels must therefore be known before a profile's object type can be.
    EXPECT_EQ(capsule->ObjectType, ECC_GameTraceChannel2);
    EXPECT_EQ(capsule->CollisionEnabled, ECollisionEnabled::QueryAndPhysics);
    EXPECT_EQ(capsule->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Ignore);

    // built-in profiles see the new channels' defaults, and the edit
    const FCollisionResponseTemplate* blockAll = profiles->FindProfile(FName("BlockAll"));
    // Even BlockAll takes a new channel's default: Ledge is ignored, while Weapon is blocked
    // because its default is Block.
    EXPECT_EQ(blockAll->ResponseToChannels.GetResponse(ECC_GameTraceChannel3), ECR_Ignore);
    EXPECT_EQ(blockAll->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Block);
    const FCollisionResponseTemplate* pawn = profiles->FindProfile(FName("Pawn"));
    // The edit changes Weapon from its default Block to Ignore and is laid over the built-in
    // profile, so Visibility keeps the Ignore it had.
    EXPECT_EQ(pawn->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Ignore);
    EXPECT_EQ(pawn->ResponseToChannels.GetResponse(ECC_Visibility), ECR_Ignore);

    // redirect
    EXPECT_EQ(profiles->FindProfile(FName("OldAIMesh")), mesh);

    // bad entries: skipped with a warning, the rest of the entry kept where it parses
    EXPECT_EQ(profiles->FindProfile(FName("Broken")), nullptr);
    EXPECT_EQ(profiles->FindProfile(FName("Unclosed")), nullptr);
    EXPECT_TRUE(capture.Contains("Sometimes", "LogCollision", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("NoSuchCollisionChannel", "LogCollision", ELogVerbosity::Warning));
    const FCollisionResponseTemplate* odd = profiles->FindProfile(FName("OddChannel"));
    ASSERT_NE(odd, nullptr);
    // Weapon's default is Block, so Overlap shows that the entry after the unknown channel was
    // still applied.
    EXPECT_EQ(odd->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Overlap);
}

TEST_F(CollisionProfileTest, ProjectConfigHasEveryProfileTheGameNames)
{
    FConfigFile file;
    ASSERT_TRUE(file.Read(FPaths::ProjectConfigDir() + "DefaultEngine.ini"));
    FLogCapture capture;
    ASSERT_TRUE(UCollisionProfile::Get()->LoadConfig(file));
    // One collision warning from the project's config is enough to fail, and the captured texts
    // are printed with the failure.
    EXPECT_TRUE(capture.Lines("LogCollision", ELogVerbosity::Warning).IsEmpty()) << *FString::Join(capture.Texts("LogCollision"), "\n");
    const char* const names[] = {"QAIMeshCollision", "QAICapsuleCollision", "QRagdoll", "QPhysicalizedDecoMesh", "QDestructibleDecoMesh",
                                 "QInteractionOnly", "QWeaponCollision", "QStaticTriggerPawnsOnly", "NoCollision", "BlockAll",
                                 "BlockAllDynamic", "PhysicsActor", "Trigger", "Pawn"};
    // EXPECT rather than ASSERT, so one run lists every missing name.
    for (const char* name : names) EXPECT_NE(UCollisionProfile::Get()->FindProfile(FName(name)), nullptr) << name;

    // The weapon trace channel is the one the game traces on by number.
    ECollisionChannel channel;
    ASSERT_TRUE(UCollisionProfile::Get()->FindChannel("QWeaponTrace", channel));
    EXPECT_EQ(channel, ECC_GameTraceChannel8);
    const FCollisionResponseTemplate* trigger = UCollisionProfile::Get()->FindProfile(FName("QStaticTriggerPawnsOnly"));
    EXPECT_EQ(trigger->ResponseToChannels.GetResponse(ECC_Pawn), ECR_Overlap);
    // Channel 2 is the object type of QAICapsuleCollision, as the next test shows, so a trigger
    // for pawns has to overlap it as well as ECC_Pawn.
    EXPECT_EQ(trigger->ResponseToChannels.GetResponse(ECC_GameTraceChannel2), ECR_Overlap);
    EXPECT_EQ(trigger->ResponseToChannels.GetResponse(ECC_GameTraceChannel8), ECR_Ignore);
}

TEST_F(CollisionProfileTest, RegistryReadsTheEngineConfigOnceItIsLoaded)
{
    FTempDirectory saved("dav-physics-saved");
    // The config system has to be up before the registry is reset below. The saved directory is a
    // temporary one, apart from the project's own.
    FConfigCacheIni::InitializeConfigSystem(FPaths::ProjectConfigDir(), FString(saved.Path().string()));
    // No LoadConfig call follows: after this reset the registry finds the project's profiles by
    // itself, where the fixture's plain Reset() leaves only the built-in ones.
    UCollisionProfile::Reset(true);
    const FCollisionResponseTemplate* mesh = UCollisionProfile::Get()->FindProfile(FName("QAIMeshCollision"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->ObjectType, ECC_Pawn);
    FBodyInstance body;
    EXPECT_TRUE(body.SetCollisionProfileName(FName("QAICapsuleCollision")));
    EXPECT_EQ(body.ObjectType, ECC_GameTraceChannel2);
    // The config system is global too, and the fixture's TearDown resets only the profile
    // registry.
    FConfigCacheIni::Reset();
}

TEST(CollisionResponseContainerTest, MinContainerAndBounds)
{
    FCollisionResponseContainer a(ECR_Block);
    FCollisionResponseContainer b(ECR_Overlap);
    b.SetResponse(ECC_Pawn, ECR_Ignore);
    // Takes the weaker response channel by channel, with Ignore below Overlap below Block. Pawn is
    // min(Block, Ignore) = Ignore, and WorldStatic is min(Block, Overlap) = Overlap.
    const FCollisionResponseContainer min = FCollisionResponseContainer::CreateMinContainer(a, b);
    EXPECT_EQ(min.GetResponse(ECC_Pawn), ECR_Ignore);
    EXPECT_EQ(min.GetResponse(ECC_WorldStatic), ECR_Overlap);
    // ECC_MAX is no channel: setting it is refused, and asking for it answers Ignore although the
    // container was filled with Block.
    EXPECT_FALSE(a.SetResponse(ECC_MAX, ECR_Ignore));
    EXPECT_EQ(a.GetResponse(ECC_MAX), ECR_Ignore);
    // Changes only the channels that hold the first response; here that is all of them, so Camera
    // goes from Block to Overlap.
    a.ReplaceChannels(ECR_Block, ECR_Overlap);
    EXPECT_EQ(a.GetResponse(ECC_Camera), ECR_Overlap);
}
}
