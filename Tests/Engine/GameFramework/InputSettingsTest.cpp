/*
 * Checks how input bindings written as config text become mapping objects, from single lines up to
 * a whole section and the project's own DefaultInput.ini. Text goes through FConfigFile to a
 * section, and UInputSettings turns that section into its action, axis and debug arrays. The two
 * parse functions report a bad line through their return value, while loading a section skips the
 * line and logs a warning, so the log capture has to exist before the load. The last test covers
 * the key names and key kinds that the parsing relies on.
 */
#include "Core/Misc/Paths.h"
#include "Core/Config/ConfigFile.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/InputSettings.h"

#include <gtest/gtest.h>

// The rows pin down the grammar: spaces around tokens are allowed, and a comma inside quotes
// belongs to the name, so "Odd, name" stays whole. A missing name, missing key, unknown key,
// missing parentheses or an unclosed quote refuses the line.
TEST(InputSettingsTest, ParsesTheEnginesMappingSyntax)
{
    struct FActionCase
    {
        const char* text;
        bool ok;
        const char* name;
        FKey key;
        bool shift;
        bool ctrl;
    } actions[] = {
        {"(ActionName=\"Fire\",Key=LeftMouseButton,bShift=False,bCtrl=False,bAlt=False,bCmd=False)", true, "Fire", EKeys::LeftMouseButton, false, false},
        {"(ActionName=\"Do Jump\",Key=SpaceBar)", true, "Do Jump", EKeys::SpaceBar, false, false},
        {"(ActionName=\"Crouch\",Key=C,bShift=True,bCtrl=true)", true, "Crouch", EKeys::C, true, true},
        {" ( ActionName = \"Make Noise/Communicate\" , Key = V ) ", true, "Make Noise/Communicate", EKeys::V, false, false},
        {"(ActionName=\"Odd, name\",Key=E)", true, "Odd, name", EKeys::E, false, false},
        {"(ActionName=\"Fire\",Key=NotAKey)", false, "", FKey(), false, false},
        {"(ActionName=\"Fire\")", false, "", FKey(), false, false},
        {"(Key=E)", false, "", FKey(), false, false},
        {"ActionName=\"Fire\",Key=E", false, "", FKey(), false, false},
        {"(ActionName=\"Fire,Key=E)", false, "", FKey(), false, false},
    };
    for (const FActionCase& c : actions)
    {
        // A new mapping for each row lets omitted fields show their defaults instead of values
        // left by the row before. The "Do Jump" row names no modifier and must still yield false
        // for all of them.
        FInputActionKeyMapping mapping;
        EXPECT_EQ(UInputSettings::ParseActionMapping(c.text, mapping), c.ok) << c.text;
        // The output of a refused line is not checked, so the remaining columns of the failing
        // rows are mere fillers.
        if (!c.ok) continue;
        EXPECT_EQ(mapping.ActionName, FName(c.name));
        EXPECT_EQ(mapping.Key, c.key);
        EXPECT_EQ(mapping.bShift, c.shift);
        EXPECT_EQ(mapping.bCtrl, c.ctrl);
        EXPECT_FALSE(mapping.bAlt);
    }

    struct FAxisCase
    {
        const char* text;
        bool ok;
        FKey key;
        float scale;
    } axes[] = {
        {"(AxisName=\"MoveForward\",Key=W,Scale=1.000000)", true, EKeys::W, 1.0f},
        {"(AxisName=\"LookUp\",Key=MouseY,Scale=-0.5)", true, EKeys::MouseY, -0.5f},
        {"(AxisName=\"Turn\",Key=Gamepad_RightX)", true, EKeys::Gamepad_RightX, 1.0f},
        {"(AxisName=\"Turn\",Key=Gamepad_RightX,Scale=fast)", false, FKey(), 0.0f},
        {"(AxisName=\"Turn\",Key=Nope,Scale=1)", false, FKey(), 0.0f},
    };
    // An omitted Scale counts as 1.0, as in the first Turn row, but a Scale that is present and
    // not a number, such as "fast", refuses the whole line.
    for (const FAxisCase& c : axes)
    {
        FInputAxisKeyMapping mapping;
        EXPECT_EQ(UInputSettings::ParseAxisMapping(c.text, mapping), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(mapping.Key, c.key);
        EXPECT_FLOAT_EQ(mapping.Scale, c.scale);
    }
}

TEST(InputSettingsTest, LoadsASectionSkippingBadLinesWithAWarning)
{
    FConfigFile file;
    // The leading plus adds a value under the same key instead of replacing the earlier one, which
    // is how several mappings can share one key name.
    file.CombineFromBuffer("[/Script/Engine.InputSettings]\n"
                           "+ActionMappings=(ActionName=\"Fire\",Key=LeftMouseButton,bShift=False)\n"
                           "+ActionMappings=(ActionName=\"Fire\",Key=Gamepad_RightTrigger)\n"
                           "+ActionMappings=(ActionName=\"Broken\",Key=Banana)\n"
                           "+AxisMappings=(AxisName=\"MoveForward\",Key=W,Scale=1.0)\n"
                           "+AxisMappings=(AxisName=\"MoveForward\",Key=S,Scale=-1.0)\n"
                           "+AxisMappings=garbage\n",
                           "test");
    const FConfigSection* section = file.FindSection(UInputSettings::SectionName);
    ASSERT_NE(section, nullptr);
    UInputSettings* settings = NewObject<UInputSettings>();
    // Must be created before the load, because the warnings checked at the end are logged during
    // it.
    FLogCapture capture;
    // The result counts accepted mappings of both kinds: of six lines, two actions and two axes
    // load, giving 4.
    EXPECT_EQ(settings->LoadFromSection(*section), 4);
    EXPECT_EQ(settings->ActionMappings.Num(), 2);
    // One action may have several keys: both Fire lines are kept as separate entries in file
    // order, so the gamepad trigger is at index 1.
    EXPECT_EQ(settings->ActionMappings[1].Key, EKeys::Gamepad_RightTrigger);
    EXPECT_EQ(settings->AxisMappings.Num(), 2);
    EXPECT_FLOAT_EQ(settings->AxisMappings[1].Scale, -1.0f);
    EXPECT_TRUE(capture.Contains("Banana", "LogInputSettings", ELogVerbosity::Warning));
    EXPECT_TRUE(capture.Contains("garbage", "LogInputSettings", ELogVerbosity::Warning));
}

TEST(InputSettingsTest, ProjectConfigurationMapsTheControllersActions)
{
    FConfigFile file;
    ASSERT_TRUE(file.Read(FPaths::ProjectConfigDir() + "DefaultInput.ini"));
    const FConfigSection* section = file.FindSection(UInputSettings::SectionName);
    ASSERT_NE(section, nullptr);
    UInputSettings* settings = NewObject<UInputSettings>();
    FLogCapture capture;
    settings->LoadFromSection(*section);
    EXPECT_FALSE(capture.Contains("", "LogInputSettings", ELogVerbosity::Warning)) << capture.Texts().Num();
    auto hasAction = [&](const char* name) {
        return settings->ActionMappings.ContainsByPredicate([&](const FInputActionKeyMapping& m) { return m.ActionName == FName(name); });
    };
    auto hasAxis = [&](const char* name) {
        return settings->AxisMappings.ContainsByPredicate([&](const FInputAxisKeyMapping& m) { return m.AxisName == FName(name); });
    };
    // The names alone are checked, not the keys, so rebinding an action in the ini passes while
    // renaming or removing it fails here.
    for (const char* action : {"Do Jump", "Toggle crouch", "Start primary fire", "Stop primary fire", "Reload", "Interact or Reload"})
    {
        EXPECT_TRUE(hasAction(action)) << action;
    }
    for (const char* axis : {"MoveForward", "MoveRight", "Turn", "LookUp"}) EXPECT_TRUE(hasAxis(axis)) << axis;
    // the developer's kill key: Ctrl+F9 (no action maps F9)
    const FConfigSection* developer = file.FindSection(UInputSettings::PlayerInputSectionName);
    ASSERT_NE(developer, nullptr);
    // Debug bindings live in a section of their own and need this separate load. The count is
    // exact, so a second binding in the ini fails the test.
    ASSERT_EQ(settings->LoadDebugExecBindings(*developer), 1);
    EXPECT_EQ(settings->DebugExecBindings[0].Key, EKeys::F9);
    EXPECT_TRUE(settings->DebugExecBindings[0].Control);
    EXPECT_EQ(settings->DebugExecBindings[0].Command, FString("ServerCommand KillSelf"));
    EXPECT_FALSE(settings->ActionMappings.ContainsByPredicate([](const FInputActionKeyMapping& m) { return m.Key == EKeys::F9; }));
}

TEST(KeyTest, KnownKeysAndTheirKinds)
{
    EXPECT_TRUE(EKeys::SpaceBar.IsValid());
    EXPECT_EQ(EKeys::SpaceBar.GetFName(), FName("SpaceBar"));
    // A key built from its name equals the constant, and an unknown name gives an invalid key; the
    // mapping parser refuses lines with such names.
    EXPECT_EQ(FKey("Gamepad_RightX"), EKeys::Gamepad_RightX);
    EXPECT_FALSE(FKey("Banana").IsValid());
    EXPECT_FALSE(EKeys::Invalid.IsValid());
    EXPECT_TRUE(EKeys::Gamepad_RightX.IsFloatAxis());
    EXPECT_TRUE(EKeys::Gamepad_RightX.IsGamepadKey());
    // A stick axis reports a position and a mouse axis a movement since the last sample, so just
    // the mouse axis counts as relative.
    EXPECT_FALSE(EKeys::Gamepad_RightX.IsRelativeAxis());
    EXPECT_TRUE(EKeys::MouseX.IsRelativeAxis());
    EXPECT_TRUE(EKeys::LeftMouseButton.IsMouseButton());
    EXPECT_TRUE(EKeys::LeftShift.IsModifierKey());
    EXPECT_FALSE(EKeys::W.IsGamepadKey());
    TArray<FKey> all;
    EKeys::GetAllKeys(all);
    EXPECT_TRUE(all.Contains(EKeys::Gamepad_DPad_Left));
    EXPECT_TRUE(all.Contains(EKeys::NumPadZero));
}
