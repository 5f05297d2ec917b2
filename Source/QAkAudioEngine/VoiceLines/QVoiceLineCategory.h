// UQVoiceLineCategory: what kind of line a recorded line is (combat bark, story, radio chatter). A
// line of a category of higher priority may cut off a playing line of lower priority.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQVoiceLineCategory : public UObject
{
    DECLARE_CLASS(UQVoiceLineCategory, UObject)

public:
    explicit UQVoiceLineCategory(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    int32 m_priority = 0;  // higher interrupts lower
};
