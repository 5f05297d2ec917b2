/*
 * Turns construction text into a condition and tests conditions against context values. Parsing
 * strips the optional wrapper, finds the operator, splits the names before it into a key, and lets
 * the bit-field table or the form of the operand choose the value type. The finished operand is a
 * context value with its own key, so evaluation only hands each candidate value to its Compare,
 * which checks key, type and operation. The evaluation overloads build on each other: context to
 * value list, list to single value. A condition list needs all its conditions met, a single
 * condition just one matching value.
 */
#include "GameplayContext/QGameplayContextCondition.h"

#include "GameplayContext/QGameplayConstructionText.h"
#include "GameplayContext/QGameplayContextBitFieldNames.h"
#include "GameplayContext/QGameplayContextInformation.h"

using namespace QGameplayConstructionText;

namespace
{
constexpr int32 MaxKeyNames = 3;  // the value name and two specifiers

// Returns false in every case, so that a parse step can log, clear the result and leave in one
// return statement.
bool Refuse(QGameplayContextCondition& outCondition, const FString& text, const char* reason)
{
    UE_LOG(LogQGameplayContext, Error, "QGameplayContextCondition::GenerateFromConstructionString: %s in '%s'", reason, *text);
    outCondition = QGameplayContextCondition();
    return false;
}

// The comparison operator at index: its operation and length; None when there is none.
EQGameplayContextOperation ReadOperator(const FString& body, int32 index, int32& outLength)
{
    // The caller passes an index inside body; the following character is read only when there is
    // one. In "Health>=10.0" index 6 gives GreaterOrEqual with length 2, so the operand starts at
    // index 8. A single '=' or '!' gives None.
    const char c = body[index];
    const char next = index + 1 < body.Len() ? body[index + 1] : '\0';
    outLength = next == '=' ? 2 : 1;
    switch (c)
    {
    case '>': return next == '=' ? EQGameplayContextOperation::GreaterOrEqual : EQGameplayContextOperation::Greater;
    case '<': return next == '=' ? EQGameplayContextOperation::SmallerOrEqual : EQGameplayContextOperation::Smaller;
    case '=': return next == '=' ? EQGameplayContextOperation::Equal : EQGameplayContextOperation::None;
    case '!': return next == '=' ? EQGameplayContextOperation::NotEqual : EQGameplayContextOperation::None;
    default: break;
    }
    return EQGameplayContextOperation::None;
}

bool IsOperatorChar(char c) { return c == '<' || c == '>' || c == '=' || c == '!'; }

// Splits on '&' into trimmed parts; false when a part is not a plain name.
bool SplitNames(const FString& text, TArray<FString>& outParts)
{
    outParts.Reset();
    int32 start = 0;
    // The loop runs one step past the last character so that the final part, which no '&' follows,
    // is closed too. "PawnConditions &Attacker & IsZombie" gives three parts. When it returns true
    // there is at least one part, which the caller relies on when it reads keyNames[0].
    for (int32 i = 0; i <= text.Len(); ++i)
    {
        if (i == text.Len() || text[i] == '&')
        {
            FString part = TrimmedRange(text, start, i);
            if (!IsIdentifier(part)) return false;
            outParts.Add(std::move(part));
            start = i + 1;
        }
    }
    return true;
}
}

