// The game's player input on a standalone game's local player: notifications, the hold events through
// real bindings, recording scripted input and playing it back (from memory and from content files),
// and the controller's console commands.
#include "Core/Logging/LogCapture.h"
#include "Core/Logging/OutputDeviceRedirector.h"
#include "Core/Misc/App.h"
#include "CoreUObject/Package.h"
#include "GameFramework/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "Input/QPlayerInput.h"
#include "Input/QPlayerInputRecord.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/ContentTestFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>

namespace
{
// Each name is used for the key mapping and again for the binding in SetUp; an input reaches its
// handler when the two agree.
const FName InputTestJump("InputTestJump");
const FName InputTestUse("InputTestUse");
const FName InputTestForward("InputTestForward");
const FName InputTestTurn("InputTestTurn");

// Notes every handler call with the frame it came in.
class UQInputBindingRecorder : public UObject
{
    DECLARE_CLASS(UQInputBindingRecorder, UObject)
public:
    using UObject::UObject;
    // An entry reads "frame:what", such as "7:Jump". LogSince takes it apart at the colon, so the
    // frame has to stay in front.
    void Note(const FString& what) { m_log.Add(FString::Printf("%d:%s", m_frame, *what)); }
    void OnJump() { Note("Jump"); }
    void OnJumpReleased() { Note("JumpReleased"); }
    void OnUse() { Note("Use"); }
    void OnUseHold() { Note("UseHold"); }
    void OnUseHoldReleased() { Note("UseHoldReleased"); }
    void OnForward(float value)
    {
        // An axis handler is called in frames without movement as well. Dropping the zeros keeps
        // the log down to the frames in which the axis had a value.
        if (value != 0.0f) Note(FString::Printf("Forward=%g", value));
    }
    void OnTurn(float value)
    {
        if (value != 0.0f) Note(FString::Printf("Turn=%g", value));
    }
    TArray<FString> m_log;
    // Advanced by the fixture's Tick before the world ticks, so the first ticked frame is number
    // 1. Ticking the world directly leaves it unchanged.
    int32 m_frame = 0;
};
}

IMPLEMENT_CLASS(UQInputBindingRecorder, "/Script/RKGameTests", CLASS_None)

