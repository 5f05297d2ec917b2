/*
 * Creates reflected functions and runs them by three routes: Invoke with a plain parameter frame,
 * InvokeDelegateFrame with a delegate's own frame, and a text command whose words are parsed into
 * a frame. A function is made by NewNativeFunction and then wired by SetNative, which supplies the
 * invoker and the operations that construct and destruct its frame.
 * CallFunctionByNameWithArguments uses those operations through CreateFrame and DestroyFrame
 * around ProcessEvent. During static initialization the file also installs the hooks through which
 * delegates identify objects, test whether they are alive and call them by function name.
 */
#include "CoreUObject/Function.h"

#include "CoreUObject/UObjectGlobals.h"
#include "CoreUObject/WeakObjectPtr.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_CLASS(UFunction, "/Script/CoreUObject", CLASS_None)

UFunction* NewNativeFunction(UClass* owner, FName name, EFunctionFlags flags)
{
    FStaticConstructObjectParameters params;
    params.cls = UFunction::StaticClass();
    params.outer = owner;
    params.name = name;
    params.flags = RF_Public | RF_Native;
    UFunction* function = static_cast<UFunction*>(StaticConstructObject(params));
    function->m_functionFlags = flags;
    // CollectGarbage queues rooted objects instead of marking them unreachable, so the function
    // stays alive without anything else referring to it.
    function->AddToRoot();
    return function;
}

void UFunction::SetNative(FInvoker invoker, const void* methodStorage, int32 methodSize, int32 parmsSize, int32 parmsAlign,
                          FFrameOp construct, FFrameOp destruct)
{
    check(methodSize <= static_cast<int32>(sizeof(m_method)));
    m_invoker = invoker;
    // The bytes are copied because the caller passes the address of its own local parameter, which
    // is gone once wiring ends.
    std::memcpy(m_method, methodStorage, static_cast<SIZE_T>(methodSize));
    m_parmsSize = parmsSize;
    m_parmsAlign = parmsAlign;
    m_constructFrame = construct;
    m_destructFrame = destruct;
}

FProperty* UFunction::GetReturnProperty() const
{
    // Finds the slot by flag, not by position. A void function has no such property, so the result
    // is nullptr.
    for (FProperty* property : m_ownProperties)
    {
        if (property->HasAnyPropertyFlags(CPF_ReturnParm)) return property;
    }
    return nullptr;
}

void* UFunction::CreateFrame() const
{
    // The alignment is raised to at least that of max_align_t, and the size is rounded up to a
    // multiple of it, as std::aligned_alloc requires. With an alignment of 16, 20 bytes become (20
    // + 15) / 16 * 16 = 32, and an empty frame still gets 16.
    const SIZE_T align = static_cast<SIZE_T>(std::max(m_parmsAlign, static_cast<int32>(alignof(std::max_align_t))));
    const SIZE_T size = (static_cast<SIZE_T>(std::max(m_parmsSize, 1)) + align - 1) / align * align;
    void* frame = std::aligned_alloc(align, size);
    if (m_constructFrame) m_constructFrame(frame);
    return frame;
}

void UFunction::DestroyFrame(void* frame) const
{
    if (!frame) return;
    if (m_destructFrame) m_destructFrame(frame);
    std::free(frame);
}

void UFunction::Invoke(UObject* object, void* frame) const
{
    // a static function needs no object
    if (!m_invoker || (!object && !HasAnyFunctionFlags(FUNC_Static))) return;
    if (!frame)
    {
        // called without a frame (ProcessEvent(function, nullptr)): the parameters take their defaults
        void* own = CreateFrame();
        m_invoker(m_method, object, own);
        // The return value and out parameters die with this frame, so a caller that passes no
        // frame gets no results.
        DestroyFrame(own);
        return;
    }
    m_invoker(m_method, object, frame);
}

bool UFunction::InvokeDelegateFrame(UObject* object, void* frame, const std::type_info& frameType) const
{
    if (!object || !m_delegateInvoker) return false;
    // The delegate invoker casts the raw frame to one exact TDelegateCallFrame type, so a
    // different type must be refused before the call. The type_info objects are compared by value,
    // not by address.
    if (!m_delegateFrameType || *m_delegateFrameType != frameType)
    {
        UE_LOG(LogUObjectGlobals, Warning, "UFunction::InvokeDelegateFrame: %s.%s does not have the delegate's signature; not called",
               *object->GetName(), *GetName());
        return false;
    }
    m_delegateInvoker(m_method, object, frame);
    return true;
}

