/*
 * Parses verbosity commands, applies them to the registered categories and remembers them for
 * categories that register later. Text from either entry point goes through ParseCommands, and
 * every accepted command through Record, which stores and applies it in one step.
 * OnCategoryRegistered replays the stored commands on a new category. The state's mutex is taken
 * before the category registry's, and that order has to hold everywhere to avoid a deadlock.
 */
#include "Core/Logging/LogSuppression.h"

#include "Core/Logging/LogMacros.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <strings.h>

namespace
{
// Kept as an action instead of a final level, because "on" and "default" give different results
// depending on each category's own default.
enum class EVerbosityAction : uint8
{
    Set,         // to the command's verbosity
    AtLeastLog,  // "on"
    Default,     // the category's declared verbosity
};

// One parsed command; verbosity has a meaning only when action is Set.
struct FLogCommand
{
    std::string category;  // "global" for every category
    EVerbosityAction action = EVerbosityAction::Set;
    ELogVerbosity::Type verbosity = ELogVerbosity::Log;
};

// The list holds at most one command per name, ignoring case, and a global one can only be the
// first entry.
struct FSuppressionState
{
    std::mutex mutex;
    // Only what still matters, in order: a command replaces the earlier ones it overrides.
    TArray<FLogCommand> commands;
};

FSuppressionState& SuppressionState()
{
    static FSuppressionState* state = new FSuppressionState;  // categories register during static init
    return *state;
}

bool IsGlobal(const std::string& name) { return strcasecmp(name.c_str(), "global") == 0; }

bool AppliesTo(const FLogCommand& command, const FLogCategoryBase& category)
{
    return IsGlobal(command.category) || strcasecmp(command.category.c_str(), category.GetCategoryName()) == 0;
}

// Changes the category's current verbosity only; remembering the command is Record's work.
void Apply(const FLogCommand& command, FLogCategoryBase& category)
{
    switch (command.action)
    {
    case EVerbosityAction::Set: category.SetVerbosity(command.verbosity); break;
    case EVerbosityAction::AtLeastLog:
        // Higher values are more verbose, so the maximum raises a category declared as Warning to
        // Log but leaves one declared as VeryVerbose alone.
        category.SetVerbosity(std::max(category.GetDefaultVerbosity(), ELogVerbosity::Log));
        break;
    case EVerbosityAction::Default: category.ResetVerbosity(); break;
    }
}

// Tries the special words first and then the verbosity names. On false, out may already be
// changed, so the caller has to discard it.
bool ParseVerbosityWord(const std::string& word, FLogCommand& out)
{
    // Both words mean NoLogging, which still lets fatal lines through, as IsSuppressed exempts
    // them.
    if (strcasecmp(word.c_str(), "off") == 0 || strcasecmp(word.c_str(), "none") == 0)
    {
        out.action = EVerbosityAction::Set;
        out.verbosity = ELogVerbosity::NoLogging;
        return true;
    }
    if (strcasecmp(word.c_str(), "on") == 0)
    {
        out.action = EVerbosityAction::AtLeastLog;
        return true;
    }
    if (strcasecmp(word.c_str(), "default") == 0 || strcasecmp(word.c_str(), "reset") == 0)
    {
        out.action = EVerbosityAction::Default;
        return true;
    }
    bool bOk = false;
    out.action = EVerbosityAction::Set;
    out.verbosity = ParseLogVerbosityFromString(word.c_str(), &bOk);
    return bOk;
}

// The command parser below works on std::string; the trimming is FString's.
std::string Trim(const std::string& text) { return FString(text).TrimStartAndEnd().GetStd(); }

TArray<std::string> SplitWords(const std::string& text)
{
    TArray<std::string> words;
    std::string word;
    for (const char c : text)
    {
        if (FChar::IsWhitespace(c))
        {
            // Runs of white space produce no empty words, so "LogQAI   Verbose" is still two
            // words.
            if (!word.empty()) words.Add(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            word.clear();
        }
        else
        {
            word.push_back(c);
        }
    }
    // The last word has no white space after it to trigger the add in the loop.
    if (!word.empty()) words.Add(std::move(word));
    return words;
}

// "a, b ,c" -> {"a", "b", "c"}, without empty parts
TArray<std::string> SplitCommands(const std::string& text)
{
    TArray<std::string> parts;
    SIZE_T start = 0;
    // start may equal the size, as after the trailing comma in "a,"; substr then gives an empty
    // part, which is dropped. Without a further comma, start ends up one past the size and the
    // loop stops.
    while (start <= text.size())
    {
        SIZE_T end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        std::string part = Trim(text.substr(start, end - start));
        if (!part.empty()) parts.Add(std::move(part));
        start = end + 1;
    }
    return parts;
}

// Records the command and applies it to the categories registered now.
void Record(const FLogCommand& command)
{
    FSuppressionState& state = SuppressionState();
    // Held over both storing and applying. A category registering meanwhile is either in GetAll
    // already or replays the stored command afterwards, so none is missed.
    std::lock_guard lock(state.mutex);
    if (IsGlobal(command.category))
    {
        // A global command overrides everything said before it, named categories included.
        state.commands.Empty();
    }
    else
    {
        // Only commands for the same name go; an earlier global one stays, as other categories
        // still depend on it. After "global Warning", "LogQAI Verbose" and "LogQAI off", the first
        // and last remain.
        state.commands.RemoveAll([&](const FLogCommand& earlier) { return strcasecmp(earlier.category.c_str(), command.category.c_str()) == 0; });
    }
    state.commands.Add(command);
    for (FLogCategoryBase* category : FLogCategoryBase::GetAll())
    {
        if (AppliesTo(command, *category)) Apply(command, *category);
    }
}

// Parses "Name Word, Name Word" into the order to apply them; malformed commands go to outErrors.
TArray<FLogCommand> ParseCommands(const FString& commands, TArray<FString>& outErrors)
{
    std::string text = Trim(commands.GetStd());
    // Strips one pair of quotes around the whole list. The size test keeps a lone quote from being
    // taken as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);

    TArray<FLogCommand> result;
    for (const std::string& part : SplitCommands(text))
    {
        const TArray<std::string> words = SplitWords(part);
        FLogCommand command;
        // Exactly two words are accepted: "LogQAI" alone or "LogQAI Verbose now" is an error, and
        // parsing goes on with the next part.
        if (words.Num() != 2 || !ParseVerbosityWord(words[1], command))
        {
            outErrors.Add(FString(part));
            continue;
        }
        command.category = words[0];
        result.Add(std::move(command));
    }
    // "global" is the background the named categories stand out from, wherever it is written:
    // "LogQAI Verbose, global warning" leaves LogQAI verbose.
    std::stable_partition(result.begin(), result.end(), [](const FLogCommand& command) { return IsGlobal(command.category); });
    return result;
}

// Names the action for "on" and "default", since no single level would be true of every category.
const char* DescribeCommand(const FLogCommand& command)
{
    switch (command.action)
    {
    case EVerbosityAction::Set: return ToString(command.verbosity);
    case EVerbosityAction::AtLeastLog: return "on";
    case EVerbosityAction::Default: return "default";
    }
    return "";
}
}

// Well-formed commands take effect even when others in the list are malformed; false only says
// that some were skipped. An empty list is a success.
bool FLogSuppression::ApplyCommands(const FString& commands)
{
    TArray<FString> errors;
    const TArray<FLogCommand> parsed = ParseCommands(commands, errors);
    // The global commands have to come first, as ParseCommands arranges, because recording one
    // wipes the named commands before it.
    for (const FLogCommand& command : parsed) Record(command);
    // Reported after the commands are applied, so "LogInit off, foo" silences the warning about
    // foo.
    for (const FString& error : errors)
    {
        UE_LOG(LogInit, Warning, "Ignoring log command '%s': expected a category name (or 'global') and a verbosity "
               "(NoLogging, Fatal, Error, Warning, Display, Log, Verbose, VeryVerbose, All, off, on, default)", *error);
    }
    return errors.IsEmpty();
}

bool FLogSuppression::SetCategoryVerbosity(const FString& categoryName, ELogVerbosity::Type verbosity)
{
    FLogCommand command;
    command.category = categoryName.GetStd();
    command.action = EVerbosityAction::Set;
    command.verbosity = verbosity;
    Record(command);
    // False means no such category is registered yet; the command is recorded all the same and
    // applies once it is.
    return IsGlobal(command.category) || FLogCategoryBase::Find(*categoryName) != nullptr;
}

void FLogSuppression::ResetAll()
{
    FSuppressionState& state = SuppressionState();
    std::lock_guard lock(state.mutex);
    // Forgetting the commands matters as much as the loop below: otherwise a category registered
    // later would still receive them.
    state.commands.Empty();
    for (FLogCategoryBase* category : FLogCategoryBase::GetAll()) category->ResetVerbosity();
}

// Single words are handled first, as list, reset or a query; anything else is parsed as commands.
// False means an unknown category or a usage error.
bool FLogSuppression::ExecLogCommand(const char* args, FOutputDevice& out)
{
    const std::string text = Trim(args ? args : "");
    const TArray<std::string> words = SplitWords(text);

    if (words.Num() == 1 && strcasecmp(words[0].c_str(), "list") == 0)
    {
        TArray<FLogCategoryBase*> categories = FLogCategoryBase::GetAll();
        // Sorts the copy that GetAll returned, so the registration order itself is unchanged.
        std::sort(categories.begin(), categories.end(),
                  [](const FLogCategoryBase* a, const FLogCategoryBase* b) { return strcasecmp(a->GetCategoryName(), b->GetCategoryName()) < 0; });
        for (const FLogCategoryBase* category : categories)
        {
            out.Logf("%-40s %s", category->GetCategoryName(), ToString(category->GetVerbosity()));
        }
        return true;
    }
    if (words.Num() == 1 && strcasecmp(words[0].c_str(), "reset") == 0)
    {
        ResetAll();
        out.Logf("Every log category is back to its default verbosity");
        return true;
    }
    if (words.Num() == 1)
    {
        // A name without a verbosity only reports the current one and changes nothing.
        if (const FLogCategoryBase* category = FLogCategoryBase::Find(words[0].c_str()))
        {
            out.Logf("%s %s", category->GetCategoryName(), ToString(category->GetVerbosity()));
            return true;
        }
        out.Logf("No log category named %s", words[0].c_str());
        return false;
    }

    TArray<FString> errors;
    const TArray<FLogCommand> parsed = ParseCommands(FString(text), errors);
    // Unlike ApplyCommands, one malformed part here rejects the whole line before anything is
    // recorded. Empty input also ends up here.
    if (parsed.IsEmpty() || !errors.IsEmpty())
    {
        out.Logf("Usage: log <Category|global> <NoLogging|Fatal|Error|Warning|Display|Log|Verbose|VeryVerbose|All|off|on|default>, "
                 "log <Category>, log list, log reset");
        return false;
    }
    for (const FLogCommand& command : parsed)
    {
        Record(command);
        if (IsGlobal(command.category))
        {
            out.Logf("Every log category set to %s", DescribeCommand(command));
        }
        else if (const FLogCategoryBase* category = FLogCategoryBase::Find(command.category.c_str()))
        {
            // Read back after Record, so "LogQAI on" prints the level that resulted and not the
            // word typed.
            out.Logf("%s %s", category->GetCategoryName(), ToString(category->GetVerbosity()));
        }
        else
        {
            out.Logf("%s %s (applies when the category is registered)", command.category.c_str(), DescribeCommand(command));
        }
    }
    return true;
}

// Called from the category's constructor, which must have released the registry's lock by then:
// Record holds this mutex while it waits for that one.
void FLogSuppression::OnCategoryRegistered(FLogCategoryBase& category)
{
    FSuppressionState& state = SuppressionState();
    std::lock_guard lock(state.mutex);
    // Replayed in stored order, so a category's own command overrides the global one: with "global
    // Warning" and "LogQAI Verbose" stored, LogQAI ends up Verbose.
    for (const FLogCommand& command : state.commands)
    {
        if (AppliesTo(command, category)) Apply(command, category);
    }
}