class QPlayerInputTest : public FContentTestFixture
{
protected:
    void SetUp() override
    {
        FContentTestFixture::SetUp();
        // The fixed frame time belongs to the whole application, and recording changes it.
        // Resetting it here and in TearDown keeps one test's step out of the next.
        FApp::ResetForTests();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PlayerInputMap");
        m_world->SetNetMode(NM_Standalone);
        m_controller = m_world->SpawnActor<AQPlayerController>();
        ASSERT_NE(m_controller, nullptr);
        // Has to be set before SetPlayer, which creates the player input from this class. Set
        // later, the cast below would give null.
        m_controller->OverridePlayerInputClass = UQPlayerInput::StaticClass();
        m_controller->SetPlayer(NewObject<ULocalPlayer>());
        m_input = Cast<UQPlayerInput>(m_controller->PlayerInput);
        ASSERT_NE(m_input, nullptr);
        m_input->AddActionMapping(FInputActionKeyMapping(InputTestJump, EKeys::SpaceBar));
        m_input->AddActionMapping(FInputActionKeyMapping(InputTestUse, EKeys::E));
        m_input->AddAxisMapping(FInputAxisKeyMapping(InputTestForward, EKeys::W, 1.0f));
        // The stick shares the axis with W, so a script can change from key to stick and still be
        // followed through one handler.
        m_input->AddAxisMapping(FInputAxisKeyMapping(InputTestForward, EKeys::Gamepad_LeftY, 1.0f));
        m_input->AddAxisMapping(FInputAxisKeyMapping(InputTestTurn, EKeys::MouseX, 1.0f));
        m_recorder = NewObject<UQInputBindingRecorder>();
        // The fixture is no UObject, so its pointer does not keep the recorder alive through a
        // garbage collection. The root does, until TearDown takes it off again.
        m_recorder->AddToRoot();
        m_bindings = NewObject<UInputComponent>(m_controller);
        m_bindings->BindAction(InputTestJump, IE_Pressed, m_recorder, &UQInputBindingRecorder::OnJump);
        m_bindings->BindAction(InputTestJump, IE_Released, m_recorder, &UQInputBindingRecorder::OnJumpReleased);
        m_bindings->BindAction(InputTestUse, IE_Pressed, m_recorder, &UQInputBindingRecorder::OnUse);
        // The game's hold events go through the same BindAction as the engine's press and release.
        // Jump has no hold binding, so a held space bar leaves no hold entries in the log.
        m_bindings->BindAction(InputTestUse, QIE_Hold, m_recorder, &UQInputBindingRecorder::OnUseHold);
        m_bindings->BindAction(InputTestUse, QIE_HoldReleased, m_recorder, &UQInputBindingRecorder::OnUseHoldReleased);
        m_bindings->BindAxis(InputTestForward, m_recorder, &UQInputBindingRecorder::OnForward);
        m_bindings->BindAxis(InputTestTurn, m_recorder, &UQInputBindingRecorder::OnTurn);
        // Puts the bindings on the controller's input stack; without this the inputs would change
        // key states but call none of the handlers.
        m_controller->PushInputComponent(m_bindings);
    }
    void TearDown() override
    {
        // The checks matter when an assertion in SetUp fails: the test body is then skipped, but
        // TearDown still runs with whatever was created. The world is also null when a test has
        // destroyed it itself.
        if (m_recorder) m_recorder->RemoveFromRoot();
        if (m_world) m_world->DestroyWorld();
        // Comes after the root is released and the world destroyed, so the objects of this test
        // can be collected before the next one starts.
        CollectGarbage();
        FApp::ResetForTests();
        FContentTestFixture::TearDown();
    }
    // One frame of the recording's fixed step.
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i)
        {
            // Counted up before the world ticks, so that handlers called during the tick note the
            // new number. This is also why tests take m_frame + 1 as the start of what follows.
            ++m_recorder->m_frame;
            // The world is given this step directly. The fixed frame time that recording and
            // playback set in FApp therefore does not change how long a frame of these tests
            // lasts.
            m_world->Tick(LEVELTICK_All, FrameSeconds);
        }
    }
    // The log from the given frame on, with frames counted from there.
    TArray<FString> LogSince(int32 firstFrame) const
    {
        TArray<FString> out;
        for (const FString& line : m_recorder->m_log)
        {
            FString frame, what;
            line.Split(":", &frame, &what);
            const int32 n = FCString::Atoi(*frame);
            // Counting from the first frame makes runs at different times comparable: with
            // firstFrame 4, "7:Use" becomes "3:Use" and "3:Use" is left out.
            if (n >= firstFrame) out.Add(FString::Printf("%d:%s", n - firstFrame, *what));
        }
        return out;
    }
    bool Exec(const char* command)
    {
        // Goes through the console's parsing, so the command's name and the conversion of its
        // arguments are tested along with the method behind it.
        return m_controller->ProcessConsoleExec(command, *GLog, m_controller);
    }
    // The record the input saved last, from its log line.
    UQPlayerInputRecord* LastSavedRecord(const FLogCapture& capture) const
    {
        const TArray<FString> lines = capture.Texts("LogQPlayerInput");
        // Searched from the end, because a test may save several records under one capture and
        // wants the newest.
        for (int32 i = lines.Num() - 1; i >= 0; --i)
        {
            FString path, rest;
            // "Input record " has 13 characters; what follows up to " saved" is the object's path.
            // A line of another shape is passed over.
            if (lines[i].StartsWith("Input record ") && lines[i].RightChop(13).Split(" saved", &path, &rest))
            {
                // Looks among the objects in memory and loads nothing, so a hit also shows that
                // the record still exists. The capture must have been started before the save.
                return FindObject<UQPlayerInputRecord>(nullptr, *path);
            }
        }
        return nullptr;
    }
    // Scripted input over 12 frames: taps, a hold, mouse and stick movement, two presses in one frame.
    void PlayScript()
    {
        // Inputs are fed before the frame that handles them. The ticks of 1, 2, 3, 2 and 4 frames
        // put the five groups at frames 0, 1, 3, 6 and 8. There are 8 key inputs and 3 axis
        // inputs, numbered 0 to 10, so the end of the record gets number 11.
        m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
        Tick();
        m_controller->InputAxis(EKeys::MouseX, 2.5f, FrameSeconds, 1, false);
        m_controller->InputKey(EKeys::SpaceBar, IE_Released, 0.0f, false);
        Tick(2);
        // E stays down for frames 3 to 7, which is 0.3125 s and long enough for the hold.
        m_controller->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
        m_controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
        Tick(3);
        // The stick keeps its value until a new one is reported, so 0.75 counts in frames 6 and 7.
        // The mouse movement above counts in its own frame alone.
        m_controller->InputAxis(EKeys::Gamepad_LeftY, 0.75f, FrameSeconds, 1, true);
        m_controller->InputKey(EKeys::W, IE_Released, 0.0f, false);
        Tick(2);
        m_controller->InputAxis(EKeys::Gamepad_LeftY, 0.0f, FrameSeconds, 1, true);
        m_controller->InputKey(EKeys::E, IE_Released, 0.0f, false);
        // Both events fall into one frame, and both have to reach their handlers, in this order,
        // live and in playback.
        m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
        m_controller->InputKey(EKeys::SpaceBar, IE_Released, 0.0f, false);
        Tick(4);
    }

    static constexpr float FrameSeconds = 0.0625f;  // exact in binary, so summed frame times are too
    // Set to null by a test that destroys the world itself, which tells TearDown to leave it
    // alone.
    UWorld* m_world = nullptr;
    AQPlayerController* m_controller = nullptr;
    UQPlayerInput* m_input = nullptr;
    UQInputBindingRecorder* m_recorder = nullptr;
    UInputComponent* m_bindings = nullptr;
};

