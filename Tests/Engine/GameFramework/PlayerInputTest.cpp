/*
 * Drives a UPlayerInput with simulated keys and axes and checks which bound handlers run, in what
 * order and with what values. A test binds UInputRecorder methods to one or both input components,
 * simulates input and then, as a rule, calls Frame, which ticks the input and processes the
 * component stack. The handlers append lines to one static log, which the test compares as a whole
 * list. Which key belongs to which action or axis comes mostly from the ini text that SetUp loads.
 * The log outlives a test, so SetUp empties it, and a test that checks in stages resets it where
 * older lines would get in the way.
 */
#include "Core/Config/ConfigFile.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Handlers note what they were called with, in order, in one shared log.
class UInputRecorder : public UObject
{
    DECLARE_CLASS(UInputRecorder, UObject)
public:
    using UObject::UObject;
    // OnUse is registered by name because one test binds it as FName("OnUse") instead of by member
    // pointer, and such a binding can only be resolved through reflection.
    static void DeclareReflection(FClassBuilder& c) { c.Function("OnUse", &UInputRecorder::OnUse); }
    void OnFire() { Log().Add(m_name + ".Fire"); }
    void OnJump() { Log().Add(m_name + ".Jump"); }
    void OnJumpReleased() { Log().Add(m_name + ".JumpReleased"); }
    void OnCrouch() { Log().Add(m_name + ".Crouch"); }
    void OnDoubleClick() { Log().Add(m_name + ".DoubleClick"); }
    void OnHold() { Log().Add(m_name + ".Hold"); }
    void OnUse() { Log().Add(m_name + ".Use"); }
    void OnKeyE() { Log().Add(m_name + ".KeyE"); }
    // %g drops trailing zeros, so 1.0f is logged as "1" and -0.75f as "-0.75"; the expected
    // strings in the tests are written to match.
    void MoveForward(float value) { Log().Add(FString::Printf("%s.MoveForward=%g", *m_name, value)); }
    void Turn(float value) { Log().Add(FString::Printf("%s.Turn=%g", *m_name, value)); }
    void StickX(float value) { Log().Add(FString::Printf("%s.StickX=%g", *m_name, value)); }
    // One list for both recorders, so the order of calls between components can be checked as well
    // as the order within one. It is returned by reference so that tests can reset it.
    static TArray<FString>& Log()
    {
        static TArray<FString> log;
        return log;
    }
    // Starts each line this recorder writes and so tells which component's binding ran.
    // MakeComponent sets it to "top" or "bottom" after construction.
    FString m_name;
};

// Answers the hold event for any key held down, as the game's input does with its hold timing.
class UHoldingPlayerInput : public UPlayerInput
{
    DECLARE_CLASS(UHoldingPlayerInput, UPlayerInput)
public:
    using UPlayerInput::UPlayerInput;
    // Says yes on every call while the key is down, not just in the frame of the press, so a
    // QIE_Hold binding runs each time the stack is processed.
    bool KeyEventOccurred(FKey key, EInputEvent event, TArray<uint32>& eventIndices) override
    {
        if (event != QIE_Hold) return Super::KeyEventOccurred(key, event, eventIndices);
        // Emptied before the pressed test, so a key that is up does not leave the caller with
        // indices from an earlier question.
        eventIndices.Reset();
        if (!IsPressed(key)) return false;
        // A hold is a state rather than a recorded event, so the one index given is a fixed 0.
        eventIndices.Add(0);
        return true;
    }
};

// Notes the developer keys' command lines instead of running them on a console.
class UCommandNotingPlayerInput : public UPlayerInput
{
    DECLARE_CLASS(UCommandNotingPlayerInput, UPlayerInput)
public:
    using UPlayerInput::UPlayerInput;

protected:
    // The command goes into the same log as the handlers, which lets a test see whether a binding
    // or the command took a key press.
    void ExecDebugCommand(const FString& command) override { UInputRecorder::Log().Add("exec " + command); }
};

// Fire has two keys so that a second mapping can be pressed while the first is held. W and S have
// opposite scales and cancel out when both are down. The scale of 0.5 on Turn makes 10 units of
// mouse movement arrive as 5. Crouch is the one action that needs a modifier. The section header
// must match UInputSettings::SectionName, since the tests dereference what FindSection returns.
const char* TestIni = "[/Script/Engine.InputSettings]\n"
                      "+ActionMappings=(ActionName=\"Fire\",Key=LeftMouseButton)\n"
                      "+ActionMappings=(ActionName=\"Fire\",Key=Gamepad_RightTrigger)\n"
                      "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
                      "+ActionMappings=(ActionName=\"Crouch\",Key=C,bShift=True)\n"
                      "+ActionMappings=(ActionName=\"Use\",Key=E)\n"
                      "+AxisMappings=(AxisName=\"MoveForward\",Key=W,Scale=1.0)\n"
                      "+AxisMappings=(AxisName=\"MoveForward\",Key=S,Scale=-1.0)\n"
                      "+AxisMappings=(AxisName=\"MoveForward\",Key=Gamepad_LeftY,Scale=1.0)\n"
                      "+AxisMappings=(AxisName=\"Turn\",Key=MouseX,Scale=0.5)\n";
}

