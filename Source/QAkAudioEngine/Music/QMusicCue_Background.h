// UQMusicCue_Background: the world's background music, created by the audio manager; found by
// class name "QMusicCue_Background".
#pragma once

#include "Music/QMusicCue.h"

class UQMusicCue_Background : public UQMusicCue
{
    DECLARE_CLASS(UQMusicCue_Background, UQMusicCue)

public:
    explicit UQMusicCue_Background(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
};