TEST_F(QPlayerInputTest, EveryInputIsAnnouncedAndADeviceSwitchOnce)
{
    int32 anyInputs = 0;
    TArray<bool> switches;
    m_input->OnAnyInput.AddLambda([&] { ++anyInputs; });
    m_input->OnInputMethodChanged.AddLambda([&](bool bGamepad) { switches.Add(bGamepad); });
    EXPECT_EQ(m_input->turnLRMod, 1.0f);
    EXPECT_EQ(m_input->turnUDMod, 1.0f);

    // The space bar is counted as an input but gives no switch. The stick then gives true, the two
    // gamepad inputs after it give nothing new, and the mouse gives false.
    m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);  // same device as at the start
    m_controller->InputAxis(EKeys::Gamepad_LeftY, 0.5f, FrameSeconds, 1, true);
    m_controller->InputKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed, 1.0f, true);
    // an analog key reported as a key is one input, though the engine handles it as an axis
    m_controller->InputKey(EKeys::Gamepad_RightTriggerAxis, IE_Pressed, 0.4f, true);
    m_controller->InputAxis(EKeys::MouseX, 1.0f, FrameSeconds, 1, false);
    // Touch and motion bring the count to seven. Neither adds to the list of switches.
    m_input->InputTouch(0, 0, FVector2D(1.0f, 2.0f), 0);
    m_input->InputMotion(FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector);
    EXPECT_EQ(anyInputs, 7);
    EXPECT_EQ(switches, (TArray<bool>{true, false}));
}

