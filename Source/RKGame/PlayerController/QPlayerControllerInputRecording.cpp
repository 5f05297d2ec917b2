// AQPlayerController: the console commands of input recording and playback.
#include "QPlayerController.h"

#include "Input/QPlayerInput.h"
#include "Input/QPlayerInputRecord.h"

// Registers four functions with FUNC_Exec so that they can be called from the console, and passes
// each call on to the UQPlayerInput found in PlayerInput; the controller keeps no recording or
// playback state of its own here.
void AQPlayerController::DeclareInputRecordingReflection(FClassBuilder& c)
{
    c.Function("StartInputRecording", &AQPlayerController::StartInputRecording, FUNC_Exec);
    c.Function("StopInputRecording", &AQPlayerController::StopInputRecording, FUNC_Exec);
    c.Function("PlayInputRecord", &AQPlayerController::PlayInputRecord, FUNC_Exec);
    c.Function("StopInputPlayback", &AQPlayerController::StopInputPlayback, FUNC_Exec);
}

void AQPlayerController::StartInputRecording(float duration)
{
    // Cast gives null both when PlayerInput is missing and when it is of another class, and the
    // command then does nothing.
    if (UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput)) input->StartRecording(duration);
}

void AQPlayerController::StopInputRecording()
{
    if (UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput)) input->InputRecordingDone();
}

void AQPlayerController::PlayInputRecord(UQPlayerInputRecord* recordToPlay)
{
    if (UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput)) input->StartPlayback(recordToPlay);
}

void AQPlayerController::StopInputPlayback()
{
    if (UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput)) input->StopPlayback();
}
