// The kinds the HUD's messages, toasts, popups and in-game menu tabs come in; each travels as one
// byte in the controller's client calls, so their values are fixed in this order. MAX
// closes each and is never a kind.
#pragma once

#include "CoreUObject/CoreUObject.h"

// A message box's kind.
enum class EQUiGenericMessageTypes : uint8
{
    Normal,
    FinishedQuest,
    LevelUp,
    Area,
    MAX,
};
DECLARE_ENUM(EQUiGenericMessageTypes)

// A toast's kind.
enum class EQToasterMessageType : uint8
{
    ETMT_Hint,
    ETMT_Discovery,
    ETMT_Journal,
    ETMT_Quest,
    MAX,
};
DECLARE_ENUM(EQToasterMessageType)

// The picture beside a toast.
enum class EQUiToasterMessageImages : uint8
{
    None,
    RVDude,
    MAX,
};
DECLARE_ENUM(EQUiToasterMessageImages)

// Who opened a popup.
enum class EQUiPopupType : uint8
{
    None,
    Ui,
    Game,
    Serum,
    MAX,
};
DECLARE_ENUM(EQUiPopupType)

// How the HUD's event tracker shows a message: the text alone, or the text with an amount.
enum EQEventTrackerMessageType : uint8
{
    EEMT_Info = 0,
    EEMT_Amount = 1,
};

// The tabs of the in-game menu.
enum class EQIngameMenu : uint8
{
    Skill,
    Inventory,
    Map,
    Quest,
    Network,
    Journal,
    Crafting,
    Vehicle,
    Store,
    Rewards,
    Trunk,
    MAX,
};
DECLARE_ENUM(EQIngameMenu)

// The button prompt the crosshair shows.
enum QCrosshairButton : uint8
{
    QCB_NoButton = 0,
    QCB_X = 1,
    QCB_RT = 2,
    QCB_Y = 3,
    QCB_A = 4,
    QCB_B = 5,
    QCB_RTLT = 6,  // the struggle's attack
    QCB_MAX = 7,
};
DECLARE_ENUM(QCrosshairButton)
