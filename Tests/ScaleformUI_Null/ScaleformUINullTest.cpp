// The Scaleform UI plug-in's interface without the plug-in: its names resolve under
// "/Script/ScaleformUI_Null", content made against "/Script/ScaleformUI" loads through the
// configuration's package redirect with its stored values, and every call is inert.
#include "Content/AssetLoader.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/PackageRedirects.h"
#include "GFxMoviePlayer.h"
#include "GFxObject.h"
#include "ScaleformBlueprintLibrary.h"
#include "SwfMovie.h"
#include "TestUtilities/EngineConfigScope.h"
#include "TestUtilities/ProjectConfigScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Looks up classes, enums, structs and functions by path or name, calls the movie interface
// directly, and then loads sample assets that name the plug-in's package. The enum helper returns
// an empty list for a path that does not resolve, so a missing enum shows up as a failed
// comparison in its caller. The package redirects are state shared by the whole process: both
// tests that load them reset them before they start and again at the end, so neither depends on
// test order. In the content test the redirects must be loaded before any asset is.
std::vector<std::string> ScaleformEnumNames(const char* path)
{
    std::vector<std::string> names;
    UEnum* e = FindEnumByPath(path);
    if (!e) return names;
    for (int32 i = 0; i < e->NumEnums(); ++i) names.push_back(*e->GetNameStringByIndex(i));
    return names;
}
}  // namespace

TEST(ScaleformUINullTest, TheInterfaceResolvesUnderItsOwnPackage)
{
    for (const char* name : {"GFxMoviePlayer", "GFxObject", "ScaleformBlueprintLibrary", "SwfMovie"})
    {
        // With a null outer, the lookup needs the full path, package and object name together.
        const std::string path = std::string("/Script/ScaleformUI_Null.") + name;
        EXPECT_NE(FindObject<UClass>(nullptr, path.c_str()), nullptr) << path;
    }
    struct FEnumCase
    {
        const char* path;
        std::vector<std::string> names;
    };
    // The vectors are compared element by element, so the order of the names counts as well as
    // their spelling. The closing _MAX entry is listed because NumEnums() counts it: ASType has
    // two entries, AS_Undefined and AS_MAX.
    const FEnumCase enums[] = {
        {"/Script/ScaleformUI_Null.ASType", {"AS_Undefined", "AS_MAX"}},
        {"/Script/ScaleformUI_Null.FlashTextureRescale",
         {"FlashTextureScale_High", "FlashTextureScale_Low", "FlashTextureScale_NextLow", "FlashTextureScale_Mult4", "FlashTextureScale_None", "FlashTextureScale_MAX"}},
        {"/Script/ScaleformUI_Null.GFxAlign",
         {"Align_Center", "Align_TopCenter", "Align_BottomCenter", "Align_CenterLeft", "Align_CenterRight", "Align_TopLeft", "Align_TopRight", "Align_BottomLeft",
          "Align_BottomRight", "Align_MAX"}},
        {"/Script/ScaleformUI_Null.GFxRenderTextureMode", {"RTM_Opaque", "RTM_Alpha", "RTM_AlphaComposite", "RTM_MAX"}},
        {"/Script/ScaleformUI_Null.GFxScaleMode", {"SM_NoScale", "SM_ShowAll", "SM_ExactFit", "SM_NoBorder", "SM_MAX"}},
        {"/Script/ScaleformUI_Null.GFxTimingMode", {"TM_Game", "TM_Real", "TM_MAX"}},
    };
    for (const FEnumCase& c : enums) EXPECT_EQ(ScaleformEnumNames(c.path), c.names) << c.path;
    for (const char* name : {"ASValue", "ASPerspectiveTransform", "ExternalTexture", "GFxWidgetBinding"})
    {
        const std::string path = std::string("/Script/ScaleformUI_Null.") + name;
        EXPECT_NE(FindObject<UScriptStruct>(nullptr, path.c_str()), nullptr) << path;
    }
    // These go through reflection, not C++ calls, because content finds functions by name; a
    // method that exists in C++ but is not registered with its class would fail here.
    for (const char* name : {"Advance", "ApplyPriorityBlurEffect", "ApplyPriorityEffect", "ApplyPriorityVisibilityEffect", "Close", "ConditionalClearPause",
                             "CreateObject", "FilterButtonInput", "FlushPlayerInput", "GetAVMVersion", "GetVariable", "GetVisibleFrameRect", "LoadAndStart",
                             "OnFocusGained", "OnFocusLost", "PostAdvance", "SetAlignment", "SetCaptureKeys", "SetFocusIgnoreKeys", "SetExternalTexture",
                             "SetMovieCanReceiveFocus", "SetMovieCanReceiveInput", "SetPause", "SetPerspective3D", "SetPriority", "SetTimingMode", "SetView3D",
                             "SetViewport", "SetViewScaleMode", "Start", "UpdateSplitscreenLayout"})
    {
        EXPECT_NE(UGFxMoviePlayer::StaticClass()->FindFunctionByName(FName(name)), nullptr) << name;
    }
    for (const char* name : {"OpenMovie", "CloseMovie", "GetMember", "Invoke"})
    {
        EXPECT_NE(UScaleformBlueprintLibrary::StaticClass()->FindFunctionByName(FName(name)), nullptr) << name;
    }
    EXPECT_NE(UGFxObject::StaticClass()->FindFunctionByName(FName("ActionScriptVoid")), nullptr);
    EXPECT_NE(UGFxObject::StaticClass()->FindFunctionByName(FName("GetMember")), nullptr);
}