// The classes live in the unnamed namespace above, but their names can still be used here because
// this is the same translation unit.
IMPLEMENT_CLASS(UInputRecorder, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UHoldingPlayerInput, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UCommandNotingPlayerInput, "/Script/EngineTests", CLASS_None)

class PlayerInputTest : public ::testing::Test
{
protected:
    // Some tests also call this by hand halfway through, to start over with an empty log, a new
    // input without held keys, and components without bindings.
    void SetUp() override
    {
        UInputRecorder::Log().Reset();
        FConfigFile file;
        file.CombineFromBuffer(TestIni, "test");
        UInputSettings* settings = NewObject<UInputSettings>();
        settings->LoadFromSection(*file.FindSection(UInputSettings::SectionName));
        m_input = NewObject<UPlayerInput>();
        m_input->SetMappings(*settings);
        m_bottom = MakeComponent("bottom");
        m_top = MakeComponent("top");
    }
    // The recorder is made first and becomes the outer of the component. That link is how
    // RecorderOf later finds the handler object that belongs to a component.
    UInputComponent* MakeComponent(const char* name)
    {
        UInputRecorder* recorder = NewObject<UInputRecorder>();
        recorder->m_name = name;
        m_recorders.Add(recorder);
        return NewObject<UInputComponent>(recorder);
    }
    // Works for components from MakeComponent only, as it relies on the outer being a recorder.
    UInputRecorder* RecorderOf(UInputComponent* component) { return Cast<UInputRecorder>(component->GetOuter()); }
    // Runs one frame on whatever m_input points at, so a test can swap in another input object.
    // The stack is listed from the bottom up: the last component, m_top, is served first. Input
    // simulated before the call is handled within this frame.
    void Frame(float deltaTime = 1.0f / 30.0f, bool bPaused = false)
    {
        m_input->Tick(deltaTime);
        m_input->ProcessInputStack({m_bottom, m_top}, deltaTime, bPaused);
    }
    TArray<FString>& Log() { return UInputRecorder::Log(); }

    UPlayerInput* m_input = nullptr;
    UInputComponent* m_bottom = nullptr;
    UInputComponent* m_top = nullptr;
    TArray<UInputRecorder*> m_recorders;
};

TEST_F(PlayerInputTest, AxisIsTheSumOfMappedKeysTimesScaleEveryFrame)
{
    // MoveForward is bound before Turn and the log is compared as a list, so the handlers are
    // expected in the order of binding.
    m_top->BindAxis("MoveForward", RecorderOf(m_top), &UInputRecorder::MoveForward);
    m_top->BindAxis("Turn", RecorderOf(m_top), &UInputRecorder::Turn);

    Frame();  // nothing held: still called, with 0
    EXPECT_EQ(Log(), (TArray<FString>{"top.MoveForward=0", "top.Turn=0"}));

    // The steps build on each other, since keys stay as the previous step left them. W alone gives
    // 1. With S added the sum is 1 - 1 = 0, and the two mouse moves give (4 + 6) * 0.5 = 5. With W
    // let go, S leaves -1. The stick at 0.25 then gives -1 + 0.25 = -0.75, and that value holds in
    // the last step without new input.
    struct FStep
    {
        std::function<void(UPlayerInput&)> input;
        const char* moveForward;
        const char* turn;
    } steps[] = {
        {[](UPlayerInput& in) { in.SimulateKey(EKeys::W, true); }, "top.MoveForward=1", "top.Turn=0"},
        {[](UPlayerInput& in) { in.SimulateKey(EKeys::S, true); in.SimulateAxis(EKeys::MouseX, 4.0f); in.SimulateAxis(EKeys::MouseX, 6.0f); },
         "top.MoveForward=0", "top.Turn=5"},
        {[](UPlayerInput& in) { in.SimulateKey(EKeys::W, false); }, "top.MoveForward=-1", "top.Turn=0"},  // mouse movement is per frame
        {[](UPlayerInput& in) { in.SimulateAxis(EKeys::Gamepad_LeftY, 0.25f); }, "top.MoveForward=-0.75", "top.Turn=0"},
        {[](UPlayerInput&) {}, "top.MoveForward=-0.75", "top.Turn=0"},  // a stick keeps its position
    };
    for (const FStep& step : steps)
    {
        Log().Reset();
        step.input(*m_input);
        Frame();
        EXPECT_EQ(Log(), (TArray<FString>{step.moveForward, step.turn}));
    }
    // The component keeps the summed axis value for reading outside the handler, while GetKeyValue
    // gives the raw 0.25 of the stick alone, without the -1 from S.
    EXPECT_FLOAT_EQ(m_top->GetAxisValue("MoveForward"), -0.75f);
    EXPECT_FLOAT_EQ(m_input->GetKeyValue(EKeys::Gamepad_LeftY), 0.25f);
}

