// Behaviour trees for tests and benchmarks: recording nodes, a builder that makes a tree from a short
// text, and a world with an AI controller possessing an AI pawn whose behaviour component runs them.
//
// Tree text: seq(...), sel(...), rnd(...) are composites; @Name[e,e](child) a recording decorator that
// reacts to the listed event numbers; a leaf is a recording action Name/eval:exec~aborts^= where eval and
// exec are result scripts (s succeeded, f failed, p pending; the last letter repeats), ~n answers n
// aborts with PendingAbort first, ^ makes it uninterruptible and = makes it the same action when
// chosen again while it runs. A '!', '+' or '-' right after a composite or decorator sets its result
// modifier (inverted, always succeeded, always failed). The root is the outermost composite.
//
// The log: "A?" evaluated, "A~e" its evaluation aborted, "A>" started, "A." executed, "A~x" told to
// abort, "A_" suspended; "D+e"/"D-e" decorator applied/removed for evaluation, "D+x"/"D-x" for
// execution; "|" ends an update.
#pragma once

#include "AI/Behavior/Nodes/QAIReactToEventNode.h"
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Behavior/System/QAIActionNode.h"
#include "AI/Behavior/System/QAIActiveBehaviorNode.h"
#include "AI/Behavior/System/QAIBehaviorBuilders.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"

#include <cctype>
#include <map>
#include <set>
#include <string>

struct FQAITestLog
{
    void Add(const FString& entry) { m_entries.Add(entry); }
    void EndUpdate() { m_entries.Add("|"); }
    // Everything since the last Take, space separated.
    FString Take()
    {
        FString joined = FString::Join(m_entries, " ");
        m_entries.Empty();
        return joined;
    }
    TArray<FString> m_entries;
};

// The result a script gives at step (the last letter repeats).
inline QAINodeResultStatus QAITestScriptResult(const std::string& script, int32 step)
{
    if (script.empty()) return QAINRS_Succeeded;
    const char letter = script[std::min<size_t>(size_t(step), script.size() - 1)];
    return letter == 'f' ? QAINRS_Failed : letter == 'p' ? QAINRS_Pending : QAINRS_Succeeded;
}

class QAITestActionNode : public QAIActionNode
{
public:
    static inline const QAINodeType s_type = {"QAITestActionNode", &QAIActionNode::s_type};

    QAITestActionNode(FQAITestLog* log, std::string eval, std::string exec) : m_log(log), m_eval(std::move(eval)), m_exec(std::move(exec)) {}

    const QAINodeType* GetType() const override { return &s_type; }
    QAINodeResultStatus EvaluateForExecution(float deltaTime, QAIUpdateType updateType) override
    {
        if (updateType == QAIUT_Aborted)
        {
            Log("~e");
            return QAINRS_Aborted;
        }
        Log("?");
        return QAITestScriptResult(m_eval, m_evaluations++);
    }
    void StartExecution(UQAIBehaviorComponent* component) override
    {
        QAIActionNode::StartExecution(component);
        Log(">");
        ++m_starts;
    }
    QAINodeResultStatus Execute(float deltaTime, QAIUpdateType updateType, int32 reserved) override
    {
        if (updateType == QAIUT_Aborted)
        {
            Log("~x");
            if (m_pendingAborts > 0)
            {
                --m_pendingAborts;
                return QAINRS_PendingAbort;
            }
            return QAINRS_Aborted;
        }
        Log(".");
        m_lastExecutionPhase = updateType;
        return QAITestScriptResult(m_exec, m_executions++);
    }
    void OnExecutionSuspended() override { Log("_"); }
    bool CanBeInterrupted() const override { return m_interruptible; }
    bool IsSameAction(const QAIActionNode* activeAction) const override { return m_sameAction && activeAction == this; }
    AActor* GetTargetActor() const override { return m_targetActor.Get(); }

    void Log(const char* what) const { if (m_log) m_log->Add(FString(m_name) + what); }