// The delegates of the core layer reach objects through these hooks.
namespace
{
uint64 MakeObjectToken(const void* object)
{
    const FWeakObjectPtr weak(static_cast<const UObject*>(object));
    // The index fills the high 32 bits and the serial number the low 32: index 5 with serial 7
    // gives 0x0000000500000007. Going through uint32 keeps a negative value from spreading its
    // sign into the other half.
    return (static_cast<uint64>(static_cast<uint32>(weak.GetObjectIndex())) << 32) | static_cast<uint32>(weak.GetSerialNumber());
}

bool IsObjectTokenAlive(uint64 token)
{
    const int32 index = static_cast<int32>(token >> 32);
    const int32 serial = static_cast<int32>(token & 0xffffffffu);
    // The serial number tells this object from a later one that took the same slot.
    if (!FUObjectArray::Get().IsValid(index, serial)) return false;
    const UObject* object = FUObjectArray::Get().GetObject(index);
    // An object pending kill counts as dead at once, before a collection has destroyed it.
    return object && !object->IsPendingKill() && !object->HasAnyFlags(RF_Unreachable);
}

bool CallObjectFunctionByName(void* object, const FName& name, void* frame, const std::type_info& frameType)
{
    UObject* target = static_cast<UObject*>(object);
    // The name is looked up at call time, so the binding needs only an object and a name. A name
    // that isn't found yields false.
    UFunction* function = target ? target->FindFunction(name) : nullptr;
    return function && function->InvokeDelegateFrame(target, frame, frameType);
}

// The value only gives the lambda a reason to run at static initialization; the assignments inside
// are what matters.
const bool GDelegateHooksInstalled = []
{
    GMakeObjectToken = &MakeObjectToken;
    GIsObjectTokenAlive = &IsObjectTokenAlive;
    GCallFunctionByName = &CallObjectFunctionByName;
    return true;
}();
}

// "FunctionName arg1 arg2": the engine's exec and console route to functions.
bool UObject::CallFunctionByNameWithArguments(const char* command, FOutputDevice& ar, UObject* executor, bool bForceCallWithNonExec)
{
    if (!command) return false;
    const char* cursor = command;
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    FString functionName;
    while (*cursor && *cursor != ' ' && *cursor != '\t') functionName += *cursor++;
    if (functionName.IsEmpty()) return false;
    // FNAME_Find looks for an existing name without adding one, so mistyped commands don't grow
    // the name table.
    UFunction* function = FindFunction(FName(*functionName, FNAME_Find));
    if (!function) return false;
    if (!bForceCallWithNonExec && !function->HasAnyFunctionFlags(FUNC_Exec)) return false;

    void* frame = function->CreateFrame();
    bool ok = true;
    for (int32 i = 0; i < function->NumParms(); ++i)
    {
        FProperty* param = function->GetParam(i);
        if (param->HasAnyPropertyFlags(CPF_ReturnParm)) continue;
        while (*cursor == ' ' || *cursor == '\t') ++cursor;
        if (!*cursor) break;  // missing arguments keep their defaults, as the engine's console does
        // the last parameter of text type takes the rest of the line
        const bool lastParam = i == function->NumParms() - 1 || function->GetParam(i + 1)->HasAnyPropertyFlags(CPF_ReturnParm);
        // For one FString parameter, "Say hello there" passes "hello there" whole. Text that
        // starts with a quote takes the word path below instead.
        if (lastParam && param->GetKind() == EPropertyKind::String && *cursor != '"')
        {
            *param->ContainerPtrToValuePtr<FString>(frame) = FString(cursor).TrimTrailing();
            cursor += std::strlen(cursor);
            continue;
        }
        // one argument a word; quotes and parentheses keep theirs together
        FString word;
        int32 depth = 0;
        bool quoted = false;
        // "(X=1 Y=2) 5" yields "(X=1 Y=2)" first: the space inside is kept at depth 1, and the one
        // after ')' ends the word at depth 0. Parentheses inside quotes aren't counted, and an
        // unclosed quote runs to the end of the line.
        while (*cursor && (quoted || depth > 0 || (*cursor != ' ' && *cursor != '\t')))
        {
            const char c = *cursor++;
            if (c == '"') quoted = !quoted;
            else if (!quoted && c == '(') ++depth;
            else if (!quoted && c == ')' && depth > 0) --depth;
            word += c;
        }
        const char* wordCursor = *word;
        if (!param->GetOps().ImportText(wordCursor, param->ContainerPtrToValuePtr(frame), false))
        {
            ar.Logf("Bad argument %d (%s) for %s: %s", i + 1, *param->GetCPPType(), *functionName, *word);
            ok = false;
            // Leaving by break, not return, lets the frame be destroyed below.
            break;
        }
    }
    if (ok) ProcessEvent(function, frame);
    function->DestroyFrame(frame);
    // True means the function was found and allowed, even if a bad argument kept it from running;
    // that case shows only in the output text.
    return true;
}