TEST_F(PlayerInputTest, ActionsFireOnTheirEventsInTheOrderTheyHappened)
{
    UInputRecorder* recorder = RecorderOf(m_top);
    m_top->BindAction("Fire", IE_Pressed, recorder, &UInputRecorder::OnFire);
    m_top->BindAction("Jump", IE_Pressed, recorder, &UInputRecorder::OnJump);
    m_top->BindAction("Jump", IE_Released, recorder, &UInputRecorder::OnJumpReleased);

    // Jump's key goes down before Fire's although Fire was bound first. The log must follow the
    // key presses, not the bindings.
    m_input->SimulateKey(EKeys::SpaceBar, true);
    m_input->SimulateKey(EKeys::LeftMouseButton, true);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.Jump", "top.Fire"}));
    // Asked after Frame on purpose: the just-pressed state must outlast the processing of its own
    // frame. The next frame below checks that it is gone again.
    EXPECT_TRUE(m_input->WasJustPressed(EKeys::SpaceBar));
    EXPECT_TRUE(m_input->IsPressed(EKeys::SpaceBar));

    // Held keys do not fire again; a release and a press of the other mapping of Fire do.
    Log().Reset();
    // The left mouse button is still down from the first frame. Fire runs again because this
    // second key has a press of its own.
    m_input->SimulateKey(EKeys::Gamepad_RightTrigger, true);
    m_input->SimulateKey(EKeys::SpaceBar, false);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.Fire", "top.JumpReleased"}));
    EXPECT_FALSE(m_input->WasJustPressed(EKeys::SpaceBar));
    EXPECT_TRUE(m_input->WasJustReleased(EKeys::SpaceBar));
    EXPECT_FALSE(m_input->IsPressed(EKeys::SpaceBar));

    // Pressed and released within one frame: both events, in order.
    Log().Reset();
    // The key ends the frame as it began, so comparing only its state before and after would miss
    // both events.
    m_input->SimulateKey(EKeys::SpaceBar, true);
    m_input->SimulateKey(EKeys::SpaceBar, false);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.Jump", "top.JumpReleased"}));
}

TEST_F(PlayerInputTest, TopComponentFirstConsumesAndBlocksBelow)
{
    // The keys are the same in all cases: the left mouse button, bound on both components, and the
    // space bar, bound on the lower one only.
    struct FCase
    {
        bool topConsumes;
        bool topBlocks;
        TArray<FString> expected;
    } cases[] = {
        {true, false, {"top.Fire", "bottom.Jump"}},                 // Fire consumed; Jump passes down
        {false, false, {"top.Fire", "bottom.Fire", "bottom.Jump"}},  // nothing consumed
        {false, true, {"top.Fire"}},                                 // nothing passes a blocking component
    };
    for (const FCase& c : cases)
    {
        // Gives each case new components and an input without held keys. Otherwise bindings would
        // pile up and the keys, still down, would give no new press.
        SetUp();
        FInputActionBinding& topFire = m_top->BindAction("Fire", IE_Pressed, RecorderOf(m_top), &UInputRecorder::OnFire);
        topFire.bConsumeInput = c.topConsumes;
        // Blocking is wider than consuming: it also stops the space bar, for which the top
        // component has no binding at all.
        m_top->bBlockInput = c.topBlocks;
        m_bottom->BindAction("Fire", IE_Pressed, RecorderOf(m_bottom), &UInputRecorder::OnFire);
        m_bottom->BindAction("Jump", IE_Pressed, RecorderOf(m_bottom), &UInputRecorder::OnJump);
        m_input->SimulateKey(EKeys::LeftMouseButton, true);
        m_input->SimulateKey(EKeys::SpaceBar, true);
        Frame();
        // The two flags are printed on failure, to tell which case it was.
        EXPECT_EQ(Log(), c.expected) << c.topConsumes << c.topBlocks;
    }
}

