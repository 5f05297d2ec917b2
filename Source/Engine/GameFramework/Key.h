// FKey: a key, button or axis of the keyboard, mouse or gamepad, known by the engine's name
// ("SpaceBar", "LeftMouseButton", "Gamepad_RightX"), as the input settings and the screens spell them.
// EKeys holds the known keys; a key of another name is not valid. EInputEvent is what happened to a key.
#pragma once

#include "Core/CoreMinimal.h"
#include "Core/Strings/NameTypes.h"
#include "CoreUObject/CoreUObject.h"

enum EInputEvent : uint8
{
    IE_Pressed = 0,
    IE_Released = 1,
    IE_Repeat = 2,
    IE_DoubleClick = 3,
    IE_Axis = 4,
    // Held past the player input's hold time, and released after such a hold: answered by the game's
    // player input through KeyEventOccurred.
    QIE_Hold = 5,
    QIE_HoldReleased = 6,
    IE_MAX = 7,
};
DECLARE_ENUM(EInputEvent)

struct FKey
{
    DECLARE_STRUCT(FKey)
public:
    static void DeclareReflection(FClassBuilder& c);

    FKey() = default;
    FKey(FName keyName) : KeyName(keyName) {}
    FKey(const char* keyName) : KeyName(keyName) {}

    // One of the known keys.
    bool IsValid() const;
    FName GetFName() const { return KeyName; }
    FString ToString() const { return KeyName.ToString(); }
    bool IsModifierKey() const;
    bool IsGamepadKey() const;
    bool IsMouseButton() const;
    // An axis that reports a value rather than up and down.
    bool IsFloatAxis() const;
    // An axis that reports movement per frame (the mouse) rather than a position (a stick).
    bool IsRelativeAxis() const;

    bool operator==(const FKey& other) const { return KeyName == other.KeyName; }
    bool operator!=(const FKey& other) const { return KeyName != other.KeyName; }
    friend uint32 GetTypeHash(const FKey& key) { return GetTypeHash(key.KeyName); }

    FName KeyName;
};

struct EKeys
{
    static const FKey A;
    static const FKey B;
    static const FKey C;
    static const FKey D;
    static const FKey E;
    static const FKey F;
    static const FKey G;
    static const FKey H;
    static const FKey I;
    static const FKey J;
    static const FKey K;
    static const FKey L;
    static const FKey M;
    static const FKey N;
    static const FKey O;
    static const FKey P;
    static const FKey Q;
    static const FKey R;
    static const FKey S;
    static const FKey T;
    static const FKey U;
    static const FKey V;
    static const FKey W;
    static const FKey X;
    static const FKey Y;
    static const FKey Z;
    static const FKey Zero;
    static const FKey One;
    static const FKey Two;
    static const FKey Three;
    static const FKey Four;
    static const FKey Five;
    static const FKey Six;
    static const FKey Seven;
    static const FKey Eight;
    static const FKey Nine;
    static const FKey NumPadZero;
    static const FKey NumPadOne;
    static const FKey NumPadTwo;
    static const FKey NumPadThree;
    static const FKey NumPadFour;
    static const FKey NumPadFive;
    static const FKey NumPadSix;
    static const FKey NumPadSeven;
    static const FKey NumPadEight;
    static const FKey NumPadNine;
    static const FKey F1;
    static const FKey F2;
    static const FKey F3;
    static const FKey F4;
    static const FKey F5;
    static const FKey F6;
    static const FKey F7;
    static const FKey F8;
    static const FKey F9;
    static const FKey F10;
    static const FKey F11;
    static const FKey F12;
    static const FKey SpaceBar;
    static const FKey Enter;
    static const FKey Escape;
    static const FKey Tab;
    static const FKey BackSpace;
    static const FKey CapsLock;
    static const FKey Insert;
    static const FKey Delete;
    static const FKey Home;
    static const FKey End;
    static const FKey PageUp;
    static const FKey PageDown;
    static const FKey Up;
    static const FKey Down;
    static const FKey Left;
    static const FKey Right;
    static const FKey Tilde;
    static const FKey Multiply;
    static const FKey Add;
    static const FKey Subtract;
    static const FKey Decimal;
    static const FKey Divide;
    static const FKey Comma;
    static const FKey Period;
    static const FKey Slash;
    static const FKey Semicolon;
    static const FKey Equals;
    static const FKey Hyphen;
    static const FKey LeftShift;
    static const FKey RightShift;
    static const FKey LeftControl;
    static const FKey RightControl;
    static const FKey LeftAlt;
    static const FKey RightAlt;
    static const FKey LeftCommand;
    static const FKey RightCommand;
    static const FKey LeftMouseButton;
    static const FKey RightMouseButton;
    static const FKey MiddleMouseButton;
    static const FKey ThumbMouseButton;
    static const FKey ThumbMouseButton2;
    static const FKey MouseScrollUp;
    static const FKey MouseScrollDown;
    static const FKey MouseX;
    static const FKey MouseY;
    static const FKey MouseWheelAxis;
    static const FKey Gamepad_LeftX;
    static const FKey Gamepad_LeftY;
    static const FKey Gamepad_RightX;
    static const FKey Gamepad_RightY;
    static const FKey Gamepad_LeftTriggerAxis;
    static const FKey Gamepad_RightTriggerAxis;
    static const FKey Gamepad_LeftThumbstick;
    static const FKey Gamepad_RightThumbstick;
    static const FKey Gamepad_Special_Left;
    static const FKey Gamepad_Special_Right;
    static const FKey Gamepad_FaceButton_Bottom;
    static const FKey Gamepad_FaceButton_Right;
    static const FKey Gamepad_FaceButton_Left;
    static const FKey Gamepad_FaceButton_Top;
    static const FKey Gamepad_LeftShoulder;
    static const FKey Gamepad_RightShoulder;
    static const FKey Gamepad_LeftTrigger;
    static const FKey Gamepad_RightTrigger;
    static const FKey Gamepad_DPad_Up;
    static const FKey Gamepad_DPad_Down;
    static const FKey Gamepad_DPad_Right;
    static const FKey Gamepad_DPad_Left;

    static const FKey Invalid;

    // Every known key, in declaration order.
    static void GetAllKeys(TArray<FKey>& outKeys);
};