TEST_F(QPlayerInputTest, AHeldKeyGivesTheHoldWhileHeldAndItsReleaseOnceAfterwards)
{
    struct FCase
    {
        int32 heldFrames;  // 1/16 s each; the hold needs 0.2 s
        TArray<FString> expected;
    };
    // Two frames are 0.125 s and too short, so neither hold event may come. With six, three frames
    // make 0.1875 s and the fourth 0.25 s, which passes the limit in frame 3, counted from 0.
    const FCase cases[] = {
        {2, {"0:Use"}},
        // reached in the fourth frame held; the release comes in the frame after the key went up
        {6, {"0:Use", "3:UseHold", "6:UseHoldReleased"}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.heldFrames);
        const int32 start = m_recorder->m_frame + 1;
        m_controller->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
        Tick(c.heldFrames);
        m_controller->InputKey(EKeys::E, IE_Released, 0.0f, false);
        // Frames beyond the release, so that a hold release coming late or a second time would
        // show up in the log.
        Tick(3);
        EXPECT_EQ(LogSince(start), c.expected);
        m_recorder->m_log.Reset();
    }
    // no hold event before the first press of a key
    TArray<uint32> indices;
    // Q has not been pressed in this test, so there is no earlier press from which a hold could be
    // measured.
    EXPECT_FALSE(m_input->KeyEventOccurred(EKeys::Q, QIE_Hold, indices));
    EXPECT_FALSE(m_input->KeyEventOccurred(EKeys::Q, QIE_HoldReleased, indices));
}

TEST_F(QPlayerInputTest, AKeyWithoutHoldStateIsLoggedAndStillHandled)
{
    FLogCapture capture;
    // The missing hold state costs the key its hold events and one error line, but the input still
    // goes on to the engine, which then reports the key as pressed.
    EXPECT_TRUE(m_controller->InputKey(FKey("NoSuchKey"), IE_Pressed, 1.0f, false));
    EXPECT_EQ(capture.Count("Error while handling input key: NoSuchKey", "LogQPlayerInput", ELogVerbosity::Error), 1);
    EXPECT_TRUE(m_input->IsPressed(FKey("NoSuchKey")));
}

TEST_F(QPlayerInputTest, APlayedRecordFiresTheSameBindingsInTheSameOrderAtTheSameTimes)
{
    FLogCapture capture;
    // Taken before recording starts, as the value that has to be back after the recording and
    // again after the playback.
    const double engineStep = FApp::GetFixedDeltaTime();
    Tick(3);
    // Zero sets no time limit, so the recording runs until the stop command.
    ASSERT_TRUE(Exec("StartInputRecording 0"));
    EXPECT_TRUE(m_input->IsRecording());
    EXPECT_FLOAT_EQ(static_cast<float>(FApp::GetFixedDeltaTime()), 1.0f / 60.0f);
    const int32 recordStart = m_recorder->m_frame + 1;
    // The live run is itself recorded, and its log becomes the expectation for the playback.
    PlayScript();
    const TArray<FString> live = LogSince(recordStart);
    ASSERT_TRUE(Exec("StopInputRecording"));
    EXPECT_FALSE(m_input->IsRecording());
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
    UQPlayerInputRecord* record = LastSavedRecord(capture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_recordedKeyInputs.Num(), 8);
    EXPECT_EQ(record->m_recordedAxisInputs.Num(), 3);
    EXPECT_EQ(record->m_endOfRecord.m_type, 2);
    EXPECT_EQ(record->m_endOfRecord.m_inputIndex, 11);
    // 12 frames of 0.0625 s make 0.75 s. The end is timed at the stop and not at the last input,
    // which came four frames earlier.
    EXPECT_FLOAT_EQ(record->m_endOfRecord.m_time, 12 * FrameSeconds);
    EXPECT_FLOAT_EQ(record->m_fixedTimestep, 1.0f / 60.0f);
    // actions in the order their events came (a hold's first), then the axes
    EXPECT_EQ(live, (TArray<FString>{"0:Jump", "1:JumpReleased", "1:Turn=2.5", "3:Use", "3:Forward=1", "4:Forward=1", "5:Forward=1", "6:UseHold",
                                     "6:Forward=0.75", "7:Forward=0.75", "8:UseHoldReleased", "8:Jump", "8:JumpReleased"}));

    // played back by its path, as the console names it
    m_recorder->m_log.Reset();
    Tick(5);
    // The command is given the name of the package, not the full path of the object inside it.
    ASSERT_TRUE(Exec(*FString::Printf("PlayInputRecord %s", *record->GetOutermost()->GetName())));
    EXPECT_TRUE(m_input->IsPlayingBack());
    EXPECT_FLOAT_EQ(static_cast<float>(FApp::GetFixedDeltaTime()), 1.0f / 60.0f);
    const int32 playStart = m_recorder->m_frame + 1;
    // Two frames more than the record's twelve, so the playback has finished by itself when its
    // state is checked.
    Tick(14);
    // Recording began at frame 4 and playback at frame 21; LogSince counts each from its own
    // start, so the lists can be compared entry by entry.
    EXPECT_EQ(LogSince(playStart), live);
    EXPECT_FALSE(m_input->IsPlayingBack());
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
    // the keys the record left down went up at its end
    EXPECT_FALSE(m_input->IsPressed(EKeys::W));
}