    FQAITestLog* m_log;
    std::string m_eval;
    std::string m_exec;
    int32 m_pendingAborts = 0;
    bool m_interruptible = true;
    bool m_sameAction = false;
    int32 m_evaluations = 0;
    int32 m_executions = 0;
    int32 m_starts = 0;
    QAIUpdateType m_lastExecutionPhase = QAIUT_FirstUpdate;
    TWeakObjectPtr<AActor> m_targetActor;  // what it says it works on
};

// A react-to-event decorator that also records its hooks.
class QAITestDecoratorNode : public QAIReactToEventNode
{
public:
    static inline const QAINodeType s_type = {"QAITestDecoratorNode", &QAIReactToEventNode::s_type};

    explicit QAITestDecoratorNode(FQAITestLog* log) : m_log(log) {}

    const QAINodeType* GetType() const override { return &s_type; }
    void OnApplyForEvaluation() override { QAIReactToEventNode::OnApplyForEvaluation(); Log("+e"); }
    void OnRemoveForEvaluation() override { QAIReactToEventNode::OnRemoveForEvaluation(); Log("-e"); }
    void OnApplyForExecution(QAIActionNode* action) override { QAIReactToEventNode::OnApplyForExecution(action); Log("+x"); }
    void OnRemoveForExecution(QAIActionNode* action, bool isClearing) override
    {
        QAIReactToEventNode::OnRemoveForExecution(action, isClearing);
        Log("-x");
    }
    // Asked only with m_hasExecutionCondition: finishes the running action at the ask numbered m_finishAtAsk.
    bool ShouldFinishExecution(float deltaTime, QAIActionNode* action) override
    {
        Log("?c");
        return m_asks++ == m_finishAtAsk;
    }
    void Log(const char* what) const { if (m_log) m_log->Add(FString(m_name) + what); }

    FQAITestLog* m_log;
    int32 m_asks = 0;
    int32 m_finishAtAsk = -1;  // never
};

// Builds trees from their text into a component; remembers the recording nodes by name.
class FQAITestTreeBuilder
{
public:
    explicit FQAITestTreeBuilder(FQAITestLog* log) : m_log(log) {}

    // The whole tree as the root of component's buffer (or under parent), initialised when a root.
    QAIBehaviorNode* Build(UQAIBehaviorComponent* component, QAINode* parent, const char* text)
    {
        m_actions.clear();
        m_decorators.clear();
        const char* at = text;
        const QAICompositeType kind = ReadCompositeKind(at);
        const int32 modifier = ReadModifier(at);
        QAIBehaviorNode* behavior = QAIBuildBehavior(component, parent, kind, "Test", "");
        if (!behavior) return nullptr;
        behavior->m_resultModifier = modifier;
        BuildChildren(behavior, at);
        return parent ? behavior : QAIFinishBehavior(behavior);
    }
    QAITestActionNode* Action(const char* name) const { return m_actions.count(name) ? m_actions.at(name) : nullptr; }
    QAITestDecoratorNode* Decorator(const char* name) const { return m_decorators.count(name) ? m_decorators.at(name) : nullptr; }

