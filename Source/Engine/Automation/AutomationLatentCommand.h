// IAutomationLatentCommand: a step of an automation test that takes more than one frame (wait for a
// map, wait some seconds, run a console command). A test queues its commands in RunTest; the framework
// runs the front command's Update once per frame until it answers true, then the next. The framework
// stamps the start time before the first Update.
//
//   DEFINE_LATENT_AUTOMATION_COMMAND_ONE_PARAMETER(FWaitForActors, int32, Count);
//   bool FWaitForActors::Update() { return CountActors() >= Count; }
//   ...
//   ADD_LATENT_AUTOMATION_COMMAND(FWaitForActors(3));
#pragma once

#include "Core/CoreMinimal.h"

// Update is called on the same object frame after frame, so whatever a step must remember between
// frames belongs in its members. Update should check and return rather than block, since the frame
// it waits for can not come while it is still running. Commands are created with new by the
// queueing macro and held in a shared pointer, so the test does not delete them.
class IAutomationLatentCommand
{
public:
    // Virtual because commands are handled through base pointers, and the parameters stored in a
    // derived command must be destroyed with it.
    virtual ~IAutomationLatentCommand() = default;
    // True when the command is done.
    virtual bool Update() = 0;

    // Framework clock seconds since the command started.
    double GetCurrentRunTime() const;

protected:
    // Takes nothing, so the constructors the macros generate need not mention the base.
    IAutomationLatentCommand() = default;

    // Set by the framework when the command becomes the front of the queue.
    double StartTime = 0.0;

private:
    // Gives the framework access to StartTime and m_started; a derived command can reach StartTime
    // but not m_started.
    friend class FAutomationTestFramework;
    // A separate flag is needed because a StartTime of 0.0 could also be a real clock value and
    // does not show whether the command has started.
    bool m_started = false;
};

// Declares the class but only the signature of Update; the user defines CommandName::Update once,
// or the program does not link. The closing brace has no semicolon, so the line that uses the
// macro supplies it.
#define DEFINE_LATENT_AUTOMATION_COMMAND(CommandName)           \
    class CommandName : public IAutomationLatentCommand         \
    {                                                           \
    public:                                                     \
        ~CommandName() override = default;                      \
        bool Update() override;                                 \
    }

// The parameter becomes a private member under the given name, which Update uses directly:
// FWaitForActors, int32, Count yields a constructor taking an int32 and a member Count. ParamType
// is used as written, so a reference or pointer type must refer to something that still exists in
// the later frames when Update runs. A type with a comma outside parentheses, such as TMap<FName,
// int32>, is split into two macro arguments and needs an alias first.
#define DEFINE_LATENT_AUTOMATION_COMMAND_ONE_PARAMETER(CommandName, ParamType, ParamName) \
    class CommandName : public IAutomationLatentCommand                                   \
    {                                                                                     \
    public:                                                                               \
        explicit CommandName(ParamType InputParam) : ParamName(InputParam) {}             \
        ~CommandName() override = default;                                                \
        bool Update() override;                                                           \
                                                                                          \
    private:                                                                              \
        ParamType ParamName;                                                              \
    }

// Types and names alternate, and constructor arguments follow the same order. The two names must
// differ, since both become members of one class. The initialisers are listed in the order the
// members are declared, which is the order C++ initialises them in.
#define DEFINE_LATENT_AUTOMATION_COMMAND_TWO_PARAMETER(CommandName, ParamType0, ParamName0, ParamType1, ParamName1) \
    class CommandName : public IAutomationLatentCommand                                                             \
    {                                                                                                               \
    public:                                                                                                         \
        CommandName(ParamType0 InputParam0, ParamType1 InputParam1) : ParamName0(InputParam0), ParamName1(InputParam1) {} \
        ~CommandName() override = default;                                                                          \
        bool Update() override;                                                                                     \
                                                                                                                    \
    private:                                                                                                        \
        ParamType0 ParamName0;                                                                                      \
        ParamType1 ParamName1;                                                                                      \
    }

// Takes seven arguments: the class name, then three pairs of type and name. For example FStep,
// float, Seconds, FString, Map, bool, bStrict yields the constructor FStep(float, FString, bool)
// and the members Seconds, Map and bStrict.
#define DEFINE_LATENT_AUTOMATION_COMMAND_THREE_PARAMETER(CommandName, ParamType0, ParamName0, ParamType1, ParamName1, ParamType2, ParamName2) \
    class CommandName : public IAutomationLatentCommand                                                                                       \
    {                                                                                                                                         \
    public:                                                                                                                                   \
        CommandName(ParamType0 InputParam0, ParamType1 InputParam1, ParamType2 InputParam2)                                                   \
            : ParamName0(InputParam0), ParamName1(InputParam1), ParamName2(InputParam2) {}                                                    \
        ~CommandName() override = default;                                                                                                    \
        bool Update() override;                                                                                                               \
                                                                                                                                              \
    private:                                                                                                                                  \
        ParamType0 ParamName0;                                                                                                                \
        ParamType1 ParamName1;                                                                                                                \
        ParamType2 ParamName2;                                                                                                                \
    }

// The engine's spellings of the same.
#define DEFINE_ENGINE_LATENT_AUTOMATION_COMMAND(CommandName) DEFINE_LATENT_AUTOMATION_COMMAND(CommandName)
// Only forwards its arguments, so the result is the same kind of class: Update must still be
// defined, and the limits on ParamType hold here too.
#define DEFINE_ENGINE_LATENT_AUTOMATION_COMMAND_ONE_PARAMETER(CommandName, ParamType, ParamName) \
    DEFINE_LATENT_AUTOMATION_COMMAND_ONE_PARAMETER(CommandName, ParamType, ParamName)

// Queues a command on the running test: ADD_LATENT_AUTOMATION_COMMAND(FEngineWaitLatentCommand(1.0f));
#define ADD_LATENT_AUTOMATION_COMMAND(ClassDeclaration) \
    FAutomationTestFramework::Get().EnqueueLatentCommand(TSharedPtr<IAutomationLatentCommand>(new ClassDeclaration))
