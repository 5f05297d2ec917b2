/*
 * Holds the table of known keys and answers every question about a key from it. A key itself
 * carries only a name. The first query turns the table into a map from name to flag bits, and
 * validity and the kind tests (modifier, gamepad, mouse button, axis) are lookups in that map. The
 * EKeys constants further down are plain names that do not touch the table when they are built, so
 * a constant and its row are tied together only by spelling. Listing the keys walks the table
 * directly and leaves the map alone.
 */
#include "GameFramework/Key.h"

IMPLEMENT_STRUCT(FKey, "/Script/InputCore")
IMPLEMENT_ENUM(EInputEvent, "/Script/Engine", IE_Pressed, IE_Released, IE_Repeat, IE_DoubleClick, IE_Axis, QIE_Hold, QIE_HoldReleased)

namespace
{
// Bits that can be combined in one table row. MouseX has KF_FloatAxis | KF_RelativeAxis, 8 + 16 =
// 24, while Gamepad_LeftX has KF_FloatAxis | KF_Gamepad, 8 + 2 = 10. They are stored in a uint8,
// so a set of flags has room for eight bits, of which five are taken.
enum EKeyFlags : uint8
{
    KF_Modifier = 1 << 0,
    KF_Gamepad = 1 << 1,
    // Also set on the two scroll directions, which count as buttons here; the wheel's axis has its
    // own row without this bit.
    KF_MouseButton = 1 << 2,
    // Set for sticks, trigger axes and mouse movement. A gamepad trigger has two rows:
    // Gamepad_LeftTrigger is a button, Gamepad_LeftTriggerAxis carries this bit.
    KF_FloatAxis = 1 << 3,
    // In the table this appears only together with KF_FloatAxis, so a relative axis is also a
    // float axis.
    KF_RelativeAxis = 1 << 4,
};

// One row of the table, kept as plain constant data so that it needs no code to run before it can
// be read.
struct FKeyEntry
{
    const char* name;
    // An int because combining two of the enum's values with | yields an int; it is narrowed to
    // uint8 when the map is filled.
    int flags;
};

// The list that decides which keys exist. A new key needs a row here, a declaration in EKeys and a
// definition below, all with the same spelling; without the row its constant still compiles but
// IsValid returns false. Row order is visible outside, because GetAllKeys returns the keys in this
// order. A flag of 0 means an ordinary button or keyboard key.
const FKeyEntry KeyTable[] = {
        {"A", 0},
        {"B", 0},
        {"C", 0},
        {"D", 0},
        {"E", 0},
        {"F", 0},
        {"G", 0},
        {"H", 0},
        {"I", 0},
        {"J", 0},
        {"K", 0},
        {"L", 0},
        {"M", 0},
        {"N", 0},
        {"O", 0},
        {"P", 0},
        {"Q", 0},
        {"R", 0},
        {"S", 0},
        {"T", 0},
        {"U", 0},
        {"V", 0},
        {"W", 0},
        {"X", 0},
        {"Y", 0},
        {"Z", 0},
        {"Zero", 0},
        {"One", 0},
        {"Two", 0},
        {"Three", 0},
        {"Four", 0},
        {"Five", 0},
        {"Six", 0},
        {"Seven", 0},
        {"Eight", 0},
        {"Nine", 0},
        {"NumPadZero", 0},
        {"NumPadOne", 0},
        {"NumPadTwo", 0},
        {"NumPadThree", 0},
        {"NumPadFour", 0},
        {"NumPadFive", 0},
        {"NumPadSix", 0},
        {"NumPadSeven", 0},
        {"NumPadEight", 0},
        {"NumPadNine", 0},
        {"F1", 0},
        {"F2", 0},
        {"F3", 0},
        {"F4", 0},
        {"F5", 0},
        {"F6", 0},
        {"F7", 0},
        {"F8", 0},
        {"F9", 0},
        {"F10", 0},
        {"F11", 0},
        {"F12", 0},
        {"SpaceBar", 0},
        {"Enter", 0},
        {"Escape", 0},
        {"Tab", 0},
        {"BackSpace", 0},
        {"CapsLock", 0},
        {"Insert", 0},
        {"Delete", 0},
        {"Home", 0},
        {"End", 0},
        {"PageUp", 0},
        {"PageDown", 0},
        {"Up", 0},
        {"Down", 0},
        {"Left", 0},
        {"Right", 0},
        {"Tilde", 0},
        {"Multiply", 0},
        {"Add", 0},
        {"Subtract", 0},
        {"Decimal", 0},
        {"Divide", 0},
        {"Comma", 0},
        {"Period", 0},
        {"Slash", 0},
        {"Semicolon", 0},
        {"Equals", 0},
        {"Hyphen", 0},
        {"LeftShift", KF_Modifier},
        {"RightShift", KF_Modifier},
        {"LeftControl", KF_Modifier},
        {"RightControl", KF_Modifier},
        {"LeftAlt", KF_Modifier},
        {"RightAlt", KF_Modifier},
        {"LeftCommand", KF_Modifier},
        {"RightCommand", KF_Modifier},
        {"LeftMouseButton", KF_MouseButton},
        {"RightMouseButton", KF_MouseButton},
        {"MiddleMouseButton", KF_MouseButton},
        {"ThumbMouseButton", KF_MouseButton},
        {"ThumbMouseButton2", KF_MouseButton},
        {"MouseScrollUp", KF_MouseButton},
        {"MouseScrollDown", KF_MouseButton},
        {"MouseX", KF_FloatAxis | KF_RelativeAxis},
        {"MouseY", KF_FloatAxis | KF_RelativeAxis},
        {"MouseWheelAxis", KF_FloatAxis | KF_RelativeAxis},
        {"Gamepad_LeftX", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_LeftY", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_RightX", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_RightY", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_LeftTriggerAxis", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_RightTriggerAxis", KF_FloatAxis | KF_Gamepad},
        {"Gamepad_LeftThumbstick", KF_Gamepad},
        {"Gamepad_RightThumbstick", KF_Gamepad},
        {"Gamepad_Special_Left", KF_Gamepad},
        {"Gamepad_Special_Right", KF_Gamepad},
        {"Gamepad_FaceButton_Bottom", KF_Gamepad},
        {"Gamepad_FaceButton_Right", KF_Gamepad},
        {"Gamepad_FaceButton_Left", KF_Gamepad},
        {"Gamepad_FaceButton_Top", KF_Gamepad},
        {"Gamepad_LeftShoulder", KF_Gamepad},
        {"Gamepad_RightShoulder", KF_Gamepad},
        {"Gamepad_LeftTrigger", KF_Gamepad},
        {"Gamepad_RightTrigger", KF_Gamepad},
        {"Gamepad_DPad_Up", KF_Gamepad},
        {"Gamepad_DPad_Down", KF_Gamepad},
        {"Gamepad_DPad_Right", KF_Gamepad},
        {"Gamepad_DPad_Left", KF_Gamepad},
};

// Built on first use: the key constants of other files may be made before this file's statics.
const TMap<FName, uint8>& KeyFlags()
{
    // The lambda runs once, when control first reaches this line, and the language makes
    // concurrent first callers wait for it. The map is const afterwards, so references and
    // pointers into it stay good for the rest of the program's normal run.
    static const TMap<FName, uint8> flags = []
    {
        TMap<FName, uint8> map;
        // The cast loses nothing: all five flags together make 31, well within a uint8.
        for (const FKeyEntry& entry : KeyTable) map.Add(FName(entry.name), static_cast<uint8>(entry.flags));
        return map;
    }();
    return flags;
}

// Shared by the five kind tests. An unknown name has no flags, so it answers false to each of them
// rather than failing.
bool HasFlag(FName name, uint8 flag)
{
    // A null result means the name is not in the table, which differs from a known key whose flags
    // are 0, such as SpaceBar. Both give false here, but only the second is valid.
    const uint8* found = KeyFlags().Find(name);
    return found && (*found & flag) != 0;
}
}

// Each constant is made from its text alone, so building it does not depend on KeyTable or the
// map. The text must match the table row exactly in spelling; the compiler does not check this,
// and a mismatch would show up only as a key that is not valid.
const FKey EKeys::A("A");
const FKey EKeys::B("B");
const FKey EKeys::C("C");
const FKey EKeys::D("D");
const FKey EKeys::E("E");
const FKey EKeys::F("F");
const FKey EKeys::G("G");
const FKey EKeys::H("H");
const FKey EKeys::I("I");
const FKey EKeys::J("J");
const FKey EKeys::K("K");
const FKey EKeys::L("L");
const FKey EKeys::M("M");
const FKey EKeys::N("N");
const FKey EKeys::O("O");
const FKey EKeys::P("P");
const FKey EKeys::Q("Q");
const FKey EKeys::R("R");
const FKey EKeys::S("S");
const FKey EKeys::T("T");
const FKey EKeys::U("U");
const FKey EKeys::V("V");
const FKey EKeys::W("W");
const FKey EKeys::X("X");
const FKey EKeys::Y("Y");
const FKey EKeys::Z("Z");
const FKey EKeys::Zero("Zero");
const FKey EKeys::One("One");
const FKey EKeys::Two("Two");
const FKey EKeys::Three("Three");
const FKey EKeys::Four("Four");
const FKey EKeys::Five("Five");
const FKey EKeys::Six("Six");
const FKey EKeys::Seven("Seven");
const FKey EKeys::Eight("Eight");
const FKey EKeys::Nine("Nine");
const FKey EKeys::NumPadZero("NumPadZero");
const FKey EKeys::NumPadOne("NumPadOne");
const FKey EKeys::NumPadTwo("NumPadTwo");
const FKey EKeys::NumPadThree("NumPadThree");
const FKey EKeys::NumPadFour("NumPadFour");
const FKey EKeys::NumPadFive("NumPadFive");
const FKey EKeys::NumPadSix("NumPadSix");
const FKey EKeys::NumPadSeven("NumPadSeven");
const FKey EKeys::NumPadEight("NumPadEight");
const FKey EKeys::NumPadNine("NumPadNine");
const FKey EKeys::F1("F1");
const FKey EKeys::F2("F2");
const FKey EKeys::F3("F3");
const FKey EKeys::F4("F4");
const FKey EKeys::F5("F5");
const FKey EKeys::F6("F6");
const FKey EKeys::F7("F7");
const FKey EKeys::F8("F8");
const FKey EKeys::F9("F9");
const FKey EKeys::F10("F10");
const FKey EKeys::F11("F11");
const FKey EKeys::F12("F12");
const FKey EKeys::SpaceBar("SpaceBar");
const FKey EKeys::Enter("Enter");
const FKey EKeys::Escape("Escape");
const FKey EKeys::Tab("Tab");
const FKey EKeys::BackSpace("BackSpace");
const FKey EKeys::CapsLock("CapsLock");
const FKey EKeys::Insert("Insert");
const FKey EKeys::Delete("Delete");
const FKey EKeys::Home("Home");
const FKey EKeys::End("End");
const FKey EKeys::PageUp("PageUp");
const FKey EKeys::PageDown("PageDown");
const FKey EKeys::Up("Up");
const FKey EKeys::Down("Down");
const FKey EKeys::Left("Left");
const FKey EKeys::Right("Right");
const FKey EKeys::Tilde("Tilde");
const FKey EKeys::Multiply("Multiply");
const FKey EKeys::Add("Add");
const FKey EKeys::Subtract("Subtract");
const FKey EKeys::Decimal("Decimal");
const FKey EKeys::Divide("Divide");
const FKey EKeys::Comma("Comma");
const FKey EKeys::Period("Period");
const FKey EKeys::Slash("Slash");
const FKey EKeys::Semicolon("Semicolon");
const FKey EKeys::Equals("Equals");
const FKey EKeys::Hyphen("Hyphen");
const FKey EKeys::LeftShift("LeftShift");
const FKey EKeys::RightShift("RightShift");
const FKey EKeys::LeftControl("LeftControl");
const FKey EKeys::RightControl("RightControl");
const FKey EKeys::LeftAlt("LeftAlt");
const FKey EKeys::RightAlt("RightAlt");
const FKey EKeys::LeftCommand("LeftCommand");
const FKey EKeys::RightCommand("RightCommand");
const FKey EKeys::LeftMouseButton("LeftMouseButton");
const FKey EKeys::RightMouseButton("RightMouseButton");
const FKey EKeys::MiddleMouseButton("MiddleMouseButton");
const FKey EKeys::ThumbMouseButton("ThumbMouseButton");
const FKey EKeys::ThumbMouseButton2("ThumbMouseButton2");
const FKey EKeys::MouseScrollUp("MouseScrollUp");
const FKey EKeys::MouseScrollDown("MouseScrollDown");
const FKey EKeys::MouseX("MouseX");
const FKey EKeys::MouseY("MouseY");
const FKey EKeys::MouseWheelAxis("MouseWheelAxis");
const FKey EKeys::Gamepad_LeftX("Gamepad_LeftX");
const FKey EKeys::Gamepad_LeftY("Gamepad_LeftY");
const FKey EKeys::Gamepad_RightX("Gamepad_RightX");
const FKey EKeys::Gamepad_RightY("Gamepad_RightY");
const FKey EKeys::Gamepad_LeftTriggerAxis("Gamepad_LeftTriggerAxis");
const FKey EKeys::Gamepad_RightTriggerAxis("Gamepad_RightTriggerAxis");
const FKey EKeys::Gamepad_LeftThumbstick("Gamepad_LeftThumbstick");
const FKey EKeys::Gamepad_RightThumbstick("Gamepad_RightThumbstick");
const FKey EKeys::Gamepad_Special_Left("Gamepad_Special_Left");
const FKey EKeys::Gamepad_Special_Right("Gamepad_Special_Right");
const FKey EKeys::Gamepad_FaceButton_Bottom("Gamepad_FaceButton_Bottom");
const FKey EKeys::Gamepad_FaceButton_Right("Gamepad_FaceButton_Right");
const FKey EKeys::Gamepad_FaceButton_Left("Gamepad_FaceButton_Left");
const FKey EKeys::Gamepad_FaceButton_Top("Gamepad_FaceButton_Top");
const FKey EKeys::Gamepad_LeftShoulder("Gamepad_LeftShoulder");
const FKey EKeys::Gamepad_RightShoulder("Gamepad_RightShoulder");
const FKey EKeys::Gamepad_LeftTrigger("Gamepad_LeftTrigger");
const FKey EKeys::Gamepad_RightTrigger("Gamepad_RightTrigger");
const FKey EKeys::Gamepad_DPad_Up("Gamepad_DPad_Up");
const FKey EKeys::Gamepad_DPad_Down("Gamepad_DPad_Down");
const FKey EKeys::Gamepad_DPad_Right("Gamepad_DPad_Right");
const FKey EKeys::Gamepad_DPad_Left("Gamepad_DPad_Left");
// Default-constructed, so it keeps the default name, for which the table has no row.
const FKey EKeys::Invalid;

void FKey::DeclareReflection(FClassBuilder& c)
{
    // The name is the whole state of a key, so it is the only property that reflection needs to
    // know.
    c.Property("KeyName", &FKey::KeyName);
}

bool FKey::IsValid() const
{
    // Any text can be put into an FKey without complaint; this is where unknown names are told
    // apart. FKey("Fire") can be built and compared, but has no row and so is not valid. A key
    // without a name is turned away before the lookup.
    return !KeyName.IsNone() && KeyFlags().Contains(KeyName);
}

// True for the left and right variants of shift, control, alt and command; CapsLock has no flag
// and does not count.
bool FKey::IsModifierKey() const { return HasFlag(KeyName, KF_Modifier); }
// Covers sticks and trigger axes as well as buttons, so a caller that wants only gamepad buttons
// must also rule out IsFloatAxis.
bool FKey::IsGamepadKey() const { return HasFlag(KeyName, KF_Gamepad); }
// False for MouseX, MouseY and MouseWheelAxis, which are axes.
bool FKey::IsMouseButton() const { return HasFlag(KeyName, KF_MouseButton); }
bool FKey::IsFloatAxis() const { return HasFlag(KeyName, KF_FloatAxis); }
// True for the three mouse axes only; the gamepad's sticks and triggers are float axes without
// this flag.
bool FKey::IsRelativeAxis() const { return HasFlag(KeyName, KF_RelativeAxis); }

void EKeys::GetAllKeys(TArray<FKey>& outKeys)
{
    // Whatever the caller had in the array is dropped, so the result is the table alone and
    // repeated calls do not pile up duplicates.
    outKeys.Reset();
    // Walks the table instead of the map to keep the order of the rows. EKeys::Invalid has no row
    // and is not returned.
    for (const FKeyEntry& entry : KeyTable) outKeys.Add(FKey(entry.name));
}