TEST_F(QPlayerInputTest, ATimedRecordingSavesItselfAndAnEndlessOneWaitsForTheCommand)
{
    FLogCapture capture;
    ASSERT_TRUE(Exec("StartInputRecording 10"));
    m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
    // 159 frames are 9.9375 s, just short of the ten asked for. The two frames after them lead to
    // 10.0625 s, past the limit.
    for (int32 i = 0; i < 159; ++i) m_world->Tick(LEVELTICK_All, FrameSeconds);
    EXPECT_TRUE(m_input->IsRecording());
    for (int32 i = 0; i < 2; ++i) m_world->Tick(LEVELTICK_All, FrameSeconds);
    EXPECT_FALSE(m_input->IsRecording());
    UQPlayerInputRecord* timed = LastSavedRecord(capture);
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(timed->m_recordedKeyInputs.Num(), 1);
    // the date and time with dashes; a record saved in the same second before (by another test) adds a number
    EXPECT_TRUE(std::regex_match(std::string(*timed->GetName()), std::regex(R"(PlayerInputRecord_\d{4}(-\d\d){5}(_\d+)?)"))) << *timed->GetName();
    EXPECT_TRUE(timed->GetPathName().StartsWith("/Game/PlayerInputRecords/PlayerInputRecord_"));
    EXPECT_FALSE(timed->GetName().Contains("."));  // the dots of the date became dashes
    EXPECT_TRUE(timed->HasAllFlags(RF_Public | RF_Standalone));

    ASSERT_TRUE(Exec("StartInputRecording 0"));
    // 25 s, well beyond the limit of the recording before it, which must not carry over to this
    // one.
    for (int32 i = 0; i < 400; ++i) m_world->Tick(LEVELTICK_All, FrameSeconds);
    EXPECT_TRUE(m_input->IsRecording());
    ASSERT_TRUE(Exec("StopInputRecording"));
    UQPlayerInputRecord* endless = LastSavedRecord(capture);
    ASSERT_NE(endless, nullptr);
    // saved in the same second as another: a record of its own
    EXPECT_NE(endless, timed);
    // Saving the second record must leave the first one's contents alone, even when both carry the
    // same date and time.
    EXPECT_EQ(timed->m_recordedKeyInputs.Num(), 1);
    EXPECT_FLOAT_EQ(endless->m_endOfRecord.m_time, 400 * FrameSeconds);
    // a record stays in memory though nothing refers to it
    const FString timedPath = timed->GetPathName();
    CollectGarbage();
    // Looked up by path, since the pointer could not be trusted to show that the object had
    // survived the collection. The standalone flag is what keeps it.
    EXPECT_NE(FindObject<UQPlayerInputRecord>(nullptr, *timedPath), nullptr);
}