bool QGameplayContextCondition::GenerateFromConstructionString(QGameplayContextCondition& outCondition, const FString& text)
{
    // the optional CC( ... ) around the body
    int32 start = SkipWhiteSpace(text, 0);
    // Without the keyword, start stays where it was and the text is read as a bare body.
    const int32 afterKeyword = SkipKeywordBeforeParenthesis(text, start, "cc");
    if (afterKeyword != INDEX_NONE)
    {
        start = SkipWhiteSpace(text, afterKeyword);
    }
    if (start < text.Len() && text[start] == '(')
    {
        ++start;
    }
    int32 end = text.Len();
    while (end > start && IsWhiteSpace(text[end - 1])) --end;
    // At most one parenthesis is taken off each end. Any left in the body is refused below, so
    // "CC((Health>=10))" fails.
    if (end > start && text[end - 1] == ')')
    {
        --end;
    }
    const FString body = TrimmedRange(text, start, end);
    if (body.Contains("(") || body.Contains(")"))
    {
        return Refuse(outCondition, text, "unbalanced parentheses");
    }

    // Name [& Spec1 [& Spec2]] Op Operand, or Name [& Spec1 [& Spec2]] & BitName
    int32 opIndex = INDEX_NONE;
    // The first operator character decides the form: with one, everything before it is the key;
    // with none, the text must be a bit test.
    for (int32 i = 0; i < body.Len(); ++i)
    {
        if (IsOperatorChar(body[i]))
        {
            opIndex = i;
            break;
        }
    }
    TArray<FString> keyNames;
    FString operandText;
    EQGameplayContextOperation op = EQGameplayContextOperation::None;
    if (opIndex != INDEX_NONE)
    {
        int32 opLength = 0;
        op = ReadOperator(body, opIndex, opLength);
        if (op == EQGameplayContextOperation::None)
        {
            return Refuse(outCondition, text, "unknown comparison operator");
        }
        operandText = TrimmedRange(body, opIndex + opLength, body.Len());
        // Catches chained comparisons: in "1<Health<5" the operand would be "Health<5".
        for (int32 i = 0; i < operandText.Len(); ++i)
        {
            if (IsOperatorChar(operandText[i])) return Refuse(outCondition, text, "more than one comparison operator");
        }
        if (!SplitNames(body.Left(opIndex), keyNames))
        {
            return Refuse(outCondition, text, "no value name or an invalid specifier");
        }
    }
    else
    {
        // A bit test needs at least the value name and the bit name, so a lone "Health" or an
        // empty text is refused here.
        if (!SplitNames(body, keyNames) || keyNames.Num() < 2)
        {
            return Refuse(outCondition, text, "no condition type or value specifier");
        }
        // The last name is the bit, the rest form the key: "PawnConditions&Attacker&IsZombie"
        // leaves PawnConditions and Attacker. It is removed before the name limit is checked, so
        // this form may hold four names in all.
        operandText = keyNames.Last();
        keyNames.Pop();
        op = EQGameplayContextOperation::BitwiseAnd;
    }
    if (operandText.Len() == 0)
    {
        return Refuse(outCondition, text, "no value specifier");
    }
    if (keyNames.Num() > MaxKeyNames)
    {
        return Refuse(outCondition, text, "more than two specifiers");
    }
    const FName name(keyNames[0]);
    // A specifier left out becomes the None name, which is no wildcard: "Health>=10.0" does not
    // match a Health value that was added under a role.
    const FName specifier1 = keyNames.Num() > 1 ? FName(keyNames[1]) : FName();
    const FName specifier2 = keyNames.Num() > 2 ? FName(keyNames[2]) : FName();

    QGameplayContextCondition condition;
    condition.m_operation = op;
    float number = 0.0f;
    // The table is looked up before the operand is read, so the value name alone decides for a bit
    // field, whatever the operand looks like.
    if (const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(name))
    {
        const uint32 bit = IsIdentifier(operandText) ? table->GetBit(FName(operandText)) : 0;
        // Zero stands for a name without a bit. Refusing it also keeps an empty mask out of parsed
        // bit tests.
        if (bit == 0)
        {
            return Refuse(outCondition, text, "unknown bit name");
        }
        condition.m_operand = QGameplayContextValue::MakeBitField(bit, name, specifier1, specifier2);
    }
    else if (op == EQGameplayContextOperation::BitwiseAnd)
    {
        return Refuse(outCondition, text, "bit test on a value that is no bit field");
    }
    else if (ParseDecimal(operandText, number))
    {
        condition.m_operand = QGameplayContextValue::MakeNumber(number, name, specifier1, specifier2);
    }
    else if (IsIdentifier(operandText))
    {
        condition.m_operand = QGameplayContextValue::MakeName(FName(operandText), name, specifier1, specifier2);
    }
    else
    {
        return Refuse(outCondition, text, "invalid value specifier");
    }
    // Stops pairs that could never be met, such as "EnemyType>Zombie", when the text is parsed
    // instead of letting them fail silently at each evaluation.
    if (!QGameplayContextValue::IsOperationSupported(condition.m_operand.GetValueType(), op))
    {
        return Refuse(outCondition, text, "comparison not supported for this value type");
    }
    outCondition = condition;
    return true;
}

// ---- evaluation -----------------------------------------------------------------------------

bool QGameplayContextCondition::IsSatisfiedBy(const QGameplayContextValue& value) const
{
    return IsValid() && value.Compare(m_operation, m_operand);
}

// One match is enough, also for NotEqual: with the values Zombie and Soldier under the key
// EnemyType, "EnemyType!=Zombie" is met by Soldier. With no value of that key it is not met, since
// Compare fails on differing keys.
bool QGameplayContextCondition::IsSatisfiedBy(const TArray<QGameplayContextValue>& values) const
{
    for (const QGameplayContextValue& value : values)
    {
        if (IsSatisfiedBy(value)) return true;
    }
    return false;
}

bool QGameplayContextCondition::IsSatisfiedBy(const QGameplayContextInformation* context) const
{
    return context && IsSatisfiedBy(context->m_contextValues);
}

FString QGameplayContextCondition::ToString() const
{
    FString operand;
    switch (m_operand.GetValueType())
    {
    case EQGameplayContextValueType::Number:
        operand = FString::SanitizeFloat(m_operand.GetNumberValue());
        break;
    case EQGameplayContextValueType::Name:
        operand = m_operand.GetNameValue().ToString();
        break;
    case EQGameplayContextValueType::BitField:
        // Bits can be written only through the table of the main specifier; without one the
        // operand text stays empty.
        if (const QGameplayContextBitFieldNames* table = QGameplayContextBitFieldNames::Get(m_operand.GetMainSpecifier()))
        {
            operand = table->BitsToString(m_operand.GetBitFieldValue());
        }
        break;
    case EQGameplayContextValueType::None:
        break;
    }
    return m_operand.GetKeyString() + QGameplayContextValue::GetOperationString(m_operation) + operand;
}

bool QGameplayContextConditionContainer::AreConditionsSatisfied(const TArray<QGameplayContextCondition>& conditions,
                                                               const QGameplayContextInformation* context)
{
    // Conditions are tested independently, so two of them on the same key may be met by two
    // different values.
    for (const QGameplayContextCondition& condition : conditions)
    {
        if (!condition.IsSatisfiedBy(context)) return false;
    }
    return true;
}