TEST(ScaleformUINullTest, NoMoviePlaysAndNoInputIsTaken)
{
    UGFxMoviePlayer* player = NewObject<UGFxMoviePlayer>();
    USwfMovie* movie = NewObject<USwfMovie>();
    // The movie and the player class are both valid here, so the null result does not come from a
    // missing argument.
    EXPECT_EQ(UScaleformBlueprintLibrary::OpenMovie(movie, nullptr, UGFxMoviePlayer::StaticClass(), false, false), nullptr);
    EXPECT_FALSE(player->LoadAndStart(movie, false));
    EXPECT_FALSE(player->LoadAndStart(nullptr, true));
    EXPECT_FALSE(player->Start(false));
    EXPECT_FALSE(player->FilterButtonInput(0, FName("Gamepad_FaceButton_Bottom"), 0));
    EXPECT_FALSE(player->SetExternalTexture("Minimap", nullptr));
    EXPECT_EQ(player->GetAVMVersion(), -1);
    EXPECT_EQ(player->CreateObject(), nullptr);
    EXPECT_EQ(player->GetVariable("_root.hud"), nullptr);
    EXPECT_EQ(UScaleformBlueprintLibrary::GetMember(player, "hud"), nullptr);
    EXPECT_EQ(NewObject<UGFxObject>()->GetMember("hud"), nullptr);
    // The four values differ and none is zero, so clearing one of them changes the sum: with y1
    // set to 0 it would be 6 instead of 10.
    float x0 = 1.0f, y0 = 2.0f, x1 = 3.0f, y1 = 4.0f;
    player->GetVisibleFrameRect(x0, y0, x1, y1);
    EXPECT_EQ(x0 + y0 + x1 + y1, 10.0f) << "the outputs stay as they were";
    // a fresh player and movie start empty
    EXPECT_EQ(player->MovieInfo, nullptr);
    EXPECT_EQ(player->Root, nullptr);
    EXPECT_TRUE(movie->SourceFile.IsEmpty());
    EXPECT_EQ(movie->PackTextureSize, 0);
    EXPECT_FALSE(movie->bUseGFxExport);
}

