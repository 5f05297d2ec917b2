/*
 * Keeps the process command line as one string in a function-local static that the setters and Get
 * share. SetFromArgs quotes and joins the arguments, then hands the text to Set, while Append
 * extends what is there. The accessors take no lock, so changing the text must not overlap with
 * reads from other threads.
 */
#include "Core/Misc/CommandLine.h"

#include <cstring>
#include <string>

namespace
{
struct FCommandLineState
{
    std::string m_text;
    bool m_bInitialized = false;
};

FCommandLineState& State()
{
    static FCommandLineState state;
    return state;
}

bool HasWhiteSpace(const char* text)
{
    for (const char* c = text; *c; ++c)
    {
        if (*c == ' ' || *c == '\t') return true;
    }
    return false;
}

// Quotes only what the value parser needs quoted, and leaves already quoted arguments alone.
std::string QuoteArgument(const char* arg)
{
    if (!HasWhiteSpace(arg) || std::strchr(arg, '"') != nullptr) return arg;
    const char* equals = std::strchr(arg, '=');
    // The text before '=' must itself be free of white space to count as a key: -Map=a b becomes
    // -Map="a b", while a b=c is quoted whole.
    if (equals && !HasWhiteSpace(std::string(arg, equals).c_str()))
    {
        return std::string(arg, equals + 1) + "\"" + (equals + 1) + "\"";
    }
    return std::string("\"") + arg + "\"";
}
}

const char* FCommandLine::Get()
{
    return State().m_text.c_str();
}

bool FCommandLine::Set(const char* newCommandLine)
{
    State().m_text = newCommandLine ? newCommandLine : "";
    State().m_bInitialized = true;
    return true;
}

void FCommandLine::Append(const char* appendString)
{
    if (appendString) State().m_text += appendString;
    State().m_bInitialized = true;
}

void FCommandLine::SetFromArgs(int32 argc, const char* const* argv)
{
    std::string joined;
    for (int32 i = 1; i < argc; ++i)
    {
        if (!argv || !argv[i]) continue;
        if (!joined.empty()) joined += ' ';
        joined += QuoteArgument(argv[i]);
    }
    Set(joined.c_str());
}

bool FCommandLine::IsInitialized()
{
    return State().m_bInitialized;
}

void FCommandLine::Reset()
{
    State().m_text.clear();
    State().m_bInitialized = false;
}