TEST_F(QPlayerInputTest, ANewRecordingOrAPlaybackEndsTheRecordingThatRuns)
{
    FLogCapture capture;
    const double engineStep = FApp::GetFixedDeltaTime();
    m_input->StartRecording(0.0f);
    m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
    Tick();
    // starts over: empty queue, counter from 0, and the engine's own frame time is kept for the end
    m_input->StartRecording(0.0f);
    // The space bar recorded before the restart is gone, which is why the saved record below holds
    // E alone, with number 0, and its end has number 1.
    EXPECT_EQ(m_input->GetNumQueuedInputs(), 0);
    m_controller->InputKey(EKeys::E, IE_Pressed, 1.0f, false);
    m_input->StopRecording();
    // The second start found the recorder's 1/60 s in place. Had it kept that as the engine's
    // step, this stop would restore the wrong value.
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
    UQPlayerInputRecord* record = m_input->SaveRecording();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->m_recordedKeyInputs.Num(), 1);
    EXPECT_EQ(record->m_recordedKeyInputs[0].m_key, EKeys::E);
    EXPECT_EQ(record->m_recordedKeyInputs[0].m_inputIndex, 0);
    EXPECT_EQ(record->m_endOfRecord.m_inputIndex, 1);

    // a playback started during a recording ends it without saving it
    const int32 saved = capture.Count(" saved: ", "LogQPlayerInput");
    m_input->StartRecording(0.0f);
    m_controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
    // Playback and recording share one queue: the W just recorded gives way to the record's E, and
    // no save line is logged.
    m_input->StartPlayback(record);
    EXPECT_FALSE(m_input->IsRecording());
    EXPECT_TRUE(m_input->IsPlayingBack());
    EXPECT_EQ(capture.Count(" saved: ", "LogQPlayerInput"), saved);
    // stopping a recording that does not run still makes a record of what the queue holds: the played one
    Exec("StopInputRecording");
    UQPlayerInputRecord* copy = LastSavedRecord(capture);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_recordedKeyInputs.Num(), 1);
    EXPECT_EQ(copy->m_recordedKeyInputs[0].m_key, EKeys::E);
    // The stop command for recordings leaves a playback running; it needs the stop command of its
    // own.
    EXPECT_TRUE(m_input->IsPlayingBack());
    Exec("StopInputPlayback");
    EXPECT_FALSE(m_input->IsPlayingBack());
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
    // none plays nothing
    Exec("PlayInputRecord None");
    EXPECT_FALSE(m_input->IsPlayingBack());
}