TEST(ScaleformUINullTest, RedirectEntriesOfTheConfigurationAreRead)
{
    // Entries left by an earlier test could otherwise answer the lookups below.
    UE::PackageRedirects::Reset();
    FEngineConfigScope config("RedirectTestEngine.ini");
    config.Config().SetString("/Script/Engine.Engine", "ActiveGameNameRedirects", "(OldGameName=\"/Script/OldUI\",NewGameName=\"/Script/NewUI\")", "RedirectTestEngine.ini");
    FLogCapture capture;
    // The return value is the number of entries taken, here the single complete one.
    EXPECT_EQ(UE::PackageRedirects::LoadFromConfig(), 1);
    EXPECT_EQ(std::string(*UE::PackageRedirects::Find("/Script/OldUI")), "/Script/NewUI");
    EXPECT_EQ(std::string(*UE::PackageRedirects::Find("/script/oldui")), "/Script/NewUI") << "package names ignore case";
    EXPECT_TRUE(UE::PackageRedirects::Find("/Script/Other").IsEmpty());
    // The same key is set again, now without NewGameName, so the next load finds only an
    // incomplete entry. It takes none, returns 0 and logs one warning.
    config.Config().SetString("/Script/Engine.Engine", "ActiveGameNameRedirects", "(OldGameName=\"/Script/OldUI\")", "RedirectTestEngine.ini");
    EXPECT_EQ(UE::PackageRedirects::LoadFromConfig(), 0);
    // The capture has been running since before the first load, so a count of 1 also shows that
    // the complete entry did not cause this warning.
    EXPECT_EQ(capture.Count("needs OldGameName and NewGameName", nullptr, ELogVerbosity::Warning), 1);
    UE::PackageRedirects::Reset();
}

TEST(ScaleformUINullTest, SampleContentNamingThePlugInLoadsThroughTheRedirect)
{
    // The project's configuration must be in place before LoadFromConfig runs, since the redirect
    // under test is read from there.
    FProjectConfigScope project;
    UE::PackageRedirects::Reset();
    // without the redirect the plug-in's package is not there
    EXPECT_EQ(FindObject<UClass>(nullptr, "/Script/ScaleformUI.GFxMoviePlayer"), nullptr);
    // An assertion, not an expectation, because everything below depends on the redirect.
    ASSERT_EQ(UE::PackageRedirects::LoadFromConfig(), 1) << "the project's DefaultEngine.ini names it";
    // Comparing pointers shows that the old path leads to the one existing class, not to a second
    // class of the same name.
    EXPECT_EQ(FindObject<UClass>(nullptr, "/Script/ScaleformUI.GFxMoviePlayer"), UGFxMoviePlayer::StaticClass());
    FAssetLoader::Install();
    // Started before the first asset is loaded, so that the warning count at the end covers both
    // the movie and the player class.
    FLogCapture capture;

    USwfMovie* movie = LoadObject<USwfMovie>(nullptr, "/Game/UI/SWF_SampleHUD.SWF_SampleHUD");
    ASSERT_NE(movie, nullptr);
    // A fresh movie has an empty SourceFile, a PackTextureSize of 0 and bUseGFxExport off, as the
    // inertness test checks, so the values here can only have come from the asset.
    EXPECT_EQ(std::string(*movie->SourceFile), "Flash/HUD/SampleHUD.swf");
    EXPECT_EQ(std::string(*movie->SourceFileTimestamp), "2015.06.02-14.21.07");
    EXPECT_EQ(std::string(*movie->TextureFormat), "TCF_DXT5");
    // The value needs all of a 64-bit integer; passing it through an int32 would cut it.
    EXPECT_EQ(movie->ImportTimeStamp, 635688660670000000);
    EXPECT_EQ(movie->TextureRescale, FlashTextureScale_NextLow);
    EXPECT_EQ(movie->PackTextureSize, 1024);
    EXPECT_TRUE(movie->bPackTextures);
    EXPECT_FALSE(movie->bSetSRGBOnImportedTextures);
    EXPECT_TRUE(movie->bUsesFontlib);
    EXPECT_TRUE(movie->bUseGFxExport);

    // The _C suffix names the class generated from the Blueprint, not the Blueprint asset itself.
    UClass* playerClass = LoadClass<UGFxMoviePlayer>(nullptr, "/Game/UI/BP_SampleHUDMoviePlayer.BP_SampleHUDMoviePlayer_C");
    ASSERT_NE(playerClass, nullptr);
    UGFxMoviePlayer* player = NewObject<UGFxMoviePlayer>(GetTransientPackage(), playerClass);
    // The new player takes MovieInfo from its class defaults. It must be the very object loaded
    // above, which shows that the reference inside the content went through the redirect too.
    EXPECT_EQ(player->MovieInfo, movie);
    // Even a movie with stored data does not start, so callers have to cope with false for real
    // content as well.
    EXPECT_FALSE(player->LoadAndStart(player->MovieInfo, false));
    EXPECT_EQ(capture.Count("", nullptr, ELogVerbosity::Warning), 0) << "nothing of the content was refused";
    UE::PackageRedirects::Reset();
}
