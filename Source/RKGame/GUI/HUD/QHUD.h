// AQHUD: the game's HUD, named by the game mode for its players; idle on the dedicated server.
// So far it keeps the messages and toasts it was asked to show, in order, for the screens that
// present them (and for tests); the presentation comes with the HUD.
#pragma once

#include "Core/Strings/Text.h"
#include "GameFramework/HUD.h"

struct FQHUDGenericMessage
{
    FText m_caption;
    FText m_message;
    float m_timeSeconds = 0.0f;
    uint8 m_type = 0;
};

struct FQHUDToasterMessage
{
    float m_timeSeconds = 0.0f;
    FText m_caption;
    FText m_message;
    FText m_subMessage;
    uint8 m_type = 0;
    uint8 m_image = 0;
    FName m_questId;
};

class AQHUD : public AHUD
{
    DECLARE_CLASS(AQHUD, AHUD)

public:
    using Super::Super;

    // A message box for timeSeconds.
    virtual void ShowGenericMessage(const FText& caption, const FText& message, float timeSeconds, uint8 type);
    // A toast for timeSeconds.
    virtual void ShowToasterMessage(float timeSeconds, const FText& caption, const FText& message, const FText& subMessage, uint8 type, uint8 image,
                                    FName questId);

    TArray<FQHUDGenericMessage> m_genericMessages;
    TArray<FQHUDToasterMessage> m_toasterMessages;
};
