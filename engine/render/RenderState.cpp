/*
 * Keeps one default state per type in a process-wide table and turns the stack built on a scene
 * walk into one state per type. InitStack readies every row, PushStack and PopStack add and remove
 * the innermost entry, and CollapseStack lets the type's default instance combine what was pushed.
 * The table and the stack hold raw pointers, so the states must outlive their entries there; the
 * collapsed array holds counted ones.
 */
#include "engine/render/RenderState.h"

#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/StringTree.h"

namespace Vesk {

constinit const TypeRecord RenderState::TYPE("RenderState", &Object::TYPE);

namespace {

RenderState* g_defaults[RenderState::TYPE_QUANTITY] = {};

void EnsureDefaultStates()
{
    static bool registered = false;
    if (registered) return;
    registered = true;  // before the calls: each registration enters its state through the table
    RegisterEngineDefaultStates();
}

// The row of a state's type; -1 for a kind that answers a type outside the table.
std::int32_t RowOf(const RenderState* state)
{
    const std::int32_t type = state ? state->GetStateType() : -1;
    return type >= 0 && type < RenderState::TYPE_QUANTITY ? type : -1;
}

}  // namespace

RenderState* GetDefaultState(std::int32_t type)
{
    EnsureDefaultStates();
    return type >= 0 && type < RenderState::TYPE_QUANTITY ? g_defaults[type] : nullptr;
}

RenderState* SetDefaultState(RenderState* state)
{
    EnsureDefaultStates();
    const std::int32_t row = RowOf(state);
    // A refused state and a row that was empty both give null, so the result does not tell whether
    // the state was entered.
    return row < 0 ? nullptr : std::exchange(g_defaults[row], state);
}

std::unique_ptr<StringTree> RenderState::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<RenderState>(*this);
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

std::int32_t RenderState::GetMemoryUsed() const { return MemoryAs<RenderState>(); }

RenderState* RenderState::Combine(std::int32_t top, RenderState* const* row) { return row[top]; }

void RenderState::CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry)
{
    entry = Combine(top, row);
}

void RenderState::UpdateTime(float time)
{
    UpdateControllers(*this, time);
}

void RenderState::InitStack(RenderStateStack& stack)
{
    for (std::int32_t t = 0; t < TYPE_QUANTITY; ++t) {
        stack.rows[t][0] = GetDefaultState(t);
        stack.tops[t] = 0;
    }
}

void RenderState::PushStack(RenderStateStack& stack, RenderState* state)
{
    const std::int32_t t = RowOf(state);
    if (t < 0) return;
    const std::int32_t n = stack.tops[t] + 1;
    // Entry 0 is the default, so a row takes 127 pushed states: top 126 gives n = 127, which fits,
    // while top 127 gives 128, which is dropped.
    if (n >= RenderStateStack::ROW_SIZE) return;
    stack.tops[t] = n;
    stack.rows[t][n] = state;
}

void RenderState::PopStack(RenderStateStack& stack, RenderState* state)
{
    // The state only picks the row and is not compared with the entry removed, so pops must mirror
    // the pushes in reverse order.
    const std::int32_t t = RowOf(state);
    if (t < 0) return;
    if (stack.tops[t] > 0) {
        stack.rows[t][stack.tops[t]] = nullptr;
        --stack.tops[t];
    } else {
        stack.tops[t] = 0;
    }
}

void RenderState::CollapseStack(const RenderStateStack& stack, RenderStateArray& states)
{
    EnsureDefaultStates();
    for (std::int32_t t = 0; t < TYPE_QUANTITY; ++t) {
        RenderState* d = g_defaults[t];
        const std::int32_t top = stack.tops[t];
        if (top <= 0) {
            states[t] = d;
        } else if (d) {
            // The default instance serves as the receiver whose class decides how the row
            // combines.
            d->CombineInto(top, stack.rows[t], states[t]);
        } else {
            states[t] = stack.rows[t][top];  // no class registered for the type: innermost wins
        }
    }
}

}  // namespace Vesk