TEST_F(PlayerInputTest, ConsumedAxisKeysAreZeroBelow)
{
    m_top->BindAxis("MoveForward", RecorderOf(m_top), &UInputRecorder::MoveForward);
    m_bottom->BindAxis("MoveForward", RecorderOf(m_bottom), &UInputRecorder::MoveForward);
    // The flag bConsumeInput is left alone here, so this shows the default: the top binding takes
    // W. The lower handler is still called, but with 0.
    m_input->SimulateKey(EKeys::W, true);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.MoveForward=1", "bottom.MoveForward=0"}));

    // Starts over, because the same check is now made with a binding that lets the key through.
    SetUp();
    m_top->BindAxis("MoveForward", RecorderOf(m_top), &UInputRecorder::MoveForward).bConsumeInput = false;
    m_bottom->BindAxis("MoveForward", RecorderOf(m_bottom), &UInputRecorder::MoveForward);
    m_input->SimulateKey(EKeys::W, true);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.MoveForward=1", "bottom.MoveForward=1"}));
}

TEST_F(PlayerInputTest, ModifierKeysKeysByNameAndReflectedHandlers)
{
    UInputRecorder* recorder = RecorderOf(m_top);
    m_top->BindAction("Crouch", IE_Pressed, recorder, &UInputRecorder::OnCrouch);
    m_top->BindAction("Use", IE_Pressed, recorder, FName("OnUse"));
    // BindKey listens to the key itself and needs no mapping. It shares E with the Use action on
    // the component above.
    m_bottom->BindKey(EKeys::E, IE_Pressed, RecorderOf(m_bottom), &UInputRecorder::OnKeyE);

    m_input->SimulateKey(EKeys::C, true);
    Frame();
    EXPECT_TRUE(Log().IsEmpty());  // Crouch needs shift

    // C has to go up first, because Crouch is bound to a press and a key that stays down gives no
    // new one.
    m_input->SimulateKey(EKeys::C, false);
    m_input->SimulateKey(EKeys::LeftShift, true);
    m_input->SimulateKey(EKeys::C, true);
    m_input->SimulateKey(EKeys::E, true);
    Frame();
    // E is taken by Use on top, so the key binding below does not see it.
    EXPECT_EQ(Log(), (TArray<FString>{"top.Crouch", "top.Use"}));
    EXPECT_TRUE(m_input->IsShiftPressed());
}

TEST_F(PlayerInputTest, PausedGameRunsOnlyBindingsThatAskForIt)
{
    UInputRecorder* recorder = RecorderOf(m_top);
    m_top->BindAction("Fire", IE_Pressed, recorder, &UInputRecorder::OnFire);
    // Jump alone is marked to run while paused. Both keys go down in the same frame, so the
    // missing Fire line is due to the pause and not to missing input.
    m_top->BindAction("Jump", IE_Pressed, recorder, &UInputRecorder::OnJump).bExecuteWhenPaused = true;
    m_input->SimulateKey(EKeys::LeftMouseButton, true);
    m_input->SimulateKey(EKeys::SpaceBar, true);
    Frame(0.1f, true);
    EXPECT_EQ(Log(), (TArray<FString>{"top.Jump"}));
}

TEST_F(PlayerInputTest, DoubleClickWithinTheSettingsTime)
{
    // Only the double click is bound, so single presses leave nothing in the log. TestIni sets no
    // double-click time, which means the default of the settings applies; it has to accept 0.1 s
    // and refuse 0.5 s for this test to hold.
    m_top->BindAction("Fire", IE_DoubleClick, RecorderOf(m_top), &UInputRecorder::OnDoubleClick);
    m_input->SimulateKey(EKeys::LeftMouseButton, true);
    m_input->SimulateKey(EKeys::LeftMouseButton, false);
    Frame(0.1f);
    m_input->SimulateKey(EKeys::LeftMouseButton, true);  // 0.1 s after the first press
    m_input->SimulateKey(EKeys::LeftMouseButton, false);
    // This long frame is the waiting time before the third press.
    Frame(0.5f);
    m_input->SimulateKey(EKeys::LeftMouseButton, true);  // 0.5 s later: too slow
    Frame(0.1f);
    EXPECT_EQ(Log(), (TArray<FString>{"top.DoubleClick"}));
}

