// Recording a client player's input and playing it back over the loopback net: what the recorder
// writes (every key and axis input with its time and running number, the end of the record, the
// frame time), and that the record, played on a fresh pawn from the same start, walks the server's
// pawn along the same path. The clock steps 1/30 s a frame on both runs, so times match exactly.
#include "Engine/World.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/LocalPlayer.h"
#include "Input/QPlayerInput.h"
#include "Input/QPlayerInputRecord.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

namespace
{
// The path may differ by this much (units) between the recorded run and its playback.
constexpr float RecordReplayTolerance = 1.0f;
constexpr int32 RecordReplayFrames = 75;
const FName RecordReplayForward("MoveForward");
const FName RecordReplayTurn("Turn");
const FName RecordReplayJump("Do Jump");
}

class QPlayerInputRecordNetTest : public FPawnDamageNetTest
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FPawnDamageNetTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    FVector ServerPawnLocation() const { return ServerPlayer(0)->GetPawn() ? ServerPlayer(0)->GetPawn()->GetActorLocation() : FVector::ZeroVector; }
    // The client becomes a player at its machine, with the keys the run uses.
    UQPlayerInput* MakeClientPlayer()
    {
        Client()->SetPlayer(NewObject<ULocalPlayer>());
        UQPlayerInput* input = Cast<UQPlayerInput>(Client()->PlayerInput);
        if (!input) return nullptr;
        input->AddAxisMapping(FInputAxisKeyMapping(RecordReplayForward, EKeys::W, 1.0f));
        input->AddAxisMapping(FInputAxisKeyMapping(RecordReplayTurn, EKeys::MouseX, 1.0f));
        input->AddActionMapping(FInputActionKeyMapping(RecordReplayJump, EKeys::SpaceBar));
        return input;
    }
    // The server's pawn after each of the frames, with the live input of the run fed before its frame.
    TArray<FVector> RunFrames(UQPlayerInput* input, bool bLive)
    {
        TArray<FVector> path;
        for (int32 frame = 0; frame < RecordReplayFrames; ++frame)
        {
            if (bLive)
            {
                if (frame == 2) input->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
                if (frame >= 10 && frame < 16) input->InputAxis(EKeys::MouseX, 4.0f, FrameSeconds, 1, false);
                if (frame == 20) input->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
                if (frame == 23) input->InputKey(EKeys::SpaceBar, IE_Released, 0.0f, false);
                if (frame == 50) input->InputKey(EKeys::W, IE_Released, 0.0f, false);
            }
            Tick();
            path.Add(ServerPawnLocation());
        }
        return path;
    }
    // A fresh pawn for the player at the game mode's start; both ends settle on the floor.
    void RestartOnFreshPawn()
    {
        APawn* old = ServerPlayer(0)->GetPawn();
        ServerPlayer(0)->UnPossess();
        if (old) old->Destroy();
        ServerWorld()->GetAuthGameMode()->RestartPlayer(ServerPlayer(0));
        TickFrames(30);
        // the same start includes the same view: the server's turn of the view toward the start spot
        // does not reach a remote client, so the client looks ahead again itself
        if (Client()) Client()->SetControlRotation(FRotator::ZeroRotator);
        TickFrames(5);
    }
};

TEST_F(QPlayerInputRecordNetTest, ARecordOfTheClientsInputWalksAFreshPawnAlongTheSamePathOnTheServer)
{
    StartServer(1);
    TickFrames(10);
    ASSERT_NE(Client(), nullptr);
    UQPlayerInput* input = MakeClientPlayer();
    ASSERT_NE(input, nullptr);
    RestartOnFreshPawn();
    ASSERT_NE(Client()->GetPawn(), nullptr);
    const FVector firstStart = ServerPawnLocation();

    input->StartRecording(0.0f);
    const TArray<FVector> recordedPath = RunFrames(input, true);
    input->StopRecording();
    UQPlayerInputRecord* record = input->SaveRecording();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->GetPathName().StartsWith("/Game/PlayerInputRecords/PlayerInputRecord_")) << *record->GetPathName();
    EXPECT_TRUE(record->HasAnyFlags(RF_Public | RF_Standalone));

    // what the recorder wrote: each input with the time it came (frames of 1/30 s) and its number,
    // the end at the stop, and the frame time the recording ran at
    const float frame = FrameSeconds;
    ASSERT_EQ(record->m_recordedKeyInputs.Num(), 4);
    const struct
    {
        FKey key;
        EInputEvent event;
        int32 frame;
        int32 index;
    } keys[] = {{EKeys::W, IE_Pressed, 2, 0}, {EKeys::SpaceBar, IE_Pressed, 20, 7}, {EKeys::SpaceBar, IE_Released, 23, 8}, {EKeys::W, IE_Released, 50, 9}};
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const FQS_SavedInputKey& entry = record->m_recordedKeyInputs[i];
        EXPECT_EQ(entry.m_key, keys[i].key);
        EXPECT_EQ(entry.m_event, keys[i].event);
        EXPECT_NEAR(entry.m_time, keys[i].frame * frame, 1e-4f);
        EXPECT_EQ(entry.m_inputIndex, keys[i].index);
        EXPECT_EQ(entry.m_type, 0);
    }
    ASSERT_EQ(record->m_recordedAxisInputs.Num(), 6);
    for (int32 i = 0; i < 6; ++i)
    {
        const FQS_SavedInputAxis& entry = record->m_recordedAxisInputs[i];
        EXPECT_EQ(entry.m_key, EKeys::MouseX);
        EXPECT_FLOAT_EQ(entry.m_delta, 4.0f);
        EXPECT_NEAR(entry.m_time, (10 + i) * frame, 1e-4f);
        EXPECT_EQ(entry.m_inputIndex, 1 + i);
        EXPECT_EQ(entry.m_type, 1);
    }
    EXPECT_EQ(record->m_endOfRecord.m_type, 2);
    EXPECT_EQ(record->m_endOfRecord.m_inputIndex, 10);
    EXPECT_NEAR(record->m_endOfRecord.m_time, RecordReplayFrames * frame, 1e-4f);
    EXPECT_FLOAT_EQ(record->m_fixedTimestep, input->m_inputRecordingFixedTimestep);

    // the live run walked, turned and jumped
    EXPECT_GT(FVector::Dist2D(recordedPath.Last(), firstStart), 300.0f);
    EXPECT_GT(FMath::Abs(recordedPath.Last().Y - firstStart.Y), 10.0f) << "the turn bent the path";
    float highest = firstStart.Z;
    for (const FVector& at : recordedPath) highest = FMath::Max(highest, at.Z);
    EXPECT_GT(highest, firstStart.Z + 10.0f);

    RestartOnFreshPawn();
    ASSERT_NE(Client()->GetPawn(), nullptr);
    ASSERT_TRUE(ServerPawnLocation().Equals(firstStart, RecordReplayTolerance)) << *ServerPawnLocation().ToString();
    Client()->PlayInputRecord(record);
    ASSERT_TRUE(input->IsPlayingBack());
    const TArray<FVector> playedPath = RunFrames(input, false);
    ASSERT_EQ(playedPath.Num(), recordedPath.Num());
    for (int32 i = 0; i < playedPath.Num(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(playedPath[i].Equals(recordedPath[i], RecordReplayTolerance)) << *playedPath[i].ToString() << " vs " << *recordedPath[i].ToString();
    }
    TickFrames(3);
    EXPECT_FALSE(input->IsPlayingBack());
}