    // For factories, which take no user data: the builder and text the next factory call uses.
    static inline FQAITestTreeBuilder* s_current = nullptr;
    static inline const char* s_currentText = nullptr;
    static QAIBehaviorNode* Factory(UQAIBehaviorComponent* component, QAINode* parent, const FQS_AIBehaviorCreationData&)
    {
        return s_current->Build(component, parent, s_currentText);
    }

private:
    static QAICompositeType ReadCompositeKind(const char*& at)
    {
        const std::string word(at, 3);
        at += 3;
        return word == "sel" ? QAICT_Selector : word == "rnd" ? QAICT_Random : QAICT_Sequence;
    }
    static int32 ReadModifier(const char*& at)
    {
        switch (*at)
        {
            case '!': ++at; return QAIRM_Inverted;
            case '+': ++at; return QAIRM_AlwaysSucceeded;
            case '-': ++at; return QAIRM_AlwaysFailed;
            default: return QAIRM_Unchanged;
        }
    }
    static std::string ReadName(const char*& at)
    {
        std::string name;
        while (std::isalnum(static_cast<unsigned char>(*at))) name += *at++;
        return name;
    }
    static std::string ReadScript(const char*& at)
    {
        std::string script;
        while (*at == 's' || *at == 'f' || *at == 'p') script += *at++;
        return script;
    }
    // "(" children ")": each child anchored at the one built before it, as factories build.
    void BuildChildren(QAINode* parent, const char*& at)
    {
        check(*at == '(');
        ++at;
        QAINode* anchor = parent;
        while (*at && *at != ')')
        {
            QAINode* child = BuildNode(anchor, at);
            if (child) anchor = child;
            if (*at == ',') ++at;
        }
        ++at;
    }
    QAINode* BuildNode(QAINode* anchor, const char*& at)
    {
        if (std::islower(static_cast<unsigned char>(*at)))
        {
            const QAICompositeType kind = ReadCompositeKind(at);
            const int32 modifier = ReadModifier(at);
            QAICompositeNode* composite = QAIBuildComposite(anchor, kind, "");
            if (composite) composite->m_resultModifier = modifier;
            BuildChildren(composite, at);  // none: the children find no tree either
            if (composite) composite->m_isClosed = true;  // what follows goes after it
            return composite;
        }
        if (*at == '@')
        {
            ++at;
            const std::string name = ReadName(at);
            const int32 modifier = ReadModifier(at);
            QAITestDecoratorNode* decorator = QAIBuildNode<QAITestDecoratorNode>(anchor, KeepName(name), m_log);
            if (*at == '[')
            {
                ++at;
                while (*at != ']')
                {
                    const int32 event = int32(std::strtol(at, const_cast<char**>(&at), 10));
                    if (decorator) decorator->AddEvent(static_cast<QAIBehaviorEvent>(event));
                    if (*at == ',') ++at;
                }
                ++at;
            }
            if (decorator)
            {
                decorator->m_resultModifier = modifier;
                m_decorators[name] = decorator;
            }
            BuildChildren(decorator, at);
            return decorator;
        }
        const std::string name = ReadName(at);
        std::string eval, exec;
        int32 pendingAborts = 0;
        bool interruptible = true, sameAction = false;
        for (bool more = true; more;)
        {
            switch (*at)
            {
                case '/': ++at; eval = ReadScript(at); break;
                case ':': ++at; exec = ReadScript(at); break;
                case '~': ++at; pendingAborts = int32(std::strtol(at, const_cast<char**>(&at), 10)); break;
                case '^': ++at; interruptible = false; break;
                case '=': ++at; sameAction = true; break;
                default: more = false; break;
            }
        }
        QAITestActionNode* action = QAIBuildNode<QAITestActionNode>(anchor, KeepName(name), m_log, eval, exec);
        if (action)
        {
            action->m_pendingAborts = pendingAborts;
            action->m_interruptible = interruptible;
            action->m_sameAction = sameAction;
            m_actions[name] = action;
        }
        return action;
    }

    // Nodes keep their name's pointer: the builder keeps the texts.
    const char* KeepName(const std::string& name) { return m_names.insert(name).first->c_str(); }

    FQAITestLog* m_log;
    std::set<std::string> m_names;
    std::map<std::string, QAITestActionNode*> m_actions;
    std::map<std::string, QAITestDecoratorNode*> m_decorators;
};

// A server world with an AI controller (with a target list, as the game's controllers have) possessing
// an AI pawn; the pawn's animation instance answers the animation priority.
class FQAIBehaviorTestWorld
{
public:
    explicit FQAIBehaviorTestWorld(const char* mapName)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, mapName);
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
    }
    ~FQAIBehaviorTestWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // A controller possessing a new AI pawn of that enemy type at location.
    AQAIController* SpawnAgent(const FVector& location = FVector::ZeroVector, QE_EnemyType enemyType = QET_Invalid)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), location, FRotator::ZeroRotator, params);
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        pawn->SetEnemyType(enemyType);
        AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), location, FRotator::ZeroRotator, params);
        // before possessing: the possession activates the behaviour component, which finds the list then
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        controller->Possess(pawn);
        return controller;
    }

    UWorld* m_world = nullptr;
};