TEST_F(PlayerInputTest, FlushReleasesHeldKeysThroughTheBindings)
{
    m_top->BindAction("Jump", IE_Released, RecorderOf(m_top), &UInputRecorder::OnJumpReleased);
    m_top->BindAxis("MoveForward", RecorderOf(m_top), &UInputRecorder::MoveForward);
    m_input->SimulateKey(EKeys::SpaceBar, true);
    m_input->SimulateKey(EKeys::W, true);
    Frame();
    // Removes the MoveForward=1 line of the first frame, so that only what follows the flush is
    // compared.
    Log().Reset();
    // The keys count as up right away, but the handlers hear of it in the next frame. Jump's
    // release runs like a real one, and the axis drops to 0 because W was let go too.
    m_input->FlushPressedKeys();
    EXPECT_FALSE(m_input->IsPressed(EKeys::SpaceBar));
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"top.JumpReleased", "top.MoveForward=0"}));
}

TEST_F(PlayerInputTest, AxisKeyBindingsAndGameAnsweredEvents)
{
    UHoldingPlayerInput* input = NewObject<UHoldingPlayerInput>();
    // Starts from settings without TestIni, so the mapping added next is the only one for Use. The
    // key count at the end of the test depends on this.
    input->SetMappings(*NewObject<UInputSettings>());
    input->AddActionMapping(FInputActionKeyMapping("Use", EKeys::E));
    m_top->BindAction("Use", QIE_Hold, RecorderOf(m_top), &UInputRecorder::OnHold);
    // An axis key binding reads the key directly, with no mapping and no scale in between, so -0.5
    // arrives unchanged.
    m_top->BindAxisKey(EKeys::Gamepad_RightX, RecorderOf(m_top), &UInputRecorder::StickX);

    input->SimulateAxis(EKeys::Gamepad_RightX, -0.5f);
    // The stack is processed without a Tick and with the top component alone. E is still up, so
    // the hold handler stays silent.
    input->ProcessInputStack({m_top}, 0.1f, false);
    EXPECT_EQ(Log(), (TArray<FString>{"top.StickX=-0.5"}));

    Log().Reset();
    input->SimulateKey(EKeys::E, true);
    input->ProcessInputStack({m_top}, 0.1f, false);
    // The stick still reports -0.5 without new input, and the action handler runs before the axis
    // handler.
    EXPECT_EQ(Log(), (TArray<FString>{"top.Hold", "top.StickX=-0.5"}));
    EXPECT_EQ(input->GetKeysForAction("Use").Num(), 1);
}

TEST_F(PlayerInputTest, ADeveloperKeyRunsItsCommandOnceForAPressNoBindingTook)
{
    FConfigFile file;
    // Four developer keys are listed and two are usable: F9 with Control, and E. Banana is not a
    // known key and F8 has no command.
    file.CombineFromBuffer(FString(TestIni) +
                           "[/Script/Engine.PlayerInput]\n"
                           "+DebugExecBindings=(Key=F9,Command=\"KillSelf\",Control=True)\n"
                           "+DebugExecBindings=(Key=E,Command=\"Stat fps\")\n"
                           "+DebugExecBindings=(Key=Banana,Command=\"Nothing\")\n"
                           "+DebugExecBindings=(Key=F8)\n",
                           "test");
    UInputSettings* settings = NewObject<UInputSettings>();
    settings->LoadFromSection(*file.FindSection(UInputSettings::SectionName));
    // The return value counts the refused entries. The 2 checked further down counts the kept
    // ones; the numbers are equal only because the list is split evenly.
    EXPECT_EQ(settings->LoadDebugExecBindings(*file.FindSection(UInputSettings::PlayerInputSectionName)), 2);  // an unknown key, no command
    UPlayerInput* input = NewObject<UCommandNotingPlayerInput>();
    input->SetMappings(*settings);
    ASSERT_EQ(input->DebugExecBindings.Num(), 2);
    // Replaces the input made by SetUp, because Frame works on m_input.
    m_input = input;
    m_top->BindAction("Use", IE_Pressed, RecorderOf(m_top), &UInputRecorder::OnUse);

    m_input->SimulateKey(EKeys::F9, true);  // without the modifier
    Frame();
    EXPECT_TRUE(Log().IsEmpty());
    // F9 must go up before it can give a second press, this time with Control held.
    m_input->SimulateKey(EKeys::F9, false);
    m_input->SimulateKey(EKeys::LeftControl, true);
    m_input->SimulateKey(EKeys::F9, true);
    Frame();
    EXPECT_EQ(Log(), (TArray<FString>{"exec KillSelf"}));
    Log().Reset();
    Frame();  // held: no second run
    EXPECT_TRUE(Log().IsEmpty());
    // a key the game's binding took stays the game's
    m_input->SimulateKey(EKeys::E, true);
    Frame();
    // Had the command on E run as well, an "exec Stat fps" line would follow.
    EXPECT_EQ(Log(), (TArray<FString>{"top.Use"}));
}