TEST_F(QPlayerInputTest, ARecordFileDrivesThePlayerAndEntriesOfOneFrameKeepTheirOrder)
{
    // E is listed before the space bar for the same time but has the higher number, so the order
    // of the file and the order to play differ on purpose. E has no release entry.
    WriteAsset("/Game/PlayerInputRecords/Scripted", R"({"type": "PlayerInputRecord", "properties": {
        "m_recordedKeyInputs": [
            {"m_time": 0.1, "m_inputIndex": 2, "m_type": 0, "m_key": {"KeyName": "E"}, "m_event": "IE_Pressed", "m_amountDepressed": 1},
            {"m_time": 0.1, "m_inputIndex": 1, "m_type": 0, "m_key": {"KeyName": "SpaceBar"}, "m_event": "IE_Pressed", "m_amountDepressed": 1},
            {"m_time": 0.2, "m_inputIndex": 3, "m_type": 0, "m_key": {"KeyName": "SpaceBar"}, "m_event": "IE_Released"}],
        "m_recordedAxisInputs": [
            {"m_time": 0, "m_inputIndex": 0, "m_type": 1, "m_key": {"KeyName": "MouseX"}, "m_delta": -1.5, "m_deltaTime": 0.0625, "m_numSamples": 1}],
        "m_endOfRecord": {"m_time": 0.5, "m_inputIndex": 4, "m_type": 2},
        "m_fixedTimestep": 0.05}})");
    const int32 start = m_recorder->m_frame + 1;
    ASSERT_TRUE(Exec("PlayInputRecord /Game/PlayerInputRecords/Scripted"));
    ASSERT_TRUE(m_input->IsPlayingBack());
    // The step comes from the file and not from the 1/60 s the recorder itself uses.
    EXPECT_FLOAT_EQ(static_cast<float>(FApp::GetFixedDeltaTime()), 0.05f);
    // In frames of 0.0625 s the entries land in the nearest one: 0.1 s is 1.6 frames and comes in
    // frame 2, 0.2 s is 3.2 and comes in frame 3. The end at 0.5 s is frame 8, where E is let go.
    // Held from frame 2, E gives its hold in the fourth frame, 5.
    Tick(12);
    // E is still down at the end of the record: the end lets it go
    EXPECT_EQ(LogSince(start), (TArray<FString>{"0:Turn=-1.5", "2:Jump", "2:Use", "3:JumpReleased", "5:UseHold", "8:UseHoldReleased"}));
    EXPECT_FALSE(m_input->IsPlayingBack());
    EXPECT_FALSE(m_input->IsPressed(EKeys::E));
}

