/*
 * Registers the background music cue class; its playback comes entirely from UQMusicCue.
 */
#include "Music/QMusicCue_Background.h"

IMPLEMENT_CLASS(UQMusicCue_Background, "/Script/QAkAudioEngine", CLASS_None)

UQMusicCue_Background::UQMusicCue_Background(const FObjectInitializer& init) : Super(init) {}

void UQMusicCue_Background::DeclareReflection(FClassBuilder& c) {}
