// The console manager behind IConsoleManager::Get(), with the variable and command objects it owns.
#include "Core/Console/IConsoleManager.h"

#include "Core/Containers/Map.h"
#include "Core/Logging/LogMacros.h"
#include "Core/Misc/Parse.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>

// Keeps a map from names to console variables and commands, and routes typed lines and code calls
// to them. Registration builds the object under the lock, stores it with a type-erased reset, and
// then applies a value deferred earlier for that name. Sets meet in the text form of Set, which
// checks read-only state and priority, parses, stores and then runs the change callback; the typed
// overloads format their value to text first. The lock covers the maps and is released before
// visitors, contributors, command handlers and deferred sets run. Returned pointers stay owned by
// the manager and hold until the object is unregistered.
DEFINE_LOG_CATEGORY_STATIC(LogConsoleManager, Log, All);

namespace
{
using ParsePrivate::ReadRealText;

// Tries a whole number first and falls back to a real when characters are left over or the number
// overflows long long. "3000000000" fits long long but not int32, so it is refused. On failure out
// keeps its old value.
bool ParseInt(const FString& text, int32& out)
{
    if (text.IsEmpty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by
    // earlier code would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(*text, &end, 10);
    // With "1.7" the end pointer stops at the dot, so this test fails and the text goes on to the
    // real-number path.
    if (*end == '\0' && errno != ERANGE)
    {
        if (parsed < MIN_int32 || parsed > MAX_int32) return false;
        out = static_cast<int32>(parsed);
        return true;
    }
    // "1.7" sets an int variable to 1, as the engine's does
    double real = 0.0;
    // The range is tested before the cast because converting a double that does not fit int32 is
    // undefined. 2147483647.5 is refused too, although its whole part would fit.
    if (!ReadRealText(*text, real) || real < static_cast<double>(MIN_int32) || real > static_cast<double>(MAX_int32)) return false;
    // The cast drops the fraction toward zero, so -1.7 becomes -1.
    out = static_cast<int32>(real);
    return true;
}

// The return value says whether the text was understood; out holds the answer. Words are tried
// first, then numbers, where anything but zero is true: "0.5" gives true and "0" gives false.
// Other text leaves out unchanged.
bool ParseBool(const FString& text, bool& out)
{
    if (text == "true" || text == "yes" || text == "on") { out = true; return true; }
    if (text == "false" || text == "no" || text == "off") { out = false; return true; }
    double number = 0.0;
    if (!ReadRealText(*text, number)) return false;
    out = number != 0.0;
    return true;
}

// 0.25 does not read back from one significant digit but does from two, so the loop returns "0.25"
// at precision 2.
FString FormatFloat(float value)
{
    // the shortest text that reads back as the same float
    for (int32 precision = 1; precision < 9; ++precision)
    {
        const FString text = FString::Printf("%.*g", precision, static_cast<double>(value));
        if (std::strtof(*text, nullptr) == value) return text;
    }
    // Nine significant digits are enough to tell any two floats apart. NaN also ends up here,
    // since it compares unequal to itself at each precision.
    return FString::Printf("%.9g", static_cast<double>(value));
}

// ---------------------------------------------------------------------------------------------------

class FConsoleObjectBase
{
public:
    FConsoleObjectBase(const FString& name, const char* help, uint32 flags)
        : m_name(name), m_help(help ? help : ""), m_flags(static_cast<EConsoleVariableFlags>(flags)) {}

    // lives as long as the object, so the manager can hand out the name as a C string
    const FString& GetName() const { return m_name; }

protected:
    FString m_name;
    FString m_help;
    // For a variable, the bits under ECVF_SetByMask record the priority of the last accepted set;
    // the other bits are behaviour flags such as ECVF_ReadOnly.
    EConsoleVariableFlags m_flags;
};

// m_target points either at m_own or at the caller's variable, and the getters, Set and
// ResetToDefault all go through it. A copied object would still point at the m_own of its source,
// so instances are created on the heap and handled by pointer. A referenced C++ variable must
// outlive the registration. The constructor replaces any priority passed in flags with
// ECVF_SetByConstructor.
template <typename T>
class TConsoleVariable final : public IConsoleVariable, public FConsoleObjectBase
{
public:
    using IConsoleVariable::Set;

    // target null: the variable keeps its own value; otherwise it reads and writes *target.
    TConsoleVariable(const FString& name, const T& defaultValue, T* target, const char* help, uint32 flags)
        : FConsoleObjectBase(name, help, (flags & ~ECVF_SetByMask) | ECVF_SetByConstructor)
        , m_own(defaultValue)
        , m_default(defaultValue)
        , m_target(target ? target : &m_own)
    {
        *m_target = defaultValue;
    }

    // The pointer refers to m_help's own buffer, so a later SetHelp may invalidate it.
    const char* GetHelp() const override { return *m_help; }
    void SetHelp(const char* help) override { m_help = help ? help : ""; }
    EConsoleVariableFlags GetFlags() const override { return m_flags; }
    // Replaces the whole word, priority bits included. To change one flag, start from GetFlags(),
    // or the record of who set the value last is lost.
    void SetFlags(EConsoleVariableFlags flags) override { m_flags = flags; }

    // Returns true only when the value was stored. Every refusal happens before the store, so a
    // failed call leaves value, flags and callback untouched.
    bool Set(const char* value, EConsoleVariableFlags setBy) override
    {
        const uint32 newPriority = setBy & ECVF_SetByMask;
        const uint32 oldPriority = m_flags & ECVF_SetByMask;
        // Read-only stops sets that carry console priority; sets from code or configuration still
        // pass and are judged by priority alone.
        if (newPriority == ECVF_SetByConsole && TestFlags(ECVF_ReadOnly))
        {
            UE_LOG(LogConsoleManager, Warning, "Console variable '%s' is read only; the console cannot set it", *m_name);
            return false;
        }
        // The numeric order of the masked bits is the precedence. An equal priority passes, so
        // among sets of the same kind the latest wins.
        if (newPriority < oldPriority)
        {
            UE_LOG(LogConsoleManager, Log,
                   "Setting the console variable '%s' with 'SetBy%s' was ignored as it is lower priority than the previous 'SetBy%s'. Value remains '%s'",
                   *m_name, GetConsoleVariableSetByName(newPriority), GetConsoleVariableSetByName(oldPriority), *GetString());
            return false;
        }
        // Parsing goes into a local so that bad text cannot leave the target half written, which
        // matters when the target is a C++ variable read directly elsewhere.
        T parsed{};
        if (!Parse(FString(value).TrimStartAndEnd(), parsed))
        {
            UE_LOG(LogConsoleManager, Warning, "'%s' is not a valid value for the console variable '%s'; it keeps '%s'",
                   value ? value : "", *m_name, *GetString());
            return false;
        }
        *m_target = parsed;
        // Stored before the callback runs, so a callback that reads the flags sees the new
        // priority next to the new value.
        m_flags = static_cast<EConsoleVariableFlags>((m_flags & ~ECVF_SetByMask) | newPriority);
        // Runs on the calling thread, and also when the new value equals the old one. A callback
        // that sets this same variable re-enters Set and needs its own stop condition.
        if (m_onChanged.IsBound()) m_onChanged.Execute(this);
        return true;
    }

    // A string variable is parsed at each read and gives 0 when it holds no number; a float is
    // truncated, so 1.7 reads as 1.
    int32 GetInt() const override
    {
        if constexpr (std::is_same_v<T, FString>)
        {
            int32 parsed = 0;
            return ParseInt(*m_target, parsed) ? parsed : 0;
        }
        else return static_cast<int32>(*m_target);
    }
    float GetFloat() const override
    {
        if constexpr (std::is_same_v<T, FString>)
        {
            double parsed = 0.0;
            return ReadRealText(**m_target, parsed) ? static_cast<float>(parsed) : 0.0f;
        }
        else return static_cast<float>(*m_target);
    }
    // For strings the parse must succeed and yield true, so unreadable text counts as false. Other
    // types are true when they differ from their zero value.
    bool GetBool() const override
    {
        if constexpr (std::is_same_v<T, FString>)
        {
            bool parsed = false;
            return ParseBool(*m_target, parsed) && parsed;
        }
        else return *m_target != T{};
    }
    // Bools are written as "true" or "false", words that ParseBool accepts, so the text can be fed
    // back through Set.
    FString GetString() const override
    {
        if constexpr (std::is_same_v<T, FString>) return *m_target;
        else if constexpr (std::is_same_v<T, bool>) return *m_target ? "true" : "false";
        else if constexpr (std::is_same_v<T, float>) return FormatFloat(*m_target);
        else return FString::Printf("%d", *m_target);
    }

    void SetOnChangedCallback(const FConsoleVariableDelegate& callback) override { m_onChanged = callback; }
    void ClearOnChangedCallback() override { m_onChanged.Unbind(); }

    // Writes the target directly, so no priority check applies and the change callback does not
    // run. Clearing the priority bits leaves them at zero, and from there a set of any priority is
    // accepted again.
    void ResetToDefault()
    {
        *m_target = m_default;
        m_flags = static_cast<EConsoleVariableFlags>(m_flags & ~ECVF_SetByMask);
    }

private:
    static bool Parse(const FString& text, T& out)
    {
        if constexpr (std::is_same_v<T, FString>) { out = text; return true; }
        else if constexpr (std::is_same_v<T, bool>) return ParseBool(text, out);
        else if constexpr (std::is_same_v<T, int32>) return ParseInt(text, out);
        else
        {
            double parsed = 0.0;
            // The limit is checked while the value is still a double: 1e39 fits a double but
            // exceeds the largest float, about 3.4e38, so it is refused.
            if (!ReadRealText(*text, parsed) || std::fabs(parsed) > std::numeric_limits<float>::max()) return false;
            out = static_cast<float>(parsed);
            return true;
        }
    }

    T m_own;
    // Copied at construction. For a referenced variable this is what the C++ variable held at
    // registration, and later writes to it do not change the default.
    T m_default;
    T* m_target;
    FConsoleVariableDelegate m_onChanged;
};

// Holds one handler shape, the one with arguments, world and output. The narrower delegate forms
// are adapted to it at registration, so Execute needs no case for each signature.
class FConsoleCommand final : public IConsoleCommand, public FConsoleObjectBase
{
public:
    using FHandler = TConsoleDelegate<void(const TArray<FString>&, UWorld*, FOutputDevice&)>;

    FConsoleCommand(const FString& name, FHandler handler, const char* help, uint32 flags)
        : FConsoleObjectBase(name, help, flags), m_handler(std::move(handler)) {}

    const char* GetHelp() const override { return *m_help; }
    void SetHelp(const char* help) override { m_help = help ? help : ""; }
    EConsoleVariableFlags GetFlags() const override { return m_flags; }
    void SetFlags(EConsoleVariableFlags flags) override { m_flags = flags; }

    bool Execute(const TArray<FString>& args, UWorld* world, FOutputDevice& out) override
    {
        // An empty delegate can arrive only through the overload that passes its delegate on
        // unwrapped; the adapting lambdas of the others are always bound.
        if (!m_handler.IsBound()) return false;
        m_handler.Execute(args, world, out);
        return true;
    }

private:
    FHandler m_handler;
};

// ---------------------------------------------------------------------------------------------------

class FConsoleManager final : public IConsoleManager
{
public:
    IConsoleVariable* RegisterConsoleVariable(const char* name, int32 defaultValue, const char* help, uint32 flags) override
    {
        return AddVariable<int32>(name, defaultValue, nullptr, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const char* name, float defaultValue, const char* help, uint32 flags) override
    {
        return AddVariable<float>(name, defaultValue, nullptr, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const char* name, bool defaultValue, const char* help, uint32 flags) override
    {
        return AddVariable<bool>(name, defaultValue, nullptr, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const char* name, const FString& defaultValue, const char* help, uint32 flags) override
    {
        return AddVariable<FString>(name, defaultValue, nullptr, help, flags);
    }
    // The variable's current value doubles as the default. With GRecreationTime at 10.0f when
    // registered, the float overload beside this one makes 10 the value that a reset restores.
    IConsoleVariable* RegisterConsoleVariableRef(const char* name, int32& ref, const char* help, uint32 flags) override
    {
        return AddVariable<int32>(name, ref, &ref, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariableRef(const char* name, float& ref, const char* help, uint32 flags) override
    {
        return AddVariable<float>(name, ref, &ref, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariableRef(const char* name, bool& ref, const char* help, uint32 flags) override
    {
        return AddVariable<bool>(name, ref, &ref, help, flags);
    }
    IConsoleVariable* RegisterConsoleVariableRef(const char* name, FString& ref, const char* help, uint32 flags) override
    {
        return AddVariable<FString>(name, ref, &ref, help, flags);
    }

    // The lambda captures a copy of the delegate, so the caller's own delegate need not outlive
    // the call. Parameters that the narrower signature lacks are dropped, and ExecuteIfBound turns
    // an empty delegate into a command that does nothing.
    IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandDelegate& command, uint32 flags) override
    {
        return AddCommand(name, [command](const TArray<FString>&, UWorld*, FOutputDevice&) { command.ExecuteIfBound(); }, help, flags);
    }
    IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithArgsDelegate& command, uint32 flags) override
    {
        return AddCommand(name, [command](const TArray<FString>& args, UWorld*, FOutputDevice&) { command.ExecuteIfBound(args); }, help, flags);
    }
    IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldDelegate& command, uint32 flags) override
    {
        return AddCommand(name, [command](const TArray<FString>&, UWorld* world, FOutputDevice&) { command.ExecuteIfBound(world); }, help, flags);
    }
    IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldAndArgsDelegate& command, uint32 flags) override
    {
        return AddCommand(name, [command](const TArray<FString>& args, UWorld* world, FOutputDevice&) { command.ExecuteIfBound(args, world); }, help, flags);
    }
    IConsoleCommand* RegisterConsoleCommand(const char* name, const char* help, const FConsoleCommandWithWorldArgsAndOutputDeviceDelegate& command, uint32 flags) override
    {
        return AddCommand(name, command, help, flags);
    }

    // Deletes the object, so other pointers to it end here. The search compares addresses without
    // following the argument, and a pointer that no entry holds is ignored.
    void UnregisterConsoleObject(IConsoleObject* object) override
    {
        if (!object) return;
        std::lock_guard lock(m_mutex);
        for (auto it = m_objects.CreateIterator(); it; ++it)
        {
            if (it.Value().m_object == object)
            {
                delete object;
                it.RemoveCurrent();
                return;
            }
        }
    }

    void UnregisterConsoleObject(const char* name) override
    {
        // An unknown name gives null, which the pointer overload returns on.
        UnregisterConsoleObject(FindConsoleObject(name));
    }

    // The lock is released on return, so the pointer is good only for as long as nobody
    // unregisters the object.
    IConsoleObject* FindConsoleObject(const char* name) const override
    {
        std::lock_guard lock(m_mutex);
        const FEntry* entry = m_objects.Find(FString(name));
        return entry ? entry->m_object : nullptr;
    }

    IConsoleVariable* FindConsoleVariable(const char* name) const override
    {
        IConsoleObject* object = FindConsoleObject(name);
        return object ? object->AsVariable() : nullptr;
    }

    // Returns the name as registered, whatever casing the lookup used. The text comes from the
    // object rather than the map key, because keys can move when the map grows.
    const char* FindConsoleObjectName(const IConsoleObject* object) const override
    {
        std::lock_guard lock(m_mutex);
        for (const auto& pair : m_objects)
        {
            if (pair.Value.m_object == object) return *pair.Value.m_name->GetName();
        }
        return nullptr;
    }

    // Visits a snapshot of the matches. Since it holds plain pointers, a visitor must not
    // unregister an object that is still to be visited.
    void ForEachConsoleObjectThatStartsWith(const FConsoleObjectVisitor& visitor, const char* thatStartsWith) const override
    {
        const FString prefix(thatStartsWith);
        TArray<TPair<FString, IConsoleObject*>> matches;
        {
            std::lock_guard lock(m_mutex);
            for (const auto& pair : m_objects)
            {
                // For the prefix "Fire_" the first five characters of "Fire_RecreationTime" are
                // compared. An empty prefix matches every object.
                if (pair.Key.Len() >= prefix.Len() && FString(pair.Key.View().substr(0, static_cast<SIZE_T>(prefix.Len()))) == prefix)
                {
                    matches.Emplace(pair.Key, pair.Value.m_object);
                }
            }
        }
        // outside the lock: a visitor may look other objects up
        for (const auto& match : matches) visitor.Execute(*match.Key, match.Value);
    }

    bool ProcessUserConsoleInput(const char* input, FOutputDevice& out, UWorld* world) override;

    // The result tells whether the variable exists, not whether the value was accepted: true is
    // returned even when Set refuses it.
    bool SetConsoleVariableOrDefer(const char* name, const char* value, EConsoleVariableFlags setBy) override
    {
        if (IConsoleVariable* variable = FindConsoleVariable(name))
        {
            variable->Set(value, setBy);
            return true;
        }
        std::lock_guard lock(m_mutex);
        const FString key(name);
        const FDeferredValue* existing = m_deferred.Find(key);
        // One value is kept per name. An equal or higher priority replaces it, so a later weaker
        // set cannot displace a stronger one before the variable registers.
        if (!existing || (setBy & ECVF_SetByMask) >= (existing->m_setBy & ECVF_SetByMask))
        {
            m_deferred.Add(key, FDeferredValue{FString(value), setBy});
        }
        return false;
    }

    void GetAutoCompleteList(TArray<FAutoCompleteCommand>& out) const override
    {
        out.Reset();
        TArray<FConsoleAutoCompleteContributor> contributors;
        {
            // Help texts and contributors are copied under the lock, so the contributors can run
            // after it is released and call the manager themselves.
            std::lock_guard lock(m_mutex);
            for (const auto& pair : m_objects) out.Add(FAutoCompleteCommand{pair.Key, FString(pair.Value.m_object->GetHelp())});
            for (const auto& pair : m_contributors) contributors.Add(pair.Value);
        }
        TArray<FAutoCompleteCommand> contributed;
        // All contributors receive the same array, so each one should append and leave the earlier
        // entries alone.
        for (const FConsoleAutoCompleteContributor& contributor : contributors) contributor.Execute(contributed);
        for (FAutoCompleteCommand& entry : contributed)
        {
            // A contributed entry replaces the one with the same command, which lets a contributor
            // supply its own description for a registered object. Between contributors the later
            // entry wins.
            const int32 existing = out.IndexOfByPredicate([&](const FAutoCompleteCommand& e) { return e.Command == entry.Command; });
            if (existing != INDEX_NONE) out[existing] = std::move(entry);
            else out.Add(std::move(entry));
        }
        out.StableSort([](const FAutoCompleteCommand& a, const FAutoCompleteCommand& b) { return a.Command < b.Command; });
    }

    int32 RegisterAutoCompleteContributor(const FConsoleAutoCompleteContributor& contributor) override
    {
        std::lock_guard lock(m_mutex);
        // Handles start at 1 and are not reused after removal, so an old handle cannot remove
        // someone else's contributor.
        const int32 handle = ++m_lastContributorHandle;
        m_contributors.Add(handle, contributor);
        return handle;
    }

    void UnregisterAutoCompleteContributor(int32 handle) override
    {
        std::lock_guard lock(m_mutex);
        m_contributors.Remove(handle);
    }

    void ResetToConstructorDefaults() override
    {
        std::lock_guard lock(m_mutex);
        for (auto& pair : m_objects)
        {
            // Commands have no reset function and are skipped.
            if (pair.Value.m_reset) pair.Value.m_reset(pair.Value.m_object);
        }
        // Deferred values go too; otherwise a variable registered later would start from a value
        // set before the reset.
        m_deferred.Empty();
    }

private:
    struct FEntry
    {
        IConsoleObject* m_object = nullptr;             // owned
        // IConsoleObject has no name accessor and is unrelated to FConsoleObjectBase, so the
        // second base is stored as a pointer of its own.
        const FConsoleObjectBase* m_name = nullptr;    // the same object, for its name
        void (*m_reset)(IConsoleObject*) = nullptr;    // variables only
    };
    struct FDeferredValue
    {
        FString m_value;
        EConsoleVariableFlags m_setBy = ECVF_SetByConstructor;
    };

    // The caller must hold m_mutex. False means do not register; outExisting is then set only if a
    // variable was wanted and a variable holds the name. The value types are not compared, so a
    // float registration can get back an existing int32 variable.
    bool CheckNameFree(const FString& name, bool bWantVariable, IConsoleObject*& outExisting) const
    {
        outExisting = nullptr;
        const FEntry* entry = m_objects.Find(name);
        if (!entry) return true;
        if (bWantVariable && entry->m_object->AsVariable())
        {
            UE_LOG(LogConsoleManager, Warning, "Console variable '%s' is registered twice; the first registration is kept", *name);
            outExisting = entry->m_object;
        }
        else
        {
            UE_LOG(LogConsoleManager, Warning, "Console object '%s' is already registered as a %s; registration refused", *name,
                   entry->m_object->AsVariable() ? "variable" : "command");
        }
        return false;
    }

    template <typename T>
    IConsoleVariable* AddVariable(const char* name, const T& defaultValue, T* target, const char* help, uint32 flags)
    {
        // A null or empty name is refused without a log entry.
        if (!name || !*name) return nullptr;
        const FString key(name);
        TConsoleVariable<T>* variable = nullptr;
        FDeferredValue deferred;
        bool bHasDeferred = false;
        {
            std::lock_guard lock(m_mutex);
            IConsoleObject* existing = nullptr;
            if (!CheckNameFree(key, true, existing)) return existing ? existing->AsVariable() : nullptr;
            variable = new TConsoleVariable<T>(key, defaultValue, target, help, flags);
            // The lambda remembers T for the reset, since the map sees just IConsoleObject. It
            // captures nothing, which is what lets it convert to a plain function pointer.
            m_objects.Add(key, FEntry{variable, variable, [](IConsoleObject* object) { static_cast<TConsoleVariable<T>*>(object)->ResetToDefault(); }});
            bHasDeferred = m_deferred.RemoveAndCopyValue(key, deferred);
        }
        // Done after the lock is released and through Set, so the usual checks apply. The deferred
        // entry is already removed by now; if its text does not parse, the variable keeps its
        // default.
        if (bHasDeferred) variable->Set(*deferred.m_value, deferred.m_setBy);
        return variable;
    }

    IConsoleCommand* AddCommand(const char* name, FConsoleCommand::FHandler handler, const char* help, uint32 flags)
    {
        if (!name || !*name) return nullptr;
        const FString key(name);
        std::lock_guard lock(m_mutex);
        IConsoleObject* existing = nullptr;
        // Unlike a repeated variable, a repeated command returns null and the new handler is
        // dropped; the first command stays in place.
        if (!CheckNameFree(key, false, existing)) return nullptr;
        FConsoleCommand* command = new FConsoleCommand(key, std::move(handler), help, flags);
        m_objects.Add(key, FEntry{command, command, nullptr});
        return command;
    }

    // Guards the maps and the handle counter. Set and the getters of a variable do not take it.
    // Being recursive, it lets code called under the lock re-enter the manager on the same thread.
    mutable std::recursive_mutex m_mutex;
    TMap<FString, FEntry> m_objects;  // keys as registered; lookups ignore case
    TMap<FString, FDeferredValue> m_deferred;
    TMap<int32, FConsoleAutoCompleteContributor> m_contributors;
    int32 m_lastContributorHandle = 0;
};

// Logs the help one line at a time. For "ab\ncd" the first pass logs "ab" and moves start to 3,
// the second logs "cd" and moves it to 6, past the size of 5, which ends the loop. Empty help
// still logs one blank line.
void LogHelp(FOutputDevice& out, const char* name, IConsoleObject& object)
{
    out.Logf("HELP for '%s'%s:", name, object.TestFlags(ECVF_ReadOnly) ? " (ReadOnly)" : "");
    const std::string help = object.GetHelp();
    SIZE_T start = 0;
    while (start <= help.size())
    {
        SIZE_T end = help.find('\n', start);
        if (end == std::string::npos) end = help.size();
        out.Log(help.substr(start, end - start).c_str());
        start = end + 1;
    }
}

// Returns false only when there is no name or the name is unknown, so the caller can try the input
// elsewhere. Once an object is found the input counts as handled, even if the result is an error
// message.
bool FConsoleManager::ProcessUserConsoleInput(const char* input, FOutputDevice& out, UWorld* world)
{
    const char* cursor = input;
    FString name;
    if (!FParse::Token(cursor, name, false)) return false;
    IConsoleObject* object = FindConsoleObject(*name);
    if (!object) return false;
    // Typing "fire_enablesystem" finds the variable, and the replies then show it as
    // "Fire_EnableSystem".
    const char* registeredName = FindConsoleObjectName(object);

    if (IConsoleCommand* command = object->AsCommand())
    {
        TArray<FString> args;
        FString arg;
        while (FParse::Token(cursor, arg, true)) args.Add(arg);
        command->Execute(args, world, out);
        return true;
    }

    // Not checked for null: registered objects are either commands, handled above, or variables.
    IConsoleVariable* variable = object->AsVariable();
    FString rest = FString(cursor).TrimStartAndEnd();
    if (rest.IsEmpty())
    {
        out.Logf("%s = \"%s\"      LastSetBy: %s", registeredName, *variable->GetString(), GetConsoleVariableSetByName(variable->GetFlags()));
        return true;
    }
    if (rest == "?")
    {
        LogHelp(out, registeredName, *variable);
        return true;
    }
    // Comes after the tests for an empty rest and for "?", so quotes let a string variable be set
    // to nothing or to a question mark. A lone quote is shorter than two characters and stays as
    // it is.
    if (rest.Len() >= 2 && rest[0] == '"' && rest[rest.Len() - 1] == '"') rest = rest.Mid(1, rest.Len() - 2);
    // Tested here although Set refuses it too, so that the user reads the real reason instead of
    // the invalid-value message below.
    if (variable->TestFlags(ECVF_ReadOnly))
    {
        out.Logf("Error: %s is read only!", registeredName);
        return true;
    }
    if (variable->Set(*rest, ECVF_SetByConsole))
    {
        out.Logf("%s = \"%s\"", registeredName, *variable->GetString());
    }
    else
    {
        out.Logf("Error: '%s' is not a valid value for %s, which stays \"%s\"", *rest, registeredName, *variable->GetString());
    }
    return true;
}
}

// ---------------------------------------------------------------------------------------------------

IConsoleManager& IConsoleManager::Get()
{
    // never destroyed: static registration objects unregister during static destruction
    static FConsoleManager* manager = new FConsoleManager();
    // Created on the first call, so file-scope helpers can register in whatever order their files
    // are initialised.
    return *manager;
}

void IConsoleManager::GetAutoCompleteList(TArray<FString>& out) const
{
    TArray<FAutoCompleteCommand> entries;
    GetAutoCompleteList(entries);
    out.Reset();
    for (const FAutoCompleteCommand& entry : entries) out.Add(entry.Command);
}

bool IConsoleVariable::Set(int32 value, EConsoleVariableFlags setBy)
{
    return Set(*FString::Printf("%d", value), setBy);
}

bool IConsoleVariable::Set(float value, EConsoleVariableFlags setBy)
{
    return Set(*FormatFloat(value), setBy);
}

bool IConsoleVariable::Set(bool value, EConsoleVariableFlags setBy)
{
    // Digits rather than words, because "1" and "0" are understood by int and float variables as
    // well as by bool ones.
    return Set(value ? "1" : "0", setBy);
}

FAutoConsoleObject::~FAutoConsoleObject()
{
    // The target is null when registration was refused, and the manager ignores null.
    IConsoleManager::Get().UnregisterConsoleObject(m_target);
}

const char* GetConsoleVariableSetByName(uint32 flags)
{
    // Masking first lets callers pass either a full flags word or a bare priority.
    switch (flags & ECVF_SetByMask)
    {
    case ECVF_SetByConstructor: return "Constructor";
    case ECVF_SetByScalability: return "Scalability";
    case ECVF_SetByGameSetting: return "GameSetting";
    case ECVF_SetByProjectSetting: return "ProjectSetting";
    case ECVF_SetByDeviceProfile: return "DeviceProfile";
    case ECVF_SetBySystemSettingsIni: return "SystemSettingsIni";
    case ECVF_SetByConsoleVariablesIni: return "ConsoleVariablesIni";
    case ECVF_SetByCommandline: return "Commandline";
    case ECVF_SetByCode: return "Code";
    case ECVF_SetByConsole: return "Console";
    default: return "Unknown";
    }
}