TEST_F(QPlayerInputTest, ABadRecordFileIsLoggedAndPlaysNothing)
{
    // A valid entry for the cases whose fault lies elsewhere in the file, so the message cannot
    // come from the entry.
    const char* good = R"({"m_time": 0, "m_inputIndex": 0, "m_type": 0, "m_key": {"KeyName": "SpaceBar"}, "m_event": "IE_Pressed"})";
    struct FCase
    {
        const char* name;
        FString text;
        const char* logged;
    };
    // Wraps a faulty entry in a record with a proper end marker, type 2, so that the entry is what
    // gets refused.
    auto withKey = [](const char* entry)
    { return FString::Printf(R"({"type": "PlayerInputRecord", "properties": {"m_recordedKeyInputs": [%s], "m_endOfRecord": {"m_type": 2}}})", entry); };
    const FCase cases[] = {
        {"Broken", "{\"type\": \"PlayerInputRecord\", \"properties\": {", "Broken"},
        {"UnknownKey", withKey(R"({"m_type": 0, "m_key": {"KeyName": "NoSuchKey"}, "m_event": "IE_Pressed"})"), "not a known key"},
        {"WrongKind", withKey(R"({"m_type": 1, "m_key": {"KeyName": "SpaceBar"}, "m_event": "IE_Pressed"})"), "its kind does not match"},
        {"BadEvent", withKey(R"({"m_type": 0, "m_key": {"KeyName": "SpaceBar"}, "m_event": "IE_Explode"})"), "could not be read"},
        {"BadField", withKey(R"({"m_type": 0, "m_key": {"KeyName": "SpaceBar"}, "m_time": "soon"})"), "could not be read"},
        {"UnknownField", FString::Printf(R"({"type": "PlayerInputRecord", "properties": {"m_recordedKeyInputs": [%s], "m_speed": 2}})", good),
         "could not be read"},
        {"NegativeSamples",
         R"({"type": "PlayerInputRecord", "properties": {"m_recordedAxisInputs": [{"m_type": 1, "m_key": {"KeyName": "MouseX"}, "m_numSamples": -3}]}})",
         "negative sample count"},
        {"NoEnd", FString::Printf(R"({"type": "PlayerInputRecord", "properties": {"m_recordedKeyInputs": [%s], "m_endOfRecord": {"m_type": 0}}})", good),
         "end of record 0"},
        {"ZeroStep", FString::Printf(R"({"type": "PlayerInputRecord", "properties": {"m_recordedKeyInputs": [%s], "m_fixedTimestep": 0}})", good),
         "fixed time step"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case has a package of its own, so none can be answered with a record loaded for
        // another.
        const std::string package = std::string("/Game/PlayerInputRecords/") + c.name;
        WriteAsset(package, *c.text);
        FLogCapture capture;
        Exec(*FString::Printf("PlayInputRecord %s", package.c_str()));
        EXPECT_FALSE(m_input->IsPlayingBack());
        EXPECT_TRUE(capture.Contains(c.logged, nullptr, ELogVerbosity::Warning)) << *FString::Join(capture.Texts(), "\n");
        // If anything had been queued from the file, these frames would bring it to a handler.
        Tick(3);
        EXPECT_TRUE(m_recorder->m_log.IsEmpty());
    }
    // a record made in memory with a bad entry is refused at the start of its playback
    UQPlayerInputRecord* record = NewObject<UQPlayerInputRecord>();
    record->m_recordedKeyInputs.AddDefaulted();
    record->m_recordedKeyInputs[0].m_key = EKeys::SpaceBar;
    // JSON has no way to write this value, so the check at the start of playback needs a record
    // built in memory. Comparisons with NaN are false, so such an entry could not be ordered or
    // found due by its time.
    record->m_recordedKeyInputs[0].m_time = std::numeric_limits<float>::quiet_NaN();
    FLogCapture capture;
    m_controller->PlayInputRecord(record);
    EXPECT_FALSE(m_input->IsPlayingBack());
    EXPECT_TRUE(capture.Contains("its time is not a number", "LogQPlayerInput", ELogVerbosity::Error));
}

TEST_F(QPlayerInputTest, TheEngineFrameTimeComesBackWhenTheInputGoesMidRecording)
{
    const double engineStep = FApp::GetFixedDeltaTime();
    m_input->StartRecording(0.0f);
    // Shows that the recording has really changed the step; otherwise the last check would pass
    // without anything being restored.
    EXPECT_NE(FApp::GetFixedDeltaTime(), engineStep);
    m_world->DestroyWorld();
    m_world = nullptr;
    // Nothing of the fixture may touch the input after the world is gone. The collection below
    // destroys it, and with it the step has to come back although StopRecording was not called.
    m_input = nullptr;
    CollectGarbage();
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
}

TEST(QPlayerInputCommandsTest, CommandsDoNothingWithoutTheGamesPlayerInput)
{
    UWorld* world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/PlayerInputServerMap");
    // On a dedicated server no local player is set, so the controller gets no player input and
    // each command has to cope with null.
    world->SetNetMode(NM_DedicatedServer);
    AQPlayerController* controller = world->SpawnActor<AQPlayerController>();
    ASSERT_NE(controller, nullptr);
    FLogCapture capture;
    const double engineStep = FApp::GetFixedDeltaTime();
    // a server's copy of a remote player's controller has no player input at all
    EXPECT_EQ(controller->PlayerInput, nullptr);
    controller->StartInputRecording(1.0f);
    controller->PlayInputRecord(NewObject<UQPlayerInputRecord>());
    controller->StopInputRecording();
    controller->StopInputPlayback();
    // the engine's own player input is no recorder either
    controller->PlayerInput = NewObject<UPlayerInput>(controller);
    // The player input exists now but is not of the game's class, so this takes a different path
    // from the null above and must leave the frame time alone as well.
    controller->StartInputRecording(1.0f);
    EXPECT_DOUBLE_EQ(FApp::GetFixedDeltaTime(), engineStep);
    // Three seconds, longer than the one second asked for, so a timed stop that had been started
    // all the same would have come due.
    for (int32 i = 0; i < 30; ++i) world->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(capture.Count("", "LogQPlayerInput"), 0);
    world->DestroyWorld();
    CollectGarbage();
}
